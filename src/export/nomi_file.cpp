// SPDX-License-Identifier: MIT
#include "export/nomi_file.h"

#include <algorithm>
#include <cstdio>

#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::esportazione {

namespace {

bool cifre(std::string_view testo) {
    return !testo.empty() &&
           std::all_of(testo.begin(), testo.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool slot(std::string_view testo) {
    return testo.size() == 1 && testo[0] >= '1' && testo[0] <= '6';
}

}  // namespace

std::string nome_bmp_temporaneo(const std::string& percorso_base, int slot) {
    return percorso_base + "grafico" + std::to_string(slot) + "." + platform::run_mark() + ".bmp";
}

std::string nome_gif_corrente(const std::string& percorso_figure, int slot) {
    return percorso_figure + "plotftEs" + std::to_string(slot) + ".gif";
}

std::string cartella_archivio(const std::string& percorso_base) {
    return percorso_base + "previous_ftEs_plots" + platform::separator();
}

std::string nome_giorno_archivio(std::chrono::year_month_day giorno) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "%04d%03d", static_cast<int>(giorno.year()),
                  platform::day_of_year(giorno));
    return nome;
}

std::string nome_gif_archivio(const std::string& percorso_base,
                              std::chrono::year_month_day giorno) {
    return cartella_archivio(percorso_base) + nome_giorno_archivio(giorno) + ".gif";
}

std::string nome_csv_archivio(const std::string& percorso_base,
                              std::chrono::year_month_day giorno) {
    return cartella_archivio(percorso_base) + nome_giorno_archivio(giorno) + ".csv";
}

std::string nome_mese_archivio(std::chrono::year_month mese) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "%04d-%02u", static_cast<int>(mese.year()),
                  static_cast<unsigned>(mese.month()));
    return nome;
}

std::string nome_gif_mese(const std::string& percorso_base, std::chrono::year_month mese) {
    return cartella_archivio(percorso_base) + nome_mese_archivio(mese) + ".gif";
}

std::string nome_csv_mese(const std::string& percorso_base, std::chrono::year_month mese) {
    return cartella_archivio(percorso_base) + nome_mese_archivio(mese) + ".csv";
}

std::optional<std::chrono::year_month> mese_di_nome_archivio(std::string_view nome) {
    if (nome.size() != 11 || !(nome.ends_with(".gif") || nome.ends_with(".csv")) ||
        nome[4] != '-' || !cifre(nome.substr(0, 4)) || !cifre(nome.substr(5, 2))) {
        return std::nullopt;
    }
    const int anno =
        (nome[0] - '0') * 1000 + (nome[1] - '0') * 100 + (nome[2] - '0') * 10 + (nome[3] - '0');
    const unsigned mese = static_cast<unsigned>((nome[5] - '0') * 10 + (nome[6] - '0'));
    if (anno < 1900 || mese < 1 || mese > 12) return std::nullopt;
    return std::chrono::year{anno} / std::chrono::month{mese};
}

std::string nome_bmp_mese(const std::string& percorso_base) {
    return percorso_base + "grafico_mese." + platform::run_mark() + ".bmp";
}

namespace {
constexpr std::string_view fine_giornale = ".journal";
}  // namespace

std::string nome_giornale(std::chrono::year_month_day giorno) {
    std::string nome(1, '.');
    nome += nome_giorno_archivio(giorno);
    nome += fine_giornale;
    return nome;
}

std::optional<std::chrono::year_month_day> giorno_del_giornale(std::string_view nome) {
    if (!nome.starts_with('.') || !nome.ends_with(fine_giornale)) return std::nullopt;
    return giorno_di_nome_archivio(nome.substr(1, nome.size() - 1 - fine_giornale.size()));
}

std::optional<std::chrono::year_month_day> giorno_di_nome_archivio(std::string_view nome) {
    if (nome.size() == 11 && (nome.ends_with(".gif") || nome.ends_with(".csv"))) {
        nome.remove_suffix(4);
    }
    if (nome.size() != 7 || !cifre(nome)) return std::nullopt;
    const int anno =
        (nome[0] - '0') * 1000 + (nome[1] - '0') * 100 + (nome[2] - '0') * 10 + (nome[3] - '0');
    const int numero = (nome[4] - '0') * 100 + (nome[5] - '0') * 10 + (nome[6] - '0');
    using namespace std::chrono;
    if (anno < 1900 || numero < 1 || numero > (year{anno}.is_leap() ? 366 : 365)) {
        return std::nullopt;
    }
    return year_month_day{sys_days{year{anno} / January / 1} + days{numero - 1}};
}

bool e_avanzo_base(std::string_view nome) {
    // "graficoN.MARK.bmp", or "graficoN.bmp" of the runs before marks; "grafico_mese.MARK.bmp".
    if (!nome.starts_with("grafico") || !nome.ends_with(".bmp")) return false;
    const std::string_view mezzo = nome.substr(7, nome.size() - 7 - 4);
    if (mezzo.starts_with("_mese.")) return platform::is_run_mark(mezzo.substr(6));
    return slot(mezzo) || (mezzo.size() == 18 && slot(mezzo.substr(0, 1)) && mezzo[1] == '.' &&
                           platform::is_run_mark(mezzo.substr(2)));
}

bool e_avanzo_archivio(std::string_view nome) {
    const auto bersaglio = platform::target_of_temporary(nome);
    if (!bersaglio) return false;
    // "yyyyddd.gif" or "yyyyddd.csv", a journal ".yyyyddd.journal", or an index "yyyy-mm.json".
    const std::string_view b = *bersaglio;
    if (b.size() == 11 && (b.ends_with(".gif") || b.ends_with(".csv"))) {
        return cifre(b.substr(0, 7)) || mese_di_nome_archivio(b).has_value();
    }
    if (giorno_del_giornale(b)) return true;
    return b.size() == 12 && b.ends_with(".json") && b[4] == '-' && cifre(b.substr(0, 4)) &&
           cifre(b.substr(5, 2));
}

bool e_avanzo_web(std::string_view nome) {
    const auto bersaglio = platform::target_of_temporary(nome);
    if (!bersaglio) return false;
    const std::string_view b = *bersaglio;
    return b == "plotftEs.json" || (b.size() == 13 && b.starts_with("plotftEs") &&
                                    slot(b.substr(8, 1)) && b.ends_with(".gif"));
}

}  // namespace ftes::esportazione

// SPDX-License-Identifier: MIT
#include "archivio/nomi.h"

#include <cstdio>

#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::archivio {

namespace {

using namespace std::chrono;

// The number written in n digits from position da of the name; nothing where one is not a
// digit or the name is shorter.
std::optional<int> cifre(std::string_view nome, std::size_t da, std::size_t n) {
    // The length test comes before any indexing, so a short name gives nothing and is never read
    // past its end. Callers use this too: a number found at a position proves that the name
    // reaches that far.
    if (nome.size() < da + n) return std::nullopt;
    int valore = 0;
    for (std::size_t i = da; i < da + n; ++i) {
        if (nome[i] < '0' || nome[i] > '9') return std::nullopt;
        // Callers ask for four digits at most, so the value stays within 9999 and cannot overflow.
        valore = valore * 10 + (nome[i] - '0');
    }
    return valore;
}

// The day yyyyddd written from position da.
std::optional<year_month_day> giorno_a(std::string_view nome, std::size_t da) {
    const auto anno = cifre(nome, da, 4), numero = cifre(nome, da + 4, 3);
    // Day 366 is accepted only in a leap year. Without this bound "2025366" would be read as the
    // first day of 2026, and two names would stand for one day.
    if (!anno || !numero || *anno < 1900 || *numero < 1 ||
        *numero > (year{*anno}.is_leap() ? 366 : 365)) {
        return std::nullopt;
    }
    // The day of the year counts from 1, hence the minus one: "2024060" is 1 January plus 59 days,
    // 29 February 2024.
    return year_month_day{sys_days{year{*anno} / January / 1} + days{*numero - 1}};
}

// The month yyyy-mm written from position da.
std::optional<year_month> mese_a(std::string_view nome, std::size_t da) {
    const auto anno = cifre(nome, da, 4), mese = cifre(nome, da + 5, 2);
    // The dash is looked at only after both numbers were found, which proves the name has at least
    // seven characters from da on. Moving that test first could read beyond a short name.
    if (!anno || !mese || nome[da + 4] != '-' || *anno < 1900 || *mese < 1 || *mese > 12) {
        return std::nullopt;
    }
    return year{*anno} / month{static_cast<unsigned>(*mese)};
}

// What stands before and after a day's or a month's name in the name of each of its files, in
// the order of FileGiorno and FileMese.
struct Parti {
    std::string_view prima, dopo;
};
constexpr Parti parti_giorno[] = {{"", ".gif"}, {"", ".csv"}, {".", ".journal"}};
constexpr Parti parti_mese[] = {{"", ".json"}, {"", ".gif"}, {"", ".csv"}, {".", ".redraw"}};
constexpr Parti parti_anno[] = {{"", ".gif"}, {"", ".csv"}, {".", ".redraw"}};
// Both endings are taken from the tables above by position, so the names written and the names
// read back share one spelling. An entry inserted before them shifts these indexes as well as the
// enumerators.
constexpr std::string_view fine_giornale = parti_giorno[2].dopo;
constexpr std::string_view fine_ridisegno = parti_mese[3].dopo;

std::string intorno(const Parti& parti, const std::string& nome) {
    std::string n(parti.prima);
    n += nome;
    n += parti.dopo;
    return n;
}
constexpr std::string_view inizio_dimentica = ".forget-before-";

}  // namespace

// The base path is put in front as it is, so it must already end with its separator. An empty one
// gives the folder's name alone, relative to wherever it is used.
std::string cartella_archivio(const std::string& percorso_base) {
    return percorso_base + std::string(nome_cartella) + platform::separator();
}

// The slash is fixed, unlike the platform's separator above, because this is part of a web
// address.
std::string indirizzo_archivio() {
    return std::string(nome_cartella) + "/";
}

std::string nome_giorno(year_month_day giorno) {
    char nome[16];
    // Both numbers are padded with zeros, so a year of four digits gives exactly seven characters.
    // leggi_nome recognises names by their length and depends on this.
    std::snprintf(nome, sizeof nome, "%04d%03d", static_cast<int>(giorno.year()),
                  platform::day_of_year(giorno));
    return nome;
}

std::string nome_mese(year_month mese) {
    char nome[16];
    std::snprintf(nome, sizeof nome, "%04d-%02u", static_cast<int>(mese.year()),
                  static_cast<unsigned>(mese.month()));
    return nome;
}

std::string nome_file(year_month_day giorno, FileGiorno file) {
    // The enumerator is the index into the table: a value added to FileGiorno needs its entry at
    // the same place there.
    return intorno(parti_giorno[static_cast<std::size_t>(file)], nome_giorno(giorno));
}

std::string nome_file(year_month mese, FileMese file) {
    return intorno(parti_mese[static_cast<std::size_t>(file)], nome_mese(mese));
}

std::string nome_file(year anno, FileAnno file) {
    char nome[8];
    std::snprintf(nome, sizeof nome, "%04d", static_cast<int>(anno));
    return intorno(parti_anno[static_cast<std::size_t>(file)], nome);
}

std::string nome_dimentica(year_month_day prima) {
    return std::string(inizio_dimentica) + platform::iso_date(prima);
}

std::optional<NomeArchivio> leggi_nome(std::string_view nome) {
    using Tipo = NomeArchivio::Tipo;
    // A day's file carries its month too, so a caller can group names by month without looking at
    // their kind.
    const auto del_giorno = [](Tipo tipo, year_month_day g) {
        return NomeArchivio{tipo, g, g.year() / g.month()};
    };
    // The day is left empty here and is not a valid date: it must not be used for a month's or a
    // year's file.
    const auto del_mese = [](Tipo tipo, year_month m) { return NomeArchivio{tipo, {}, m}; };
    // Days and months both give eleven characters with these endings. The dash decides:
    // "2025-01.gif" fails as seven digits in giorno_a and is then read as a month, while
    // "2025005.gif" is taken as a day at once.
    if (nome.size() == 11 && (nome.ends_with(".gif") || nome.ends_with(".csv"))) {
        const bool gif = nome.ends_with(".gif");
        if (const auto g = giorno_a(nome, 0)) {
            return del_giorno(gif ? Tipo::copia : Tipo::tabella, *g);
        }
        if (const auto m = mese_a(nome, 0)) {
            return del_mese(gif ? Tipo::grafico_mese : Tipo::tabella_mese, *m);
        }
        return std::nullopt;
    }
    if (nome.size() == 12 && nome.ends_with(".json")) {
        if (const auto m = mese_a(nome, 0)) return del_mese(Tipo::indice, *m);
        return std::nullopt;
    }
    // One dot, seven characters and the ending make sixteen in all; the day is read from position
    // 1, after the dot.
    if (nome.size() == 1 + 7 + fine_giornale.size() && nome.starts_with('.') &&
        nome.ends_with(fine_giornale)) {
        if (const auto g = giorno_a(nome, 1)) return del_giorno(Tipo::giornale, *g);
        return std::nullopt;
    }
    // A month's mark and a year's end alike and differ by length: fifteen characters for
    // ".2025-01.redraw", twelve for ".2025.redraw".
    if (nome.size() == 1 + 7 + fine_ridisegno.size() && nome.starts_with('.') &&
        nome.ends_with(fine_ridisegno)) {
        if (const auto m = mese_a(nome, 1)) return del_mese(Tipo::da_ridisegnare, *m);
        return std::nullopt;
    }
    // A year's files: "yyyy.gif", "yyyy.csv", ".yyyy.redraw".
    const auto di_anno = [&](Tipo tipo, std::size_t da) -> std::optional<NomeArchivio> {
        const auto a = cifre(nome, da, 4);
        if (!a || *a < 1900) return std::nullopt;
        return del_mese(tipo, year{*a} / January);
    };
    if (nome.size() == 8 && nome.ends_with(".gif")) return di_anno(Tipo::grafico_anno, 0);
    if (nome.size() == 8 && nome.ends_with(".csv")) return di_anno(Tipo::tabella_anno, 0);
    if (nome.size() == 1 + 4 + fine_ridisegno.size() && nome.starts_with('.') &&
        nome.ends_with(fine_ridisegno)) {
        return di_anno(Tipo::anno_da_ridisegnare, 1);
    }
    // No length is tested here: what follows the prefix must parse as a date, otherwise the name
    // falls through to nothing. The view is a copy, so shortening it does not touch the caller's.
    if (nome.starts_with(inizio_dimentica)) {
        nome.remove_prefix(inizio_dimentica.size());
        if (const auto g = platform::parse_iso_date(nome)) return del_giorno(Tipo::dimentica, *g);
    }
    return std::nullopt;
}

bool e_avanzo(std::string_view nome) {
    // The temporary is judged by the name it was to become, read with the same leggi_nome as the
    // finished files. Temporaries of the redraw marks and of the retention's journal do not count
    // as leftovers, while those of a day's journal do.
    const auto bersaglio = platform::target_of_temporary(nome);
    if (!bersaglio) return false;
    const auto n = leggi_nome(*bersaglio);
    return n && n->tipo != NomeArchivio::Tipo::da_ridisegnare &&
           n->tipo != NomeArchivio::Tipo::dimentica &&
           n->tipo != NomeArchivio::Tipo::anno_da_ridisegnare;
}

}  // namespace ftes::archivio

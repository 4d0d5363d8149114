// SPDX-License-Identifier: MIT
#include "curves/stazione.h"

#include <cstdio>

#include "platform/calendar.h"
#include "platform/files.h"
#include "platform/line_reader.h"

namespace ftes::curves {

namespace {

struct Stazione {
    std::string_view chiave;
    TipoStazione tipo;
    std::string_view prefisso;
    std::string_view finale;
};

// Seven keys for six kinds, compared in this order.
constexpr std::array<Stazione, 7> stazioni{{
    {"Arvo", TipoStazione::lettere, "", ".TXT"},
    {"Belk", TipoStazione::lettere, "", ".TXT"},
    {"Cind", TipoStazione::cn12a, "CN12A_", ".TXT"},
    {"Dorm", TipoStazione::dr34b, "DR34B_", ".TXT"},
    {"Eslo", TipoStazione::es056, "ES056_", "00.TXT"},
    {"Fa_N", TipoStazione::fn078, "FN078_", "00.TXT"},
    {"Gurt", TipoStazione::gt90c, "GT90C_", "00.TXT"},
}};

// The scheme of a kind: the first entry of the table that names it.
const Stazione& schema(TipoStazione tipo) {
    for (const Stazione& s : stazioni) {
        if (s.tipo == tipo) return s;
    }
    return stazioni.front();
}

// The first line of a file of the data folder, or why it cannot be had.
platform::Result<std::string> prima_riga(const std::string& percorso) {
    auto aperto = platform::InputFile::open(percorso);
    if (!aperto) return platform::Error{percorso, "cannot open: " + aperto.error().text};
    platform::LineReader file(std::move(*aperto), max_byte_riconoscimento);
    std::string riga;
    if (const auto letta = file.read_line(riga); !letta) {
        return platform::Error{percorso, "cannot read: " + letta.error().text};
    }
    return riga;  // empty when the file is
}

constexpr std::array<OraMinuto, 1440> ordine_calcolato() {
    std::array<OraMinuto, 1440> ordine{};
    std::size_t i = 0;
    for (int ora = 0; ora < 24; ++ora) {
        for (int minuto = 1; minuto <= 60; ++minuto) ordine[i++] = {ora, minuto % 60};
    }
    return ordine;
}

}  // namespace

int numero(TipoStazione tipo) {
    return static_cast<int>(tipo);
}

std::optional<TipoStazione> tipo_da_chiave(std::string_view prima_riga) {
    const std::string_view chiave = prima_riga.substr(0, 4);
    for (const Stazione& s : stazioni) {
        if (chiave == s.chiave) return s.tipo;
    }
    return std::nullopt;
}

StazioneTrovata trova_stazione(const std::string& percorso_dati) {
    StazioneTrovata trovata;
    const std::string cartella = percorso_dati.empty() ? "." : percorso_dati;
    auto elenco = platform::FolderListing::open(percorso_dati);
    if (!elenco) {
        trovata.illeggibili = 1;
        trovata.avvisi.push_back(
            {cartella, "cannot list: " + elenco.error().text + "; no observed values drawn"});
        return trovata;
    }
    int non_letti = 0;
    std::optional<platform::Error> elenco_interrotto;
    while (trovata.esaminati < max_file_riconoscimento) {
        const auto nome = elenco->next_regular_file();
        if (!nome) {
            elenco_interrotto = nome.error();
            break;
        }
        if (!*nome) break;
        ++trovata.esaminati;
        const std::string percorso = percorso_dati + **nome;
        const auto riga = prima_riga(percorso);
        if (!riga) {
            non_letti += !riga.error().absent();
            trovata.avvisi.push_back({percorso, riga.error().text + "; skipped"});
            continue;
        }
        trovata.tipo = tipo_da_chiave(*riga);
        if (trovata.tipo) {
            trovata.chiave = riga->substr(0, 4);
            trovata.file = percorso;
            return trovata;
        }
        trovata.avvisi.push_back(
            {percorso, "first line \"" + riga->substr(0, 40) + "\" holds no station key; skipped"});
    }
    if (elenco_interrotto) {
        ++non_letti;
        trovata.avvisi.push_back({cartella, "cannot list: " + elenco_interrotto->text});
    }
    trovata.illeggibili = non_letti;
    const std::string motivo =
        trovata.esaminati == 0 ? std::string("no file in the data folder")
        : trovata.esaminati < max_file_riconoscimento
            ? "no file of the data folder holds a station key in its first line"
            : "none of its first " + std::to_string(trovata.esaminati) +
                  " files holds a station key in its first line";
    trovata.avvisi.push_back({cartella, motivo + "; no observed values drawn"});
    return trovata;
}

std::array<std::string, 24> etichette_per_tipo(TipoStazione tipo) {
    std::array<std::string, 24> etichette;
    for (int ora = 0; ora < 24; ++ora) {
        auto& e = etichette[static_cast<std::size_t>(ora)];
        if (tipo == TipoStazione::lettere) {
            e = std::string(1, static_cast<char>('A' + ora));
        } else {
            e = std::string(1, static_cast<char>('0' + ora / 10)) +
                static_cast<char>('0' + ora % 10);
        }
    }
    return etichette;
}

const std::array<OraMinuto, 1440>& ordine_sondaggi() {
    static constexpr std::array<OraMinuto, 1440> ordine = ordine_calcolato();
    return ordine;
}

NomiSondaggio::NomiSondaggio(TipoStazione tipo, std::string_view percorso_dati,
                             std::chrono::year_month_day giorno)
    : etichette_(etichette_per_tipo(tipo)) {
    const Stazione& s = schema(tipo);
    const int anno = static_cast<int>(giorno.year());
    char data[16];
    // The kind of letters writes the year in two digits, the others in four; then the day of
    // the year in three.
    if (tipo == TipoStazione::lettere) {
        std::snprintf(data, sizeof data, "%02d%03d", ((anno % 100) + 100) % 100,
                      platform::day_of_year(giorno));
    } else {
        std::snprintf(data, sizeof data, "%04d%03d", anno, platform::day_of_year(giorno));
    }
    testo_.reserve(percorso_dati.size() + 32);
    testo_ += percorso_dati;
    testo_ += s.prefisso;
    testo_ += data;
    inizio_ora_ = testo_.size();
    // Room for the hour label and the minute, put in place by each name.
    testo_ += etichette_[0];
    testo_ += "00";
    testo_ += s.finale;
}

const std::string& NomiSondaggio::nome(OraMinuto quando) {
    // A time no day has names no file.
    static const std::string nessuno;
    if (quando.ora < 0 || quando.ora > 23 || quando.minuto < 0 || quando.minuto > 59) {
        return nessuno;
    }
    // From one name to the next only these characters change, in place: a kind's hour labels
    // all have the same length.
    const std::string& etichetta = etichette_[static_cast<std::size_t>(quando.ora)];
    char* hh = testo_.data() + inizio_ora_;
    etichetta.copy(hh, etichetta.size());
    hh[etichetta.size()] = static_cast<char>('0' + quando.minuto / 10);
    hh[etichetta.size() + 1] = static_cast<char>('0' + quando.minuto % 10);
    return testo_;
}

}  // namespace ftes::curves

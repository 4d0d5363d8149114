// SPDX-License-Identifier: MIT
#include "curves/tabella_giorno.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "platform/calendar.h"
#include "platform/text.h"

namespace ftes::curves {

namespace {

// Tenths of a MHz as "12.3", appended. Whole tenths (every value a station writes, every
// forecast) are written digit by digit; anything else as printf writes it.
void aggiungi_decimi(std::string& testo, double valore) {
    // The bound keeps the cast within a 32-bit long, and the sign test sends negative values and
    // -0.0 to printf, because a negative remainder would not give a digit. 123 becomes "12.3" and
    // 5 becomes "0.5".
    if (valore == std::trunc(valore) && std::fabs(valore) < 1e9 && !std::signbit(valore)) {
        const auto decimi = static_cast<long>(valore);
        testo += std::to_string(decimi / 10);
        testo += '.';
        testo += static_cast<char>('0' + decimi % 10);
        return;
    }
    char cifre[32];
    std::snprintf(cifre, sizeof cifre, "%.1f", valore / 10.0);
    testo += cifre;
}

// These four texts are matched exactly by the other stato when the table is read back, so they
// must change together.
const char* stato(const Sondaggio* s) {
    if (s == nullptr) return "no sounding";
    switch (s->osservazione.tipo) {
        case Osservazione::Tipo::valore:
            return "value";
        case Osservazione::Tipo::nessuno_strato:
            return "no layer";
        case Osservazione::Tipo::non_disponibile:
            break;
    }
    return "not available";
}

// One row: the time as hh:mm, the value, the state, the forecast of its hour, the day and time;
// s is null for an hour without a sounding. giorno: the day as YYYY-MM-DD.
void aggiungi_riga(std::string& testo, std::string_view giorno, int minuto, const Sondaggio* s,
                   const std::optional<ValoriPrevisione>& previsione) {
    // For minute 435 the digits are 435 / 600 = 0, 7 % 10 = 7, 15 / 10 = 1 and 435 % 10 = 5:
    // "07:15,". The last digit needs no % 60, as 60 is a multiple of 10. There is no terminating
    // null, so lengths are passed explicitly.
    const char ora[] = {
        static_cast<char>('0' + minuto / 600),     static_cast<char>('0' + minuto / 60 % 10), ':',
        static_cast<char>('0' + minuto % 60 / 10), static_cast<char>('0' + minuto % 10),      ','};
    testo.append(ora, sizeof ora);
    if (s != nullptr && s->osservazione.tipo == Osservazione::Tipo::valore) {
        aggiungi_decimi(testo, s->osservazione.valore);
    }
    testo += ',';
    testo += stato(s);
    testo += ',';
    if (previsione) aggiungi_decimi(testo, (*previsione)[static_cast<std::size_t>(minuto / 60)]);
    testo += ',';
    testo += giorno;
    testo += 'T';
    // Five characters take the time again without its comma.
    testo.append(ora, 5);
    testo += ":00Z\n";
}

bool cifra(char c) {
    return c >= '0' && c <= '9';
}

// A frequency as the day tables write it, "12.3" (a station may write a value below zero,
// "-0.5"): digits, the point, one digit; in tenths.
std::optional<int> decimi(std::string_view testo) {
    const bool negativo = testo.starts_with('-');
    if (negativo) testo.remove_prefix(1);
    // The length is tested before the point is looked up from the end. At most 7 characters, sign
    // apart, means at most six digits, which an int holds. "12.3" gives 123 and "-0.5" gives -5;
    // "12" and "12.34" are refused.
    if (testo.size() < 3 || testo.size() > 7 || testo[testo.size() - 2] != '.') {
        return std::nullopt;
    }
    int valore = 0;
    for (std::size_t i = 0; i < testo.size(); ++i) {
        if (i == testo.size() - 2) continue;
        if (!cifra(testo[i])) return std::nullopt;
        valore = valore * 10 + (testo[i] - '0');
    }
    return negativo ? -valore : valore;
}

// "hh:mm" as a minute of the day.
std::optional<int> minuto(std::string_view testo) {
    if (testo.size() != 5 || testo[2] != ':' || !cifra(testo[0]) || !cifra(testo[1]) ||
        !cifra(testo[3]) || !cifra(testo[4])) {
        return std::nullopt;
    }
    const int ora = (testo[0] - '0') * 10 + (testo[1] - '0');
    const int m = (testo[3] - '0') * 10 + (testo[4] - '0');
    if (ora > 23 || m > 59) return std::nullopt;
    return ora * 60 + m;
}

std::optional<RigaGiorno::Stato> stato(std::string_view testo) {
    if (testo == "value") return RigaGiorno::Stato::valore;
    if (testo == "no layer") return RigaGiorno::Stato::nessuno_strato;
    if (testo == "not available") return RigaGiorno::Stato::non_disponibile;
    if (testo == "no sounding") return RigaGiorno::Stato::nessun_sondaggio;
    return std::nullopt;
}

// Whether the text is the day and time of a row at the minute, "YYYY-MM-DDThh:mm:00Z".
bool data_e_ora(std::string_view testo, int minuto_riga) {
    // The exact length comes first, so the index and the substr calls below stay within the text.
    if (testo.size() != 20 || testo[10] != 'T' || !testo.ends_with(":00Z")) return false;
    const auto m = minuto(testo.substr(11, 5));
    // The date only has to be a valid one; the time must agree with the row's first column.
    return platform::parse_iso_date(testo.substr(0, 10)) && m && *m == minuto_riga;
}

// One row of as many fields as the header, or why it is none.
std::optional<std::string> riga(std::string_view testo, std::size_t quanti, RigaGiorno& r) {
    std::array<std::string_view, 5> campi;
    std::size_t da = 0;
    for (std::size_t i = 0; i < quanti; ++i) {
        const std::size_t virgola = testo.find(',', da);
        // A comma must follow each field but the last, and none may follow the last, so both too
        // few and too many fields are caught here.
        if ((virgola == std::string_view::npos) != (i == quanti - 1)) {
            return "not " + std::string(quanti == 4 ? "four" : "five") + " fields";
        }
        campi[i] = testo.substr(da, virgola == std::string_view::npos ? testo.npos : virgola - da);
        da = virgola + 1;
    }
    const auto m = minuto(campi[0]);
    if (!m) return "no time hh:mm: \"" + std::string(campi[0]) + "\"";
    const auto s = stato(campi[2]);
    if (!s) return "no state: \"" + std::string(campi[2]) + "\"";
    r.minuto = *m;
    r.stato = *s;
    r.decimi = 0;
    if (*s == RigaGiorno::Stato::valore) {
        const auto v = decimi(campi[1]);
        if (!v) return "no value in MHz: \"" + std::string(campi[1]) + "\"";
        r.decimi = *v;
    } else if (!campi[1].empty()) {
        return "a value where the state is \"" + std::string(campi[2]) + "\"";
    }
    // The forecast is checked for its form, but only its presence is kept.
    if (!campi[3].empty() && !decimi(campi[3])) {
        return "no forecast in MHz: \"" + std::string(campi[3]) + "\"";
    }
    r.previsione = !campi[3].empty();
    if (quanti == 5 && !data_e_ora(campi[4], *m)) {
        return "no day and time YYYY-MM-DDThh:mm:00Z of the row: \"" + std::string(campi[4]) + "\"";
    }
    return std::nullopt;
}

}  // namespace

std::string tabella_giorno_csv(std::chrono::year_month_day giorno,
                               const std::vector<Sondaggio>& sondaggi,
                               const std::optional<ValoriPrevisione>& previsione, int ore_passate) {
    // Each row with its minute of the day; an hour without a sounding at its start.
    std::vector<std::pair<int, const Sondaggio*>> righe;
    righe.reserve(sondaggi.size() + 24);
    std::array<bool, 24> sondata{};
    for (const Sondaggio& s : sondaggi) {
        // Forces a minute outside the day to its first or last, so that the hour used as an index
        // here and for the forecast stays within 0 to 23.
        const int minuto = std::clamp<int>(s.minuto_giorno, 0, 24 * 60 - 1);
        sondata[static_cast<std::size_t>(minuto / 60)] = true;
        // Points into the caller's vector, which is not changed while the rows are in use.
        righe.emplace_back(minuto, &s);
    }
    // With ore_passate 3 and a single sounding at 01:20, the rows become 00:00, 01:20 and 02:00.
    for (int ora = 0; ora < std::clamp(ore_passate, 0, 24); ++ora) {
        if (!sondata[static_cast<std::size_t>(ora)]) righe.emplace_back(ora * 60, nullptr);
    }
    // Stable, so that soundings of the same minute keep the order they were given in.
    std::stable_sort(righe.begin(), righe.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string testo(intestazione_tabella_giorno);
    testo += '\n';
    // A row with value 12.3 and a forecast of the same width takes 43 characters, and one "not
    // available" with such a forecast 47, so one allocation usually suffices.
    testo.reserve(testo.size() + righe.size() * 56);
    const std::string data = platform::iso_date(giorno);
    for (const auto& [minuto, s] : righe) aggiungi_riga(testo, data, minuto, s, previsione);
    return testo;
}

platform::Result<std::vector<RigaGiorno>> leggi_tabella_giorno(std::string_view csv) {
    const auto righe = platform::lines_of(csv);
    // The header decides the format for the whole table: five fields with this one, four with the
    // older.
    const bool nuova = !righe.empty() && righe.front() == intestazione_tabella_giorno;
    if (!nuova && (righe.empty() || righe.front() != intestazione_tabella_giorno_1_5)) {
        return platform::Error{
            {},
            "not a day's table: its first line is not " + std::string(intestazione_tabella_giorno)};
    }
    // The first line is known to exist by now, so the subtraction cannot wrap; a table of a header
    // alone gives no rows.
    std::vector<RigaGiorno> lette(righe.size() - 1);
    for (std::size_t i = 1; i < righe.size(); ++i) {
        if (const auto perche = riga(righe[i], nuova ? 5 : 4, lette[i - 1])) {
            return platform::Error{
                {}, "not a day's table: line " + std::to_string(i + 1) + ": " + *perche};
        }
    }
    return lette;
}

ContenutoTabella contenuto_tabella(const std::vector<RigaGiorno>& righe) {
    ContenutoTabella c;
    for (const RigaGiorno& r : righe) {
        // Each comparison adds 0 or 1. Rows "not available" and "no sounding" enter neither count,
        // though their forecast still counts below.
        c.valori += r.stato == RigaGiorno::Stato::valore;
        c.assenze += r.stato == RigaGiorno::Stato::nessuno_strato;
        c.previsione = c.previsione || r.previsione;
    }
    return c;
}

}  // namespace ftes::curves

// SPDX-License-Identifier: MIT
#include "curves/stazione.h"

#include <cstdio>

#include "platform/calendar.h"
#include "platform/files.h"
#include "platform/line_reader.h"

namespace ftes::curves {

namespace {

// Ties each station key to a kind, a name prefix and a name ending, and derives both recognition
// and file names from that one table. trova_stazione reads first lines in the data folder until
// one begins with a key. With the kind known, NomiSondaggio forms the name of any minute of one
// day, while ElencoSondaggi goes the other way and takes listed names apart into a bit per minute.
// Both use the same table entry, so a change to a prefix or ending reaches forming and parsing
// together. elenca_sondaggi fills an ElencoSondaggi in one pass over the folder and gives it up if
// the folder is too large.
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
    // Two entries name the kind of letters; the first serves for both because their prefix and
    // ending are equal, and they must stay so.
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

// Minute runs from 1 to 60 and is taken modulo 60, so 60 becomes 0 and closes its own hour: 00:01
// is at index 0, 00:59 at 58, 00:00 at 59 and 01:01 at 60. The 24 * 60 steps fill the array
// exactly.
constexpr std::array<OraMinuto, 1440> ordine_calcolato() {
    std::array<OraMinuto, 1440> ordine{};
    std::size_t i = 0;
    for (int ora = 0; ora < 24; ++ora) {
        for (int minuto = 1; minuto <= 60; ++minuto) ordine[i++] = {ora, minuto % 60};
    }
    return ordine;
}

}  // namespace

// The number is the enumerator's own value, counted up from lettere = 1, so reordering the
// enumerators would renumber the kinds.
int numero(TipoStazione tipo) {
    return static_cast<int>(tipo);
}

std::optional<TipoStazione> tipo_da_chiave(std::string_view prima_riga) {
    // A line shorter than four characters gives a shorter view, which equals no key; an empty line
    // is therefore simply not recognised.
    const std::string_view chiave = prima_riga.substr(0, 4);
    for (const Stazione& s : stazioni) {
        if (chiave == s.chiave) return s.tipo;
    }
    return std::nullopt;
}

StazioneTrovata trova_stazione(const std::string& percorso_dati) {
    StazioneTrovata trovata;
    // Stands in for an empty path in the notes only; the folder itself is opened with the path as
    // given.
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
    // Ends in one of four ways: the limit is reached, the listing fails, the listing ends, or a
    // key is found, which returns at once.
    while (trovata.esaminati < max_file_riconoscimento) {
        const auto nome = elenco->next_regular_file();
        if (!nome) {
            elenco_interrotto = nome.error();
            break;
        }
        if (!*nome) break;
        // Counted before the file is opened, so files that cannot be read use up the limit too.
        ++trovata.esaminati;
        // Joined without a separator: percorso_dati must be empty or already end in one.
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
    // A listing that broke off counts as one more unreadable input, beside the files counted in
    // the loop.
    if (elenco_interrotto) {
        ++non_letti;
        trovata.avvisi.push_back({cartella, "cannot list: " + elenco_interrotto->text});
    }
    trovata.illeggibili = non_letti;
    // The wording follows the count: 3 files without a key give the second text, and 64 give the
    // third, which claims nothing about files beyond the limit.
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

// Lays out a complete name with placeholders for hour and minute. For cn12a, "data/" and 5 January
// 2025 the fixed part is "data/CN12A_2025005", inizio_ora_ is 18, and "0000.TXT" follows.
NomiSondaggio::NomiSondaggio(TipoStazione tipo, std::string_view percorso_dati,
                             std::chrono::year_month_day giorno)
    : etichette_(etichette_per_tipo(tipo)) {
    const Stazione& s = schema(tipo);
    const int anno = static_cast<int>(giorno.year());
    char data[16];
    // The kind of letters writes the year in two digits, the others in four; then the day of
    // the year in three.
    if (tipo == TipoStazione::lettere) {
        // The remainder of a negative year is negative in C++; adding 100 and reducing again keeps
        // it within 0 to 99: 2025 gives 25 and -1 gives 99.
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
    // Checked before the hour is used as an index. The buffer is left alone here, so a name
    // returned earlier keeps its text.
    if (quando.ora < 0 || quando.ora > 23 || quando.minuto < 0 || quando.minuto > 59) {
        return nessuno;
    }
    // From one name to the next only these characters change, in place: a kind's hour labels
    // all have the same length.
    const std::string& etichetta = etichette_[static_cast<std::size_t>(quando.ora)];
    char* hh = testo_.data() + inizio_ora_;
    // copy writes no terminating null, so the characters after the label survive. At 07:15 the
    // kind of letters gets "H15" here and the others "0715".
    etichetta.copy(hh, etichetta.size());
    hh[etichetta.size()] = static_cast<char>('0' + quando.minuto / 10);
    hh[etichetta.size() + 1] = static_cast<char>('0' + quando.minuto % 10);
    return testo_;
}

namespace {

// The character as it is matched: an ASCII letter as its capital where case does not count.
char come_confrontato(char c, bool senza_maiuscole) {
    // Done by hand on a to z so that the result does not depend on the locale.
    return senza_maiuscole && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the text begins with the part, letter for letter or whatever the case of ASCII letters.
bool comincia(std::string_view testo, std::string_view parte, bool senza_maiuscole) {
    // An empty part passes for every text, which is how names of the kind of letters, having no
    // prefix, get through.
    if (testo.size() < parte.size()) return false;
    for (std::size_t i = 0; i < parte.size(); ++i) {
        if (come_confrontato(testo[i], senza_maiuscole) !=
            come_confrontato(parte[i], senza_maiuscole)) {
            return false;
        }
    }
    return true;
}

// The number of the next n digits of the text, taken from it; nothing when they are not all
// digits.
std::optional<int> cifre(std::string_view& testo, std::size_t n) {
    // On failure the text stays as it was, since the digits are removed only after all n have been
    // checked.
    if (testo.size() < n) return std::nullopt;
    int valore = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (testo[i] < '0' || testo[i] > '9') return std::nullopt;
        valore = valore * 10 + (testo[i] - '0');
    }
    testo.remove_prefix(n);
    return valore;
}

}  // namespace

ElencoSondaggi::ElencoSondaggi(TipoStazione tipo, std::chrono::year_month_day primo,
                               std::chrono::year_month_day ultimo, bool senza_maiuscole)
    : tipo_(tipo), primo_(std::chrono::sys_days{primo}), senza_maiuscole_(senza_maiuscole) {
    // Both end days belong to the range, hence the + 1: the 1st to the 3rd gives 3 days. A last
    // day before the first gives no days, and then every mark is dropped.
    const auto giorni = (std::chrono::sys_days{ultimo} - primo_).count() + 1;
    giorni_.resize(giorni > 0 ? static_cast<std::size_t>(giorni) : 0);
}

void ElencoSondaggi::segna(std::chrono::sys_days giorno, int minuto) {
    // Kept signed, so that a day before the range shows as a negative index and is refused before
    // the cast.
    const auto i = (giorno - primo_).count();
    if (i < 0 || static_cast<std::size_t>(i) >= giorni_.size()) return;
    giorni_[static_cast<std::size_t>(i)].set(static_cast<std::size_t>(minuto));
}

// Consumes the name from the front, piece by piece. For es056, "ES056_2025005071500.TXT" yields
// year 2025, day 5, hour 7 and minute 15, leaving "00.TXT" to match the ending; bit 7 * 60 + 15 =
// 435 of 5 January is set.
void ElencoSondaggi::aggiungi(std::string_view nome) {
    using namespace std::chrono;
    const Stazione& s = schema(tipo_);
    // prefix, year (two digits for the kind of letters, four for the others), day of the year,
    // hour label, minute, ending: as NomiSondaggio forms them.
    if (!comincia(nome, s.prefisso, senza_maiuscole_)) return;
    nome.remove_prefix(s.prefisso.size());
    const bool lettere = tipo_ == TipoStazione::lettere;
    const auto anno = cifre(nome, lettere ? 2 : 4);
    const auto giorno_anno = cifre(nome, 3);
    if (!anno || !giorno_anno || nome.empty()) return;
    // Stays -1 when the hour label is not valid, which the joint test below rejects.
    int ora = -1;
    if (lettere) {
        const char c = come_confrontato(nome.front(), senza_maiuscole_);
        if (c >= 'A' && c <= 'X') ora = c - 'A';
        nome.remove_prefix(1);
    } else if (const auto o = cifre(nome, 2); o && *o <= 23) {
        ora = *o;
    }
    const auto minuto = cifre(nome, 2);
    // The size must be equal because comincia looks only at the beginning; otherwise a name ending
    // in ".TXT.bak" would pass.
    if (ora < 0 || !minuto || *minuto > 59 || nome.size() != s.finale.size() ||
        !comincia(nome, s.finale, senza_maiuscole_)) {
        return;
    }
    // The years of the range the name's year stands for.
    const auto tra = [&](int a) {
        const year_month_day inizio{year{a} / January / 1};
        const auto giorno = sys_days{inizio} + days{*giorno_anno - 1};
        // A day number past the end of the year lands in the next one and is refused: day 366 of
        // 2025 would be 1 January 2026.
        if (*giorno_anno < 1 || year_month_day{giorno}.year() != year{a}) return;
        segna(giorno, ora * 60 + *minuto);
    };
    const int da = static_cast<int>(year_month_day{primo_}.year());
    const int a = static_cast<int>(
        year_month_day{primo_ + days{static_cast<int>(giorni_.size()) - 1}}.year());
    if (!lettere) {
        if (*anno >= da && *anno <= a) tra(*anno);
        return;
    }
    // A two-digit year is tried against each year of the range. From 31 December 1999 to 2 January
    // 2000, "00001A00.TXT" matches only 2000 and marks its first day.
    for (int y = da; y <= a; ++y) {
        if (((y % 100) + 100) % 100 == *anno) tra(y);
    }
}

const std::bitset<1440>* ElencoSondaggi::minuti(std::chrono::year_month_day giorno) const {
    const auto i = (std::chrono::sys_days{giorno} - primo_).count();
    // Null means outside the range; a day within it that has no soundings gives a bitset with no
    // bit set.
    if (i < 0 || static_cast<std::size_t>(i) >= giorni_.size()) return nullptr;
    return &giorni_[static_cast<std::size_t>(i)];
}

std::optional<ElencoSondaggi> elenca_sondaggi(TipoStazione tipo, const std::string& percorso_dati,
                                              std::chrono::year_month_day primo,
                                              std::chrono::year_month_day ultimo) {
    ElencoSondaggi elenco(tipo, primo, ultimo, platform::names_ignore_case);
    const auto giorni = (std::chrono::sys_days{ultimo} - std::chrono::sys_days{primo}).count() + 1;
    // Must come before the budget, where a negative count cast to size_t would become huge.
    if (giorni <= 0) return std::nullopt;
    const std::size_t budget = static_cast<std::size_t>(giorni) * 1440 * voci_per_nome_provato;
    auto cartella = platform::FolderListing::open(percorso_dati);
    if (!cartella) return std::nullopt;
    for (std::size_t voci = 0;; ++voci) {
        const auto nome = cartella->next_name();
        // voci is the number of entries already taken. One day allows 1440 * 8 = 11520: a folder
        // of exactly that many is accepted, one more gives nothing. A partial listing is never
        // returned, since its gaps would look like absent soundings.
        if (!nome || voci > budget) return std::nullopt;
        if (!*nome) return elenco;
        elenco.aggiungi(**nome);
    }
}

}  // namespace ftes::curves

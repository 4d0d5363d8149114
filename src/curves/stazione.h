// SPDX-License-Identifier: MIT
// Recognising the station from its own files, and the names of its sounding files in the order
// they are tried.
#pragma once

#include <array>
#include <bitset>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace ftes::curves {

// The station is recognised from the first line of the first files of its data folder that hold
// a station key; the files before them that hold none (a desktop.ini, a README) are passed over,
// up to this many files in all, so that a folder of unrelated files costs little.
inline constexpr int max_file_riconoscimento = 64;
// Only the first characters of a file's first line tell the station: this much of each file is
// read at most.
inline constexpr std::size_t max_byte_riconoscimento = std::size_t{64} * 1024;

// The kinds of station, each with its scheme of sounding names, numbered 1 to 6 as operators
// know them: the hour as a letter (yydddHmm.TXT), then the schemes named by their prefix.
enum class TipoStazione : std::int16_t { lettere = 1, cn12a, dr34b, es056, fn078, gt90c };
// The kind's number, 1 to 6.
int numero(TipoStazione tipo);

// The kind whose key the first four characters of a sounding file's first line are, compared
// exactly and in the table's order; nothing when none is.
std::optional<TipoStazione> tipo_da_chiave(std::string_view prima_riga);

// The hour labels of a kind: "A" to "X" for the kind of letters, "00" to "23" for the others.
std::array<std::string, 24> etichette_per_tipo(TipoStazione tipo);

// The station of a data folder, found by its own files.
struct StazioneTrovata {
    std::optional<TipoStazione> tipo;    // nothing: none recognised
    std::string chiave;                  // the key that decided, such as "Cind"
    std::string file;                    // the file whose first line holds it
    std::vector<platform::Note> avvisi;  // each file passed over and why, then why none was found
    int esaminati = 0;                   // files of the folder looked at
    int illeggibili = 0;                 // inputs there but unreadable, when none was found
};

// Recognises the station from the first line of the first regular file of its data folder that
// holds a station key, within the first max_file_riconoscimento files of the listing. Files
// that could not be read are counted only when no station is found: any file of the station
// tells the same kind. A folder missing or not listable is one unreadable input.
StazioneTrovata trova_stazione(const std::string& percorso_dati);

// One sounding time of a day: hour 0 to 23 UT, minute 0 to 59.
struct OraMinuto {
    int ora;
    int minuto;
};
// The 1440 sounding times of a day in the order their files are tried: hour by hour, and within
// an hour minute 01 to 59 and then minute 00, last.
const std::array<OraMinuto, 1440>& ordine_sondaggi();

// The sounding names of one station and one day. The text up to the hour is formed once; each
// name then only puts its hour label and minute in place.
class NomiSondaggio {
  public:
    NomiSondaggio(TipoStazione tipo, std::string_view percorso_dati,
                  std::chrono::year_month_day giorno);
    // The name of the sounding at that time, valid until the next call.
    const std::string& nome(OraMinuto quando);

  private:
    std::string testo_;
    std::array<std::string, 24> etichette_;
    std::size_t inizio_ora_ = 0;  // where the hour label starts
};

// The soundings of a range of days as one listing of the data folder shows them: a bit for each
// minute of each day (180 bytes a day), set where the folder holds an entry by that sounding's
// name. The files are then opened where a bit is set, in the order of ordine_sondaggi(): the same
// files in the same order as trying every name finds, for the price of the listing. A file made
// after the listing is not seen until the next run; one gone since is not found when opened,
// as it would not be when tried.
class ElencoSondaggi {
  public:
    // senza_maiuscole: names match whatever the case of their letters, as on Windows.
    ElencoSondaggi(TipoStazione tipo, std::chrono::year_month_day primo,
                   std::chrono::year_month_day ultimo, bool senza_maiuscole);
    // A name of the listing: its minute is set when it is the sounding name of a day of the
    // range (of more than one, where a two-digit year names days a century apart).
    void aggiungi(std::string_view nome);
    // The minutes of a day (bit ora * 60 + minuto); nothing for a day outside the range.
    const std::bitset<1440>* minuti(std::chrono::year_month_day giorno) const;

  private:
    void segna(std::chrono::sys_days giorno, int minuto);

    TipoStazione tipo_;
    std::chrono::sys_days primo_;
    bool senza_maiuscole_;
    std::vector<std::bitset<1440>> giorni_;
};

// A listing of the data folder is worth making for a range when the folder holds fewer entries
// than this many for each name trying would make: an entry listed costs about a tenth of a name
// tried that is not there (measured on ext4 and tmpfs, 0.3 against 3 microseconds).
inline constexpr std::size_t voci_per_nome_provato = 8;

// The soundings of the days from primo to ultimo by one listing of the data folder; nothing
// when the folder cannot be listed, or holds more entries than the budget above allows, and
// the names are then tried one by one.
std::optional<ElencoSondaggi> elenca_sondaggi(TipoStazione tipo, const std::string& percorso_dati,
                                              std::chrono::year_month_day primo,
                                              std::chrono::year_month_day ultimo);

}  // namespace ftes::curves

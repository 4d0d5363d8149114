// SPDX-License-Identifier: MIT
// The archive's own index: for each day whose copy this program wrote, what the copy shows and
// when it was drawn, so that a copy is never replaced by a chart less full than it. One file a
// month beside the copies ("2025-01.json" in previous_ftEs_plots), written before the copies it
// tells of: after a stop at any moment the index never tells of less than a copy holds. It is
// read, changed and written only under the run's turn, and read afresh each time the turn is
// taken, so that two runs that take turns never write back each other's old entries.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/json.h"

namespace ftes::batch {

// What the index keeps of one archive copy.
struct VoceArchivio {
    std::chrono::year_month_day giorno{};
    std::string file;       // its name in the archive folder: "2025005.gif"
    std::string disegnata;  // when it was drawn: ISO 8601 with the offset from UTC
    int valori = 0;         // observed values it shows
    int assenze = 0;        // "NO" ticks it shows
    int illeggibili = 0;    // inputs that could not be read when it was drawn
    bool previsione = false;
    std::string tabella;  // the table of its values beside it, "2025005.csv"; empty: none
    bool operator==(const VoceArchivio&) const = default;
};

// The index file of a month: "yyyy-mm.json".
std::string nome_indice(std::chrono::year_month mese);

// One entry as a JSON object, on one line, and read back from one.
std::string json_voce(const VoceArchivio& voce);
platform::Result<VoceArchivio> voce_da_json(const platform::json::Value& valore);

// The entries of a month's index, from its text in any JSON layout. An Error says why the text is
// no index of that month: not JSON, not an index, another month's, an entry that is damaged or
// of another month.
platform::Result<std::vector<VoceArchivio>> leggi_indice(std::string_view testo,
                                                         std::chrono::year_month mese);
// The index file of a month, its entries in day order.
std::string testo_indice(std::chrono::year_month mese, const std::vector<VoceArchivio>& voci);

// What a day's table of values (its CSV) says of its chart: the values and "NO" ticks it holds,
// and whether a forecast is in it. Nothing when the text is no such table.
struct ContenutoTabella {
    int valori = 0;
    int assenze = 0;
    bool previsione = false;
};
std::optional<ContenutoTabella> leggi_tabella(std::string_view csv);

// What a new chart of a day is, for the decision.
struct Disegno {
    int valori = 0;
    int assenze = 0;
    int illeggibili = 0;
    bool previsione = false;
    bool senza_stazione = false;  // no station recognised in a data folder that holds files
};

// Whether a day's archive copy is replaced by a new chart: always where there is no copy;
// otherwise only by a chart at least as full as the copy (none drawn with an input unreadable,
// without a station, without any observation, with fewer values, fewer "NO" ticks or without the
// forecast the copy shows). A copy the index does not know is replaced only by a chart with
// observations. The reason a copy is kept, in a few words for the summary line; nothing when it
// is replaced.
std::optional<std::string> perche_conservare(bool copia_presente,
                                             const std::optional<VoceArchivio>& voce,
                                             const Disegno& nuovo);

// The indexes of an archive folder, read when first needed since the turn was last taken and
// written back whole, one month at a time.
class IndiceArchivio {
  public:
    explicit IndiceArchivio(std::string cartella) : cartella_(std::move(cartella)) {}

    // Forgets what was read, and the listing of the copies: the next look reads the index files
    // again. Called each time the run takes its turn back, after which another run may have
    // written them.
    void dimentica();

    // The archive's copies as a listing of the folder found them, a bit a day (bit 0: the 1st)
    // of each month, and the months whose index file is there: an entry whose copy is gone is
    // dropped from its index when the month is next read.
    void elenco(std::map<std::chrono::year_month, std::uint32_t> copie,
                std::set<std::chrono::year_month> indici);
    // A copy put in place by this run.
    void copia_scritta(std::chrono::year_month_day giorno);
    // The months the listing found an index of, whose copies leave a day of theirs without its
    // copy: only they may hold entries of copies that are gone.
    std::vector<std::chrono::year_month> mesi_con_lacune() const;

    // The entry of a day, when the index has one.
    std::optional<VoceArchivio> voce(std::chrono::year_month_day giorno);
    // Whether the month's index was found there but unreadable, or not an index, in this run: its
    // copies are then kept, whatever the new charts are.
    bool illeggibile(std::chrono::year_month mese);
    // Puts the entry in its month's index and writes that index file, flushed to the disk.
    platform::Result<> registra(const VoceArchivio& voce);
    // Puts a day back as it was: its entry, or none.
    platform::Result<> ripristina(std::chrono::year_month_day giorno,
                                  const std::optional<VoceArchivio>& voce);
    // Drops the entries of the days before the day given, and the index files of the months
    // wholly before it; the number of entries dropped.
    platform::Result<int> dimentica_prima(std::chrono::year_month_day prima,
                                          const std::vector<std::chrono::year_month>& mesi);

    // What was worth telling about the indexes read so far; taken once. illeggibili holds the
    // months found unreadable, each told once a run, as unreadable inputs.
    struct Avvisi {
        std::vector<platform::Note> note;
        std::vector<platform::Note> illeggibili;
    };
    Avvisi prendi_avvisi();

  private:
    std::vector<VoceArchivio>& mese(std::chrono::year_month ym);
    std::vector<VoceArchivio> ricostruisci(std::chrono::year_month ym);
    platform::Result<> scrivi(std::chrono::year_month ym);

    std::string cartella_;
    std::map<std::chrono::year_month, std::vector<VoceArchivio>> mesi_;
    std::optional<std::map<std::chrono::year_month, std::uint32_t>> presenti_;
    std::set<std::chrono::year_month> indici_;
    std::set<std::chrono::year_month> illeggibili_;  // in this run, whatever was read since
    Avvisi avvisi_;
};

}  // namespace ftes::batch

// SPDX-License-Identifier: MIT
// The archive's record, in one owner. The archive folder keeps, for each day, a copy of its chart
// (yyyyddd.gif), the table of its values (yyyyddd.csv) and its entry in the month's index
// (yyyy-mm.json); for each month, its chart against its forecast and that chart's table
// (yyyy-mm.gif, yyyy-mm.csv), derived from the month's day tables. Archivio is the only code that
// reads, changes, writes and repairs them, and the only one that names their files, always from
// the typed day or month. Whatever changes the record (a day drawn, a journal a stopped run left
// ended, days forgotten) also draws its month again in the same turn: before the first change to
// a month a run marks it (.yyyy-mm.redraw), and removes the mark once the month is drawn again,
// so that a run stopped in between leaves the month for the next run of any kind to draw.
//
// Writing a day: the journal of what the copy, its table and its entry are to become
// (.yyyyddd.journal), then the index (flushed), the table written whole, the copy (flushed) and
// the table put in place, then the journal removed. A run stopped in between leaves the journal,
// which the next run ends: when the new copy is in place its table and entry are made to match
// it; when it is not, the entry is put back as the copy that is there.
//
// The index is read, changed and written only under the run's turn, and read afresh each time
// the turn is taken. A month of it is held whole or not at all.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "archivio/indice.h"
#include "curves/anno.h"
#include "curves/previsione.h"
#include "curves/statistiche_mese.h"
#include "platform/error.h"
#include "platform/files.h"

namespace ftes::archivio {

// What the record tells as it works, and what it weighs for the run: a note only --verbose
// shows, an input there but unreadable, or a file that could not be written.
struct Racconto {
    enum class Peso { nota, illeggibile, guasto };
    Peso peso = Peso::nota;
    std::string passo;  // "archive index", "archive journal", "month chart", "forget", ...
    platform::Note nota;
};
using Racconta = std::function<void(Racconto)>;

// A step that failed, and why.
struct Guasto {
    std::string passo;
    platform::Error errore;
};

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

// How a chart's archive copy went.
enum class Copia {
    non_scritta,  // not written: CopiaFatta::guasto says why
    scritta,      // written where there was none, or replaced by a chart at least as full
    sostituita,   // replaced at the operator's word (--replace), however full the copy was
    conservata,   // kept as it was: the new chart is less full (CopiaFatta::conservata says how)
};

// A day's chart as the run made it, handed to the record.
struct GiornoDisegnato {
    std::chrono::year_month_day giorno{};
    // The chart as a GIF file, made when the copy is to be written.
    std::function<platform::Result<std::span<const unsigned char>>()> gif;
    std::string_view tabella;  // the table of its values
    Disegno disegno;
};

// How the record took a day's chart.
struct CopiaFatta {
    Copia copia = Copia::non_scritta;
    std::string conservata;  // why the copy was kept, in a few words
    // The copy is in place but its folder could not be flushed: why.
    std::optional<platform::Note> non_sincronizzata;
    // The step that failed: the copy is not written, or written but its table not in place.
    std::optional<Guasto> guasto;
};

// A month's chart against its forecast, and its table, as a run drew them again.
struct EsitoMese {
    enum class Stato {
        pubblicato,     // the chart and the table put in place
        tenuto,         // a day's table could not be read: both kept as they were
        non_scritto,    // a step of the export failed (perche)
        senza_tabelle,  // no day of the month has its table in the archive: none kept
    };
    std::chrono::year_month mese{};
    Stato stato = Stato::senza_tabelle;
    curves::StatisticheMese statistiche;      // what the chart shows, when it was drawn
    std::optional<curves::MeseAnno> abilita;  // its skill, when its references could be read
    std::string perche;                       // why it is not published
};

// A year's map and table, as a run drew them again.
struct EsitoAnno {
    enum class Stato {
        pubblicato,   // the map and the table put in place
        tenuto,       // a month's table could not be read: both kept as they were
        non_scritto,  // a step of the export failed (perche)
        senza_dati,   // no month of the year is in the archive: none kept
    };
    std::chrono::year anno{};
    Stato stato = Stato::senza_dati;
    int mesi = 0;        // the months of the year with data
    int abili = 0;       // the months with a skill against climatology, when drawn
    std::string perche;  // why they are not published
};

// Days of the archive's months as a listing found them and as the run changed them since: a bit
// a day (bit 0: the 1st) of each month.
class GiorniDelMese {
  public:
    bool ha(std::chrono::year_month_day giorno) const;
    void metti(std::chrono::year_month_day giorno, bool presente = true);
    // The days of a month (none: 0).
    std::uint32_t del_mese(std::chrono::year_month mese) const;

  private:
    std::map<std::chrono::year_month, std::uint32_t> bit_;
};

// What the record asks of the run to draw its derived charts: a month's forecast, and the
// chart of a month's figures or the map of a year's as a GIF file.
class Disegnatore {
  public:
    virtual ~Disegnatore() = default;
    virtual curves::PrevisioneMese previsione(std::chrono::year_month mese) = 0;
    // The chart's GIF into gif; the step that failed, when one did.
    virtual std::optional<Guasto> grafico(const curves::StatisticheMese& statistiche,
                                          std::chrono::year_month mese,
                                          std::vector<unsigned char>& gif) = 0;
    virtual std::optional<Guasto> mappa(const curves::Anno& anno,
                                        std::vector<unsigned char>& gif) = 0;
};

// The entries of a month's index file in an archive folder, for a reader that only looks (the
// station check); an Error when there is none or it cannot be read.
platform::Result<std::vector<VoceArchivio>> leggi_voci(const std::string& cartella,
                                                       std::chrono::year_month mese);

class Archivio {
  public:
    // cartella: the archive folder, with its separator; racconta: where what it tells goes.
    Archivio(std::string cartella, Racconta racconta);

    // The archive as the run finds it, when the run first holds its turn: what stopped runs
    // left is swept, each day's journal ends its day's writing, and the indexes of the months
    // whose copies leave a day out are looked at. An Error when the folder cannot be listed:
    // the run cannot write there.
    platform::Result<> apri();
    // The run gave its turn back and took it again: another run may have changed the record,
    // which is read afresh.
    void turno_ripreso();

    // A backfill writes a month's index once, when it is done with the month, rather than
    // once a day: each day's journal, which holds its entry, stays until then, so that a stop
    // in between leaves the next run the entries to put back. A daily run writes each entry
    // before its copy.
    void rinvia_indice() { rinvio_ = true; }
    // The entries held back written: each month's index flushed, then its days' journals
    // removed. Before the turn is given back, and when a month is done with. An Error names the
    // index that could not be written (its days' journals stay, for the next run).
    platform::Result<> consegna();

    // The archive copy of a day's chart: kept as it is, or written with its table and entry.
    // sostituisci: at the operator's word, however full the copy is.
    CopiaFatta pubblica(const GiornoDisegnato& disegnato, bool sostituisci);

    // The months whose chart is to be drawn again: each a day of which this run changed, or a
    // stopped run left marked, that has not been drawn since; in order.
    std::vector<std::chrono::year_month> mesi_da_ridisegnare() const;
    // The month's chart and table drawn again whole from the tables of its days, and its mark
    // removed. A day table that is there but cannot be read keeps both as they were (and the
    // mark); a month without a day table keeps neither.
    EsitoMese ridisegna_mese(std::chrono::year_month mese, Disegnatore& disegno);

    // The years whose map is to be drawn again: each a month of which was drawn again, or that a
    // stopped run left marked; in order.
    std::vector<std::chrono::year> anni_da_ridisegnare() const;
    // The year's map and table drawn again whole from its months' tables (from the day tables
    // where a month has none), with the same months of the years before for the climatology,
    // and its mark removed. A month's table that is there but cannot be read keeps both as they
    // were (and the mark); a year without a month in the archive keeps neither.
    EsitoAnno ridisegna_anno(std::chrono::year anno, Disegnatore& disegno);

    // The retention: the copies, tables, journals and index entries of every day before prima
    // go together, and every month they change is left marked, for the run to draw again (the
    // month cut in two) or to take away (the months emptied). The days removed and the entries
    // dropped; nothing when nothing could be removed (told).
    struct Dimenticati {
        int giorni = 0;
        int voci = 0;
    };
    std::optional<Dimenticati> dimentica_prima(std::chrono::year_month_day prima);
    // What the retention removed in this run, also where it finished a stopped one's.
    const Dimenticati& dimenticati() const { return dimenticati_; }

  private:
    // A month of the index: read whole when first needed since the turn was taken, or made
    // again from the tables beside the copies when it cannot be read.
    const IndiceMese& indice(std::chrono::year_month mese);
    // The entry of a day, when the index has one.
    std::optional<VoceArchivio> voce(std::chrono::year_month_day giorno);
    std::vector<VoceArchivio> ricostruisci(std::chrono::year_month mese);
    platform::Result<> scrivi_indice(std::chrono::year_month mese, const IndiceMese& indice,
                                     platform::Durability durata = platform::Durability::flushed);
    // Puts a day's entry as given (none: no entry) and writes the month's index, or holds it
    // back until consegna() when the index is deferred (rinvia).
    platform::Result<> metti_voce(std::chrono::year_month_day giorno,
                                  const std::optional<VoceArchivio>& voce, bool rinvia = false);
    platform::Result<> consegna(std::chrono::year_month mese);
    // Whether a day's copy is there, by the listing and what this run wrote since.
    bool copia_presente(std::chrono::year_month_day giorno) const;
    // Whether a day's table may be there: by the listing and what this run wrote and removed
    // since; without a listing, any may be.
    bool tabella_forse(std::chrono::year_month_day giorno) const;
    void tabella_scritta(std::chrono::year_month_day giorno, bool presente);
    // A day's journal removed once the day is in its index; one that cannot go is told.
    void togli_giornale(std::chrono::year_month_day giorno);
    // Marks the month, its year and the later years of the record for drawing again before its
    // record first changes in this run.
    platform::Result<> segna(std::chrono::year_month mese);
    platform::Result<> segna(std::chrono::year anno);
    // The month or the year is drawn again: its mark goes.
    void togli_segno(std::chrono::year_month mese);
    void togli_segno(std::chrono::year anno);
    // A derived chart and its table put in place, the chart first, flushed: a table that cannot
    // be written leaves the new chart beside the old table, and the month or year marked for
    // the next run. cosa names them ("month chart", "year map") in what is told.
    std::optional<Guasto> metti_derivati(std::string_view cosa, const std::string& gif,
                                         std::span<const unsigned char> byte,
                                         const std::string& csv, std::string_view tabella);
    // Tells a derived chart not written, and gives the reason its outcome keeps.
    std::string non_scritto(std::string_view cosa, const Guasto& guasto);
    // The month tables of the months given that the archive has, read; an Error for one that is
    // there but cannot be read, or is no month's table of these definitions.
    // con_righe: the year whose tables' rows are kept, for its table.
    platform::Result<curves::TabelleMesi> tabelle(
        const std::vector<std::chrono::year_month>& mesi,
        std::optional<std::chrono::year> con_righe = std::nullopt);
    // The month tables of the archive: those of the same month in the years before, and of the
    // month before, for a month's climatology and persistence.
    std::vector<std::chrono::year_month> riferimenti(std::chrono::year_month mese) const;
    // A month's statistics from its day tables (the month's own table left aside), or why not.
    struct Raccolta {
        std::optional<curves::RaccoltaMese> raccolta;  // none: a day's table cannot be read
        std::string tabella;                           // the one that cannot be, and why
        std::string perche;
    };
    Raccolta raccogli(std::chrono::year_month mese);
    void completa_giornale(std::chrono::year_month_day giorno);
    CopiaFatta scrivi_copia(const GiornoDisegnato& d, bool presente, bool sostituisci,
                            const std::optional<VoceArchivio>& vecchia);
    void di(Racconto::Peso peso, std::string passo, std::string percorso, std::string testo);

    std::string cartella_;
    Racconta racconta_;
    // The index: the months read, each whole.
    std::map<std::chrono::year_month, IndiceMese> mesi_;
    // The copies, a bit a day (bit 0: the 1st) of each month, as the listing found them and as
    // this run wrote them since; nothing once the turn was given back.
    std::optional<GiorniDelMese> presenti_;
    // The day tables, likewise.
    std::optional<GiorniDelMese> tabelle_giorno_;
    std::set<std::chrono::year_month> indici_;        // the months the listing found an index of
    std::set<std::chrono::year_month> illeggibili_;   // indexes found unreadable in this run
    std::set<std::chrono::year_month> segnati_;       // months marked to be drawn again
    std::set<std::chrono::year> anni_segnati_;        // years marked to be drawn again
    std::set<std::chrono::year_month> tabelle_mese_;  // month tables, as listed and written
    std::set<std::string> illeggibili_detti_;  // the inputs told as unreadable, each counted once
    bool rinvio_ = false;                      // the index held back until a month is done with
    // The months whose entries are held back, with the days whose journals wait for them.
    std::map<std::chrono::year_month, std::vector<std::chrono::year_month_day>> in_sospeso_;
    Dimenticati dimenticati_;
};

}  // namespace ftes::archivio

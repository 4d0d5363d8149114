// SPDX-License-Identifier: MIT
// What a run did: each chart's outcome as a value, the run's as the sum of them, and what the run
// tells as it goes (its notices and each chart as it is done) to whoever reports it.
//
// Where a failure goes: every failure a run meets is told and counted in one call,
// Form1::segnala, with the notice's kind: illeggibile for an input that is there but cannot be
// read (exit status 3), guasto for a step that failed or a file that could not be written (the
// chart, or the run, is not wholly made: status 1), avvertenza for what is told in any case but
// changes no status, nota for what only --verbose shows. A new failure takes one of those kinds
// and that one call; nothing else counts failures, and nothing counted is left untold.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archivio/archivio.h"
#include "batch/stato_uscita.h"
#include "batch/tabelle.h"
#include "curves/osservazioni.h"
#include "platform/error.h"

namespace ftes::batch {

// How a chart's archive copy went (the record's word for it).
using archivio::Copia;

// How one chart was published.
struct Esportazione {
    bool corrente = false;  // plotftEsN.gif put in place by this run (a daily run's only)
    Copia copia = Copia::non_scritta;
    std::string conservata;  // why the archive copy was kept, in a few words
    // The archive copy is in place but its folder could not be flushed: why.
    std::optional<platform::Note> non_sincronizzata;
};

// One chart of a run, as it was made.
struct EsitoFigura {
    int indice_giorno = 0;  // the day slot, 1 to 6 in a daily run; 0 for a day of a backfill
    Giornata giorno{};      // the chart's day
    // What it shows.
    int valori = 0;                           // observed values drawn as dots
    int assenze = 0;                          // "NO" ticks
    std::vector<curves::Sondaggio> sondaggi;  // the soundings read: values, "NO"s and "N/A"s
    bool previsione = false;                  // the forecast curve is on the chart
    std::string tabella;                      // the day's values as CSV (see tabella_giorno.h)
    int illeggibili = 0;                      // inputs of the chart there but unreadable
    // Of them, those every chart of the run shares (the sounding folder and the files station
    // recognition read): the run counts them once.
    int illeggibili_comuni = 0;
    bool senza_stazione = false;  // no station recognised in a data folder that holds files
    // Steps of the chart that failed (a drawing step, the export or a file of it): the chart is
    // not wholly made. perche is the first one's reason.
    int guasti = 0;
    std::string perche;
    Esportazione esportazione;  // how it was published

    // Whether the chart is published: its current chart (in a daily run) and its archive copy
    // written or kept.
    bool pubblicata(bool solo_archivio) const {
        return (solo_archivio || esportazione.corrente) && esportazione.copia != Copia::non_scritta;
    }
    // Whether it is published and nothing of it failed.
    bool intera(bool solo_archivio) const {
        return pubblicata(solo_archivio) && guasti == 0 && !esportazione.non_sincronizzata;
    }
};

// A month's chart against its forecast, and its table, as a run drew them again; a year's map.
using archivio::EsitoAnno;
using archivio::EsitoMese;

// Why a run stopped before it drew anything.
enum class Arresto {
    nessuno,
    configurazione_mancante,     // no varnel.ini in the current folder
    configurazione_illeggibile,  // varnel.ini there but unreadable
    turno_negato,                // another run kept the turn past the wait (in a backfill, the
                                 // days before were drawn)
};

// The whole run.
struct EsitoCorsa {
    bool solo_archivio = false;  // a backfill (or another run that writes only the archive)
    Arresto arresto = Arresto::nessuno;
    // The folders where the run went on without its turn, and why.
    std::vector<platform::Error> senza_turno;
    int attese = 0;                   // charts the run was to publish
    int pubblicate = 0;               // charts published
    int illeggibili = 0;              // unreadable inputs over all its charts and the run's own
    int guasti = 0;                   // failed steps over all its charts and the run's own
    int conservate = 0;               // archive copies kept rather than thinned
    int non_sincronizzate = 0;        // archive copies in place but not flushed
    bool senza_stazione = false;      // no station recognised in a data folder that holds files
    std::vector<EsitoFigura> figure;  // the charts of a daily run; a backfill keeps none
    // The month charts and year maps drawn again, in the order drawn: a daily run's, for the
    // manifest (a run that writes only the archive keeps none).
    std::vector<EsitoMese> mesi;
    std::vector<EsitoAnno> anni;
};

// The exit status a run ends with.
StatoUscita stato_uscita(const EsitoCorsa& esito);

// What a run tells as it goes.
struct Avviso {
    enum class Genere {
        nota,         // a step skipped or worth telling, the run goes on
        illeggibile,  // an input there but unreadable
        guasto,       // a step failed, a file not written: a chart or the run not wholly made
        avvertenza,   // told in any case, though the run goes on (a folder without its turn)
        arresto,      // what stops the run
    };
    Genere genere = Genere::nota;
    std::string passo;  // the step it concerns: "forecast curve", "export: archive GIF", ...
    platform::Note nota;
};

// Whoever reports a run: the run hands it each notice and each chart as they come.
class Osservatore {
  public:
    virtual ~Osservatore() = default;
    virtual void avviso(const Avviso& avviso) = 0;
    virtual void figura(const EsitoFigura& figura, bool solo_archivio) = 0;
    // A month chart drawn again, or why not; a year's map.
    virtual void mese(const EsitoMese& /*mese*/) {}
    virtual void anno(const EsitoAnno& /*anno*/) {}
    // The run read its configuration and now knows its folders: from here on it may write.
    virtual void configurazione_letta() {}
    // A daily run has its turn and is about to change the charts in the web folder.
    virtual void prima_dei_grafici() {}
};

}  // namespace ftes::batch

// SPDX-License-Identifier: MIT
// ftes-charts: the daily batch that draws and publishes the six ftEs charts.
#include <chrono>
#include <exception>
#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/controllo.h"
#include "app/riga_comando.h"
#include "batch/form1.h"
#include "batch/stato_uscita.h"
#include "platform/calendar.h"
#include "platform/console.h"
#include "platform/files.h"
#include "reports/diagnostica.h"
#include "reports/manifesto.h"
#include "reports/metriche.h"
#include "reports/registro.h"

#ifndef FTES_VERSION
#define FTES_VERSION "0"
#endif

namespace {

namespace platform = ftes::platform;
namespace batch = ftes::batch;
namespace reports = ftes::reports;
namespace app = ftes::app;
using batch::Avviso;

// The run's reports go to the diagnostics; the moment it knows its folders, and the moment it is
// about to change the charts, to what the run's reports do then.
class Inizio : public batch::Osservatore {
  public:
    Inizio(reports::Diagnostica& diagnostica, std::function<void()> quando_letta,
           std::function<void()> prima_dei_grafici)
        : diagnostica_(diagnostica),
          quando_letta_(std::move(quando_letta)),
          prima_dei_grafici_(std::move(prima_dei_grafici)) {}
    void avviso(const Avviso& a) override { diagnostica_.avviso(a); }
    void figura(const batch::EsitoFigura& f, bool solo_archivio) override {
        diagnostica_.figura(f, solo_archivio);
    }
    void mese(const batch::EsitoMese& m) override { diagnostica_.mese(m); }
    void anno(const batch::EsitoAnno& a) override { diagnostica_.anno(a); }
    void configurazione_letta() override { quando_letta_(); }
    void prima_dei_grafici() override { prima_dei_grafici_(); }

  private:
    reports::Diagnostica& diagnostica_;
    std::function<void()> quando_letta_;
    std::function<void()> prima_dei_grafici_;
};

// The page beside the charts: a daily run with --manifest tells it what the charts now show; one
// without leaves none, the one it removed before the charts changed.
batch::StatoUscita aggiorna_pagina(const app::OpzioniComando& opzioni, const batch::Form1& form,
                                   std::chrono::year_month_day oggi,
                                   const reports::ManifestoPrecedente& precedente,
                                   reports::Diagnostica& diagnostica) {
    const batch::Preparazione& p = *form.preparazione();
    const std::string& web = p.cartelle.percorso_figure;
    const std::string percorso = web + std::string(reports::nome_manifesto);
    if (opzioni.manifesto) {
        const auto scritto = reports::scrivi_manifesto(web, FTES_VERSION, p.stazione, oggi,
                                                       form.esito(), precedente.giorni);
        if (scritto) {
            if (*scritto) diagnostica.racconta("manifest", (*scritto)->path, (*scritto)->text);
            return batch::StatoUscita::riuscita;
        }
        diagnostica.racconta("manifest", percorso, scritto.error().text, Avviso::Genere::arresto);
        return batch::StatoUscita::non_pubblicata;
    }
    if (!precedente.non_tolto) return batch::StatoUscita::riuscita;
    // It could not be removed before the charts changed: once more, now.
    const auto tolto = reports::togli_manifesto(web);
    if (tolto) return batch::StatoUscita::riuscita;
    diagnostica.racconta("manifest", percorso,
                         "the charts changed and an old manifest tells of others, but it cannot "
                         "be removed: " +
                             tolto.error().text,
                         Avviso::Genere::arresto);
    return batch::StatoUscita::non_pubblicata;
}

// Adds to the log; a log that cannot be written, or cannot be kept within its bound, is told (on
// stderr, where nothing else keeps it) and changes nothing else. A run tries its log twice (its
// start, then its report): the same failure is told once.
class Registro {
  public:
    Registro(std::string percorso, reports::Diagnostica& diagnostica)
        : percorso_(std::move(percorso)), diagnostica_(diagnostica) {}

    void scrivi(const std::string& testo) {
        const auto scritto = reports::scrivi_registro(percorso_, testo);
        if (!scritto) {
            const std::string perche =
                "cannot write: " + scritto.error().text +
                (scritto.error().held() ? "; close the program that holds it" : "");
            if (perche == detto_) return;
            detto_ = perche;
            diagnostica_.racconta("log", percorso_, perche, Avviso::Genere::avvertenza);
            return;
        }
        if (scritto->nota) {
            diagnostica_.racconta("log", scritto->nota->path, scritto->nota->text);
        }
        if (scritto->non_tenuto) {
            diagnostica_.racconta("log", scritto->non_tenuto->path, scritto->non_tenuto->text,
                                  Avviso::Genere::avvertenza);
        }
    }

  private:
    std::string percorso_;
    reports::Diagnostica& diagnostica_;
    std::string detto_;  // the failure told last
};

// A usage error: one line, and the way to the help, so that the reason stays in sight; and, when
// the command line names a log that can be written, its report there too, for the scheduled run
// nobody watches.
int uso_errato(const std::vector<std::string_view>& argomenti, const std::string& perche) {
    const std::string riga = "ftes-charts: " + perche;
    platform::write_stderr(riga + "\n" + app::come_avere_aiuto() + "\n");
    const auto registro = app::registro_nominato(argomenti);
    if (registro && platform::writable_target(*registro)) {
        const std::string ora = platform::local_timestamp();
        const std::string testo =
            reports::testo_corsa(FTES_VERSION, ora, batch::StatoUscita::uso_errato, riga + "\n",
                                 platform::text_line_end, ora);
        if (const auto scritto = reports::scrivi_registro(*registro, testo); !scritto) {
            platform::write_stderr("ftes-charts: log: " + *registro +
                                   ": cannot write: " + scritto.error().text + "\n");
        }
    }
    return batch::codice(batch::StatoUscita::uso_errato);
}

int esegui(const std::vector<std::string_view>& argomenti) {
    const app::OpzioniComando opzioni = app::leggi_riga_comando(argomenti);
    using Azione = app::OpzioniComando::Azione;
    switch (opzioni.azione) {
        case Azione::aiuto:
            platform::write_stdout(app::testo_uso());
            return 0;
        case Azione::versione:
            platform::write_stdout("ftes-charts " FTES_VERSION "\n");
            return 0;
        case Azione::errore:
            return uso_errato(argomenti, opzioni.errore);
        case Azione::esegui:
        case Azione::controlla:
            break;
    }

    // A file the operator names is written only where a file may be: a device, a pipe or a
    // folder at its path is refused before anything is written.
    if (opzioni.azione == Azione::esegui) {
        for (const auto& [opzione, percorso] :
             {std::pair{"--metrics", opzioni.metriche}, std::pair{"--log", opzioni.registro}}) {
            if (!percorso) continue;
            if (const auto adatto = platform::writable_target(*percorso); !adatto) {
                platform::write_stderr("ftes-charts: " + std::string(opzione) + " " + *percorso +
                                       ": " + adatto.error().text + "; nothing written\n" +
                                       app::come_avere_aiuto() + "\n");
                return batch::codice(batch::StatoUscita::uso_errato);
            }
        }
    }
    const auto oggi_locale = platform::local_today();
    if (!opzioni.data && !oggi_locale) {
        return uso_errato(argomenti, "the local date cannot be read (" + oggi_locale.error().text +
                                         "); give --date YYYY-MM-DD");
    }
    const auto oggi = opzioni.data ? *opzioni.data : *oggi_locale;
    // The archive holds days that have been: a backfill of days still to come would only write
    // empty charts over the record those days will have.
    if (opzioni.recupero && (!oggi_locale || opzioni.recupero->ultimo > *oggi_locale)) {
        return uso_errato(argomenti,
                          oggi_locale
                              ? app::errore_recupero_futuro(*opzioni.recupero, *oggi_locale)
                              : std::string("the local date cannot be read, so no --backfill"));
    }
    // The retention never reaches the days the charts show.
    if (opzioni.dimentica) {
        const auto perche = oggi_locale ? app::errore_dimentica(*opzioni.dimentica, *oggi_locale)
                                        : std::optional<std::string>(
                                              "the local date cannot be read, so no "
                                              "--forget-before");
        if (perche) return uso_errato(argomenti, *perche);
    }
    if (opzioni.azione == Azione::controlla) {
        return app::controlla_stazione(
            platform::write_stdout,
            {oggi, opzioni.metriche, opzioni.registro, opzioni.stazione, opzioni.account},
            FTES_VERSION);
    }

    reports::Diagnostica diagnostica(
        opzioni.verboso ? reports::Flusso(platform::write_stderr) : reports::Flusso(),
        platform::write_stderr);
    const std::string ora_inizio = platform::local_timestamp();
    std::optional<Registro> registro;
    if (opzioni.registro) {
        diagnostica.registra();
        registro.emplace(*opzioni.registro, diagnostica);
    }
    const auto inizio = std::chrono::steady_clock::now();
    std::optional<batch::Form1> form;
    reports::ManifestoPrecedente precedente;
    // The start of the run goes into the log as soon as the run knows its folders (without
    // them it writes nothing at all): a run stopped before its end leaves this line alone.
    Inizio osservatore(
        diagnostica,
        [&] {
            if (!registro) return;
            registro->scrivi(
                reports::riga_inizio(FTES_VERSION, ora_inizio, platform::text_line_end));
        },
        [&] {
            // The charts are about to change: the manifest that named the old ones goes first.
            // Only a run that writes a new one needs the days it told of, for the charts the run
            // may leave unpublished.
            const std::string& web = form->preparazione()->cartelle.percorso_figure;
            if (opzioni.manifesto) {
                precedente = reports::togli_manifesto_precedente(web);
            } else if (auto tolto = reports::togli_manifesto(web); !tolto) {
                precedente.non_tolto = tolto.error();
            }
        });
    // The run, which holds its turn on the station's folders until the end of this scope: its
    // reports are written while no other run of the station can write.
    form.emplace(oggi, osservatore,
                 batch::Form1::Opzioni{std::chrono::seconds(opzioni.attesa_secondi),
                                       opzioni.sostituisci, opzioni.stazione, opzioni.manifesto});
    if (opzioni.recupero) {
        form->recupera_archivio(opzioni.recupero->primo, opzioni.recupero->ultimo);
    } else if (opzioni.dimentica) {
        form->dimentica_archivio(*opzioni.dimentica);
    } else {
        form->caricamento_form();
    }
    const batch::EsitoCorsa& esito = form->esito();
    batch::StatoUscita stato = batch::stato_uscita(esito);
    // Without its configuration a run knows no folder of its own: it writes nothing there, and
    // only its log, the operator's channel, has its report.
    if (form->preparazione()) {
        if (!opzioni.recupero && !opzioni.dimentica && esito.arresto == batch::Arresto::nessuno) {
            stato = batch::peggiore(stato,
                                    aggiorna_pagina(opzioni, *form, oggi, precedente, diagnostica));
        }
        if (opzioni.dimentica && esito.arresto == batch::Arresto::nessuno) {
            platform::write_stdout("ftes-charts: " + std::to_string(form->dimenticati()) +
                                   (form->dimenticati() == 1 ? " day" : " days") + " before " +
                                   platform::iso_date(*opzioni.dimentica) +
                                   " removed from the archive\n");
        }

        // What the run leaves for a monitoring system; a file that cannot be written is told, and
        // changes neither the charts nor the exit status: a stale file is itself what an alert
        // sees.
        if (opzioni.metriche) {
            using namespace std::chrono;
            reports::MetricheCorsa corsa;
            corsa.stazione = form->preparazione()->stazione;
            corsa.fine = duration<double>(system_clock::now().time_since_epoch()).count();
            corsa.durata = duration<double>(steady_clock::now() - inizio).count();
            corsa.stato = stato;
            const auto scritte = reports::scrivi_metriche(*opzioni.metriche, corsa, esito);
            if (!scritte) {
                diagnostica.racconta("metrics", *opzioni.metriche,
                                     "cannot write: " + scritte.error().text);
            } else {
                for (const auto& n : *scritte) diagnostica.racconta("metrics", n.path, n.text);
            }
        }
    }
    diagnostica.concludi(stato, esito);
    // The report of a run nobody watches, for the operator who looks later; like the metrics,
    // a log that cannot be written is told and changes nothing else.
    if (opzioni.registro) {
        const std::string testo =
            reports::testo_corsa(FTES_VERSION, ora_inizio, stato, diagnostica.righe(),
                                 platform::text_line_end, platform::local_timestamp());
        registro->scrivi(testo);
    }
    return batch::codice(stato);
}

// A last word on stderr that needs no memory of its own.
void di(std::string_view testo) noexcept {
    try {
        platform::write_stderr(testo);
    } catch (...) {
        // Nothing is left to tell it with.
    }
}

// The run, whatever stops it: a failure that no step could draw around (memory that cannot be
// had, say) ends the run with status 1 and one line that says so; the charts already published
// stay whole.
int principale(const std::vector<std::string>& parole) {
    platform::keep_freed_memory();
    try {
        const std::vector<std::string_view> argomenti(parole.begin(), parole.end());
        return esegui(argomenti);
    } catch (const std::bad_alloc&) {
        di("ftes-charts: out of memory: the run stopped before its end; charts already published "
           "stay whole\n");
    } catch (const std::exception& e) {
        di("ftes-charts: ");
        di(e.what());
        di(": the run stopped before its end; charts already published stay whole\n");
    } catch (...) {
        di("ftes-charts: the run stopped before its end; charts already published stay whole\n");
    }
    return ftes::batch::codice(ftes::batch::StatoUscita::non_pubblicata);
}

}  // namespace

#ifdef _WIN32
// Windows gives the command line in UTF-16 here, every name as the operator typed it.
int wmain(int argc, wchar_t** argv) {
    try {
        return principale(platform::utf8_arguments(argc, argv));
    } catch (...) {
        di("ftes-charts: out of memory: the run stopped before its start\n");
    }
    return ftes::batch::codice(ftes::batch::StatoUscita::non_pubblicata);
}
#else
int main(int argc, char** argv) {
    try {
        return principale(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    } catch (...) {
        di("ftes-charts: out of memory: the run stopped before its start\n");
    }
    return ftes::batch::codice(ftes::batch::StatoUscita::non_pubblicata);
}
#endif

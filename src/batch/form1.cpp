// SPDX-License-Identifier: MIT
// The daily batch driver, the archive backfill, the archive's retention and their preparation
// steps.
#include "batch/form1.h"

#include <algorithm>
#include <exception>
#include <map>
#include <new>
#include <set>

#include "chart/cornice.h"
#include "curves/tabella_giorno.h"
#include "export/nomi_file.h"
#include "platform/calendar.h"
#include "platform/files.h"

namespace ftes::batch {

Form1::Form1(std::chrono::year_month_day oggi_, Osservatore& osservatore, Opzioni opzioni)
    : oggi(oggi_), opzioni_(std::move(opzioni)), osservatore_(osservatore) {}

void Form1::segnala(EsitoFigura* figura, Avviso::Genere genere, std::string_view passo,
                    std::string percorso, std::string testo) {
    if (genere == Avviso::Genere::illeggibile)
        ++(figura ? figura->illeggibili : esito_.illeggibili);
    if (genere == Avviso::Genere::guasto) {
        ++(figura ? figura->guasti : esito_.guasti);
        if (figura && figura->perche.empty()) figura->perche = std::string(passo) + ": " + testo;
    }
    osservatore_.avviso({genere, std::string(passo), {std::move(percorso), std::move(testo)}});
}

void Form1::passo(std::string_view nome, EsitoFigura* figura, const std::function<void()>& azione) {
    // What is thrown is told in the words it carries; a failure to allocate says so plainly.
    try {
        azione();
    } catch (const std::bad_alloc&) {
        segnala(figura, Avviso::Genere::guasto, nome, "", "out of memory");
    } catch (const std::exception& e) {
        segnala(figura, Avviso::Genere::guasto, nome, "", e.what());
    } catch (...) {
        segnala(figura, Avviso::Genere::guasto, nome, "", "failed");
    }
}

void Form1::dal_registro(archivio::Racconto r) {
    using Peso = archivio::Racconto::Peso;
    const Avviso::Genere genere = r.peso == Peso::illeggibile ? Avviso::Genere::illeggibile
                                  : r.peso == Peso::guasto    ? Avviso::Genere::guasto
                                                              : Avviso::Genere::nota;
    segnala(nullptr, genere, r.passo, std::move(r.nota.path), std::move(r.nota.text));
}

void Form1::caricamento_form() {
    if (!prepara_corsa()) return;
    const Cartelle& cartelle = preparazione_->cartelle;
    if (!prendi_turno({cartelle.percorso_base, cartelle.percorso_figure}, "nothing written")) {
        return;
    }
    // From here the charts in the web folder change: the page is told first.
    osservatore_.prima_dei_grafici();
    passo("canvas setup", nullptr, [this] { impostazioni_dimensioni_e_scala_del_form(); });
    passo("station", nullptr, [&] { stazione_ = riconosci_stazione(cartelle.percorso_dati); });
    passo("tidying up", nullptr, [&] { (void)ripulisci_avanzi(cartelle, true); });

    // Always six slots, whatever happened before; each step of a slot is guarded by itself.
    esito_.attese = 6;
    for (int indice_giorno = 1; indice_giorno <= 6; ++indice_giorno) {
        const Giornata& giorno = preparazione_->giorni[static_cast<std::size_t>(indice_giorno - 1)];
        conta(disegna_giornata(giorno, indice_giorno));
    }
    // The month of each of the six days against its forecast: two months in a month's first
    // days.
    std::set<std::chrono::year_month> mesi;
    for (const Giornata& giorno : preparazione_->giorni) {
        mesi.insert(giorno.data.year() / giorno.data.month());
    }
    aggiorna_mesi(std::move(mesi));
}

void Form1::recupera_archivio(std::chrono::year_month_day primo,
                              std::chrono::year_month_day ultimo) {
    esito_.solo_archivio = true;
    if (!prepara_corsa()) return;
    const Cartelle& cartelle = preparazione_->cartelle;
    // A backfill writes only in the base folder: the temporary BMPs and the archive.
    const std::vector<std::string> scritte = {cartelle.percorso_base};
    if (!prendi_turno(scritte, "backfill stopped before " + calcola_giorno(primo, 0).data_estesa)) {
        return;
    }
    passo("canvas setup", nullptr, [this] { impostazioni_dimensioni_e_scala_del_form(); });
    passo("station", nullptr, [&] { stazione_ = riconosci_stazione(cartelle.percorso_dati); });
    passo("tidying up", nullptr, [&] { (void)ripulisci_avanzi(cartelle, false); });
    // The range's soundings by one listing of the data folder, where that costs less than
    // trying each of their names (a day's 1,440); the same files are read in the same order.
    passo("observed values", nullptr, [&] {
        if (stazione_.tipo) {
            elenco_ =
                curves::elenca_sondaggi(*stazione_.tipo, cartelle.percorso_dati, primo, ultimo);
        }
    });

    // Each day takes the place of today in slot 6, so that its chart is the one the daily run
    // draws on that day in that slot. After a day the turn is given to a run that waits for it
    // (which rings its bell) and taken again, so that a daily or live run waits no longer than
    // about one chart for a long backfill; it is kept after the last, for the reports. A month's
    // index is written when the backfill is done with the month, or gives the turn away.
    if (archivio_) archivio_->rinvia_indice();
    using std::chrono::sys_days;
    std::set<std::chrono::year> anni;  // each year the backfill touched, drawn once at its end
    for (sys_days d = sys_days{primo}; d <= sys_days{ultimo}; d += std::chrono::days{1}) {
        const Giornata giorno = calcola_giorno(std::chrono::year_month_day{d}, 0);
        if (d != sys_days{primo} && turno_ && turno_->awaited()) {
            if (archivio_) (void)archivio_->consegna();
            turno_->release();
            if (!prendi_turno(scritte, "backfill stopped before " + giorno.data_estesa)) return;
        }
        ++esito_.attese;
        conta(disegna_giornata(giorno, 6));
        anni.insert(giorno.data.year());
        // Each month the backfill touched is drawn again once, after its last day of the range.
        const std::chrono::year_month_day dopo{d + std::chrono::days{1}};
        if (d == sys_days{ultimo} || dopo.month() != giorno.data.month()) {
            aggiorna_mese(giorno.data.year() / giorno.data.month());
        }
    }
    elenco_.reset();  // the listing's days are done with
    // Any other month a stopped run left to draw again, then the years.
    aggiorna_mesi({}, std::move(anni));
    if (archivio_) (void)archivio_->consegna();
}

void Form1::dimentica_archivio(std::chrono::year_month_day prima) {
    esito_.solo_archivio = true;
    if (!prepara_corsa()) return;
    const Cartelle& cartelle = preparazione_->cartelle;
    if (!prendi_turno({cartelle.percorso_base}, "nothing removed")) return;
    std::optional<platform::Result<>> aperto;
    passo("tidying up", nullptr, [&] { aperto = ripulisci_avanzi(cartelle, false); });
    if (!aperto) return;  // told
    if (!*aperto) {
        segnala(nullptr, Avviso::Genere::guasto, "forget", preparazione_->archivio,
                "cannot list: " + aperto->error().text);
        return;
    }
    if (!archivio_->dimentica_prima(prima)) return;
    dimenticati_ = archivio_->dimenticati().giorni;
    // The month cut in two is drawn again from the days it keeps; the months emptied lose
    // their charts.
    aggiorna_mesi({});
}

void Form1::conta(EsitoFigura figura) {
    const bool pubblicata = figura.pubblicata(esito_.solo_archivio);
    esito_.pubblicate += pubblicata;
    esito_.illeggibili += figura.illeggibili - figura.illeggibili_comuni;
    esito_.guasti += figura.guasti;
    esito_.conservate += figura.esportazione.copia == Copia::conservata;
    esito_.non_sincronizzate += figura.esportazione.non_sincronizzata.has_value();
    osservatore_.figura(figura, esito_.solo_archivio);
    // A backfill of years keeps no chart: the reports need only its counts. Nor does a daily
    // run keep six days of soundings and tables that no manifest will show.
    if (esito_.solo_archivio) return;
    if (!opzioni_.manifesto) {
        std::vector<curves::Sondaggio>().swap(figura.sondaggi);
        std::string().swap(figura.tabella);
    }
    esito_.figure.push_back(std::move(figura));
}

bool Form1::prepara_corsa() {
    Preparato fatto = prepara(oggi, opzioni_.stazione);
    if (!fatto.preparazione) {
        const PreparazioneNegata& n = fatto.negata;
        esito_.arresto = n.errore.absent() ? Arresto::configurazione_mancante
                                           : Arresto::configurazione_illeggibile;
        const std::string rimedio = rimedio_configurazione(n);
        // Without its folders a run would write where it was started, wherever that is.
        segnala(nullptr, Avviso::Genere::arresto, "configuration", n.errore.path,
                n.errore.text + "; nothing written" +
                    (rimedio.empty() ? std::string() : " (" + rimedio + ")"));
        return false;
    }
    preparazione_ = std::move(fatto.preparazione);
    archivio_.emplace(preparazione_->archivio,
                      [this](archivio::Racconto r) { dal_registro(std::move(r)); });
    for (const int riga : preparazione_->righe_mancanti) {
        racconta("configuration", preparazione_->configurazione,
                 "line " + std::to_string(riga) + " missing; that folder is empty");
    }
    osservatore_.configurazione_letta();
    return true;
}

bool Form1::prendi_turno(const std::vector<std::string>& cartelle, const std::string& altrimenti) {
    const bool prima_volta = !turno_;
    if (prima_volta) {
        turno_.emplace(platform::Turn::open(cartelle));
        for (const platform::Note& n : turno_->replaced()) racconta("run lock", n.path, n.text);
    }
    const platform::Turn::Outcome preso = turno_->acquire(opzioni_.attesa_turno);
    if (preso.state == platform::Turn::State::kept) {
        esito_.arresto = Arresto::turno_negato;
        const auto secondi =
            std::chrono::duration_cast<std::chrono::seconds>(opzioni_.attesa_turno).count();
        segnala(nullptr, Avviso::Genere::arresto, "run lock", preso.kept_at,
                "another run of this station kept its turn for " + std::to_string(secondi) +
                    " s (a run that writes this folder: the daily or live run, a backfill, or a "
                    "run started from another station folder); " +
                    altrimenti);
        return false;
    }
    // A folder whose turn cannot be taken (its turn file cannot be opened, its file system
    // gives no lock): the run goes on, and says so in one line, once, in any case.
    if (prima_volta) {
        std::string detto;
        for (const platform::Error& e : preso.without) {
            // A folder that is not there needs no turn: nothing can be written into it.
            if (e.absent()) {
                racconta("run lock", e.path,
                         "cannot open: " + e.text + "; the folder is not there");
                continue;
            }
            detto +=
                (esito_.senza_turno.empty() ? "" : "; " + e.path + ": ") + "cannot lock: " + e.text;
            esito_.senza_turno.push_back(e);
        }
        if (!esito_.senza_turno.empty()) {
            const bool una = esito_.senza_turno.size() == 1;
            segnala(nullptr, Avviso::Genere::avvertenza, "run lock", esito_.senza_turno[0].path,
                    detto + "; the run goes on without its turn in " +
                        (una ? "this folder" : "these folders") +
                        ", so another run writing it at the same time could overlap it");
        }
    }
    // Another run may have changed the archive's record while this one did not hold the turn.
    if (!prima_volta && archivio_) archivio_->turno_ripreso();
    return true;
}

platform::Result<> Form1::ripulisci_avanzi(const Cartelle& cartelle, bool anche_web) {
    // A folder that cannot be listed is told where the run writes into it.
    const auto spazza = [&](const std::string& cartella, bool (*nostro)(std::string_view)) {
        const auto spazzata = platform::sweep_temporaries(cartella, nostro);
        if (!spazzata) return;
        if (spazzata->removed > 0) {
            racconta("tidying up", cartella.empty() ? "." : cartella,
                     std::to_string(spazzata->removed) +
                         (spazzata->removed == 1 ? " temporary file" : " temporary files") +
                         " left by a stopped run removed");
        }
        for (const platform::Note& n : spazzata->left) racconta("tidying up", n.path, n.text);
    };
    spazza(cartelle.percorso_base, esportazione::e_avanzo_base);
    platform::Result<> aperto = archivio_->apri();
    if (anche_web) spazza(cartelle.percorso_figure, esportazione::e_avanzo_web);
    return aperto;
}

namespace {

// The whole hours of a day (UT) that are over now: 24 for a day gone, 0 for one to come.
int ore_passate(std::chrono::year_month_day giorno) {
    using namespace std::chrono;
    const auto trascorse = duration_cast<hours>(system_clock::now() - sys_days{giorno}).count();
    return static_cast<int>(std::clamp<long long>(trascorse, 0, 24));
}

}  // namespace

EsitoFigura Form1::disegna_giornata(const Giornata& giorno, int indice_giorno) {
    const Cartelle& cartelle = preparazione_->cartelle;
    EsitoFigura figura;
    figura.indice_giorno = esito_.solo_archivio ? 0 : indice_giorno;
    figura.giorno = giorno;
    figura.senza_stazione = esito_.senza_stazione;
    passo("chart frame", &figura, [this] { disegno_dello_stage(); });
    std::optional<curves::ValoriPrevisione> previsione;
    passo("forecast curve", &figura,
          [&] { previsione = grafico_previsione(cartelle, giorno, figura); });
    figura.previsione = previsione.has_value();
    passo("observed values", &figura,
          [&] { grafico_valori_autoscalati(cartelle.percorso_dati, stazione_, giorno, figura); });
    passo("caption", &figura,
          [&] { chart::disegna_didascalia(area, "Date: " + giorno.data_estesa); });
    passo("values table", &figura, [&] {
        figura.tabella = curves::tabella_giorno_csv(giorno.data, figura.sondaggi, previsione,
                                                    ore_passate(giorno.data));
    });
    // A chart that a step failed to draw is not published: its current chart and its archive
    // copy stay as they were.
    if (figura.guasti == 0) {
        passo("export", &figura, [&] { salva_figura(cartelle, giorno, indice_giorno, figura); });
    }
    passo("clear", &figura, [this] { area.clear(); });
    return figura;
}

}  // namespace ftes::batch

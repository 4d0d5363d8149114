// SPDX-License-Identifier: MIT
// The chart window: it holds a run's preparation, its drawing area (the canvas), the image
// component and the run's turn on the folders it writes, and its operations are the batch's
// routines. Each routine takes what it uses and returns what it did; a chart's outcome is one
// value the run sums up and hands to whoever reports it.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "archivio/archivio.h"
#include "batch/configurazione.h"
#include "batch/esito.h"
#include "batch/preparazione.h"
#include "batch/tabelle.h"
#include "canvas/canvas.h"
#include "curves/previsione.h"
#include "curves/stazione.h"
#include "export/wpdlx.h"
#include "platform/turn.h"

namespace ftes::batch {

class Form1 {
  public:
    struct Opzioni {
        // How long a run waits for another run of the station to give the turn back.
        std::chrono::milliseconds attesa_turno{std::chrono::minutes(1)};
        // A backfill replaces the archive copies it is asked to, however full they are.
        bool sostituisci = false;
        // The station's label given by the operator (--station).
        std::optional<std::string> stazione;
        // The manifest is written after the run: each chart keeps its soundings and its table
        // for it. Without it a chart's outcome keeps only its counts.
        bool manifesto = false;
    };

    // oggi: the last of the six charted days (the machine's local date in a normal run); the run
    // tells osservatore each notice and each chart as they come.
    Form1(std::chrono::year_month_day oggi, Osservatore& osservatore, Opzioni opzioni);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;

    // The daily batch: preparation, then the six day slots in order. Runs once.
    void caricamento_form();
    // The archive backfill: the same preparation, then the chart of every day from primo to
    // ultimo, oldest first, each drawn exactly as the daily run draws that day in slot 6 and
    // published only as its archive copy; the current charts are not touched. Runs once.
    void recupera_archivio(std::chrono::year_month_day primo, std::chrono::year_month_day ultimo);
    // The archive's retention: the copies, their tables and their index entries of every day
    // before prima are removed together. Runs once.
    void dimentica_archivio(std::chrono::year_month_day prima);

    const EsitoCorsa& esito() const { return esito_; }
    // What the run used: nothing when it could not prepare.
    const std::optional<Preparazione>& preparazione() const { return preparazione_; }
    // The days --forget-before removed.
    int dimenticati() const { return dimenticati_; }

  private:
    // The preparation.
    bool prepara_corsa();
    bool prendi_turno(const std::vector<std::string>& cartelle, const std::string& altrimenti);
    curves::StazioneTrovata riconosci_stazione(const std::string& percorso_dati);
    // What stopped runs left in the folders the run writes; the archive's record as it finds it.
    // An Error when the archive folder cannot be listed.
    platform::Result<> ripulisci_avanzi(const Cartelle& cartelle, bool anche_web);

    // The steps of one chart, in the order the driver runs them.
    void impostazioni_dimensioni_e_scala_del_form();
    void disegno_dello_stage();
    std::optional<curves::ValoriPrevisione> grafico_previsione(const Cartelle& cartelle,
                                                               const Giornata& giorno,
                                                               EsitoFigura& figura);
    void grafico_valori_autoscalati(const std::string& percorso_dati,
                                    const curves::StazioneTrovata& stazione, const Giornata& giorno,
                                    EsitoFigura& figura);
    // Publishes the finished chart: the current GIF (a daily run's), and hands the chart to the
    // archive's record for its copy.
    void salva_figura(const Cartelle& cartelle, const Giornata& giorno, int indice_giorno,
                      EsitoFigura& figura);
    // All the steps of one chart of the day giorno in slot indice_giorno: frame, forecast,
    // observed values, caption, export, clearing.
    EsitoFigura disegna_giornata(const Giornata& giorno, int indice_giorno);
    // What the run sums up of a chart, and hands on.
    void conta(EsitoFigura figura);

    // The month charts against their forecast: the months given, then every month the record
    // holds marked to be drawn again, each drawn again by the record; then the year of each,
    // the years given and every year marked.
    void aggiorna_mesi(std::set<std::chrono::year_month> mesi,
                       std::set<std::chrono::year> anni = {});
    void aggiorna_mese(std::chrono::year_month mese);
    void aggiorna_anno(std::chrono::year anno);
    // A month's chart or a year's map drawn for the record by disegna: what is thrown on the way
    // is told as the step nome, and the chart is then not published.
    // chiave: the month or the year.
    template <class Esito, class Chiave>
    Esito ridisegna(const char* nome, Chiave chiave,
                    const std::function<Esito(archivio::Disegnatore&)>& disegna);
    // What the record asks of the run to draw a month: its forecast, and its chart.
    class PittoreMese;
    friend class PittoreMese;

    // Runs one step of the batch by itself: whatever it throws is a failed step of the chart
    // (or of the run, without one), told and counted, and the next step still runs.
    void passo(std::string_view nome, EsitoFigura* figura, const std::function<void()>& azione);
    // The one call that tells a notice and counts a failure: in the chart given, or in the run.
    void segnala(EsitoFigura* figura, Avviso::Genere genere, std::string_view passo,
                 std::string percorso, std::string testo);
    // Tells a note, which counts nothing.
    void racconta(std::string_view passo, std::string percorso, std::string testo) {
        segnala(nullptr, Avviso::Genere::nota, passo, std::move(percorso), std::move(testo));
    }
    // What the record tells, as the run's own notices.
    void dal_registro(archivio::Racconto racconto);
    // A failed step of the export: told, counted in the chart, and why it is not published.
    void fallisce(EsitoFigura& figura, std::string_view passo, const platform::Error& errore);

    const std::chrono::year_month_day oggi;
    const Opzioni opzioni_;
    Osservatore& osservatore_;

    std::optional<Preparazione> preparazione_;
    curves::StazioneTrovata stazione_;
    // A backfill's soundings, by one listing of the data folder; none: each name is tried.
    std::optional<curves::ElencoSondaggi> elenco_;
    canvas::Canvas area;         // the drawing area of the window
    esportazione::Wpdlx wpdlx1;  // the image component that writes the GIF files
    std::optional<platform::Turn> turno_;
    std::optional<archivio::Archivio> archivio_;  // the archive's record
    EsitoCorsa esito_;
    int dimenticati_ = 0;
};

}  // namespace ftes::batch

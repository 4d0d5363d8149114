// SPDX-License-Identifier: MIT
// The chart window's drawing operations: the canvas geometry, the chart frame, the station, the
// forecast curve and the day's observed values. Each reads from and draws with what the
// subsystems offer, tells what it skipped and returns what it drew.
#include "batch/form1.h"
#include "chart/cornice.h"
#include "curves/osservazioni.h"
#include "curves/previsione.h"
#include "curves/stazione.h"
#include "platform/line_reader.h"

namespace ftes::batch {

void Form1::impostazioni_dimensioni_e_scala_del_form() {
    chart::imposta_dimensioni_e_scala(area);
}

void Form1::disegno_dello_stage() {
    chart::disegna_cornice(area);
}

curves::StazioneTrovata Form1::riconosci_stazione(const std::string& percorso_dati) {
    // Once a run: every chart reads the same folder.
    curves::StazioneTrovata stazione = curves::trova_stazione(percorso_dati);
    // Files that are there and read, but hold no station key: every chart of the run lacks its
    // values. (Files that could not be read are told as such.)
    esito_.senza_stazione = !stazione.tipo && stazione.esaminati > 0 && stazione.illeggibili == 0;
    // A folder that cannot be listed, or a file of it that cannot be read, is one unreadable
    // input of the run, however many charts lack its values.
    esito_.illeggibili += stazione.illeggibili;
    for (const platform::Note& a : stazione.avvisi) {
        const bool ultimo = &a == &stazione.avvisi.back();
        // Why no station was found is why the run's charts lack their values.
        const bool causa = ultimo && (stazione.illeggibili > 0 || esito_.senza_stazione);
        // The unreadable inputs of the folder are counted in each chart, which lacks them.
        osservatore_.avviso(
            {causa ? Avviso::Genere::illeggibile : Avviso::Genere::nota, "station", a});
    }
    return stazione;
}

std::optional<curves::ValoriPrevisione> Form1::grafico_previsione(const Cartelle& cartelle,
                                                                  const Giornata& giorno,
                                                                  EsitoFigura& figura) {
    const std::string percorso = curves::nome_file_previsione(
        cartelle.percorso_base, giorno.data.year() / giorno.data.month());
    curves::Previsione previsione;
    {
        auto aperto = platform::InputFile::open(percorso);
        if (!aperto) {
            const bool assente = aperto.error().absent();
            segnala(&figura, assente ? Avviso::Genere::nota : Avviso::Genere::illeggibile,
                    "forecast curve", percorso,
                    "cannot open: " + aperto.error().text + "; no forecast drawn");
            return std::nullopt;
        }
        platform::LineReader file(std::move(*aperto));
        const auto letta = curves::leggi_previsione(file);
        if (file.cut_short()) {
            racconta("forecast curve", percorso,
                     "longer than 4 MiB before line 2 ends; read up to there");
        }
        if (!letta) {
            // Half a line of values would draw a curve the forecast does not hold.
            segnala(&figura, Avviso::Genere::illeggibile, "forecast curve", percorso,
                    "cannot read: " + letta.error().text + "; no forecast drawn");
            return std::nullopt;
        }
        previsione = *letta;
    }  // the file is closed before drawing starts
    curves::disegna_previsione(area, previsione.valori);
    return previsione.valori;
}

void Form1::grafico_valori_autoscalati(const std::string& percorso_dati,
                                       const curves::StazioneTrovata& stazione,
                                       const Giornata& giorno, EsitoFigura& figura) {
    // A data folder that cannot be listed is an input of every chart that could not be read.
    figura.illeggibili += stazione.illeggibili;
    figura.illeggibili_comuni = stazione.illeggibili;
    if (!stazione.tipo) return;
    curves::OsservazioniGiorno osservate =
        curves::leggi_osservazioni(*stazione.tipo, percorso_dati, giorno.data,
                                   elenco_ ? elenco_->minuti(giorno.data) : nullptr);
    for (curves::FileSaltato& s : osservate.saltati) {
        segnala(&figura, s.illeggibile ? Avviso::Genere::illeggibile : Avviso::Genere::nota,
                "observed values", std::move(s.nota.path), std::move(s.nota.text));
    }
    const curves::Disegnati disegnati = curves::disegna_osservazioni(area, osservate.sondaggi);
    figura.valori = disegnati.valori;
    figura.assenze = disegnati.assenze;
    figura.sondaggi = std::move(osservate.sondaggi);
}

}  // namespace ftes::batch

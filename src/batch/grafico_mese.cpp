// SPDX-License-Identifier: MIT
// The month charts against their forecast, as the run draws them for the archive's record: the
// month's forecast read from its file, and its chart drawn as a day's chart is (the frame, the
// forecast, the month's marks, the caption) and turned into a GIF by the image component.
#include <chrono>

#include "batch/form1.h"
#include "chart/cornice.h"
#include "curves/disegno_anno.h"
#include "curves/disegno_mese.h"
#include "export/nomi_file.h"
#include "platform/files.h"
#include "platform/line_reader.h"

namespace ftes::batch {

namespace {

// The window's raster lent to a month's or a year's picture, sized and scaled as for the day
// charts: a palette of its own, so that the colours of the day charts keep their order in the
// window's (and their GIFs their bytes), and given back cleared with that palette. One raster
// for every picture of a run, rather than a second one drawn into fresh pages.
class TelaPrestata {
  public:
    explicit TelaPrestata(canvas::Canvas& area) : area_(area), tavolozza_(area.take_palette()) {
        chart::imposta_dimensioni_e_scala(area_);
    }
    ~TelaPrestata() { area_.give_back_palette(std::move(tavolozza_)); }
    TelaPrestata(const TelaPrestata&) = delete;
    TelaPrestata& operator=(const TelaPrestata&) = delete;
    canvas::Canvas& operator*() { return area_; }

  private:
    canvas::Canvas& area_;
    std::vector<canvas::Rgb> tavolozza_;
};

}  // namespace

class Form1::PittoreMese : public archivio::Disegnatore {
  public:
    explicit PittoreMese(Form1& form) : form_(form) {}

    curves::PrevisioneMese previsione(std::chrono::year_month mese) override {
        using Stato = curves::PrevisioneMese::Stato;
        const std::string& base = form_.preparazione_->cartelle.percorso_base;
        const std::string percorso = curves::nome_file_previsione(base, mese);
        const std::string nome = curves::nome_file_previsione("", mese);
        auto aperto = platform::InputFile::open(percorso);
        if (!aperto) {
            if (aperto.error().absent()) {
                form_.racconta("month chart", percorso,
                               "not found; the month's chart has no forecast");
                return {Stato::mancante, {}, "missing (" + nome + " not found)"};
            }
            form_.segnala(
                nullptr, Avviso::Genere::illeggibile, "month chart", percorso,
                "cannot open: " + aperto.error().text + "; the month's chart has no forecast");
            return {Stato::illeggibile, {}, "unreadable (" + nome + ")"};
        }
        platform::LineReader file(std::move(*aperto));
        const auto letta = curves::leggi_previsione(file);
        if (!letta) {
            form_.segnala(
                nullptr, Avviso::Genere::illeggibile, "month chart", percorso,
                "cannot read: " + letta.error().text + "; the month's chart has no forecast");
            return {Stato::illeggibile, {}, "unreadable (" + nome + ")"};
        }
        // An empty file (a transfer that failed) or another layout is no forecast of the month:
        // 0 MHz where its fields are not would be compared as a forecast of no layer.
        if (!letta->formato_fisso) {
            form_.segnala(nullptr, Avviso::Genere::illeggibile, "month chart", percorso,
                          "not a forecast: line 2 is not 24 fields of a blank, two characters of "
                          "whole MHz, the point and the tenths; the month is not compared with "
                          "it");
            return {Stato::non_previsione,
                    {},
                    "not a forecast (" + nome + ": line 2 is not 24 fields of the fixed format)"};
        }
        return {Stato::valida, letta->valori, nome};
    }

    std::optional<archivio::Guasto> grafico(const curves::StatisticheMese& statistiche,
                                            std::chrono::year_month mese,
                                            std::vector<unsigned char>& gif) override {
        TelaPrestata prestata(form_.area);
        canvas::Canvas& tela = *prestata;
        // Drawn as a day's chart is, the frame over the occurrence bars: the month's marks over
        // the forecast, the caption above.
        curves::disegna_occorrenza(tela, statistiche);
        chart::disegna_cornice(tela);
        if (statistiche.previsione.stato == curves::PrevisioneMese::Stato::valida) {
            curves::disegna_previsione(tela, statistiche.previsione.valori);
        }
        curves::disegna_mese(tela, statistiche);
        chart::disegna_didascalia(
            tela, curves::didascalia_mese(mese, form_.preparazione_->stazione, statistiche.giorni),
            chart::x_didascalia_mese);

        return esporta(tela, gif);
    }

    std::optional<archivio::Guasto> mappa(const curves::Anno& anno,
                                          std::vector<unsigned char>& gif) override {
        TelaPrestata prestata(form_.area);
        canvas::Canvas& tela = *prestata;
        curves::disegna_anno(tela, anno, form_.preparazione_->stazione);
        return esporta(tela, gif);
    }

    // The picture through the image component, as a day's chart goes: a BMP of its own,
    // encoded as a GIF, the BMP removed.
    std::optional<archivio::Guasto> esporta(const canvas::Canvas& tela,
                                            std::vector<unsigned char>& gif) {
        const std::string bmp =
            esportazione::nome_bmp_mese(form_.preparazione_->cartelle.percorso_base);
        if (auto scritta = tela.capture_bmp(bmp); !scritta) {
            return archivio::Guasto{"BMP", {bmp, "cannot write: " + scritta.error().text}};
        }
        esportazione::Wpdlx& componente = form_.wpdlx1;
        std::optional<archivio::Guasto> guasto;
        if (auto caricata = componente.carica_bmp(bmp); !caricata) {
            guasto = archivio::Guasto{"load BMP", caricata.error()};
        } else if (auto codificata = componente.gif(); !codificata) {
            guasto = archivio::Guasto{"GIF", {bmp, codificata.error().text}};
        } else {
            gif.assign(codificata->begin(), codificata->end());
        }
        componente.chiudi_immagine();
        if (auto tolta = platform::remove_file(bmp); !tolta) {
            form_.racconta("month chart: remove BMP", bmp, tolta.error().text);
        }
        return guasto;
    }

  private:
    Form1& form_;
};

namespace {

void metti_chiave(EsitoMese& esito, std::chrono::year_month mese) {
    esito.mese = mese;
}
void metti_chiave(EsitoAnno& esito, std::chrono::year anno) {
    esito.anno = anno;
}

}  // namespace

template <class Esito, class Chiave>
Esito Form1::ridisegna(const char* nome, Chiave chiave,
                       const std::function<Esito(archivio::Disegnatore&)>& disegna) {
    Esito esito;
    metti_chiave(esito, chiave);
    esito.stato = Esito::Stato::non_scritto;
    esito.perche = "the drawing failed";
    passo(nome, nullptr, [&] {
        PittoreMese pittore(*this);
        esito = disegna(pittore);
    });
    return esito;
}

// The manifest of a daily run tells of its months and years; a run that writes only the archive
// keeps none, as it keeps no chart, so that ten years of backfill hold no more than one.
void Form1::aggiorna_mese(std::chrono::year_month mese) {
    EsitoMese esito = ridisegna<EsitoMese>("month chart", mese, [&](archivio::Disegnatore& d) {
        return archivio_->ridisegna_mese(mese, d);
    });
    osservatore_.mese(esito);
    if (!esito_.solo_archivio) esito_.mesi.push_back(std::move(esito));
}

void Form1::aggiorna_anno(std::chrono::year anno) {
    EsitoAnno esito = ridisegna<EsitoAnno>("year map", anno, [&](archivio::Disegnatore& d) {
        return archivio_->ridisegna_anno(anno, d);
    });
    osservatore_.anno(esito);
    if (!esito_.solo_archivio) esito_.anni.push_back(std::move(esito));
}

void Form1::aggiorna_mesi(std::set<std::chrono::year_month> mesi,
                          std::set<std::chrono::year> anni) {
    for (const std::chrono::year_month m : archivio_->mesi_da_ridisegnare()) mesi.insert(m);
    for (const std::chrono::year_month mese : mesi) {
        aggiorna_mese(mese);
        anni.insert(mese.year());
    }
    // The year of each month drawn again, and any year a stopped run left to draw again.
    for (const std::chrono::year a : archivio_->anni_da_ridisegnare()) anni.insert(a);
#ifndef FTES_BENCH_NO_YEARS  // bench/run weighs the year step by a build without it
    for (const std::chrono::year anno : anni) aggiorna_anno(anno);
#endif
}

}  // namespace ftes::batch

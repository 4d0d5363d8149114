// SPDX-License-Identifier: MIT
// The month against its forecast: a month's chart and table in the archive (yyyy-mm.gif and
// yyyy-mm.csv beside the day copies), drawn again whole, under the run's turn, from the
// archive's own record of the month (the tables of its days) and the month's forecast file. They
// are derived files: nothing of them is kept from one drawing to the next.
#include <chrono>
#include <cstdio>

#include "batch/form1.h"
#include "chart/cornice.h"
#include "curves/disegno_mese.h"
#include "curves/statistiche_mese.h"
#include "export/nomi_file.h"
#include "platform/files.h"
#include "platform/line_reader.h"

namespace ftes::batch {

namespace {

// No day's table is larger: a sounding a minute all day is some 45 KB.
constexpr std::size_t max_tabella_giorno = std::size_t{1} << 20;

}  // namespace

std::optional<curves::ValoriPrevisione> Form1::previsione_del_mese(std::chrono::year_month mese,
                                                                   std::string& detto) {
    const std::string& base = preparazione_->cartelle.percorso_base;
    const std::string percorso = curves::nome_file_previsione(base, mese);
    const std::string nome = percorso.substr(base.size());
    auto aperto = platform::InputFile::open(percorso);
    if (!aperto) {
        if (aperto.error().absent) {
            detto = "missing (" + nome + " not found)";
            nota("month chart", percorso, "not found; the month's chart has no forecast");
        } else {
            detto = "unreadable (" + nome + ")";
            segnala(nullptr, Avviso::Genere::illeggibile, "month chart", percorso,
                    "cannot open: " + aperto.error().text + "; the month's chart has no forecast");
        }
        return std::nullopt;
    }
    platform::LineReader file(std::move(*aperto));
    const auto letta = curves::leggi_previsione(file);
    if (!letta) {
        detto = "unreadable (" + nome + ")";
        segnala(nullptr, Avviso::Genere::illeggibile, "month chart", percorso,
                "cannot read: " + letta.error().text + "; the month's chart has no forecast");
        return std::nullopt;
    }
    detto = nome;
    return letta->valori;
}

EsitoMese Form1::disegna_mese(std::chrono::year_month mese) {
    using namespace std::chrono;
    EsitoMese esito;
    esito.mese = mese;
    const std::string& base = preparazione_->cartelle.percorso_base;
    const std::string gif = esportazione::nome_gif_mese(base, mese);
    const std::string csv = esportazione::nome_csv_mese(base, mese);
    // The month's record: the table of each of its days that has one (a run of an earlier
    // --date may have charted days after this run's today: they are the month's too).
    curves::RaccoltaMese raccolta;
    const auto ultimo = static_cast<unsigned>((mese / last).day());
    for (unsigned d = 1; d <= ultimo; ++d) {
        const year_month_day giorno = mese / day{d};
        const std::string tabella = esportazione::nome_csv_archivio(base, giorno);
        const auto letta =
            platform::read_whole_file(tabella, max_tabella_giorno, platform::Links::refuse);
        if (!letta && letta.error().absent) continue;
        auto righe = letta ? curves::leggi_righe_giorno(platform::as_text(*letta))
                           : platform::Result<std::vector<curves::RigaGiorno>>(letta.error());
        if (!righe) {
            // A month drawn without one of its days would tell less than the record holds.
            esito.stato = EsitoMese::Stato::tenuto;
            esito.perche = "a day's table cannot be read";
            segnala(nullptr, Avviso::Genere::illeggibile, "month chart", tabella,
                    (letta ? "" : "cannot read: ") + righe.error().text + "; " +
                        gif.substr(base.size()) + " and its table are kept as they were");
            return esito;
        }
        raccolta.aggiungi(*righe);
    }
    if (raccolta.giorni == 0) {
        nota("month chart", gif, "no day of the month has its table in the archive; not drawn");
        return esito;
    }
    std::string detto;
    const auto previsione = previsione_del_mese(mese, detto);
    esito.statistiche = curves::calcola_mese(raccolta, previsione);

    // Drawn as a day's chart is: the frame, the forecast, the month's marks, the caption.
    area.clear();
    chart::disegna_cornice(area);
    if (previsione) curves::disegna_previsione(area, *previsione);
    curves::disegna_mese(area, esito.statistiche);
    char didascalia[32];
    std::snprintf(didascalia, sizeof didascalia, "Month: %02u/%04d",
                  static_cast<unsigned>(mese.month()), static_cast<int>(mese.year()));
    chart::disegna_didascalia(area, didascalia);

    const auto fallito = [&](std::string_view passo, const platform::Error& errore) {
        esito.stato = EsitoMese::Stato::non_scritto;
        esito.perche = std::string(passo) + ": " + errore.text;
        segnala(nullptr, Avviso::Genere::guasto, "month chart: " + std::string(passo), errore.path,
                errore.text);
        return esito;
    };
    const std::string bmp = esportazione::nome_bmp_mese(base);
    if (auto scritta = area.capture_bmp(bmp); !scritta) {
        return fallito("BMP", {bmp, "cannot write: " + scritta.error().text});
    }
    const auto togli_bmp = [&] {
        wpdlx1.chiudi_immagine();
        if (auto tolta = platform::remove_file(bmp); !tolta) {
            nota("month chart: remove BMP", bmp, tolta.error().text);
        }
    };
    if (auto caricata = wpdlx1.carica_bmp(bmp); !caricata) {
        togli_bmp();
        return fallito("load BMP", caricata.error());
    }
    auto salvata = wpdlx1.salva_gif(gif, platform::Durability::flushed);
    togli_bmp();
    if (!salvata) return fallito("GIF", salvata.error());
    if (salvata->not_flushed) nota("month chart: GIF", gif, salvata->not_flushed->text);
    // The table after the chart: a table that cannot be written leaves the new chart beside the
    // old table, which the next run replaces.
    if (auto scritta = platform::replace_file(
            csv, curves::tabella_mese_csv(esito.statistiche, detto), platform::Durability::flushed);
        !scritta) {
        return fallito("table", {csv, "cannot write: " + scritta.error().text});
    } else if (scritta->not_flushed) {
        nota("month chart: table", csv, scritta->not_flushed->text);
    }
    esito.stato = EsitoMese::Stato::pubblicato;
    return esito;
}

void Form1::aggiorna_mese(std::chrono::year_month mese) {
    EsitoMese esito;
    esito.mese = mese;
    // What is thrown on the way is told by passo; the month is then not published.
    esito.stato = EsitoMese::Stato::non_scritto;
    esito.perche = "the drawing failed";
    passo("month chart", nullptr, [&] { esito = disegna_mese(mese); });
    area.clear();
    osservatore_.mese(esito);
    esito_.mesi.push_back(std::move(esito));
}

}  // namespace ftes::batch

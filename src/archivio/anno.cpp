// SPDX-License-Identifier: MIT
// The station's year: its map of months and hours and its table (yyyy.gif, yyyy.csv), drawn
// again whole from its months' tables, from the day tables where a month has none, with the same
// months of the years before for the climatology and the month before for the persistence.
// Derived files, like the months'.
#include "archivio/archivio.h"
#include "archivio/nomi.h"
#include "export/wpdlx.h"
#include "platform/files.h"

namespace ftes::archivio {

using namespace std::chrono;

EsitoAnno Archivio::ridisegna_anno(year anno, Disegnatore& disegno) {
    EsitoAnno esito;
    esito.anno = anno;
    const std::string gif = cartella_ + nome_file(anno, FileAnno::grafico);
    const std::string csv = cartella_ + nome_file(anno, FileAnno::tabella);
    const auto tenuto = [&](const std::string& percorso, const std::string& perche) {
        esito.stato = EsitoAnno::Stato::tenuto;
        esito.perche = "a month's table cannot be read";
        di(Racconto::Peso::illeggibile, "year map", percorso,
           perche + "; " + cartella_archivio("") + nome_file(anno, FileAnno::grafico) +
               " and its table are kept as they were");
        return esito;
    };
    // The year's months, and the months of the years before and the December before it.
    std::vector<year_month> mesi;
    for (const year_month m : tabelle_mese_) {
        if (m.year() <= anno || m == anno / January - months{1}) mesi.push_back(m);
    }
    auto lette = tabelle(mesi, anno);
    if (!lette) return tenuto(lette.error().path, lette.error().text);
    curves::TabelleMesi& tabelle_anno = *lette;
    // A month of the year without its table, but with days in the archive: from its days.
    for (unsigned m = 1; m <= 12; ++m) {
        const year_month mese = anno / month{m};
        auto& tabella = tabelle_anno[static_cast<int>(anno)][m - 1];
        if (tabella) continue;
        Raccolta raccolta = raccogli(mese);
        if (!raccolta.raccolta) return tenuto(raccolta.tabella, raccolta.perche);
        if (raccolta.raccolta->giorni == 0) continue;
        const auto calcolate = curves::calcola_mese(*raccolta.raccolta, disegno.previsione(mese));
        auto letta = curves::leggi_tabella_mese(curves::tabella_mese_csv(calcolate));
        if (letta) tabella = std::move(*letta);
    }
    for (const auto& t : tabelle_anno[static_cast<int>(anno)]) esito.mesi += t.has_value();
    if (esito.mesi == 0) {
        // A map of no month would tell of months that are not in the record.
        for (const std::string& f : {gif, csv}) {
            if (auto tolto = platform::remove_file(f); !tolto && !tolto.error().absent()) {
                di(Racconto::Peso::guasto, "year map", f, "cannot remove: " + tolto.error().text);
                esito.stato = EsitoAnno::Stato::non_scritto;
                esito.perche = "cannot remove: " + tolto.error().text;
                return esito;
            }
        }
        togli_segno(anno);
        return esito;
    }
    const curves::Anno figure = curves::calcola_anno(static_cast<int>(anno), tabelle_anno);
    for (const curves::MeseAnno& m : figure.mesi) {
        esito.abili += m.contro_climatologia.valore.has_value();
    }

    std::vector<unsigned char> byte;
    auto guasto = disegno.mappa(figure, byte);
    if (!guasto)
        guasto = metti_derivati("year map", gif, byte, csv, curves::tabella_anno_csv(figure));
    if (guasto) {
        esito.stato = EsitoAnno::Stato::non_scritto;
        esito.perche = non_scritto("year map", *guasto);
        return esito;
    }
    esito.stato = EsitoAnno::Stato::pubblicato;
    togli_segno(anno);
    return esito;
}

}  // namespace ftes::archivio

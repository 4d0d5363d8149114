// SPDX-License-Identifier: MIT
#include "reports/manifesto.h"

#include <gtest/gtest.h>

#include "support/cartella_temporanea.h"

namespace ftes::reports {
namespace {

using namespace ftes::batch;
using namespace ftes::curves;

using namespace std::chrono;

// Pins down the JSON manifest written for a run: the text built from an outcome, the chart days
// read back from it, and its removal from disk. The first test fills an outcome by hand, compares
// the whole text, then feeds that text to the reader, so writer and reader are held to one format.
// The second covers charts and texts with no day to tell. The last two work on a real file in a
// temporary folder. Slots count from 1 in the text but from 0 in GiorniMostrati, so slot 5 is
// element 4.
TEST(Manifest, EachChartWithItsDayWhatItShowsItsStateCountsAndSoundings) {
    EsitoCorsa esito;
    EsitoFigura ieri;
    // Its export is left unset, so this chart counts as not published: "shows" must then come from
    // the days passed in as prima (3 January), not from its own day (4 January).
    ieri.indice_giorno = 5;
    ieri.giorno = calcola_giorno(2025y / 1 / 4, 0);
    ieri.perche = "current GIF: x";
    EsitoFigura oggi;
    oggi.indice_giorno = 6;
    oggi.giorno = calcola_giorno(2025y / 1 / 5, 0);
    oggi.valori = 2;
    oggi.assenze = 1;
    oggi.illeggibili = 1;
    oggi.previsione = true;
    oggi.esportazione.corrente = true;
    oggi.esportazione.copia = Copia::conservata;
    // Each sounding ends with its minutes of the day, written as decimal hours: 7 * 60 + 15 = 435
    // gives 7.25. Values are in tenths of a MHz, so 45 gives 4.5 and 123 gives 12.3. The type
    // picks the list: values go to "observed" as pairs, the other two types give only their time.
    oggi.sondaggi = {{72, {Osservazione::Tipo::valore, 45}, 7 * 60 + 15},
                     {122, {Osservazione::Tipo::nessuno_strato, 0}, 12 * 60 + 15},
                     {125, {Osservazione::Tipo::non_disponibile, 0}, 12 * 60 + 30},
                     {80, {Osservazione::Tipo::valore, 123}, 8 * 60}};
    oggi.tabella = "time_ut,ftes_mhz,state,forecast_mhz\n07:15,4.5,value,\n";
    esito.figure = {ieri, oggi};
    // The month charts drawn again: January's, compared over two hours; December's kept as it
    // was, which the page is not told of.
    EsitoMese gennaio;
    gennaio.mese = 2025y / January;
    gennaio.stato = EsitoMese::Stato::pubblicato;
    gennaio.statistiche.giorni = 5;
    gennaio.statistiche.previsione = {curves::PrevisioneMese::Stato::valida, {}, "012025.txt"};
    // The three differences are in tenths of a MHz and are written in MHz with two decimals: -3.0
    // gives -0.30, 4.0 gives 0.40, 12.5 gives 1.25. The share 0.75 agrees with 3 of 4.
    gennaio.statistiche.accordo = Accordo{2, -3.0, 4.0, 12.5, 3, 4, 0.75, 0.625};
    EsitoMese dicembre;
    dicembre.mese = 2024y / December;
    dicembre.stato = EsitoMese::Stato::tenuto;
    esito.mesi = {dicembre, gennaio};
    // The year of January drawn again; the year of December kept as it was.
    EsitoAnno anno;
    anno.anno = 2025y;
    anno.stato = EsitoAnno::Stato::pubblicato;
    anno.mesi = 1;
    EsitoAnno prima_anno;
    prima_anno.anno = 2024y;
    prima_anno.stato = EsitoAnno::Stato::tenuto;
    esito.anni = {prima_anno, anno};
    GiorniMostrati prima;
    prima[4] = 2025y / 1 / 3;  // what plotftEs5.gif showed before
    const std::string testo = testo_manifesto("2025-01-05T14:03:07+01:00", "1.4.0",
                                              "Rome \"Monte\"", 2025y / 1 / 5, esito, prima);
    // The comparison is of the whole text, so key order, spacing and the number of decimals are
    // part of what is checked; a new key means changing this text too.
    EXPECT_EQ(
        testo,
        "{\n"
        "  \"generated\": \"2025-01-05T14:03:07+01:00\",\n"
        "  \"version\": \"1.4.0\",\n"
        "  \"station\": \"Rome \\\"Monte\\\"\",\n"
        "  \"today\": \"2025-01-05\",\n"
        "  \"charts\": [\n"
        "    {\"slot\": 5, \"day\": \"2025-01-04\", \"shows\": \"2025-01-03\", \"file\": "
        "\"plotftEs5.gif\",\n"
        "     \"state\": \"not published\", \"published\": false, \"values\": 0, "
        "\"no_layer\": 0, \"unreadable\": 0, \"station\": true, \"forecast\": false,\n"
        "     \"observed\": [],\n"
        "     \"no_layer_times\": [],\n"
        "     \"not_available_times\": [],\n"
        "     \"csv\": \"\"},\n"
        "    {\"slot\": 6, \"day\": \"2025-01-05\", \"shows\": \"2025-01-05\", \"file\": "
        "\"plotftEs6.gif\",\n"
        "     \"state\": \"unreadable\", \"published\": true, \"values\": 2, "
        "\"no_layer\": 1, \"unreadable\": 1, \"station\": true, \"forecast\": true,\n"
        "     \"observed\": [[7.25, 4.5], [8, 12.3]],\n"
        "     \"no_layer_times\": [12.25],\n"
        "     \"not_available_times\": [12.5],\n"
        "     \"csv\": \"time_ut,ftes_mhz,state,forecast_mhz\\u000a07:15,4.5,value,\\u000a\"}\n"
        "  ],\n"
        "  \"months\": [\n"
        "    {\"month\": \"2025-01\", \"chart\": \"previous_ftEs_plots/2025-01.gif\", \"table\": "
        "\"previous_ftEs_plots/2025-01.csv\",\n"
        "     \"statistics\": {\"definitions\": 2, \"days\": 5, \"hours_with_median\": 0, "
        "\"forecast\": \"012025.txt\", \"forecast_state\": \"forecast\", \"hours_compared\": 2, "
        "\"bias_mhz\": -0.30, \"mean_abs_diff_mhz\": 0.40, \"rms_mhz\": 1.25, "
        "\"values_compared\": 4, \"share_above_forecast\": 0.750, \"p_value_above\": 0.625}}\n"
        "  ],\n"
        "  \"years\": [\n"
        "    {\"year\": 2025, \"months\": 1, \"chart\": \"previous_ftEs_plots/2025.gif\", "
        "\"table\": \"previous_ftEs_plots/2025.csv\"}\n"
        "  ]\n"
        "}\n");
    // What a manifest tells the charts show is what the next run reads back.
    const GiorniMostrati letti = giorni_mostrati(testo);
    // The day read is the one under "shows", not the one under "day", which is 4 January for this
    // slot.
    EXPECT_EQ(letti[4], 2025y / 1 / 3);
    EXPECT_EQ(letti[5], 2025y / 1 / 5);
    // Slot 1 is not among the charts of this manifest, so its day stays unknown.
    EXPECT_EQ(letti[0], std::nullopt);
    // In any layout: on one line as well.
    std::string su_una_riga = testo;
    // Only the layout's line feeds go: those of the table are escapes by now, so the JSON keeps
    // its meaning.
    std::erase(su_una_riga, '\n');
    EXPECT_EQ(giorni_mostrati(su_una_riga), letti);
}

TEST(Manifest, ANewChartNotPublishedShowsWhatWasThereOrNothingKnown) {
    EsitoCorsa esito;
    EsitoFigura f;
    f.indice_giorno = 2;
    f.giorno = calcola_giorno(2025y / 1 / 1, 0);
    esito.figure = {f};
    // No earlier days are passed and the chart is not published, so there is no day to name and
    // "shows" must be null rather than the chart's own day.
    const std::string testo = testo_manifesto("t", "v", "s", 2025y / 1 / 5, esito, {});
    EXPECT_NE(testo.find("\"shows\": null"), std::string::npos);
    // A text that is no manifest, and names only slot 9, must leave slot 2 without a day.
    EXPECT_EQ(giorni_mostrati("garbage\n{\"slot\": 9, \"shows\": \"2025-01-01\"}")[1],
              std::nullopt);
}

TEST(Manifest, WithoutTheOptionAnOldOneGoesAndNoneIsNothingToDo) {
    test::CartellaTemporanea dir;
    // True means that no manifest is left, so a folder that never had one succeeds as well.
    EXPECT_TRUE(togli_manifesto(dir.prefisso()));
    dir.scrivi("plotftEs.json", "{}");
    EXPECT_TRUE(togli_manifesto(dir.prefisso()));
    EXPECT_TRUE(test::nomi_in(dir.percorso()).empty());
}

TEST(Manifest, BeforeTheChartsChangeTheOldOneIsReadThenRemoved) {
    test::CartellaTemporanea dir;
    // Slot 3 has a day and slot 6 an explicit null, which must read the same as a slot that is not
    // listed.
    dir.scrivi("plotftEs.json",
               "{\"charts\": [{\"slot\": 3, \"shows\": \"2025-01-02\"}, {\"slot\": 6, "
               "\"shows\": null}]}");
    // One call does both steps because the file is gone afterwards: the days it returns are then
    // all that remains of the old manifest.
    const ManifestoPrecedente prima = togli_manifesto_precedente(dir.prefisso());
    EXPECT_EQ(prima.giorni[2], 2025y / 1 / 2);
    EXPECT_EQ(prima.giorni[5], std::nullopt);
    EXPECT_FALSE(prima.non_tolto);
    EXPECT_TRUE(test::nomi_in(dir.percorso()).empty());
    // None there: no day known, nothing to remove.
    const ManifestoPrecedente nessuno = togli_manifesto_precedente(dir.prefisso());
    EXPECT_EQ(nessuno.giorni, GiorniMostrati{});
    EXPECT_FALSE(nessuno.non_tolto);
}

}  // namespace
}  // namespace ftes::reports

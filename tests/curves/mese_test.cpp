// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "chart/colori.h"
#include "chart/cornice.h"
#include "curves/disegno_mese.h"
#include "curves/statistiche_mese.h"
#include "curves/tabella_giorno.h"
#include "support/gif.h"

namespace ftes::curves {
namespace {

using Stato = RigaGiorno::Stato;

Sondaggio sondaggio(int ora, int minuto, Osservazione::Tipo tipo, double valore = 0) {
    return {static_cast<std::int16_t>(ora * 10),
            {tipo, valore},
            static_cast<std::int16_t>(ora * 60 + minuto)};
}

TEST(DayTable, ReadBackAsItIsWritten) {
    ValoriPrevisione previsione{};
    previsione.fill(45);
    const std::vector<Sondaggio> giorno = {
        sondaggio(0, 15, Osservazione::Tipo::valore, 123),
        sondaggio(0, 30, Osservazione::Tipo::nessuno_strato),
        sondaggio(2, 0, Osservazione::Tipo::non_disponibile),
        sondaggio(2, 45, Osservazione::Tipo::valore, -5),
    };
    const auto righe = leggi_tabella_giorno(tabella_giorno_csv(giorno, previsione, 3));
    ASSERT_TRUE(righe) << righe.error().text;
    // Hour 1 passed without a sounding: its row at 01:00.
    const std::vector<std::tuple<int, Stato, int>> attese = {
        {15, Stato::valore, 123},         {30, Stato::nessuno_strato, 0},
        {60, Stato::nessun_sondaggio, 0}, {120, Stato::non_disponibile, 0},
        {165, Stato::valore, -5},
    };
    ASSERT_EQ(righe->size(), attese.size());
    for (std::size_t i = 0; i < attese.size(); ++i) {
        EXPECT_EQ((*righe)[i].minuto, std::get<0>(attese[i])) << i;
        EXPECT_EQ((*righe)[i].stato, std::get<1>(attese[i])) << i;
        EXPECT_EQ((*righe)[i].decimi, std::get<2>(attese[i])) << i;
    }
}

TEST(DayTable, AnythingElseIsRefusedWithItsLineAndWhy) {
    const std::string testa = "time_ut,ftes_mhz,state,forecast_mhz\n";
    const struct {
        std::string testo;
        std::string perche;
    } casi[] = {
        {"", "its first line is not"},
        {"time,value\n07:15,4.5,value,\n", "its first line is not"},
        {testa + "07:15,4.5,value\n", "line 2: not four fields"},
        {testa + "07:15,4.5,value,,\n", "line 2: not four fields"},
        {testa + "24:00,4.5,value,\n", "line 2: no time hh:mm"},
        {testa + "07:60,4.5,value,\n", "line 2: no time hh:mm"},
        {testa + "7:15,4.5,value,\n", "line 2: no time hh:mm"},
        {testa + "07:15,4.5,valued,\n", "line 2: no state"},
        {testa + "07:15,,value,\n", "line 2: no value in MHz"},
        {testa + "07:15,4.55,value,\n", "line 2: no value in MHz"},
        {testa + "07:15,4,value,\n", "line 2: no value in MHz"},
        {testa + "07:15,4.5,no layer,\n", "line 2: a value where the state is \"no layer\""},
        {testa + "07:15,4.5,value,x\n", "line 2: no forecast in MHz"},
        {testa + "07:15,4.5,value,\n07:30,1e9,value,\n", "line 3: no value in MHz"},
    };
    for (const auto& c : casi) {
        const auto righe = leggi_tabella_giorno(c.testo);
        ASSERT_FALSE(righe) << c.testo;
        EXPECT_NE(righe.error().text.find(c.perche), std::string::npos)
            << c.testo << " -> " << righe.error().text;
    }
    // Windows' line ends and a last line without one are lines as any other.
    EXPECT_TRUE(leggi_tabella_giorno(testa.substr(0, testa.size() - 1) + "\r\n07:15,4.5,value,"));
}

TEST(Quantile, LinearBetweenTheOrderStatisticsAroundPositionPTimesNMinusOne) {
    const struct {
        std::vector<int> valori;
        double p, atteso;
    } casi[] = {
        {{7}, 0.25, 7},
        {{7}, 0.5, 7},
        {{1, 2, 3, 4}, 0.25, 1.75},
        {{1, 2, 3, 4}, 0.5, 2.5},
        {{1, 2, 3, 4}, 0.75, 3.25},
        {{1, 2, 3, 4, 5}, 0.25, 2},
        {{1, 2, 3, 4, 5}, 0.5, 3},
        {{10, 20}, 0.25, 12.5},
        {{0, 0, 0, 9, 9}, 0.75, 9},
        {{-5, 5}, 0.5, 0},
        {{1, 2, 3}, 1, 3},
        {{1, 2, 3}, 0, 1},
    };
    for (const auto& c : casi) EXPECT_DOUBLE_EQ(quantile(c.valori, c.p), c.atteso) << c.p;
}

// A month of three days: hour 7 has five values (a median), hour 8 four (none), hour 9 only
// "no layer"s, hour 10 nothing but days without a sounding.
RaccoltaMese tre_giorni() {
    RaccoltaMese raccolta;
    raccolta.aggiungi({{7 * 60, Stato::valore, 40},
                       {7 * 60 + 30, Stato::valore, 60},
                       {8 * 60, Stato::valore, 30},
                       {9 * 60, Stato::nessuno_strato, 0},
                       {10 * 60, Stato::nessun_sondaggio, 0}});
    raccolta.aggiungi({{7 * 60 + 59, Stato::valore, 50},
                       {7 * 60 + 15, Stato::non_disponibile, 0},
                       {8 * 60, Stato::valore, 30},
                       {8 * 60 + 1, Stato::nessuno_strato, 0},
                       {9 * 60, Stato::nessuno_strato, 0},
                       {10 * 60, Stato::nessun_sondaggio, 0}});
    raccolta.aggiungi({{7 * 60, Stato::valore, 80},
                       {7 * 60 + 1, Stato::valore, 45},
                       {8 * 60, Stato::valore, 30},
                       {8 * 60 + 2, Stato::valore, 30}});
    return raccolta;
}

TEST(MonthStatistics, CountsEveryHourAndAMedianFromFiveValues) {
    ValoriPrevisione previsione{};
    previsione.fill(50);
    previsione[7] = 40;
    const StatisticheMese m = calcola_mese(tre_giorni(), previsione);
    EXPECT_EQ(m.giorni, 3);
    const StatisticaOra& sette = m.ore[7];
    EXPECT_EQ(sette.valori, 5);
    EXPECT_EQ(sette.non_disponibili, 1);
    // 40 45 50 60 80: the median 50, the quartiles at positions 1 and 3.
    EXPECT_DOUBLE_EQ(*sette.mediana, 50);
    EXPECT_DOUBLE_EQ(*sette.quartile_inferiore, 45);
    EXPECT_DOUBLE_EQ(*sette.quartile_superiore, 60);
    EXPECT_DOUBLE_EQ(*sette.occorrenza, 1);
    EXPECT_DOUBLE_EQ(*sette.differenza(), 10);
    const StatisticaOra& otto = m.ore[8];
    EXPECT_EQ(otto.valori, 4);
    EXPECT_EQ(otto.assenze, 1);
    EXPECT_FALSE(otto.mediana);
    EXPECT_DOUBLE_EQ(*otto.occorrenza, 0.8);
    EXPECT_DOUBLE_EQ(*m.ore[9].occorrenza, 0);
    EXPECT_EQ(m.ore[10].senza_sondaggio, 2);
    EXPECT_FALSE(m.ore[10].occorrenza);
    // One hour to compare: its difference is the mean, and the RMS.
    ASSERT_TRUE(m.accordo);
    EXPECT_EQ(m.accordo->ore, 1);
    EXPECT_DOUBLE_EQ(m.accordo->media, 10);
    EXPECT_DOUBLE_EQ(m.accordo->rms, 10);

    // Without a forecast nothing is compared.
    const StatisticheMese senza = calcola_mese(tre_giorni(), std::nullopt);
    EXPECT_FALSE(senza.previsione);
    EXPECT_FALSE(senza.accordo);
    EXPECT_FALSE(senza.ore[7].differenza());
}

TEST(MonthStatistics, TheAgreementIsTheMeanAndRmsOverTheHoursCompared) {
    RaccoltaMese raccolta;
    std::vector<RigaGiorno> righe;
    for (int v : {50, 50, 50, 50, 50}) righe.push_back({60, Stato::valore, v});   // hour 1: 5.0
    for (int v : {20, 20, 20, 20, 20}) righe.push_back({120, Stato::valore, v});  // hour 2: 2.0
    raccolta.aggiungi(righe);
    ValoriPrevisione previsione{};
    previsione.fill(40);  // differences +10 and -20 tenths
    const auto m = calcola_mese(raccolta, previsione);
    ASSERT_TRUE(m.accordo);
    EXPECT_EQ(m.accordo->ore, 2);
    EXPECT_DOUBLE_EQ(m.accordo->media, -5);
    EXPECT_DOUBLE_EQ(m.accordo->rms, std::sqrt((100.0 + 400.0) / 2));
    const std::string tabella = tabella_mese_csv(m, "012025.txt");
    EXPECT_NE(tabella.find("\n01,5,0,0,0,5.00,5.00,5.00,1.000,4.00,1.00\n"), std::string::npos)
        << tabella;
    EXPECT_NE(tabella.find("\n02,5,0,0,0,2.00,2.00,2.00,1.000,4.00,-2.00\n"), std::string::npos)
        << tabella;
    EXPECT_NE(tabella.find("\n03,0,0,0,0,,,,,4.00,\n"), std::string::npos) << tabella;
    EXPECT_TRUE(
        tabella.ends_with("\nmonth,days=1,hours_compared=2,mean_median_minus_forecast_mhz="
                          "-0.50,rms_median_minus_forecast_mhz=1.58,forecast=012025.txt\n"))
        << tabella;
    EXPECT_EQ(std::count(tabella.begin(), tabella.end(), '\n'), 26);
    // Without a forecast the table says why, and compares nothing.
    const std::string senza =
        tabella_mese_csv(calcola_mese(raccolta, std::nullopt), "missing (012025.txt not found)");
    EXPECT_TRUE(
        senza.ends_with(",hours_compared=0,mean_median_minus_forecast_mhz=,"
                        "rms_median_minus_forecast_mhz=,forecast=missing (012025.txt not "
                        "found)\n"))
        << senza;
}

TEST(MonthChart, TheMediansBarsAndBandStandWhereTheTableSays) {
    // Hour 10: median 5.0 MHz, quartiles 4.0 and 6.0, the layer at every sounding; hour 11:
    // median 6.0; hour 3: no median, the layer at half the soundings.
    StatisticheMese m;
    m.ore[10].mediana = 50;
    m.ore[10].quartile_inferiore = 40;
    m.ore[10].quartile_superiore = 60;
    m.ore[10].occorrenza = 1;
    m.ore[11].mediana = 60;
    m.ore[11].quartile_inferiore = 58;
    m.ore[11].quartile_superiore = 62;
    m.ore[11].occorrenza = 1;
    m.ore[3].occorrenza = 0.5;
    canvas::Canvas area;
    chart::imposta_dimensioni_e_scala(area);
    disegna_mese(area, m);
    const auto foto = test::fotografa(area);
    const auto colore = [&](float x, float y) {
        const auto p = area.to_pixel(x, y);
        return foto.at(static_cast<int>(std::lround(p.col)), static_cast<int>(std::lround(p.row)));
    };
    const canvas::Rgb rosso = chart::colori::osservato, arancio = chart::colori::occorrenza;
    // A line's pixel may be one off the point it passes through.
    const auto presso = [&](float x, float y, canvas::Rgb c) {
        const auto p = area.to_pixel(x, y);
        for (int dc = -1; dc <= 1; ++dc) {
            for (int dr = -1; dr <= 1; ++dr) {
                if (foto.at(static_cast<int>(std::lround(p.col)) + dc,
                            static_cast<int>(std::lround(p.row)) + dr) == c) {
                    return true;
                }
            }
        }
        return false;
    };
    EXPECT_EQ(colore(105, 50), rosso);               // the median, in the middle of hour 10
    EXPECT_EQ(colore(105, 43), rosso);               // its bar, down to the lower quartile
    EXPECT_EQ(colore(105, 57), rosso);               // and up to the upper one
    EXPECT_EQ(colore(107, 60), rosso);               // the upper quartile's cap
    EXPECT_EQ(colore(105, 66), canvas::background);  // nothing above the bar
    EXPECT_TRUE(presso(110, 55, rosso));             // the link to hour 11's median
    EXPECT_EQ(colore(115, 60), rosso);
    EXPECT_EQ(colore(105, 5), arancio);  // the band, full height 1.5 MHz, under hour 10
    EXPECT_EQ(colore(102, 13), arancio);
    EXPECT_EQ(colore(105, 18), canvas::background);
    EXPECT_EQ(colore(35, 3), arancio);  // hour 3: half as high
    EXPECT_EQ(colore(35, 11), canvas::background);
    // Hour 3 has no median: nothing red in its column; no link across an hour without one.
    for (float y = 0; y < 190; y += 1) EXPECT_NE(colore(35, y), rosso) << y;
    for (float y = 20; y < 190; y += 1) EXPECT_NE(colore(95, y), rosso) << y;
    // Under an hour without an occurrence, no band.
    EXPECT_EQ(colore(155, 3), canvas::background);
}

TEST(MonthChart, MarksInDrawingOrderBandsUnderBarsUnderLinksUnderDots) {
    StatisticheMese m;
    for (std::size_t h : {4U, 5U}) {
        m.ore[h].mediana = 50;
        m.ore[h].quartile_inferiore = 40;
        m.ore[h].quartile_superiore = 60;
        m.ore[h].occorrenza = 0.5;
    }
    const auto segni = segni_mese(m);
    std::vector<SegnoMese::Tipo> tipi;
    for (const SegnoMese& s : segni) tipi.push_back(s.tipo);
    using T = SegnoMese::Tipo;
    EXPECT_EQ(tipi,
              (std::vector<T>{T::occorrenza, T::occorrenza, T::barra, T::barra, T::barra, T::barra,
                              T::barra, T::barra, T::collegamento, T::mediana, T::mediana}));
    EXPECT_EQ(segni[8], (SegnoMese{T::collegamento, 45, 50, 55, 50}));
    EXPECT_EQ(segni[0], (SegnoMese{T::occorrenza, 41, 0, 49, 7.5F}));
}

}  // namespace
}  // namespace ftes::curves

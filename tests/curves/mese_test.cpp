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
#include "platform/json.h"
#include "platform/text.h"
#include "support/gif.h"

namespace ftes::curves {
namespace {

using namespace std::chrono;
using Stato = RigaGiorno::Stato;

Sondaggio sondaggio(int ora, int minuto, Osservazione::Tipo tipo, double valore = 0) {
    return {static_cast<std::int16_t>(ora * 10),
            {tipo, valore},
            static_cast<std::int16_t>(ora * 60 + minuto)};
}

TEST(DayTable, ReadBackAsItIsWrittenWithItsDayInEachRow) {
    ValoriPrevisione previsione{};
    previsione.fill(45);
    const std::vector<Sondaggio> giorno = {
        sondaggio(0, 15, Osservazione::Tipo::valore, 123),
        sondaggio(0, 30, Osservazione::Tipo::nessuno_strato),
        sondaggio(2, 0, Osservazione::Tipo::non_disponibile),
        sondaggio(2, 45, Osservazione::Tipo::valore, -5),
    };
    const std::string testo = tabella_giorno_csv(2025y / 1 / 5, giorno, previsione, 3);
    EXPECT_TRUE(
        testo.starts_with("time_ut,ftes_mhz,state,forecast_mhz,datetime_utc\n"
                          "00:15,12.3,value,4.5,2025-01-05T00:15:00Z\n"))
        << testo;
    const auto righe = leggi_tabella_giorno(testo);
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
    // A table of 1.5, without the day, reads as it did.
    EXPECT_TRUE(leggi_tabella_giorno("time_ut,ftes_mhz,state,forecast_mhz\n07:15,4.5,value,\n"));
}

TEST(DayTable, AnythingElseIsRefusedWithItsLineAndWhy) {
    const std::string testa = "time_ut,ftes_mhz,state,forecast_mhz,datetime_utc\n";
    const std::string vecchia = "time_ut,ftes_mhz,state,forecast_mhz\n";
    const std::string d = ",2025-01-05T07:15:00Z\n";
    const struct {
        std::string testo;
        std::string perche;
    } casi[] = {
        {"", "its first line is not"},
        {"time,value\n07:15,4.5,value,\n", "its first line is not"},
        {testa + "07:15,4.5,value\n", "line 2: not five fields"},
        {testa + "07:15,4.5,value,,\n", "line 2: no day and time"},
        {testa + "07:15,4.5,value,,2025-01-05T07:15:00Z,\n", "line 2: not five fields"},
        {vecchia + "07:15,4.5,value,,2025-01-05T07:15:00Z\n", "line 2: not four fields"},
        {testa + "24:00,4.5,value," + d, "line 2: no time hh:mm"},
        {testa + "07:60,4.5,value," + d, "line 2: no time hh:mm"},
        {testa + "7:15,4.5,value," + d, "line 2: no time hh:mm"},
        {testa + "07:15,4.5,valued," + d, "line 2: no state"},
        {testa + "07:15,,value," + d, "line 2: no value in MHz"},
        {testa + "07:15,4.55,value," + d, "line 2: no value in MHz"},
        {testa + "07:15,4,value," + d, "line 2: no value in MHz"},
        {testa + "07:15,4.5,no layer," + d, "line 2: a value where the state is \"no layer\""},
        {testa + "07:15,4.5,value,x" + d, "line 2: no forecast in MHz"},
        {testa + "07:15,4.5,value,,2025-01-05T07:16:00Z\n", "line 2: no day and time"},
        {testa + "07:15,4.5,value,,2025-02-30T07:15:00Z\n", "line 2: no day and time"},
        {testa + "07:15,4.5,value," + d + "07:30,1e9,value,,2025-01-05T07:30:00Z\n",
         "line 3: no value in MHz"},
    };
    for (const auto& c : casi) {
        const auto righe = leggi_tabella_giorno(c.testo);
        ASSERT_FALSE(righe) << c.testo;
        EXPECT_NE(righe.error().text.find(c.perche), std::string::npos)
            << c.testo << " -> " << righe.error().text;
    }
    // Windows' line ends and a last line without one are lines as any other.
    EXPECT_TRUE(leggi_tabella_giorno(testa.substr(0, testa.size() - 1) + "\r\n07:15,4.5,value," +
                                     d.substr(0, d.size() - 1)));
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

TEST(BinomialTest, TwiceTheSmallerTailAgainstOneHalf) {
    const struct {
        int k, n;
        double atteso;
    } casi[] = {
        {0, 0, 1},
        {5, 5, 2.0 / 32},          // every value above: 2 x 1/32
        {0, 5, 2.0 / 32},          //
        {3, 5, 1},                 // as near the middle as can be
        {2, 5, 1},                 //
        {0, 10, 2.0 / 1024},       //
        {1, 10, 2.0 * 11 / 1024},  //
        {8, 10, 2.0 * (1 + 10 + 45) / 1024},
        {5, 10, 1},
    };
    for (const auto& c : casi) {
        EXPECT_NEAR(p_binomiale(c.k, c.n), c.atteso, 1e-15) << c.k << " of " << c.n;
    }
    // A month of a sounding a minute, all hours pooled, is tens of thousands of values: nothing
    // overflows, and the far tail is as small as it is.
    EXPECT_DOUBLE_EQ(p_binomiale(22320, 44640), 1);
    EXPECT_LT(p_binomiale(21000, 44640), 1e-30);
    EXPECT_GT(p_binomiale(22000, 44640), 0.001);
    EXPECT_LT(p_binomiale(22000, 44640), 0.01);
}

// On each of the days, a value of v tenths at each minute m of the pairs {m, v}; n of each.
void valori(RaccoltaMese& r, std::vector<int> giorni,
            std::vector<std::pair<int, int>> minuti_valori, int n = 1) {
    for (const int g : giorni) {
        std::vector<RigaGiorno> righe;
        for (const auto& [minuto, v] : minuti_valori) {
            for (int i = 0; i < n; ++i) righe.push_back({minuto, Stato::valore, v, false});
        }
        r.aggiungi(g, 31, righe);
    }
}

TEST(MonthStatistics, EachHourGathersTheHalfHourEitherSideOfIt) {
    RaccoltaMese r;
    // 06:30 and 07:29 are hour 7's; 07:30 is hour 8's.
    r.aggiungi(3, 31,
               {{6 * 60 + 30, Stato::valore, 40, false},
                {7 * 60 + 29, Stato::valore, 50, false},
                {7 * 60 + 30, Stato::valore, 60, false},
                {0, Stato::nessun_sondaggio, 0, false}});
    // 23:30 on is the next day's hour 00: the 4th's; the month's last day's is the next month's;
    // the day before the month gives only its soundings from 23:30.
    r.aggiungi(3, 31, {{23 * 60 + 45, Stato::nessuno_strato, 0, false}});
    r.aggiungi(31, 31, {{23 * 60 + 50, Stato::valore, 90, false}});
    r.aggiungi(0, 31,
               {{23 * 60 + 40, Stato::valore, 70, false}, {12 * 60, Stato::valore, 80, false}});
    EXPECT_EQ(r.giorni, 3);  // the 3rd (twice), the 31st: the day before is none of the month's
    EXPECT_EQ(r.ore[7].decimi, (std::vector<int>{40, 50}));
    EXPECT_EQ(r.ore[8].decimi, (std::vector<int>{60}));
    EXPECT_EQ(r.ore[12].decimi, (std::vector<int>{}));
    EXPECT_EQ(r.ore[0].decimi, (std::vector<int>{70}));
    EXPECT_EQ(r.ore[0].assenze, 1);
    EXPECT_EQ(r.ore[0].giorni_sondati, (1U << 0) | (1U << 3));  // the 1st and the 4th
    EXPECT_EQ(r.ore[0].giorni_con_valori, 1U << 0);
    EXPECT_EQ(r.ore[23].decimi, (std::vector<int>{}));
}

TEST(MonthStatistics, OnlyAPositiveFrequencyIsAValue) {
    RaccoltaMese r;
    r.aggiungi(1, 31,
               {{60, Stato::valore, 50, false},
                {61, Stato::valore, 0, false},   // a blank field, or text, read as 0
                {62, Stato::valore, -5, false},  // a value below zero
                {63, Stato::non_disponibile, 0, false},
                {64, Stato::nessuno_strato, 0, false}});
    const StatisticheMese m = calcola_mese(r, {});
    EXPECT_EQ(m.ore[1].valori, 1);
    EXPECT_EQ(m.ore[1].non_disponibili, 3);
    EXPECT_EQ(m.ore[1].assenze, 1);
    EXPECT_DOUBLE_EQ(*m.ore[1].occorrenza, 0.5);
    EXPECT_EQ(m.ore[1].giorni_con_valori, 1);
}

TEST(MonthStatistics, AMedianNeedsValuesFromFiveDaysAndIsThinFromFewerThanTen) {
    const struct {
        int giorni;
        bool mediana, rada;
    } casi[] = {{2, false, false}, {4, false, false}, {5, true, true},
                {9, true, true},   {10, true, false}, {20, true, false}};
    for (const auto& c : casi) {
        RaccoltaMese r;
        std::vector<int> giorni;
        for (int g = 1; g <= c.giorni; ++g) giorni.push_back(g);
        // Four soundings an hour: two days give eight values, and still no median.
        valori(r, giorni, {{9 * 60, 45}}, 4);
        const StatisticheMese m = calcola_mese(r, {});
        EXPECT_EQ(m.ore[9].giorni_con_valori, c.giorni);
        EXPECT_EQ(m.ore[9].mediana.has_value(), c.mediana) << c.giorni;
        EXPECT_EQ(m.ore[9].rada, c.rada) << c.giorni;
    }
}

// Hour 10 of a month: the values 1.0, 2.0, ... MHz spread over five days, and "no layer"s.
RaccoltaMese ora_dieci(int quanti_valori, int assenze) {
    RaccoltaMese r;
    std::vector<std::vector<RigaGiorno>> giorni(5);
    for (int i = 0; i < quanti_valori; ++i) {
        giorni[static_cast<std::size_t>(i % 5)].push_back(
            {600, Stato::valore, 10 * (i + 1), false});
    }
    for (int i = 0; i < assenze; ++i) giorni[0].push_back({601, Stato::nessuno_strato, 0, false});
    for (int g = 1; g <= 5; ++g) r.aggiungi(g, 31, giorni[static_cast<std::size_t>(g - 1)]);
    return r;
}

TEST(MonthStatistics, TheUnconditionalMedianCountsNoLayerBelowEveryFrequency) {
    const struct {
        int valori, assenze;
        std::optional<double> attesa;  // tenths of a MHz
    } casi[] = {
        {10, 0, 55},             // as the conditional median: between the 5th and 6th values
        {10, 1, 50},             // 11 soundings: the 6th, the 5th value
        {10, 8, 15},             // 18: between the 9th and 10th soundings, the 1st and 2nd values
        {10, 9, 10},             // 19: the 10th sounding, the first value
        {10, 10, std::nullopt},  // half and half: between "no layer" and the lowest value
        {10, 12, std::nullopt},  // the layer less than half the time
    };
    for (const auto& c : casi) {
        const StatisticheMese m = calcola_mese(ora_dieci(c.valori, c.assenze), {});
        EXPECT_EQ(m.ore[10].mediana_incondizionata, c.attesa) << c.valori << "/" << c.assenze;
        EXPECT_DOUBLE_EQ(*m.ore[10].mediana, 55);
    }
}

TEST(MonthStatistics, OccurrenceAndTheSharesAtOrAboveThreeFiveAndSevenMegahertz) {
    RaccoltaMese r = ora_dieci(0, 0);
    // 2.9, 3.0, 5.0, 6.9, 7.0 MHz and five "no layer"s, with an "N/A", which tells nothing.
    r.aggiungi(1, 31,
               {{600, Stato::valore, 29, false},
                {600, Stato::valore, 30, false},
                {600, Stato::valore, 50, false},
                {600, Stato::valore, 69, false},
                {600, Stato::valore, 70, false},
                {601, Stato::nessuno_strato, 0, false},
                {601, Stato::nessuno_strato, 0, false},
                {601, Stato::nessuno_strato, 0, false},
                {601, Stato::nessuno_strato, 0, false},
                {601, Stato::nessuno_strato, 0, false},
                {602, Stato::non_disponibile, 0, false}});
    const StatisticaOra s = calcola_mese(r, {}).ore[10];
    EXPECT_DOUBLE_EQ(*s.occorrenza, 0.5);
    EXPECT_DOUBLE_EQ(*s.quote_soglie[0], 0.4);
    EXPECT_DOUBLE_EQ(*s.quote_soglie[1], 0.3);
    EXPECT_DOUBLE_EQ(*s.quote_soglie[2], 0.1);
    EXPECT_FALSE(calcola_mese(RaccoltaMese{}, {}).ore[10].occorrenza);
}

PrevisioneMese previsione(int decimi) {
    PrevisioneMese p{PrevisioneMese::Stato::valida, {}, "012025.txt"};
    p.valori.fill(static_cast<std::int16_t>(decimi));
    return p;
}

TEST(MonthStatistics, TheShareAboveTheForecastLeavesOutTheValuesEqualToIt) {
    // Hour 10's values are 1.0 to 10.0 MHz; a forecast of 3.0: seven above, two below, one equal.
    const StatisticaOra s = calcola_mese(ora_dieci(10, 0), previsione(30)).ore[10];
    EXPECT_EQ(s.sopra, 7);
    EXPECT_EQ(s.confrontati, 9);
    EXPECT_DOUBLE_EQ(*s.quota_sopra, 7.0 / 9);
    EXPECT_DOUBLE_EQ(*s.p_sopra, p_binomiale(7, 9));
    EXPECT_DOUBLE_EQ(*s.differenza(), 25);
}

TEST(MonthStatistics, TheAgreementIsBiasMeanAbsoluteAndRmsOverTheHoursWithAMedian) {
    RaccoltaMese r;
    valori(r, {1, 2, 3, 4}, {{60, 50}, {120, 20}, {180, 90}});  // 5.0, 2.0 and 9.0 MHz
    valori(r, {5}, {{60, 50}, {120, 20}});  // hour 3: four days, no median, but values compared
    const auto m = calcola_mese(r, previsione(40));  // differences +10 and -20 tenths
    ASSERT_TRUE(m.accordo);
    EXPECT_EQ(m.accordo->ore, 2);
    EXPECT_DOUBLE_EQ(m.accordo->media, -5);
    EXPECT_DOUBLE_EQ(m.accordo->media_assoluta, 15);
    EXPECT_DOUBLE_EQ(m.accordo->rms, std::sqrt((100.0 + 400.0) / 2));
    // Over every value: five above in hour 1, five below in hour 2, four above in hour 3.
    EXPECT_EQ(m.accordo->sopra, 9);
    EXPECT_EQ(m.accordo->confrontati, 14);
    EXPECT_DOUBLE_EQ(*m.accordo->p_sopra, p_binomiale(9, 14));

    // A forecast field that is no positive frequency forecasts nothing for its hour.
    PrevisioneMese buca = previsione(40);
    buca.valori[2] = 0;
    EXPECT_EQ(calcola_mese(r, buca).accordo->ore, 1);
    EXPECT_FALSE(calcola_mese(r, buca).ore[2].previsione);
    // A month without a forecast, or with a file that is none, is compared with nothing.
    for (const auto stato : {PrevisioneMese::Stato::mancante, PrevisioneMese::Stato::illeggibile,
                             PrevisioneMese::Stato::non_previsione}) {
        PrevisioneMese p = previsione(40);
        p.stato = stato;
        const auto senza = calcola_mese(r, p);
        EXPECT_FALSE(senza.accordo);
        EXPECT_FALSE(senza.ore[1].previsione);
        EXPECT_FALSE(senza.ore[1].differenza());
    }
}

TEST(MonthStatistics, SoundingsOnTheForecastCurveAgreeWithItExactly) {
    // The forecast's own value at every hour's sounding, on ten days: no error, no bias.
    ValoriPrevisione curva{};
    for (std::size_t h = 0; h < 24; ++h) curva[h] = static_cast<std::int16_t>(20 + 3 * h);
    RaccoltaMese r;
    for (int g = 1; g <= 10; ++g) {
        std::vector<RigaGiorno> righe;
        for (int h = 0; h < 24; ++h) {
            for (const int m : {-15, 0, 15}) {
                if (h * 60 + m < 0) continue;
                righe.push_back(
                    {h * 60 + m, Stato::valore, curva[static_cast<std::size_t>(h)], false});
            }
        }
        r.aggiungi(g, 31, righe);
    }
    PrevisioneMese p{PrevisioneMese::Stato::valida, curva, "012025.txt"};
    const auto m = calcola_mese(r, p);
    ASSERT_TRUE(m.accordo);
    EXPECT_EQ(m.accordo->ore, 24);
    EXPECT_EQ(m.accordo->media, 0);
    EXPECT_EQ(m.accordo->media_assoluta, 0);
    EXPECT_EQ(m.accordo->rms, 0);
    EXPECT_EQ(m.accordo->confrontati, 0);  // every value equals its forecast
}

TEST(MonthTable, AHeaderAnd24RowsOfTheSameFieldsThatAnyCsvReaderTakes) {
    RaccoltaMese r;
    valori(r, {1, 2, 3, 4, 5}, {{60, 50}});
    PrevisioneMese p = previsione(40);
    const std::string tabella = tabella_mese_csv(calcola_mese(r, p));
    const auto righe = platform::lines_of(tabella);
    ASSERT_EQ(righe.size(), 25u);
    const auto campi = [](std::string_view riga) {
        return std::count(riga.begin(), riga.end(), ',') + 1;
    };
    for (const auto riga : righe) EXPECT_EQ(campi(riga), 21) << riga;
    EXPECT_EQ(righe[2],
              "1,5,0,0,5,5,5.00,5.00,5.00,1,5.00,1.000,1.000,1.000,0.000,4.00,5,1.000,"
              "0.0625,1.00,012025.txt");
    EXPECT_EQ(righe[3], "2,0,0,0,0,0,,,,,,,,,,4.00,0,,,,012025.txt");
    // Why the month has no forecast, in words no field or line ends in.
    p.stato = PrevisioneMese::Stato::non_previsione;
    p.detto = "not a forecast (012025.txt, \"x\")";
    const std::string senza = tabella_mese_csv(calcola_mese(r, p));
    EXPECT_TRUE(
        platform::lines_of(senza)[2].ends_with(",0.000,,,,,,not a forecast (012025.txt   x )"))
        << senza;
}

TEST(MonthFigures, OneJsonObjectForTheIndexAndThePage) {
    RaccoltaMese r;
    valori(r, {1, 2, 3, 4, 5}, {{60, 50}, {120, 20}});
    platform::json::Writer w;
    scrivi_statistiche(w, calcola_mese(r, previsione(40)));
    EXPECT_EQ(w.text(),
              "{\"definitions\": 2, \"days\": 5, \"hours_with_median\": 2, \"forecast\": "
              "\"012025.txt\", \"forecast_state\": \"forecast\", \"hours_compared\": 2, "
              "\"bias_mhz\": -0.50, \"mean_abs_diff_mhz\": 1.50, \"rms_mhz\": 1.58, "
              "\"values_compared\": 10, \"share_above_forecast\": 0.500, \"p_value_above\": 1}");
    platform::json::Writer senza;
    PrevisioneMese mancante{PrevisioneMese::Stato::mancante, {}, "missing (012025.txt not found)"};
    scrivi_statistiche(senza, calcola_mese(r, mancante));
    EXPECT_NE(senza.text().find("\"forecast_state\": \"missing\", \"hours_compared\": 0, "
                                "\"bias_mhz\": null, \"mean_abs_diff_mhz\": null, \"rms_mhz\": "
                                "null, \"values_compared\": 0, \"share_above_forecast\": null, "
                                "\"p_value_above\": null}"),
              std::string::npos)
        << senza.text();
}

// The month chart as a run draws it, and what stands at a point of it.
class GraficoMese : public ::testing::Test {
  protected:
    void disegna(const StatisticheMese& m, const std::optional<ValoriPrevisione>& curva = {}) {
        chart::imposta_dimensioni_e_scala(area);
        disegna_occorrenza(area, m);
        chart::disegna_cornice(area);
        if (curva) disegna_previsione(area, *curva);
        disegna_mese(area, m);
        chart::disegna_didascalia(area, didascalia_mese(2025y / 1, "ROME", 29),
                                  chart::x_didascalia_mese);
        foto = test::fotografa(area);
    }
    canvas::Rgb colore(float x, float y) const {
        const auto p = area.to_pixel(x, y);
        return foto.at(static_cast<int>(std::lround(p.col)), static_cast<int>(std::lround(p.row)));
    }
    // Whether the colour is within a pixel of the point: a line may pass one off it.
    bool presso(float x, float y, canvas::Rgb c) const {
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
    }
    // Pixels of the colour in the rows and columns given, ends included.
    int conta_in(int col_da, int col_a, int riga_da, int riga_a, canvas::Rgb c) const {
        int n = 0;
        for (int r = riga_da; r <= riga_a; ++r) {
            for (int k = col_da; k <= col_a; ++k) n += foto.at(k, r) == c;
        }
        return n;
    }
    canvas::Canvas area;
    test::GifDecodificata foto;
    const canvas::Rgb rosso = chart::colori::osservato, blu = chart::colori::occorrenza;
    const canvas::Rgb nero = canvas::background;
};

StatisticaOra con_mediana(double q1, double mediana, double q3, double occorrenza, bool rada) {
    StatisticaOra s;
    s.valori = 10;
    s.quartile_inferiore = q1;
    s.mediana = mediana;
    s.quartile_superiore = q3;
    s.occorrenza = occorrenza;
    s.rada = rada;
    return s;
}

TEST_F(GraficoMese, EachHoursMarksStandAtItsHour) {
    StatisticheMese m;
    for (auto& s : m.ore) s.assenze = 1;  // every hour told, but none has a median
    m.ore[10] = con_mediana(40, 50, 60, 1, false);
    m.ore[11] = con_mediana(58, 60, 62, 0.5, true);
    m.ore[3].occorrenza = 0.25;
    disegna(m);
    EXPECT_EQ(colore(100, 50), rosso);    // the median, at 10 UT
    EXPECT_EQ(colore(100, 43), rosso);    // its bar, down to the lower quartile
    EXPECT_EQ(colore(100, 57), rosso);    // and up to the upper one
    EXPECT_EQ(colore(102, 60), rosso);    // the upper quartile's cap
    EXPECT_TRUE(presso(105, 55, rosso));  // the link to 11 UT's median
    // 11 UT's median rests on fewer than ten days: an open dot, its middle as it was.
    EXPECT_NE(colore(110, 60), rosso);
    EXPECT_TRUE(presso(112, 60, rosso));
    // Occurrence: the whole height for 100 %, a quarter of it at 3 UT, in its own blue.
    EXPECT_EQ(colore(103, 140), blu);
    EXPECT_EQ(colore(103, 185), blu);
    EXPECT_EQ(colore(32, 40), blu);
    EXPECT_EQ(colore(32, 55), nero);
    EXPECT_EQ(colore(153, 20), nero);  // no occurrence at 15 UT: no bar
    // Hour 3 has no median: nothing red in its column; no link across an hour without one.
    for (float y = 0; y < 190; y += 1) EXPECT_NE(colore(30, y), rosso) << y;
    for (float y = 0; y < 190; y += 1) EXPECT_NE(colore(95, y), rosso) << y;
}

TEST_F(GraficoMese, TheMediansOfAPerfectForecastStandOnItsDots) {
    ValoriPrevisione curva{};
    StatisticheMese m;
    for (std::size_t h = 0; h < 24; ++h) {
        curva[h] = static_cast<std::int16_t>(20 + 3 * h);
        m.ore[h] = con_mediana(curva[h], curva[h], curva[h], 0, false);
    }
    disegna(m, curva);
    // Every forecast dot is covered by its median's: not a white pixel is left in the plot.
    for (std::size_t h = 0; h < 24; ++h) {
        EXPECT_EQ(colore(static_cast<float>(10 * h), curva[h]), rosso) << h;
    }
    EXPECT_EQ(conta_in(36, 275, 22, 189, chart::colori::previsione), 0);
}

TEST_F(GraficoMese, AnHourWithoutDataHasItsCrossAndAMedianAboveTheScaleItsArrow) {
    StatisticheMese m;
    for (auto& s : m.ore) s.assenze = 1;
    m.ore[7] = StatisticaOra{};                        // nothing told at 7 UT
    m.ore[12] = con_mediana(150, 230, 260, 1, false);  // a median of 23 MHz
    disegna(m);
    EXPECT_TRUE(presso(70, 4, chart::colori::nessun_dato));
    EXPECT_FALSE(presso(80, 4, chart::colori::nessun_dato));
    // The arrow at the top of the frame; nothing red above it, where the caption is.
    EXPECT_TRUE(presso(120, 186, rosso));
    EXPECT_EQ(conta_in(0, 285, 0, 20, rosso), 0);
    EXPECT_EQ(colore(120, 160), rosso);  // its bar, up from its lower quartile
}

TEST_F(GraficoMese, TheLegendTheOccurrenceScaleAndTheCaptionReadAlone) {
    StatisticheMese m;
    disegna(m);
    const canvas::Rgb testo = chart::colori::testo;
    // The caption above the frame, from its left: "Month: 01/2025 · ROME · 29 days".
    const auto p = area.to_pixel(chart::x_didascalia_mese, chart::y_didascalia);
    const int da = static_cast<int>(std::lround(p.col));
    const int larga = canvas::Canvas::text_width("Month: 01/2025 \u00b7 ROME \u00b7 29 days");
    EXPECT_GT(conta_in(da, da + larga, 3, 12, testo), 100);
    EXPECT_EQ(conta_in(da + larga + 2, 285, 3, 12, testo), 0);
    // The occurrence's ticks out of the frame's right edge, and its labels.
    for (const float y : {0.0F, 47.5F, 95.0F, 142.5F, 190.0F})
        EXPECT_TRUE(presso(243, y, blu)) << y;
    EXPECT_GT(conta_in(255, 285, 12, 21, testo), 10);   // "100%" above the top right corner
    EXPECT_GT(conta_in(265, 285, 195, 203, testo), 5);  // "0%" below the foot
    // The legend under the time axis: a mark of each kind, and its words.
    EXPECT_GT(conta_in(0, 285, 218, 230, testo), 150);
    EXPECT_GT(conta_in(0, 285, 218, 230, chart::colori::previsione), 5);
    EXPECT_GT(conta_in(0, 285, 218, 230, rosso), 10);
    EXPECT_GT(conta_in(0, 285, 218, 230, blu), 20);
    EXPECT_GT(conta_in(0, 110, 204, 215, chart::colori::nessun_dato), 3);
    EXPECT_GT(conta_in(0, 20, 204, 215, rosso), 3);
}

TEST(MonthCaption, TheStationsNameCutToFitAndTheDaysCounted) {
    EXPECT_EQ(didascalia_mese(2025y / 1, "ROME", 29), "Month: 01/2025 \u00b7 ROME \u00b7 29 days");
    EXPECT_EQ(didascalia_mese(2025y / 12, "Civit\u00e0 Monte", 1),
              "Month: 12/2025 \u00b7 Civit\u00e0 Monte \u00b7 1 day");
    EXPECT_EQ(didascalia_mese(2025y / 1, "A station of a very long name", 3),
              "Month: 01/2025 \u00b7 A station of a v.. \u00b7 3 days");
    EXPECT_EQ(didascalia_mese(2025y / 1, "", 3), "Month: 01/2025 \u00b7 3 days");
}

}  // namespace
}  // namespace ftes::curves

// SPDX-License-Identifier: MIT
#include "curves/anno.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cmath>
#include <string>

#include "chart/cornice.h"
#include "curves/disegno_anno.h"
#include "curves/statistiche_mese.h"
#include "platform/text.h"
#include "support/gif.h"

namespace ftes::curves {
namespace {

using Stato = RigaGiorno::Stato;

// A month whose hour h has, on ten days, the value medie[h] tenths (none where it is 0), and the
// forecast previsione[h] tenths (none where it is 0), as its table reads back.
TabellaMese mese(const std::array<int, 24>& medie, const std::array<int, 24>& previsione) {
    RaccoltaMese r;
    for (int g = 1; g <= 10; ++g) {
        std::vector<RigaGiorno> righe;
        for (int h = 0; h < 24; ++h) {
            if (medie[static_cast<std::size_t>(h)] > 0) {
                righe.push_back({h * 60, Stato::valore, medie[static_cast<std::size_t>(h)], false});
            }
        }
        r.aggiungi(g, 31, righe);
    }
    PrevisioneMese p{PrevisioneMese::Stato::valida, {}, "f.txt"};
    for (std::size_t h = 0; h < 24; ++h) p.valori[h] = static_cast<std::int16_t>(previsione[h]);
    auto t = leggi_tabella_mese(tabella_mese_csv(calcola_mese(r, p)));
    EXPECT_TRUE(t) << t.error().text;
    return *t;
}

std::array<int, 24> tutte(int v) {
    std::array<int, 24> a{};
    a.fill(v);
    return a;
}

TEST(MonthTableRead, AsTheMonthWritesIt) {
    std::array<int, 24> medie = tutte(45);
    medie[3] = 0;  // no value at 3 UT
    const TabellaMese t = mese(medie, tutte(40));
    EXPECT_EQ(t.ore[0].mediana, 450);
    EXPECT_EQ(t.ore[0].previsione, 400);
    EXPECT_EQ(t.ore[0].occorrenza, 1000);
    EXPECT_EQ(t.ore[0].valori, 10);
    EXPECT_FALSE(t.ore[3].mediana);
    EXPECT_FALSE(t.ore[3].occorrenza);
    ASSERT_EQ(t.righe.size(), 24u);
    EXPECT_TRUE(t.righe[5].starts_with("5,")) << t.righe[5];
    EXPECT_TRUE(t.righe[5].ends_with(",f.txt")) << t.righe[5];
    EXPECT_EQ(std::count(t.righe[5].begin(), t.righe[5].end(), ','), 20);
    // Not a month's table of these definitions: 1.5's, a row short, a figure that is none.
    const std::string buona = tabella_mese_csv(calcola_mese(RaccoltaMese{}, {}));
    const std::size_t ora_7 = buona.find("\n7,0,") + 1;
    const auto cambiata = [&](std::size_t da, std::size_t n, const char* con) {
        return buona.substr(0, da) + con + buona.substr(da + n);
    };
    for (const auto& [testo, perche] :
         {std::pair<std::string, std::string>{
              "hour_ut,values,no_layer,not_available,no_sounding,lower_quartile_mhz\n", "header"},
          {buona.substr(0, buona.rfind("23,")), "23 rows"},
          {cambiata(ora_7, 3, "8,0"), "not the row of hour 7"},
          {cambiata(ora_7 + 2, 1, "x"), "a figure that is none"}}) {
        const auto t2 = leggi_tabella_mese(testo);
        ASSERT_FALSE(t2) << perche;
        EXPECT_NE(t2.error().text.find(perche), std::string::npos) << t2.error().text;
    }
}

TEST(YearSkill, AgainstTheSameMonthOfTheYearsBeforeAndTheMonthBefore) {
    const std::array<int, 24> previsione = tutte(40);
    TabelleMesi t;
    // June of three earlier years at 3.0, 5.0 and 4.0 MHz: the climatology is 4.0 MHz.
    t[2021][5] = mese(tutte(30), previsione);
    t[2022][5] = mese(tutte(50), previsione);
    t[2023][5] = mese(tutte(40), previsione);
    // June 2024 at 6.0 MHz, May 2024 at 5.5.
    t[2024][4] = mese(tutte(55), previsione);
    t[2024][5] = mese(tutte(60), tutte(40));
    const MeseAnno giugno = calcola_mese_anno(2024, 6, t);
    EXPECT_EQ(giugno.climatologia[7], 400);
    EXPECT_EQ(giugno.anni_climatologia[7], 3);
    EXPECT_EQ(giugno.persistenza[7], 550);
    // A forecast equal to the climatology has no skill over it: 0.
    ASSERT_TRUE(giugno.contro_climatologia.valore);
    EXPECT_DOUBLE_EQ(*giugno.contro_climatologia.valore, 0);
    EXPECT_EQ(giugno.contro_climatologia.ore, 24);
    EXPECT_EQ(giugno.contro_climatologia.anni, 3);
    // Against persistence: MAE 2.0 MHz for the forecast, 0.5 for May's medians: 1 - 4 = -3.
    EXPECT_DOUBLE_EQ(*giugno.contro_persistenza.valore, -3);
    // A forecast equal to the month's own medians: 1.
    t[2024][5] = mese(tutte(60), tutte(60));
    EXPECT_DOUBLE_EQ(*calcola_mese_anno(2024, 6, t).contro_climatologia.valore, 1);
    EXPECT_DOUBLE_EQ(*calcola_mese_anno(2024, 6, t).contro_persistenza.valore, 1);
    // Halfway between the climatology and the medians: 1/2.
    t[2024][5] = mese(tutte(60), tutte(50));
    EXPECT_DOUBLE_EQ(*calcola_mese_anno(2024, 6, t).contro_climatologia.valore, 0.5);
    // Two earlier years: the median of two is their mean.
    t.erase(2023);
    EXPECT_EQ(calcola_mese_anno(2024, 6, t).climatologia[0], 400);
    EXPECT_EQ(calcola_mese_anno(2024, 6, t).contro_climatologia.anni, 2);
}

TEST(YearSkill, WithoutAnEarlierYearOrAMonthBeforeThereIsNoneAndItSaysWhy) {
    TabelleMesi t;
    t[2024][0] = mese(tutte(60), tutte(40));
    const MeseAnno gennaio = calcola_mese_anno(2024, 1, t);
    EXPECT_FALSE(gennaio.contro_climatologia.valore);
    EXPECT_EQ(gennaio.contro_climatologia.perche, "no earlier year of this month");
    EXPECT_FALSE(gennaio.contro_persistenza.valore);
    EXPECT_EQ(gennaio.contro_persistenza.perche, "no month before in the archive");
    // January's month before is the December of the year before.
    t[2023][11] = mese(tutte(50), tutte(40));
    EXPECT_EQ(calcola_mese_anno(2024, 1, t).persistenza[3], 500);
    // A reference equal to the medians: no skill can be had against it.
    t[2023][0] = mese(tutte(60), tutte(40));
    EXPECT_EQ(calcola_mese_anno(2024, 1, t).contro_climatologia.perche,
              "the reference is the month's medians exactly");
    // A month without a forecast.
    t[2024][0] = mese(tutte(60), tutte(0));
    EXPECT_NE(calcola_mese_anno(2024, 1, t).contro_climatologia.perche.find("no hour that has"),
              std::string::npos);
    // A month the archive lacks.
    EXPECT_EQ(calcola_mese_anno(2024, 2, t).contro_climatologia.perche, "no data of this month");
}

TEST(YearTable, ARowForEachMonthAndHourWithTheSameFields) {
    TabelleMesi t;
    t[2023][5] = mese(tutte(40), tutte(40));
    t[2024][5] = mese(tutte(60), tutte(40));
    const std::string tabella = tabella_anno_csv(calcola_anno(2024, t));
    const auto righe = platform::lines_of(tabella);
    ASSERT_EQ(righe.size(), 1u + 12 * 24);
    for (const auto riga : righe) {
        EXPECT_EQ(std::count(riga.begin(), riga.end(), ','), 30) << riga;
    }
    EXPECT_TRUE(righe[0].starts_with("month,hour_ut,values,"));
    EXPECT_TRUE(
        righe[0].ends_with(",forecast,climatology_mhz,climatology_years,persistence_mhz,"
                           "skill_climatology,skill_climatology_hours,"
                           "skill_climatology_years,skill_persistence,"
                           "skill_persistence_hours,skill_note"));
    // June 2024, 7 UT: its month's fields, the climatology of one year, no persistence.
    const std::string giugno = std::string(righe[1 + 5 * 24 + 7]);
    EXPECT_TRUE(giugno.starts_with("6,7,10,0,0,10,10,6.00,6.00,6.00,0,6.00,1.000,")) << giugno;
    EXPECT_TRUE(giugno.ends_with(",f.txt,4.00,1,,-0.000,24,1,,0,persistence: no month before in "
                                 "the archive") ||
                giugno.ends_with(",f.txt,4.00,1,,0.000,24,1,,0,persistence: no month before in "
                                 "the archive"))
        << giugno;
    // A month without data: its hour, the reference where there is one, why no skill.
    const std::string maggio = std::string(righe[1 + 4 * 24 + 7]);
    EXPECT_TRUE(maggio.starts_with("5,7,,,,,,,,,,,,,,,,,,,,,,")) << maggio;
    EXPECT_TRUE(
        maggio.ends_with("climatology: no data of this month; persistence: no data of "
                         "this month"))
        << maggio;
}

TEST(YearMap, EachCellTheColourOfItsFiguresClass) {
    EXPECT_EQ(classe_occorrenza(0), 0);
    EXPECT_EQ(classe_occorrenza(1), 1);
    EXPECT_EQ(classe_occorrenza(200), 1);
    EXPECT_EQ(classe_occorrenza(201), 2);
    EXPECT_EQ(classe_occorrenza(1000), 5);
    EXPECT_EQ(classe_mediana(199), 0);
    EXPECT_EQ(classe_mediana(200), 1);
    EXPECT_EQ(classe_mediana(450), 3);
    EXPECT_EQ(classe_mediana(699), 5);
    EXPECT_EQ(classe_mediana(700), 6);
    EXPECT_EQ(classe_mediana(900), 7);

    // March: the layer at every sounding, 4.5 MHz; 3 UT without a value; other months no data.
    std::array<int, 24> medie = tutte(45);
    medie[3] = 0;
    TabelleMesi t;
    t[2025][2] = mese(medie, tutte(40));
    const Anno anno = calcola_anno(2025, t);
    canvas::Canvas area;
    chart::imposta_dimensioni_e_scala(area);
    disegna_anno(area, anno, "ROME");
    const auto foto = test::fotografa(area);
    const auto al_centro = [&](Mappa m, unsigned mese, std::size_t ora) {
        const Cella c = cella(m, mese, ora);
        const auto p = area.to_pixel((c.x1 + c.x2) / 2, (c.y1 + c.y2) / 2);
        return foto.at(static_cast<int>(std::lround(p.col)), static_cast<int>(std::lround(p.row)));
    };
    EXPECT_EQ(al_centro(Mappa::occorrenza, 3, 10), colori_occorrenza[5]);
    EXPECT_EQ(al_centro(Mappa::mediana, 3, 10), colori_mediana[3]);
    // 3 UT in March: no sounding told of the layer, no data; grey, not the colour of 0 %.
    EXPECT_EQ(al_centro(Mappa::occorrenza, 3, 3), colore_senza_dati);
    EXPECT_EQ(al_centro(Mappa::mediana, 3, 3), colore_senza_dati);
    EXPECT_EQ(al_centro(Mappa::occorrenza, 7, 10), colore_senza_dati);
    EXPECT_EQ(didascalia_anno(2025, "ROME", 1), "Year: 2025 \u00b7 ROME \u00b7 1 month");
}

}  // namespace
}  // namespace ftes::curves

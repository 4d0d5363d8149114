// SPDX-License-Identifier: MIT
#include "curves/tabella_giorno.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace ftes::curves {
namespace {

using namespace std::chrono;

Sondaggio sondaggio(int minuto, Osservazione::Tipo tipo, double decimi = 0) {
    return {0, {tipo, decimi}, static_cast<std::int16_t>(minuto)};
}

TEST(ValuesTable, EachSoundingInTheOrderOfTheDayAndEachPassedHourWithoutOne) {
    using T = Osservazione::Tipo;
    // As the files are read: minute 00 of an hour last.
    const std::vector<Sondaggio> giorno = {
        sondaggio(1 * 60 + 15, T::valore, 45), sondaggio(1 * 60 + 30, T::nessuno_strato),
        sondaggio(1 * 60, T::non_disponibile), sondaggio(3 * 60 + 45, T::valore, 123)};
    ValoriPrevisione previsione{};
    for (int ora = 0; ora < 24; ++ora) previsione[static_cast<std::size_t>(ora)] = 20 + ora;
    const std::string intestazione = "time_ut,ftes_mhz,state,forecast_mhz,datetime_utc\n";
    struct Caso {
        std::optional<ValoriPrevisione> previsione;
        int ore_passate;
        std::string atteso;
    } casi[] = {
        // Today at 03:10 UT: hours 00 and 02 are over without a sounding; 03 is not over.
        {previsione, 3,
         intestazione +
             "00:00,,no sounding,2.0,2024-12-31T00:00:00Z\n"
             "01:00,,not available,2.1,2024-12-31T01:00:00Z\n"
             "01:15,4.5,value,2.1,2024-12-31T01:15:00Z\n01:30,,no layer,2.1,2024-12-31T01:30:00Z\n"
             "02:00,,no sounding,2.2,2024-12-31T02:00:00Z\n"
             "03:45,12.3,value,2.3,2024-12-31T03:45:00Z\n"},
        // No forecast: its column stays empty. A day still to come lacks nothing.
        {std::nullopt, 0,
         intestazione +
             "01:00,,not available,,2024-12-31T01:00:00Z\n01:15,4.5,value,,2024-12-31T01:15:00Z\n"
             "01:30,,no layer,,2024-12-31T01:30:00Z\n03:45,12.3,value,,2024-12-31T03:45:00Z\n"},
    };
    for (const auto& c : casi) {
        EXPECT_EQ(tabella_giorno_csv(2024y / 12 / 31, giorno, c.previsione, c.ore_passate),
                  c.atteso);
    }
    // A day gone without a single sounding: 24 rows of "no sounding".
    const std::string vuoto = tabella_giorno_csv(2024y / 12 / 31, {}, previsione, 24);
    EXPECT_EQ(std::count(vuoto.begin(), vuoto.end(), '\n'), 25);
    EXPECT_TRUE(vuoto.ends_with("23:00,,no sounding,4.3,2024-12-31T23:00:00Z\n"));
}

TEST(ValuesTable, EveryValueAndForecastAsOneDecimalOfMegahertz) {
    // Whole tenths, the station's own, and what an odd column can give (a fraction, a sign),
    // each as printf's "%.1f" writes the MHz.
    for (const double decimi : {0.0, 5.0, 45.0, 100.0, 999.0, -5.0, -0.0, 1.3, 0.5, -12.75}) {
        char atteso[32];
        std::snprintf(atteso, sizeof atteso, "%.1f", decimi / 10.0);
        ValoriPrevisione previsione{};
        previsione[0] = static_cast<std::int16_t>(decimi);
        char previsto[32];
        std::snprintf(previsto, sizeof previsto, "%.1f", previsione[0] / 10.0);
        EXPECT_EQ(
            tabella_giorno_csv(2025y / 1 / 1, {sondaggio(0, Osservazione::Tipo::valore, decimi)},
                               previsione, 0),
            "time_ut,ftes_mhz,state,forecast_mhz,datetime_utc\n00:00," + std::string(atteso) +
                ",value," + previsto + ",2025-01-01T00:00:00Z\n")
            << decimi;
    }
}

}  // namespace
}  // namespace ftes::curves

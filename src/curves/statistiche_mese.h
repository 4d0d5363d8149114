// SPDX-License-Identifier: MIT
// A month against its forecast, from the archive's own record: the tables of its days (the CSVs
// beside their copies). For each UT hour h, the soundings from h:00 up to h+1:00 of every day:
// how many gave a value, "no layer", "not available", how many days had no sounding in that
// hour; the median and quartiles of the values; the occurrence of the layer; the forecast of the
// hour. And the month's agreement with its forecast: the mean and the RMS of median - forecast
// over the hours that have a median.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curves/previsione.h"
#include "curves/tabella_giorno.h"
#include "platform/error.h"

namespace ftes::curves {

// A month's soundings gathered hour by hour, one day's table after another.
struct OraMese {
    int valori = 0;
    int assenze = 0;          // "no layer"
    int non_disponibili = 0;  // "not available"
    int senza_sondaggio = 0;  // days that had no sounding in the hour
    std::vector<int> decimi;  // the values, in tenths of a MHz
};
struct RaccoltaMese {
    int giorni = 0;  // the days whose table was gathered
    std::array<OraMese, 24> ore{};
    void aggiungi(const std::vector<RigaGiorno>& righe);
};

// An hour's median is drawn, and compared with the forecast, only with this many values.
inline constexpr int valori_per_mediana = 5;

// The quantile p (0 to 1) of values in ascending order: linear between the two order statistics
// around the position p (n - 1), counted from 0 (the "inclusive" method: p = 0.5 is the median,
// 0.25 and 0.75 the quartiles). The values must not be empty.
double quantile(const std::vector<int>& ordinati, double p);

// What the month chart and its table show of one hour. Frequencies in tenths of a MHz.
struct StatisticaOra {
    int valori = 0;
    int assenze = 0;
    int non_disponibili = 0;
    int senza_sondaggio = 0;
    // With at least valori_per_mediana values.
    std::optional<double> quartile_inferiore, mediana, quartile_superiore;
    // values / (values + no layer), when there is either.
    std::optional<double> occorrenza;
    std::optional<int> previsione;
    // median - forecast, when there are both.
    std::optional<double> differenza() const;
};

// The month's agreement with its forecast: over the hours that have a median and a forecast,
// the mean and the root mean square of median - forecast, in tenths of a MHz.
struct Accordo {
    int ore = 0;
    double media = 0;
    double rms = 0;
};

struct StatisticheMese {
    int giorni = 0;
    std::array<StatisticaOra, 24> ore{};
    bool previsione = false;
    std::optional<ValoriPrevisione> valori_previsione;  // the forecast as its file gives it
    std::optional<Accordo> accordo;                     // none without an hour to compare
};
StatisticheMese calcola_mese(const RaccoltaMese& raccolta,
                             const std::optional<ValoriPrevisione>& previsione);

// The month's table: "hour_ut,values,no_layer,not_available,no_sounding,lower_quartile_mhz,
// median_mhz,upper_quartile_mhz,occurrence,forecast_mhz,median_minus_forecast_mhz", a row an
// hour ("00" to "23"; a cell is empty where the hour has no such figure), then the month's line:
// "month,days=N,hours_compared=N,mean_median_minus_forecast_mhz=X,rms_median_minus_forecast_mhz=X,
// forecast=WHAT", where WHAT is the forecast file's name or why the month has none.
std::string tabella_mese_csv(const StatisticheMese& mese, std::string_view previsione);

}  // namespace ftes::curves

// SPDX-License-Identifier: MIT
// A month against its forecast, as ionospheric practice reads it, from the archive's own record:
// the tables of its days. Each UT hour h gathers the soundings from h-0:30 up to h+0:30, those
// from 23:30 on belonging to the next day's hour 00, so that an hour's figures stand at the hour
// its forecast is given for. Only a positive frequency is a value: a sounding whose value is 0 or
// below (a blank value column, text, 0.0) is "not available". For each hour: the soundings
// counted by state, and the days counted; the median and quartiles of the values (conditional on
// the layer), and the median of all soundings that told, "no layer" below every frequency
// (unconditional), each from values of at least five days; the occurrence of the layer and the
// share of soundings at or above 3, 5 and 7 MHz; the share of values above the forecast, with its
// two-sided binomial p-value against one half; median - forecast. And the month's agreement
// with its forecast. Every definition, with its formula, is in the manual (THE MONTH AGAINST ITS
// FORECAST); definizioni_mese numbers them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curves/previsione.h"
#include "curves/tabella_giorno.h"
#include "platform/json.h"

namespace ftes::curves {

// The version of the definitions below, in the month's index and the page's manifest: 2 since
// the hours are centred on the forecast's hour.
inline constexpr int definizioni_mese = 2;

// A median needs values from at least this many days; from fewer than giorni_per_mediana_piena it
// is thin.
inline constexpr int giorni_per_mediana = 5;
inline constexpr int giorni_per_mediana_piena = 10;

// The thresholds of the shares of soundings at or above a frequency, in tenths of a MHz.
inline constexpr std::array<int, 3> soglie = {30, 50, 70};

// A month's soundings gathered hour by hour, one day's table after another.
struct OraMese {
    std::vector<int> decimi;  // the values, in tenths of a MHz
    int assenze = 0;          // "no layer"
    int non_disponibili = 0;  // "not available", or a value that is no positive frequency
    // The days (bit d-1 for day d of the month) with a sounding of any kind in the hour, and
    // with a value.
    std::uint32_t giorni_sondati = 0;
    std::uint32_t giorni_con_valori = 0;
};
struct RaccoltaMese {
    int giorni = 0;  // the days of the month whose table was gathered
    std::array<OraMese, 24> ore{};
    // The table of day giorno (1 to giorni_nel_mese) of the month; the soundings from 23:30 on
    // are its next day's hour 00, the last day's are the next month's. Day 0, the last day of the
    // month before, gives only those: its soundings from 23:30 on, at day 1's hour 00.
    void aggiungi(int giorno, int giorni_nel_mese, const std::vector<RigaGiorno>& righe);
};

// The quantile p (0 to 1) of values in ascending order: linear between the two order statistics
// around the position p (n - 1), counted from 0 (the "inclusive" method: p = 0.5 is the median,
// 0.25 and 0.75 the quartiles). The values must not be empty.
double quantile(const std::vector<int>& ordinati, double p);

// The two-sided p-value of an exact binomial test of k successes in n trials against one half:
// twice the smaller tail, P(X <= k) or P(X >= k), at most 1. n = 0 gives 1.
double p_binomiale(int k, int n);

// What the month chart and its table show of one hour. Frequencies in tenths of a MHz.
struct StatisticaOra {
    int valori = 0;
    int assenze = 0;
    int non_disponibili = 0;
    int giorni_sondati = 0;
    int giorni_con_valori = 0;
    // With values from at least giorni_per_mediana days; rada from fewer than
    // giorni_per_mediana_piena.
    std::optional<double> quartile_inferiore, mediana, quartile_superiore;
    bool rada = false;
    // The median of the values and the "no layer"s, these below every value: only where it
    // falls among the values.
    std::optional<double> mediana_incondizionata;
    // values / (values + no layer), and the share of those soundings at or above each threshold,
    // when there is either.
    std::optional<double> occorrenza;
    std::array<std::optional<double>, soglie.size()> quote_soglie{};
    // The forecast of the hour, when the month has a forecast and it is a positive frequency.
    std::optional<int> previsione;
    // The values above the forecast, of those not equal to it, and its p-value.
    int sopra = 0;
    int confrontati = 0;
    std::optional<double> quota_sopra, p_sopra;
    // median - forecast, when there are both.
    std::optional<double> differenza() const;
};

// What the month's forecast is.
struct PrevisioneMese {
    enum class Stato {
        valida,          // its file is there, and line 2 is 24 fields of the fixed format
        mancante,        // no forecast file
        illeggibile,     // there, but it cannot be read
        non_previsione,  // read, but line 2 is not 24 fields of the fixed format
    };
    Stato stato = Stato::mancante;
    ValoriPrevisione valori{};  // for a valid forecast
    std::string detto;          // the file's name, or why the month has no forecast
};

// The month's agreement with its forecast, over the hours with a median and a forecast: the
// mean (bias), the mean absolute and the root mean square of median - forecast, in tenths of a
// MHz; and over all values compared, the share above the forecast with its p-value.
struct Accordo {
    int ore = 0;
    double media = 0;
    double media_assoluta = 0;
    double rms = 0;
    int sopra = 0;
    int confrontati = 0;
    std::optional<double> quota_sopra, p_sopra;
};

struct StatisticheMese {
    int giorni = 0;
    std::array<StatisticaOra, 24> ore{};
    PrevisioneMese previsione;
    std::optional<Accordo> accordo;  // none without a forecast, or without an hour to compare
};
StatisticheMese calcola_mese(const RaccoltaMese& raccolta, PrevisioneMese previsione);

// The month's table's first line.
inline constexpr std::string_view intestazione_tabella_mese =
    "hour_ut,values,no_layer,not_available,days_sounded,days_with_values,lower_quartile_mhz,"
    "median_mhz,upper_quartile_mhz,thin,unconditional_median_mhz,occurrence,share_ge_3mhz,"
    "share_ge_5mhz,share_ge_7mhz,forecast_mhz,values_compared,share_above_forecast,"
    "p_value_above,median_minus_forecast_mhz,forecast";

// The month's table: a header row, then a row an hour from 0 to 23, the same fields on every
// line (an empty field where the hour has no such figure): hour_ut, values, no_layer,
// not_available, days_sounded, days_with_values, lower_quartile_mhz, median_mhz,
// upper_quartile_mhz, thin, unconditional_median_mhz, occurrence, share_ge_3mhz, share_ge_5mhz,
// share_ge_7mhz, forecast_mhz, values_compared, share_above_forecast, p_value_above,
// median_minus_forecast_mhz, forecast (the forecast file's name, or why the month has none).
std::string tabella_mese_csv(const StatisticheMese& mese);

// The month's figures as one JSON object, for the month's index and the page's manifest:
// "definitions", "days", "hours_with_median", "forecast" (the file's name, or why there is
// none), "forecast_state" ("forecast", "missing", "unreadable" or "not a forecast"),
// "hours_compared", "bias_mhz", "mean_abs_diff_mhz", "rms_mhz", "values_compared",
// "share_above_forecast", "p_value_above" (null where there is no such figure).
// With anno, the month's skill as well (scrivi_abilita).
struct MeseAnno;
void scrivi_statistiche(platform::json::Writer& w, const StatisticheMese& mese,
                        const MeseAnno* anno = nullptr);

// A figure as the month's table and index write it: tenths of a MHz in MHz with two decimals
// ("4.25"), a share with three ("0.125"), a p-value with four significant digits.
std::string testo_mhz(double decimi);
std::string testo_quota(double quota);
std::string testo_p(double p);

}  // namespace ftes::curves

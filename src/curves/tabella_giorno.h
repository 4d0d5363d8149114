// SPDX-License-Identifier: MIT
// A day's table: its soundings as a table for spreadsheets (CSV), one row per sounding read, in
// the order of the day, with what it said and the forecast of its hour, and a row for each hour
// that has passed without a single sounding. The same table goes to the web page and beside the
// archive copy of the day, and is read back from there for the copy's record and its month. It is
// written and read here only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "curves/osservazioni.h"
#include "curves/previsione.h"
#include "platform/error.h"

namespace ftes::curves {

// The table's first line; tables written before 1.6.0 lack its last column.
inline constexpr std::string_view intestazione_tabella_giorno =
    "time_ut,ftes_mhz,state,forecast_mhz,datetime_utc";
inline constexpr std::string_view intestazione_tabella_giorno_1_5 =
    "time_ut,ftes_mhz,state,forecast_mhz";

// The header, then the rows, each ended by '\n': the time as hh:mm UT, the value in MHz with one
// decimal (empty but for a value), the state ("value", "no layer" for NO, "not available" for
// N/A, "no sounding" for an hour without one, at hh:00), the forecast of the row's hour in MHz
// (empty without a forecast), and the day and time as ISO 8601 in UTC ("2025-01-05T07:15:00Z"),
// so that tables of several days joined together still name their day. ore_passate: the hours of
// the day, from 00 UT, that are over (24 for a past day); only those can lack a sounding.
std::string tabella_giorno_csv(std::chrono::year_month_day giorno,
                               const std::vector<Sondaggio>& sondaggi,
                               const std::optional<ValoriPrevisione>& previsione, int ore_passate);

// One row of a day's table, as read back.
struct RigaGiorno {
    enum class Stato { valore, nessuno_strato, non_disponibile, nessun_sondaggio };
    int minuto = 0;  // of the day, UT
    Stato stato = Stato::valore;
    int decimi = 0;           // the value in tenths of a MHz, for a value
    bool previsione = false;  // the row gives its hour's forecast
};

// The rows of a day's table, or why the text is no such table (the line and what is wrong with
// it): its header, then rows of a time hh:mm, a value with one decimal (only for a value), one of
// the four states, a forecast (empty or with one decimal) and, but in a table of before 1.6.0,
// the day and time in UTC.
platform::Result<std::vector<RigaGiorno>> leggi_tabella_giorno(std::string_view csv);

// What a day's table says of its chart: the values and "NO" ticks it holds, and whether a
// forecast is in it.
struct ContenutoTabella {
    int valori = 0;
    int assenze = 0;
    bool previsione = false;
};
ContenutoTabella contenuto_tabella(const std::vector<RigaGiorno>& righe);

}  // namespace ftes::curves

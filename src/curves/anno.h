// SPDX-License-Identifier: MIT
// The station's year: its months' tables side by side, hour by hour, and the forecast's skill
// against what the station's own past would have said. For each month of the year and each UT
// hour, the month's figures as its table gives them; the climatology of that month and hour,
// the median of the medians of the same month in the earlier years of the archive; the
// persistence, the previous month's median. For each month, over the hours that have a median,
// a forecast and the reference: the skill 1 - MAE(forecast) / MAE(reference), MAE the mean
// absolute difference from the month's medians, with the hours and years it rests on counted.
// Every definition is in the manual (THE STATION'S YEAR).
#pragma once

#include <array>
#include <chrono>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/json.h"

namespace ftes::curves {

// A month's table read back: each hour's fields as written, and the figures the year uses, in
// hundredths of a MHz (medians, forecast) and thousandths (occurrence).
struct OraTabella {
    std::optional<int> mediana;     // median_mhz
    std::optional<int> previsione;  // forecast_mhz
    std::optional<int> occorrenza;  // occurrence
    int valori = 0;
    int assenze = 0;
};
struct TabellaMese {
    std::array<OraTabella, 24> ore;
    // Each hour's fields hour_ut to forecast, as the month's table has them, when kept: a decade's
    // months are read for their figures alone, a tenth of the memory.
    std::vector<std::string> righe;
};
// A month's table as tabella_mese_csv writes it; an Error says why the text is none (a table of
// 1.5, of the definitions before, is none). con_righe: each row's text kept, for the year's
// table; the months a year is only scored against need their figures alone.
platform::Result<TabellaMese> leggi_tabella_mese(std::string_view csv, bool con_righe = true);

// The skill of a month's forecast against a reference, or why there is none.
struct Abilita {
    std::optional<double> valore;  // 1 - MAE(forecast) / MAE(reference)
    int ore = 0;                   // the hours it rests on
    int anni = 0;                  // the earlier years the climatology rests on
    std::string perche;            // why there is none
};

// One month of the year: its table when the archive has the month, and the reference at each hour.
struct MeseAnno {
    std::optional<TabellaMese> tabella;
    std::array<std::optional<double>, 24> climatologia{};  // hundredths of a MHz
    std::array<int, 24> anni_climatologia{};
    std::array<std::optional<int>, 24> persistenza{};  // hundredths of a MHz
    Abilita contro_climatologia, contro_persistenza;
};

// The months of the archive by year and month (1 to 12) whose tables were read.
using TabelleMesi = std::map<int, std::array<std::optional<TabellaMese>, 12>>;

// The reference at each hour of a month and the skill against it: the climatology from the same
// month of the years before anno, and the persistence from the month before. Both from tabelle.
MeseAnno calcola_mese_anno(int anno, unsigned mese, const TabelleMesi& tabelle);

struct Anno {
    int anno = 0;
    std::array<MeseAnno, 12> mesi;
};
Anno calcola_anno(int anno, const TabelleMesi& tabelle);

// The year's table: a header and a row for each month and hour (12 x 24), the same fields on
// every line: month, then the month's table's fields (hour_ut to forecast), then
// climatology_mhz, climatology_years, persistence_mhz, skill_climatology,
// skill_climatology_hours, skill_climatology_years, skill_persistence, skill_persistence_hours,
// skill_note (why a skill is missing). A month the archive lacks has its hour and nothing else.
std::string tabella_anno_csv(const Anno& anno);

// The skill of a month as JSON members, for the month's index and the page's manifest:
// "skill_climatology", "skill_climatology_hours", "skill_climatology_years",
// "skill_persistence", "skill_persistence_hours", "skill_note".
void scrivi_abilita(platform::json::Writer& w, const MeseAnno& mese);

}  // namespace ftes::curves

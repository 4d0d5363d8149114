// SPDX-License-Identifier: MIT
#include "batch/tabelle.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "archivio/nomi.h"
#include "curves/previsione.h"

namespace ftes::batch {
namespace {

using namespace std::chrono;

// Checks the table of six days that ends on the run date, and the names formed from those days.
// Each day is turned into a day-of-year name, a forecast file name and a display date, which must
// agree across month ends, year ends and leap days.
struct CasoGiorni {
    year_month_day oggi;
    // slots 1..6: day of year, month key, display date, as the names formed from the day show
    // them
    std::array<std::array<const char*, 3>, 6> slot;
};

TEST(DayTable, SixSlotsEndingOnTheRunDate) {
    // The first two runs cross 29 February and the end of a leap year, where 31 December is day
    // 366; the third crosses the end of a February with 28 days, so 1 March is day 60 there and
    // day 61 in 2024.
    const CasoGiorni casi[] = {
        {2024y / 3 / 3,
         {{{"058", "022024", "27/02/2024"},
           {"059", "022024", "28/02/2024"},
           {"060", "022024", "29/02/2024"},
           {"061", "032024", "01/03/2024"},
           {"062", "032024", "02/03/2024"},
           {"063", "032024", "03/03/2024"}}}},
        {2025y / 1 / 2,
         {{{"363", "122024", "28/12/2024"},
           {"364", "122024", "29/12/2024"},
           {"365", "122024", "30/12/2024"},
           {"366", "122024", "31/12/2024"},
           {"001", "012025", "01/01/2025"},
           {"002", "012025", "02/01/2025"}}}},
        {2023y / 3 / 1,
         {{{"055", "022023", "24/02/2023"},
           {"056", "022023", "25/02/2023"},
           {"057", "022023", "26/02/2023"},
           {"058", "022023", "27/02/2023"},
           {"059", "022023", "28/02/2023"},
           {"060", "032023", "01/03/2023"}}}},
        {2025y / 12 / 5,
         {{{"334", "112025", "30/11/2025"},
           {"335", "122025", "01/12/2025"},
           {"336", "122025", "02/12/2025"},
           {"337", "122025", "03/12/2025"},
           {"338", "122025", "04/12/2025"},
           {"339", "122025", "05/12/2025"}}}},
    };
    for (const auto& c : casi) {
        const TabellaGiorni giorni = tabella_giorni(c.oggi);
        for (std::size_t s = 0; s < 6; ++s) {
            const year_month_day d = giorni[s].data;
            EXPECT_EQ(archivio::nome_giorno(d),
                      std::to_string(static_cast<int>(d.year())) + c.slot[s][0])
                << "slot " << s + 1;
            // An empty folder leaves the bare file name, month before year: 022024.txt.
            EXPECT_EQ(curves::nome_file_previsione("", d.year() / d.month()),
                      std::string(c.slot[s][1]) + ".txt")
                << "slot " << s + 1;
            EXPECT_EQ(giorni[s].data_estesa, c.slot[s][2]) << "slot " << s + 1;
            // Index 5 is the run date and index 0 five days earlier. The index is unsigned, but it
            // stays below 6, so the subtraction cannot wrap.
            EXPECT_EQ(sys_days{giorni[s].data}, sys_days{c.oggi} - days{5 - s});
        }
    }
}

TEST(DayTable, DayOfYearAtLeapDayAndYearEnds) {
    const std::pair<year_month_day, const char*> casi[] = {
        {2024y / 2 / 29, "2024060"}, {2024y / 12 / 31, "2024366"}, {2023y / 12 / 31, "2023365"},
        {2025y / 1 / 1, "2025001"},  {2025y / 4 / 10, "2025100"},
    };
    for (const auto& [giorno, nome] : casi) {
        EXPECT_EQ(archivio::nome_giorno(giorno), nome);
        // The name is also read back, so writing and reading must change together.
        EXPECT_EQ(archivio::leggi_nome(std::string(nome) + ".gif")->giorno, giorno);
    }
    // The year 2000 is a leap year and 1900 is not, though both divide by 100: five days before 5
    // March is the 29th in one and the 28th in the other.
    EXPECT_EQ(calcola_giorno(2000y / 3 / 5, -5).data_estesa, "29/02/2000");
    EXPECT_EQ(calcola_giorno(1900y / 3 / 5, -5).data_estesa, "28/02/1900");
}

}  // namespace
}  // namespace ftes::batch

// SPDX-License-Identifier: MIT
// The host's calendar and clock, and the one way a day is written and read as text: YYYY-MM-DD.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace ftes::platform {

// Today's date on the machine's local calendar.
Result<std::chrono::year_month_day> local_today();

// The machine's local time now, in ISO 8601 with its offset from UTC: 2025-01-05T14:03:07+01:00.
std::string local_timestamp();
// A moment (seconds since 1970, UTC) the same way, in the machine's local time.
std::string local_timestamp(std::int64_t seconds);

// The day's number in its year, 1 to 366.
int day_of_year(std::chrono::year_month_day day);

// A day as YYYY-MM-DD.
std::string iso_date(std::chrono::year_month_day day);
// A day as the charts' captions write it, day first whatever the machine's settings: DD/MM/YYYY.
std::string display_date(std::chrono::year_month_day day);
// A day written exactly as YYYY-MM-DD: the whole text, four digits of a year from 1900 to 9999,
// two of a month and two of a day that the calendar has. Nothing for any other text.
std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view text);

}  // namespace ftes::platform

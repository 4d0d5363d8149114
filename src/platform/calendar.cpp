// SPDX-License-Identifier: MIT
// The parts of the calendar that are the same on every system.
#include <cstdio>

#include "platform/calendar.h"

namespace ftes::platform {

namespace {

// The number of a field of digits only, of the length given.
std::optional<unsigned> digits(std::string_view text) {
    // An empty text would give 0; parse_iso_date passes pieces of two or four characters, too
    // short to overflow.
    unsigned value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value;
}

}  // namespace

int day_of_year(std::chrono::year_month_day day) {
    using namespace std::chrono;
    const sys_days new_year{day.year() / January / 1};
    // Subtracting whole days takes leap days into account; the 1 added makes 1 January day 1. For
    // 1 March 2024 the difference is 60, so the result is 61.
    return static_cast<int>((sys_days{day} - new_year).count()) + 1;
}

std::string iso_date(std::chrono::year_month_day day) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02u", static_cast<int>(day.year()),
                  static_cast<unsigned>(day.month()), static_cast<unsigned>(day.day()));
    return text;
}

std::string display_date(std::chrono::year_month_day day) {
    char text[32];
    std::snprintf(text, sizeof text, "%02u/%02u/%04d", static_cast<unsigned>(day.day()),
                  static_cast<unsigned>(day.month()), static_cast<int>(day.year()));
    return text;
}

std::optional<std::chrono::year_month_day> parse_iso_date(std::string_view text) {
    // The length and both hyphens come first, so the fixed positions cut below lie inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    const auto y = digits(text.substr(0, 4)), m = digits(text.substr(5, 2)),
               d = digits(text.substr(8, 2));
    // The year is compared only once all three fields are known to hold a number.
    if (!y || !m || !d || *y < 1900) return std::nullopt;
    const std::chrono::year_month_day day{std::chrono::year{static_cast<int>(*y)},
                                          std::chrono::month{*m}, std::chrono::day{*d}};
    // Digits alone may still name no real day: 2023-02-29 and 2024-13-01 are refused here.
    if (!day.ok()) return std::nullopt;
    return day;
}

}  // namespace ftes::platform

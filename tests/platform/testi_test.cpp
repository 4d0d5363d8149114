// SPDX-License-Identifier: MIT
// The text formats read and written in one place: days as YYYY-MM-DD, lines of a text held in
// memory, JSON.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>

#include "platform/calendar.h"
#include "platform/json.h"
#include "platform/text.h"

namespace ftes::platform {
namespace {

using namespace std::chrono;

TEST(IsoDate, TheWholeFieldInRangeOrNothing) {
    // Each refused case breaks a single rule. 2025-02-29 has the right shape but is no calendar
    // day, 1899-12-31 falls just below the first accepted year, and "+025-01-05" is ten characters
    // long, so a length check alone would let its sign through.
    const std::pair<const char*, std::optional<year_month_day>> casi[] = {
        {"2025-01-05", 2025y / 1 / 5},
        {"2024-02-29", 2024y / 2 / 29},
        {"1900-01-01", 1900y / 1 / 1},
        {"9999-12-31", 9999y / 12 / 31},
        {"2025-02-29", std::nullopt},
        {"2025-1x-05", std::nullopt},
        {"2025-01-5", std::nullopt},
        {"2025-01-05 ", std::nullopt},
        {" 2025-01-05", std::nullopt},
        {"1899-12-31", std::nullopt},
        {"2025/01/05", std::nullopt},
        {"+025-01-05", std::nullopt},
        {"2025-00-05", std::nullopt},
        {"2025-13-01", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [testo, atteso] : casi) EXPECT_EQ(parse_iso_date(testo), atteso) << testo;
    EXPECT_EQ(iso_date(2025y / 1 / 5), "2025-01-05");
    // 2024 is a leap year, so its last day is 366; in 2025, 1 March is 31 + 28 + 1 = 60.
    EXPECT_EQ(day_of_year(2024y / 12 / 31), 366);
    EXPECT_EQ(day_of_year(2025y / 3 / 1), 60);
}

TEST(LinesOf, LfAndCrLfEndALineAndTheLastNeedsNone) {
    // The same rule as LineReader: CR, CR LF and LF each end a line.
    EXPECT_EQ(lines_of("a\nb\r\n\nc\rd\r"),
              (std::vector<std::string_view>{"a", "b", "", "c", "d"}));
    // With the ends kept, two CRs in a row are two ends, so the second line is a bare CR, while CR
    // LF below stays together as one.
    EXPECT_EQ(lines_of("a\r\rb", LineEnds::kept),
              (std::vector<std::string_view>{"a\r", "\r", "b"}));
    EXPECT_EQ(lines_of("a\r\nb", LineEnds::kept), (std::vector<std::string_view>{"a\r\n", "b"}));
    // An empty text has no lines at all, but a lone LF ends one empty line.
    EXPECT_TRUE(lines_of("").empty());
    EXPECT_EQ(lines_of("\n"), (std::vector<std::string_view>{""}));
}

TEST(Json, AnyLayoutReadsTheSame) {
    // The third layout starts with the UTF-8 byte order mark, which must be skipped before the
    // first brace.
    const char* layouts[] = {
        "{\"a\": [1, 2.5, \"x\"], \"b\": true, \"c\": null}",
        "{\n  \"a\": [\n    1,\n    2.5,\n    \"x\"\n  ],\n  \"b\": true,\n  \"c\": null\n}\n",
        "\xEF\xBB\xBF{\"a\":[1,2.5,\"x\"],\"b\":true,\"c\":null}",
    };
    for (const char* testo : layouts) {
        const auto v = json::parse(testo);
        ASSERT_TRUE(v) << testo << v.error().text;
        // The size is asserted so that the indexing below never goes past the array.
        ASSERT_EQ(v->member("a")->items().size(), 3u);
        EXPECT_EQ(v->member("a")->items()[0].integer(), 1);
        // A fraction gives no integer instead of being cut to 2, yet its kind is still number.
        EXPECT_EQ(v->member("a")->items()[1].integer(), std::nullopt);
        EXPECT_EQ(v->member("a")->items()[1].kind(), json::Value::Kind::number);
        EXPECT_EQ(v->member("a")->items()[2].string(), "x");
        EXPECT_EQ(v->member("b")->boolean(), true);
        EXPECT_EQ(v->member("c")->kind(), json::Value::Kind::null);
        // An absent member is a null pointer, unlike "c", which is present and holds a JSON null.
        EXPECT_EQ(v->member("d"), nullptr);
    }
}

TEST(Json, WhatIsNotJsonIsRefusedWithWhereAndWhy) {
    const char* guasti[] = {
        "",
        "{",
        "{\"a\": 1,}",
        "[1 2]",
        "{\"a\" 1}",
        "\"\x01\"",
        "\"\\q\"",
        "01",
        "1.",
        "-",
        "tru",
        "{} {}",
        "\"\xFF\"",
        "\"\\ud800\"",
        "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    };
    for (const char* testo : guasti) {
        const auto v = json::parse(testo);
        ASSERT_FALSE(v) << testo;
        // Only the prefix is compared, because the offset and the reason differ from case to case.
        EXPECT_TRUE(v.error().text.starts_with("not JSON: at byte ")) << v.error().text;
    }
}

TEST(Json, StringsWrittenAndReadBackAsTheyWere) {
    for (const std::string& testo :
         {std::string("plain"), std::string("quote \" back \\ slash"),
          std::string("tab\tline\nend\r") + '\x01', std::string("Stazione \xC3\xA8")}) {
        const auto v = json::parse(json::quoted(testo));
        ASSERT_TRUE(v) << testo;
        EXPECT_EQ(v->string(), testo);
    }
    EXPECT_EQ(json::quoted("a\"\\\n"), "\"a\\\"\\\\\\u000a\"");
    EXPECT_EQ(json::parse("\"\\u00e8\\ud83d\\ude00\"")->string(), "\xC3\xA8\xF0\x9F\x98\x80");
}

// Plain text is copied eight bytes at a time: any one byte that needs escaping, wherever it
// falls among the eight, is escaped as it would be alone.
TEST(Json, EveryByteEscapedWhereverItFalls) {
    const auto alone = [](unsigned char u) -> std::string {
        if (u == '"' || u == '\\') return std::string("\\") + static_cast<char>(u);
        if (u < 0x20) {
            constexpr char hex[] = "0123456789abcdef";
            return std::string("\\u00") + hex[u >> 4] + hex[u & 0xF];
        }
        // This holds because the neighbours are plain 'a' or the end of the text, so no byte from
        // 0x80 up can complete a character; each becomes U+FFFD, three bytes in UTF-8.
        if (u >= 0x80) return "\xEF\xBF\xBD";  // a byte that begins no character
        return std::string(1, static_cast<char>(u));
    };
    // Twenty bytes make two whole eights and four left over, so the odd byte also lands in the
    // tail.
    for (std::size_t at = 0; at < 20; ++at) {
        // The counter is an int because an unsigned char would wrap to 0 after 255 and never end
        // the loop.
        for (int b = 0; b < 256; ++b) {
            std::string testo(20, 'a');
            testo[at] = static_cast<char>(b);
            const std::string atteso = '"' + testo.substr(0, at) +
                                       alone(static_cast<unsigned char>(b)) + testo.substr(at + 1) +
                                       '"';
            ASSERT_EQ(json::quoted(testo), atteso) << "byte " << b << " at " << at;
        }
    }
}

}  // namespace
}  // namespace ftes::platform

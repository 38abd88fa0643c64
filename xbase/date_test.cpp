// Tests of day numbers, date texts and the day of the week.
#include "xbase/date.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace xbase {
namespace {

TEST(Date, DayNumbersFollowTheCalendarDayByDay)
{
    // Walk four centuries (both kinds of century year) with our own month arithmetic and check
    // that day numbers and calendar dates step together, and weekdays cycle from a known one.
    int y = 1800, m = 1, d = 1;
    const std::int32_t first = dayNumber(y, m, d);
    int weekday = dayOfWeek(first);
    // The walk ends when the month arithmetic rolls over into 2200; n advances by one each day.
    for (std::int32_t n = first; y < 2200; ++n) {
        ASSERT_EQ(dayNumber(y, m, d), n) << y << "-" << m << "-" << d;
        const CivilDate c = civilDate(n);
        ASSERT_EQ(c.year * 10000 + c.month * 100 + c.day, y * 10000 + m * 100 + d) << n;
        ASSERT_EQ(dayOfWeek(n), weekday) << n;
        // weekday % 7 + 1 steps through 1..7 and wraps 7 back to 1.
        weekday = weekday % 7 + 1;
        // Computed here rather than with isLeapYear, so the walk checks the library against a
        // separate rule: 1800 and 1900 are not leap years, 2000 is.
        const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
        const int monthLength = m == 2 ? (leap ? 29 : 28) : (m == 4 || m == 6 || m == 9 || m == 11 ? 30 : 31);
        if (++d > monthLength) {
            d = 1;
            if (++m > 12) {
                m = 1;
                ++y;
            }
        }
    }
}

TEST(Date, KnownDays)
{
    EXPECT_EQ(dayNumber(2000, 1, 1), 2451545);
    EXPECT_EQ(dayOfWeek(dayNumber(2000, 1, 1)), 7);   // a Saturday
    EXPECT_EQ(dayOfWeek(dayNumber(2024, 3, 31)), 1);  // Easter Sunday 2024
    EXPECT_EQ(dayOfWeek(kEmptyDate), 0);
    const CivilDate empty = civilDate(kEmptyDate);
    EXPECT_EQ(empty.year + empty.month + empty.day, 0);
}

TEST(Date, ImpossibleDatesAreEmpty)
{
    struct Case {
        int y, m, d;
    };
    // 29 February of non-leap years, the century year 2100 included; day 31 of a 30-day month;
    // months 0 and 13; day 0; and years outside 1..9999.
    for (const Case& c : std::vector<Case>{{2023, 2, 29}, {2100, 2, 29}, {2024, 4, 31}, {2024, 13, 1}, {2024, 0, 1},
                                           {2024, 1, 0}, {0, 1, 1}, {10000, 1, 1}})
        EXPECT_EQ(dayNumber(c.y, c.m, c.d), kEmptyDate) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_NE(dayNumber(2000, 2, 29), kEmptyDate);
    EXPECT_NE(dayNumber(2024, 2, 29), kEmptyDate);
}

TEST(Date, TextsReadAndWrite)
{
    struct Case {
        const char* text;
        int y, m, d;  // all 0: the empty date
    };
    // Two-digit years read with epoch 1980, so 79 is 2079 and 80 is 1980. A fourth group of
    // digits, or a group of five, gives the empty date.
    const std::vector<Case> cases = {
        {"31/03/2024", 2024, 3, 31}, {"01/02/79", 2079, 2, 1},   {"01/02/80", 1980, 2, 1},
        {"31/12/99", 1999, 12, 31},  {"01/01/00", 2000, 1, 1},   {"1/2/2024", 2024, 2, 1},
        {"29/02/2024", 2024, 2, 29}, {"29/02/2023", 0, 0, 0},    {"32/01/2024", 0, 0, 0},
        {"01/13/2024", 0, 0, 0},     {"01/01/0000", 0, 0, 0},    {"  /  /    ", 0, 0, 0},
        {"", 0, 0, 0},               {"abc", 0, 0, 0},           {"01/02/2024/5", 0, 0, 0},
        {"01/02/20245", 0, 0, 0},
    };
    for (const Case& c : cases) {
        const std::int32_t day = CTOD(c.text);
        // A case year of 0 marks an expected empty date.
        EXPECT_EQ(day, c.y ? dayNumber(c.y, c.m, c.d) : kEmptyDate) << c.text;
        if (day == kEmptyDate) continue;
        char dtoc[11], dtos[9];
        std::snprintf(dtoc, sizeof dtoc, "%02d/%02d/%04d", c.d, c.m, c.y);
        std::snprintf(dtos, sizeof dtos, "%04d%02d%02d", c.y, c.m, c.d);
        EXPECT_EQ(DTOC(day), dtoc);
        EXPECT_EQ(DTOS(day), dtos);
        EXPECT_EQ(STOD(dtos), day);
        // Each date read is written in both forms and read back, so both texts round-trip to the
        // same day number.
        EXPECT_EQ(CTOD(DTOC(day)), day);
    }
    EXPECT_EQ(DTOC(kEmptyDate), "  /  /    ");
    EXPECT_EQ(DTOS(kEmptyDate), "        ");
    // Seven digits, a letter O among the digits, blanks, an impossible date and nine digits: each
    // gives the empty date.
    for (const char* bad : {"2024022", "2024O229", "        ", "20230229", "202402290"})
        EXPECT_EQ(STOD(bad), kEmptyDate) << bad;
}

TEST(Date, LeapYears)
{
    struct Case {
        int year;
        bool leap;
    };
    for (const Case& c : std::vector<Case>{{1900, false}, {2000, true}, {2024, true}, {2023, false}, {2100, false}})
        EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(daysInMonth(2024, 2), 29);
    EXPECT_EQ(daysInMonth(2023, 2), 28);
    // A month outside 1..12 has no days.
    EXPECT_EQ(daysInMonth(2023, 0), 0);
}

}  // namespace
}  // namespace xbase

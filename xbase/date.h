// Calendar dates as Julian day numbers (1 January 2000 is 2451545, 0 is the empty date) and
// their texts: "dd/mm/yyyy" with the century shown and two-digit years read with epoch 1980,
// "yyyymmdd" for keys and sorting, and the day of the week.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xbase {

inline constexpr std::int32_t kEmptyDate = 0;
// A two-digit year yy means 19yy from this year on, 20yy below it.
inline constexpr int kEpochYear = 1980;

struct CivilDate {
    int year = 0;   // 0 for the empty date
    int month = 0;  // 1..12, 0 for the empty date
    int day = 0;    // 1..31, 0 for the empty date
};

bool isLeapYear(int year);
// Days in a month of a year (0 when the month is outside 1..12).
int daysInMonth(int year, int month);

// The day number of a calendar date, or the empty date when it does not exist
// (31 February, month 13, year outside 1..9999).
std::int32_t dayNumber(int year, int month, int day);
// The calendar date of a day number; the empty date gives all zeros.
CivilDate civilDate(std::int32_t day);

// Day of the week: 1 = Sunday ... 7 = Saturday, 0 for the empty date.
int dayOfWeek(std::int32_t day);

// "dd/mm/yyyy"; the empty date gives "  /  /    ".
std::string DTOC(std::int32_t day);
// Reads "dd/mm/yyyy" (also with a two-digit year, epoch 1980). Blank or impossible dates give
// the empty date.
std::int32_t CTOD(std::string_view text);
// "yyyymmdd"; the empty date gives eight blanks.
std::string DTOS(std::int32_t day);
// Reads "yyyymmdd"; anything else gives the empty date.
std::int32_t STOD(std::string_view text);
// Today's date from the system clock (local time).
std::int32_t today();

}  // namespace xbase

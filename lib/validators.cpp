// Identifier checks and calendar arithmetic.
#include "lib/validators.h"

#include <cmath>

#include "xbase/date.h"
#include "xbase/ascii_case.h"

namespace lib {

using xbase::Value;

namespace {

constexpr std::size_t kIbanLength = 27;
constexpr std::size_t kFiscalCodeLength = 16;
constexpr std::size_t kVatLength = 11;
constexpr int kIbanModulus = 97;
constexpr std::size_t kIbanRun = 8;  // digits added to the remainder at each step
// Values added for characters in odd positions (first, third, ...), indexed by letter counted from
// A or by digit value; even positions add the index itself.
constexpr int kFiscalOdd[26] = {1, 0, 5, 7, 9, 13, 15, 17, 19, 21, 2, 4, 18, 20, 11, 3, 6, 8, 12, 14, 16, 10, 22, 25, 24, 23};

// Index 0 is empty so that both arrays can be indexed directly by weekday (1 for Sunday) and by
// month number (1 for January).
const char* const kDayNames[] = {"", "Domenica", "Lunedì", "Martedì", "Mercoledì", "Giovedì", "Venerdì", "Sabato"};
const char* const kMonthNames[] = {"",       "Gennaio", "Febbraio", "Marzo",     "Aprile",  "Maggio",  "Giugno",
                                   "Luglio", "Agosto",  "Settembre", "Ottobre", "Novembre", "Dicembre"};

struct MonthDay {
    int month, day;
};
// Holidays that fall on the same date every year; Easter Monday is computed separately.
constexpr MonthDay kFixedHolidays[] = {{1, 1},  {1, 6},  {4, 25},  {5, 1},   {6, 2},
                                       {8, 15}, {11, 1}, {12, 8}, {12, 25}, {12, 26}};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view trimRight(std::string_view s)
{
    const std::size_t end = s.find_last_not_of(' ');
    return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

std::string_view trim(std::string_view s)
{
    s = trimRight(s);
    return s.substr(std::min(s.find_first_not_of(' '), s.size()));
}

// The numeric value of the leading digits of a text (0 when there are none).
long leadingNumber(std::string_view s)
{
    long v = 0;
    // The cap stops the accumulation once it reaches a million, so a long run of digits cannot
    // overflow.
    for (std::size_t i = 0; i < s.size() && isDigit(s[i]) && v < 1000000; ++i) v = v * 10 + (s[i] - '0');
    return v;
}

// A year given as a date's year or as a number.
int yearOf(const Value& v)
{
    if (v.isDate()) return xbase::civilDate(v.asDate()).year;
    const double y = v.asNumber();
    // Non-finite or huge numbers give year 0 instead of an out-of-range cast.
    return std::isfinite(y) && std::fabs(y) < 1e6 ? static_cast<int>(y) : 0;
}

}  // namespace

bool ISIBAN(std::string_view iban)
{
    const std::string_view s = trim(iban);
    if (s.size() != kIbanLength) return false;
    // The first four characters move to the end and each letter becomes two digits (A = 10), as
    // the IBAN check requires.
    const std::string moved = std::string(s.substr(4)) + std::string(s.substr(0, 4));
    std::string digits;
    for (char c : moved) {
        if (isDigit(c)) digits += c;
        else if (xbase::isAsciiLetter(c)) digits += std::to_string(c - 'A' + 10);  // lower case gives a wrong check
        else return false;
    }
    long remainder = 0;
    // The remainder is carried by prefixing it to the next eight digits, so the long digit string
    // is never held as one number; a zero remainder is left out because it would only be a leading
    // zero.
    for (std::size_t i = 0; i < digits.size(); i += kIbanRun) {
        const std::string text = (remainder ? std::to_string(remainder) : std::string()) + digits.substr(i, kIbanRun);
        remainder = std::stol(text) % kIbanModulus;
    }
    return remainder == 1;
}

bool ISIVA(std::string_view vat)
{
    // Only trailing blanks are removed, so a leading blank fails the digit test.
    const std::string_view s = trimRight(vat);
    if (s.size() != kVatLength || s == "00000000000") return false;
    int sum = 0;
    for (std::size_t i = 0; i < kVatLength; ++i)
        if (!isDigit(s[i])) return false;
    // Worked example: for 0123456789 the sum is 0+2+2+6+4+1+6+5+8+9 = 43, so the check digit is
    // (10 - 3) % 10 = 7.
    for (std::size_t i = 0; i < kVatLength - 1; ++i) {
        const int v = s[i] - '0';
        sum += i % 2 == 0 ? v : (2 * v) / 10 + (2 * v) % 10;  // positions counted from 1: odd, even
    }
    return (10 - sum % 10) % 10 == s[kVatLength - 1] - '0';
}

bool ISCOD(std::string_view code)
{
    std::string s(trimRight(code));
    s = xbase::upperAscii(s);
    // Any length other than 16 goes to the VAT check, which accepts only 11 digits.
    if (s.size() != kFiscalCodeLength) return ISIVA(s);
    if (!xbase::isAsciiLetter(s[11])) return false;
    int sum = 0;
    for (std::size_t i = 0; i < kFiscalCodeLength - 1; ++i) {
        const char c = s[i];
        if (!xbase::isAsciiLetter(c) && !isDigit(c)) return false;
        const int index = xbase::isAsciiLetter(c) ? c - 'A' : c - '0';
        sum += i % 2 == 0 ? kFiscalOdd[index] : index;  // position i + 1 is odd when i is even
    }
    // The check character is the letter whose distance from A equals the sum modulo 26.
    return sum % 26 == s[kFiscalCodeLength - 1] - 'A';
}

bool ISEMAIL(std::string_view address)
{
    const std::string_view s = trimRight(address);
    if (s.find(' ') != std::string_view::npos || s.empty() || s.back() == '.') return false;
    const std::size_t at = s.find('@');
    if (s.find('.') == std::string_view::npos || at == std::string_view::npos || s.find('@', at + 1) != std::string_view::npos)
        return false;
    // A dot searched from the @ onward must exist, so the domain needs one; the earlier tests
    // already reject blanks, a trailing dot and a second @.
    if (s.find('.', at) == std::string_view::npos) return false;
    for (char c : s) {
        if (c == '.' || c == '@' || c == '_' || c == '-' || c == '\'') continue;
        if (!xbase::isAsciiLetter(c) && !isDigit(c)) return false;
    }
    return true;
}

bool ISTIME(std::string_view time)
{
    if (time.find(' ') != std::string_view::npos) return false;
    auto part = [&](std::size_t from) { return from < time.size() ? leadingNumber(time.substr(from, 2)) : 0; };
    // Hours are the leading digits of the whole text, and minutes and seconds are the digits
    // starting at positions 3 and 6, with absent parts counting as 0; "7:05:00" gives 7, then 5
    // (from "5:"), then 0.
    return leadingNumber(time) <= 23 && part(3) <= 59 && part(6) <= 59;
}

bool ISNUMBER(std::string_view text)
{
    if (text.empty()) return false;
    for (char c : text)
        if (!isDigit(c)) return false;
    return true;
}

bool ISLEAP(const Value& dateOrYear) { return xbase::isLeapYear(yearOf(dateOrYear)); }

int MDAYS(std::int32_t date)
{
    const xbase::CivilDate c = xbase::civilDate(date);
    return xbase::daysInMonth(c.year, c.month);
}

std::int32_t EASTER(const Value& dateOrYear)
{
    const int y = yearOf(dateOrYear);
    if (y < 1000 || y > 9999) return xbase::kEmptyDate;
    // Gregorian computus.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4;
    const int f = (b + 8) / 25, g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    const int n = h + l - 7 * m + 114;
    return xbase::dayNumber(y, n / 31, n % 31 + 1);
}

bool ISFEST(std::int32_t date, bool countSaturdays)
{
    if (date == xbase::kEmptyDate) return false;
    const xbase::CivilDate c = xbase::civilDate(date);
    for (const MonthDay& h : kFixedHolidays)
        if (c.month == h.month && c.day == h.day) return true;
    // Fixed dates are checked before the weekday, so a holiday on a Saturday counts even when
    // Saturdays do not.
    const std::int32_t easter = EASTER(Value::number(c.year));
    if (easter != xbase::kEmptyDate && date == easter + 1) return true;
    const int dow = xbase::dayOfWeek(date);
    return dow == 1 || (countSaturdays && dow == 7);
}

std::int32_t ADDMONTH(std::int32_t date, long months)
{
    const xbase::CivilDate c = xbase::civilDate(date);
    if (date == xbase::kEmptyDate) return xbase::kEmptyDate;
    // Months counted from year 0, moved, and split again: the same as stepping by twelves.
    const long total = c.year * 12L + (c.month - 1) + months;
    // Worked example: 15 January 2025 minus one month gives a total of 24299, which is year 2024
    // and month index 11, so 15 December 2024.
    long year = total / 12, month = total % 12;
    if (month < 0) {
        month += 12;
        --year;
    }
    if (year < 1 || year > 9999) return xbase::kEmptyDate;
    // The day is kept unchanged, so a day the target month lacks is left to dayNumber; the tests
    // expect the empty date for 31 January plus one month.
    return xbase::dayNumber(static_cast<int>(year), static_cast<int>(month) + 1, c.day);
}

std::string CDAY(std::int32_t date) { return kDayNames[xbase::dayOfWeek(date)]; }

std::string CMNT(const Value& dateOrMonth)
{
    const int month = dateOrMonth.isDate() ? xbase::civilDate(dateOrMonth.asDate()).month
                                           : (std::fabs(dateOrMonth.asNumber()) <= 12 ? static_cast<int>(dateOrMonth.asNumber()) : -1);
    return month >= 0 && month <= 12 ? kMonthNames[month] : std::string();
}

}  // namespace lib

// Day numbers and date texts.
#include "xbase/date.h"

#include <ctime>

namespace xbase {

namespace {

// Reads an unsigned decimal of exactly n digits at s[pos], or -1.
int fixedDigits(std::string_view s, std::size_t pos, std::size_t n)
{
    if (pos + n > s.size()) return -1;
    int v = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return -1;
        v = v * 10 + (s[i] - '0');
    }
    return v;
}

// Writes v as n decimal digits with leading zeros at out[pos].
void putDigits(std::string& out, std::size_t pos, int v, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        out[pos + i] = static_cast<char>('0' + v % 10);
        v /= 10;
    }
}

}  // namespace

bool isLeapYear(int year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

std::int32_t dayNumber(int year, int month, int day)
{
    if (year < 1 || year > 9999 || day < 1 || day > daysInMonth(year, month)) return kEmptyDate;
    // Gregorian calendar to Julian day number (Fliegel and Van Flandern), with March as the
    // first month of the computing year so that the leap day falls at its end.
    const int a = (14 - month) / 12;
    const int y = year + 4800 - a;
    const int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

CivilDate civilDate(std::int32_t day)
{
    if (day <= 0) return {};
    const std::int64_t a = std::int64_t{day} + 32044;
    const std::int64_t b = (4 * a + 3) / 146097;
    const std::int64_t c = a - 146097 * b / 4;
    const std::int64_t d = (4 * c + 3) / 1461;
    const std::int64_t e = c - 1461 * d / 4;
    const std::int64_t m = (5 * e + 2) / 153;
    CivilDate out;
    out.day = static_cast<int>(e - (153 * m + 2) / 5 + 1);
    out.month = static_cast<int>(m + 3 - 12 * (m / 10));
    out.year = static_cast<int>(100 * b + d - 4800 + m / 10);
    return out;
}

int dayOfWeek(std::int32_t day)
{
    if (day <= 0) return 0;
    // Julian day 0 was a Monday; shift so that Sunday is 1.
    return static_cast<int>((day + 1) % 7) + 1;
}

std::string DTOC(std::int32_t day)
{
    if (day <= 0) return "  /  /    ";
    const CivilDate c = civilDate(day);
    std::string out = "00/00/0000";
    putDigits(out, 0, c.day, 2);
    putDigits(out, 3, c.month, 2);
    putDigits(out, 6, c.year, 4);
    return out;
}

std::int32_t CTOD(std::string_view text)
{
    // Three groups of digits in the order day, month, year, separated by anything else.
    int parts[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int n = 0;
    bool inGroup = false;
    for (char ch : text) {
        if (ch >= '0' && ch <= '9') {
            if (!inGroup) {
                if (n == 3) return kEmptyDate;
                ++n;
                inGroup = true;
            }
            if (++digits[n - 1] > 4) return kEmptyDate;
            parts[n - 1] = parts[n - 1] * 10 + (ch - '0');
        } else {
            inGroup = false;
        }
    }
    if (n != 3) return kEmptyDate;
    int year = parts[2];
    if (digits[2] <= 2) {
        const int century = kEpochYear - kEpochYear % 100;
        year += year >= kEpochYear % 100 ? century : century + 100;
    }
    return dayNumber(year, parts[1], parts[0]);
}

std::string DTOS(std::int32_t day)
{
    if (day <= 0) return std::string(8, ' ');
    const CivilDate c = civilDate(day);
    std::string out(8, '0');
    putDigits(out, 0, c.year * 10000 + c.month * 100 + c.day, 8);
    return out;
}

std::int32_t STOD(std::string_view text)
{
    if (text.size() != 8) return kEmptyDate;
    const int y = fixedDigits(text, 0, 4);
    const int m = fixedDigits(text, 4, 2);
    const int d = fixedDigits(text, 6, 2);
    if (y < 0 || m < 0 || d < 0) return kEmptyDate;
    return dayNumber(y, m, d);
}

std::int32_t today()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return dayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace xbase

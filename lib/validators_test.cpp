// Tests of identifier checks and calendar arithmetic.
#include "lib/validators.h"

#include <gtest/gtest.h>

#include <random>

#include "xbase/date.h"

namespace lib {
namespace {

using xbase::dayNumber;
using xbase::Value;

// Known-valid inputs that the tests change one character at a time.
constexpr const char* kIban = "IT60X0542811101000000123456";
constexpr const char* kFiscalCode = "RSSMRA85T10A562S";

TEST(Validators, Iban)
{
    struct Case {
        std::string iban;
        bool valid;
    };
    const std::string iban = kIban;
    // Blanks at both ends are trimmed, while a missing or extra character, lower-case letters and
    // a dash in place of a letter are rejected.
    const std::vector<Case> cases = {
        {iban, true},
        {"  " + iban + "  ", true},
        {iban.substr(0, 26), false},
        {iban + "0", false},
        {"it60x0542811101000000123456", false},  // letters are expected in upper case
        {"IT60-0542811101000000123456", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ISIBAN(c.iban), c.valid) << c.iban;
    // The check catches every change of one digit.
    for (std::size_t i = 0; i < iban.size(); ++i) {
        if (iban[i] < '0' || iban[i] > '9') continue;
        std::string changed = iban;
        // Letters are skipped and 9 wraps to 0, so every changed character really differs from the
        // original.
        changed[i] = iban[i] == '9' ? '0' : static_cast<char>(iban[i] + 1);
        EXPECT_FALSE(ISIBAN(changed)) << changed;
    }
}

// The VAT number's check digit is the Luhn digit; computed here the usual way, from the right.
int luhnDigit(const std::string& first10)
{
    int sum = 0;
    // k counts from the rightmost of the ten digits; doubling at even k and subtracting 9 above 9
    // sums the digits of the double, as ISIVA does counting from the left. For 0123456789 the sum
    // is 43 and the check digit is 7.
    for (int i = 9, k = 0; i >= 0; --i, ++k) {
        int v = first10[static_cast<std::size_t>(i)] - '0';
        if (k % 2 == 0) v = v * 2 > 9 ? v * 2 - 9 : v * 2;
        sum += v;
    }
    return (10 - sum % 10) % 10;
}

TEST(Validators, VatNumberAgreesWithTheLuhnCheck)
{
    // A fixed seed keeps the 300 random prefixes the same on every run; for each prefix only the
    // Luhn digit is accepted, except for the all-zero number.
    std::mt19937 rng(11);
    for (int n = 0; n < 300; ++n) {
        std::string first10;
        for (int i = 0; i < 10; ++i) first10 += static_cast<char>('0' + rng() % 10);
        const int check = luhnDigit(first10);
        for (int d = 0; d <= 9; ++d) {
            const std::string vat = first10 + static_cast<char>('0' + d);
            EXPECT_EQ(ISIVA(vat), d == check && vat != "00000000000") << vat;
            EXPECT_EQ(ISCOD(vat), ISIVA(vat)) << vat;  // an 11-character code is a VAT number
        }
    }
    // The valid number built here is 01234567897.
    const std::string valid = "0123456789" + std::string(1, static_cast<char>('0' + luhnDigit("0123456789")));
    struct Case {
        std::string vat;
        bool valid;
    };
    // Trailing blanks pass; dropping the first digit, adding a digit or putting a letter in the
    // tenth place fails.
    for (const Case& c : std::vector<Case>{{valid, true},
                                           {valid + "   ", true},
                                           {"00000000000", false},
                                           {valid.substr(1), false},
                                           {valid + "0", false},
                                           {"012345678A" + valid.substr(10), false}})
        EXPECT_EQ(ISIVA(c.vat), c.valid) << c.vat;
}

TEST(Validators, FiscalCode)
{
    const std::string code = kFiscalCode;
    // Lower case passes because ISCOD upper-cases before checking; each of the other 25 final
    // letters, a digit in the twelfth place and a symbol must all fail.
    EXPECT_TRUE(ISCOD(code));
    EXPECT_TRUE(ISCOD("rssmra85t10a562s"));
    EXPECT_TRUE(ISCOD(code + "  "));
    for (char last = 'A'; last <= 'Z'; ++last) {
        if (last == code[15]) continue;
        EXPECT_FALSE(ISCOD(code.substr(0, 15) + last)) << last;
    }
    std::string digit12 = code;
    digit12[11] = '5';
    EXPECT_FALSE(ISCOD(digit12));
    std::string symbol = code;
    symbol[3] = '-';
    EXPECT_FALSE(ISCOD(symbol));
}

TEST(Validators, EmailTimeAndDigits)
{
    struct Case {
        const char* text;
        bool valid;
    };
    // Apostrophe, dash and underscore are allowed; a trailing dot, a second @, a domain without a
    // dot, a comma, a blank, a missing @ and a non-ASCII letter are not.
    for (const Case& c : std::vector<Case>{{"mario.rossi@example.it", true},
                                           {"mario@example.it   ", true},
                                           {"o'brien-x_y@example.co.uk", true},
                                           {"mario@example.it.", false},
                                           {"a@b@example.it", false},
                                           {"mario.rossi@example", false},
                                           {"mario,rossi@example.it", false},
                                           {"mario rossi@example.it", false},
                                           {"mario.example.it", false},
                                           {"mà@example.it", false},
                                           {"", false}})
        EXPECT_EQ(ISEMAIL(c.text), c.valid) << c.text;
    // "24:00:00" fails on the hour; "7:05:00" passes because each part is read by its leading
    // digits; an inner blank rejects "12: 0:00".
    for (const Case& c : std::vector<Case>{{"24:00:00", false},
                                           {"23:59:59", true},
                                           {"7:05:00", true},
                                           {"00:00:00", true},
                                           {"12:60:00", false},
                                           {"12:00:60", false},
                                           {"12: 0:00", false}})
        EXPECT_EQ(ISTIME(c.text), c.valid) << c.text;
    // A leading blank fails, and so does empty text.
    for (const Case& c : std::vector<Case>{{"", false}, {"123", true}, {"007", true}, {"12a", false}, {" 12", false}})
        EXPECT_EQ(ISNUMBER(c.text), c.valid) << c.text;
}

TEST(Validators, LeapYearsAndMonthLengths)
{
    struct Case {
        int year;
        bool leap;
    };
    // 1900 and 2000 cover the century rule; each year is checked both as a number and as a date
    // inside it.
    for (const Case& c : std::vector<Case>{{1900, false}, {2000, true}, {2024, true}, {2023, false}}) {
        EXPECT_EQ(ISLEAP(Value::number(c.year)), c.leap) << c.year;
        EXPECT_EQ(ISLEAP(Value::date(dayNumber(c.year, 6, 1))), c.leap) << c.year;
    }
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    for (int m = 1; m <= 12; ++m) {
        // Days 15 and 1 show that only the month and year matter.
        EXPECT_EQ(MDAYS(dayNumber(2023, m, 15)), lengths[m - 1]) << m;
        EXPECT_EQ(MDAYS(dayNumber(2024, m, 1)), m == 2 ? 29 : lengths[m - 1]) << m;
    }
    EXPECT_EQ(MDAYS(xbase::kEmptyDate), 0);
}

TEST(Validators, Easter)
{
    struct Case {
        int year, month, day;
    };
    // 2008 and 2038 give the earliest and latest dates in this list, 23 March and 25 April.
    for (const Case& c : std::vector<Case>{{2024, 3, 31}, {2025, 4, 20}, {2000, 4, 23}, {2019, 4, 21}, {2038, 4, 25},
                                           {2008, 3, 23}})
        EXPECT_EQ(EASTER(Value::number(c.year)), dayNumber(c.year, c.month, c.day)) << c.year;
    // A December date yields the Easter of its own year.
    EXPECT_EQ(EASTER(Value::date(dayNumber(2024, 12, 1))), dayNumber(2024, 3, 31));
    // Always a Sunday between 22 March and 25 April.
    for (int y = 1583; y <= 4099; ++y) {
        // ASSERT stops at the first failing year, so one wrong formula does not flood the output
        // with thousands of failures.
        const std::int32_t e = EASTER(Value::number(y));
        ASSERT_EQ(xbase::dayOfWeek(e), 1) << y;
        ASSERT_GE(e, dayNumber(y, 3, 22)) << y;
        ASSERT_LE(e, dayNumber(y, 4, 25)) << y;
    }
    // 999 is below the supported range.
    EXPECT_EQ(EASTER(Value::number(999)), xbase::kEmptyDate);
    EXPECT_EQ(EASTER(Value::date(xbase::kEmptyDate)), xbase::kEmptyDate);
}

TEST(Validators, Holidays)
{
    struct Case {
        int y, m, d;
        bool withSaturdays, withoutSaturdays;
    };
    // Each date is checked with and without Saturdays; 25 April 2026 is a Saturday and is still a
    // holiday without them, and 22 April 2025 is the Tuesday after Easter Monday.
    const std::vector<Case> cases = {
        {2024, 4, 1, true, true},     // Easter Monday
        {2024, 3, 31, true, true},    // Easter Sunday, a Sunday
        {2024, 3, 9, true, false},    // a Saturday
        {2024, 3, 10, true, true},    // a Sunday
        {2024, 3, 12, false, false},  // a Tuesday
        {2026, 4, 25, true, true},    // Liberation Day on a Saturday
        {2025, 1, 1, true, true},  {2025, 1, 6, true, true},   {2025, 4, 25, true, true},
        {2025, 5, 1, true, true},  {2025, 6, 2, true, true},   {2025, 8, 15, true, true},
        {2025, 11, 1, true, true}, {2025, 12, 8, true, true},  {2025, 12, 25, true, true},
        {2025, 12, 26, true, true}, {2025, 4, 22, false, false},
    };
    for (const Case& c : cases) {
        const std::int32_t day = dayNumber(c.y, c.m, c.d);
        EXPECT_EQ(ISFEST(day), c.withSaturdays) << xbase::DTOC(day);
        EXPECT_EQ(ISFEST(day, false), c.withoutSaturdays) << xbase::DTOC(day);
    }
    EXPECT_FALSE(ISFEST(xbase::kEmptyDate));
}

TEST(Validators, AddingMonths)
{
    struct Case {
        int y, m, d;
        long months;
        int ry, rm, rd;  // all 0: the empty date
    };
    // Worked example: 15 November 2024 plus 3 gives a month total of 2024*12+10+3 = 24301, which
    // is 2025 and index 1, so 15 February. 29 February plus 12 months has no such day, while plus
    // 48 lands on the leap year 2028.
    for (const Case& c : std::vector<Case>{{2024, 11, 15, 3, 2025, 2, 15},
                                           {2025, 1, 31, 1, 0, 0, 0},
                                           {2025, 1, 15, -1, 2024, 12, 15},
                                           {2024, 2, 29, 12, 0, 0, 0},
                                           {2024, 2, 29, 48, 2028, 2, 29},
                                           {2024, 5, 31, -13, 0, 0, 0},  // no 31 April
                                           {2024, 5, 30, -13, 2023, 4, 30},
                                           {2024, 12, 1, 0, 2024, 12, 1},
                                           {2024, 1, 10, -24, 2022, 1, 10}}) {
        const std::int32_t expected = c.ry ? dayNumber(c.ry, c.rm, c.rd) : xbase::kEmptyDate;
        EXPECT_EQ(ADDMONTH(dayNumber(c.y, c.m, c.d), c.months), expected) << c.d << "/" << c.m << "/" << c.y << " + " << c.months;
    }
    EXPECT_EQ(ADDMONTH(xbase::kEmptyDate, 1), xbase::kEmptyDate);
}

TEST(Validators, ItalianNames)
{
    // 31 March 2024 is a Sunday, so 1 and 6 April are a Monday and a Saturday.
    EXPECT_EQ(CDAY(dayNumber(2024, 3, 31)), "Domenica");
    EXPECT_EQ(CDAY(dayNumber(2024, 4, 1)), "Lunedì");
    EXPECT_EQ(CDAY(dayNumber(2024, 4, 6)), "Sabato");
    EXPECT_EQ(CDAY(xbase::kEmptyDate), "");
    EXPECT_EQ(CMNT(Value::date(dayNumber(2024, 3, 31))), "Marzo");
    EXPECT_EQ(CMNT(Value::number(12)), "Dicembre");
    EXPECT_EQ(CMNT(Value::number(1)), "Gennaio");
    EXPECT_EQ(CMNT(Value::date(xbase::kEmptyDate)), "");
    // Months 0 and 13 fall outside the name table and give empty text.
    EXPECT_EQ(CMNT(Value::number(0)), "");
    EXPECT_EQ(CMNT(Value::number(13)), "");
}

}  // namespace
}  // namespace lib

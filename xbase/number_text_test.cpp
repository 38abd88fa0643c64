// Tests of number texts: rounding half up, widths, overflow, the default text and VAL.
#include "xbase/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace xbase {
namespace {

TEST(NumberText, StrRoundsHalfUpAndFillsTheWidth)
{
    struct Case {
        double value;
        int width, decimals;
        const char* expected;
    };
    // Each case is value, width, decimals and expected text. Negative halves round away from zero
    // because the sign is applied after the magnitude is rounded.
    const std::vector<Case> cases = {
        {1234567, 10, 0, "   1234567"},
        {1.005, 5, 2, " 1.01"},  // 1.005 is stored a hair below: rounding looks at 15 digits
        {2.5, 3, 0, "  3"},
        {-2.5, 3, 0, " -3"},
        {0.125, 5, 2, " 0.13"},
        {-0.001, 5, 2, " 0.00"},  // rounds to zero: no sign
        {0.1 + 0.2, 10, 2, "      0.30"},
        {12.5, 8, 2, "   12.50"},
        {-12.5, 6, 2, "-12.50"},
        {99999.995, 8, 2, "********"},  // rounds up to 100000.00, one character too many
        {99999.994, 8, 2, "99999.99"},
        {12345678, 5, 0, "*****"},
        {1e15, 20, 0, "    1000000000000000"},
        {0, 1, 0, "0"},
        {std::numeric_limits<double>::infinity(), 4, 0, "****"},
        {std::nan(""), 3, 0, "***"},
    };
    // The failure message names the value, width and decimals of the failing case.
    for (const Case& c : cases)
        EXPECT_EQ(STR(c.value, c.width, c.decimals), c.expected) << c.value << " " << c.width << "," << c.decimals;
    // The value 2.345 is also stored below itself; the 15-digit pre-rounding still gives 2.35.
    EXPECT_DOUBLE_EQ(roundHalfUp(2.345, 2), 2.35);
    EXPECT_DOUBLE_EQ(roundHalfUp(-2.345, 2), -2.35);
}

TEST(NumberText, DefaultTextUsesTheDigitsTheNumberCarries)
{
    struct Case {
        Number n;
        int integerWidth;
        const char* text;
    };
    // Each Number is {value, width, decimals}, and width 0 marks a computed value. For {12.5, 8,
    // 2} the integer digits are 8-2-1 = 5, and the text is STR(12.5, 8, 2).
    const std::vector<Case> cases = {
        {{12, 0, 0}, 10, "        12"},                  // computed
        {{1.5, 0, 1}, 10, "         1.5"},              // computed with one decimal
        {{12.5, 8, 2}, 5, "   12.50"},                  // field N 8,2
        {{7, 3, 0}, 3, "  7"},                          // field N 3,0
        {{1e10, 0, 0}, 20, "         10000000000"},    // wide computed value
        {{-1e10, 0, 0}, 20, "        -10000000000"},
    };
    // Both the integer width and the full default text are checked for every case.
    for (const Case& c : cases) {
        EXPECT_EQ(defaultIntegerWidth(c.n), c.integerWidth) << c.n.value;
        EXPECT_EQ(defaultNumberText(c.n), c.text) << c.n.value;
    }
}

TEST(NumberText, ValReadsTheLeadingNumber)
{
    struct Case {
        const char* text;
        double value;
        int decimals;
    };
    // Reading stops at "," and at "e", so "1,5" and "1e5" both give 1. ".25" carries 2 decimals,
    // and a lone "-" or blanks give 0.
    const std::vector<Case> cases = {
        {"12", 12, 0},     {"  12.50abc", 12.5, 2}, {"-3", -3, 0}, {"+4.5", 4.5, 1}, {"x12", 0, 0},
        {"", 0, 0},        {"   ", 0, 0},          {"1,5", 1, 0}, {"1e5", 1, 0},    {".25", 0.25, 2},
        {"-", 0, 0},       {"007", 7, 0},
    };
    // Only value and decimals are checked; VAL leaves the width at 0.
    for (const Case& c : cases) {
        const Number n = VAL(c.text);
        EXPECT_DOUBLE_EQ(n.value, c.value) << c.text;
        EXPECT_EQ(n.decimals, c.decimals) << c.text;
    }
}

}  // namespace
}  // namespace xbase

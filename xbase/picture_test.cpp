// Tests of picture formatting.
#include "xbase/picture.h"

#include <gtest/gtest.h>

#include "xbase/date.h"

namespace xbase {
namespace {

TEST(Picture, SplitsFunctionsFromMask)
{
    struct Case {
        const char* picture;
        const char* functions;
        const char* mask;
    };
    // Function letters are upper-cased, the blanks before the mask are trimmed, and a picture
    // without '@' is all mask.
    for (const Case& c : std::vector<Case>{{"@EZ 99.99", "EZ", "99.99"},
                                           {"@!", "!", ""},
                                           {"@! AA", "!", "AA"},
                                           {"99/99/9999", "", "99/99/9999"},
                                           {"@ez   9", "EZ", "9"},
                                           {"", "", ""}}) {
        const PictureParts p = splitPicture(c.picture);
        EXPECT_EQ(p.functions, c.functions) << c.picture;
        EXPECT_EQ(p.mask, c.mask) << c.picture;
    }
}

TEST(Picture, NumbersInMasks)
{
    struct Case {
        double value;
        const char* picture;
        const char* expected;
        // Defaults to 0; only the maskless "@E" case sets it, so its default text keeps one
        // decimal.
        int decimals = 0;  // what the value carries, for the default text without a mask
    };
    // For 1234567 in "@E 9,999,999,999", only the commas with digits to their left stay, and then
    // "E" turns them into dots. Zero under "Z" becomes blanks the width of the mask, while without
    // "Z" it shows one "0" before the point.
    const std::vector<Case> cases = {
        {1234.5, "@EZ 999,999.99", "  1.234,50"},
        {0, "@EZ 999,999.99", "          "},
        {0, "@E 999,999.99", "      0,00"},
        {1234567, "@E 9,999,999,999", "    1.234.567"},
        {0, "@E 9,999,999,999", "            0"},
        {12.3, "@EZ 99.99", "12,30"},
        {123.45, "@EZ 99.99", "*****"},
        {99.995, "@E 99.99", "*****"},  // rounds to 100,00
        {0.5, "99.99", " 0.50"},
        {-5, "@E 999", " -5"},
        {-999, "999", "***"},
        {-1234, "99,999", "-1,234"},
        {5, "@Z 999", "  5"},
        {1234, "999,999", "  1,234"},
        {123, "999,999", "    123"},
        {7, "$ 999", "$   7"},
        {42, "", "        42"},
        {0, "@Z", "          "},
        {12.5, "@E", "        12,5", 1},
    };
    for (const Case& c : cases) {
        // Width 0 makes a maskless picture use the computed default: 42 takes 10 characters, and
        // 12.5 with 1 decimal takes 12.
        const Value v = Value::number(c.value, 0, c.decimals);
        EXPECT_EQ(TRANSFORM(v, c.picture), c.expected) << c.value << " " << c.picture;
    }
}

TEST(Picture, TextsDatesAndLogicals)
{
    struct Case {
        Value value;
        const char* picture;
        const char* expected;
    };
    // Upper-casing changes only ASCII letters, so the accented byte of "città" stays as it is. The
    // empty date shows only the slashes.
    const std::vector<Case> cases = {
        {Value::text("ab"), "@!", "AB"},
        {Value::text("mi"), "@! AA", "MI"},
        {Value::text("città"), "@!", "CITTà"},
        {Value::text("12345"), "99999", "12345"},
        {Value::text("1234"), "99-99", "12-4 "},
        {Value::text("abcdef"), "XXX", "abc"},
        {Value::text("free text "), "", "free text "},
        {Value::date(dayNumber(2024, 3, 5)), "99/99/9999", "05/03/2024"},
        {Value::date(kEmptyDate), "99/99/9999", "  /  /    "},
        {Value::logical(true), "", "T"},
        {Value::logical(false), "", "F"},
        {Value(), "", ""},
    };
    // The failure message names the picture.
    for (const Case& c : cases) EXPECT_EQ(TRANSFORM(c.value, c.picture), c.expected) << c.picture;
    // '#' is a literal here, although number masks treat it as a digit slot.
    for (char lit : std::string("/-( .,!#"))
        EXPECT_TRUE(isMaskLiteral(lit)) << lit;
    // These are the only characters that take a text character.
    for (char slot : std::string("ALX9")) EXPECT_FALSE(isMaskLiteral(slot)) << slot;
}

}  // namespace
}  // namespace xbase

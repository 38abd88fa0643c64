// Case of names and keys: only a-z and A-Z change, every other byte stays as it is.
#include "xbase/ascii_case.h"

#include <gtest/gtest.h>

namespace xbase {
namespace {

TEST(AsciiCase, OnlyTheAsciiLettersChangeCase)
{
    // The third case holds the neighbours of the letters ('@', '[', '`', '{'), which must not
    // change. The last case gives its length, 3, since a C string would stop at the zero byte.
    struct Case {
        std::string text, upper, lower;
    } cases[] = {
        {"clienti2", "CLIENTI2", "clienti2"},
        {"Citt\xE0 e QUALIT\xC0", "CITT\xE0 E QUALIT\xC0", "citt\xE0 e qualit\xC0"},
        {"_a-z[@`{]", "_A-Z[@`{]", "_a-z[@`{]"},
        {std::string("\0\xFF\x80", 3), std::string("\0\xFF\x80", 3), std::string("\0\xFF\x80", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(upperAscii(c.text), c.upper) << c.text;
        EXPECT_EQ(lowerAscii(c.text), c.lower) << c.text;
    }
}

TEST(AsciiCase, NamesCompareEqualOnlyButForTheCaseOfAsciiLetters)
{
    EXPECT_TRUE(equalIgnoringAsciiCase("Codice", "CODICE"));
    EXPECT_FALSE(equalIgnoringAsciiCase("CODICE", "CODICE2"));
    // These names differ only in a byte above 127, so they are not equal.
    EXPECT_FALSE(equalIgnoringAsciiCase("QUALIT\xE0", "QUALIT\xC0"));
    EXPECT_TRUE(isAsciiLetter('q'));
    EXPECT_FALSE(isAsciiLetter('\xE0'));
    EXPECT_FALSE(isAsciiLetter('_'));
}

}  // namespace
}  // namespace xbase

// Windows-1252 <-> UTF-8 on the characters the program meets: accented letters, the euro sign and
// the typographic quotes of 0x80-0x9F, and bytes UTF-8 cannot read.
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(TextEncoding, ConvertsBothWays)
{
    struct Case {
        std::string cp1252;
        std::string utf8;
    } cases[] = {
        {"Citt\xE0 S\xEC", "Citt\xC3\xA0 S\xC3\xAC"},
        {"\x80 10", "\xE2\x82\xAC 10"},
        {"\x93virgolette\x94", "\xE2\x80\x9Cvirgolette\xE2\x80\x9D"},
        {"\x7F" "VIEW3", "\x7F" "VIEW3"},
        {"\x81\xFF", "\xC2\x81\xC3\xBF"},
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(utf8FromCp1252(c.cp1252), c.utf8);
        EXPECT_EQ(cp1252FromUtf8(c.utf8), c.cp1252);
    }
}

TEST(TextEncoding, UnknownCharactersAndBrokenUtf8BecomeQuestionMarks)
{
    struct Case {
        std::string utf8;
        std::string cp1252;
    } cases[] = {
        {"\xE4\xB8\xAD", "?"},            // a character Windows-1252 has no byte for
        {"\xF0\x9F\x98\x80x", "?x"},      // four-byte sequence
        {"\xC3", "?"},                    // cut short
        {"\xC3(", "?("},                  // bad continuation byte
        {"\xFF\xFE", "??"},
    };
    for (const Case& c : cases) EXPECT_EQ(cp1252FromUtf8(c.utf8), c.cp1252);
}

}  // namespace
}  // namespace platform

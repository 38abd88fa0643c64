// The Windows-1252 crossing: every byte survives a round trip, the typographic characters land on
// their Unicode code points, and what the code page cannot hold becomes '?'.
#include "platform/gui/detail/cp1252.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

TEST(Cp1252, EveryByteSurvivesARoundTrip)
{
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(char(b));
    QString wide = fromCp1252(all);
    ASSERT_EQ(wide.size(), 256);
    EXPECT_EQ(toCp1252(wide), all);
}

TEST(Cp1252, CharactersMapToTheirCodePoints)
{
    struct Case {
        std::string bytes;
        char16_t unicode;
    };
    const Case cases[] = {
        {"\x80", 0x20AC}, {"\x92", 0x2019}, {"\x96", 0x2013}, {"\x9F", 0x0178},
        {"\xE0", 0x00E0}, {"\xEC", 0x00EC}, {"A", 0x0041},    {"\x81", 0x0081},
    };
    for (const auto& c : cases) {
        QString wide = fromCp1252(c.bytes);
        ASSERT_EQ(wide.size(), 1);
        EXPECT_EQ(wide[0].unicode(), c.unicode) << int(static_cast<unsigned char>(c.bytes[0]));
    }
}

TEST(Cp1252, LiteralsWrittenInSourceCrossToUnicode)
{
    EXPECT_EQ(fromCp1252("Città Sì"), QString::fromUtf16(u"Citt\u00e0 S\u00ec"));
}

TEST(Cp1252, UnrepresentableCharactersBecomeQuestionMarks)
{
    EXPECT_EQ(toCp1252(QString::fromUtf16(u"a\u4E2Db\u0416")), "a?b?");
}

}  // namespace
}  // namespace platform

// Breaking text into printed lines, measured with a fixed 10 pixels per character so that every
// limit is a number of characters.
#include "print/text_lines.h"

#include <gtest/gtest.h>

namespace print {
namespace {

const MeasureText kTenPerChar = [](std::string_view s) { return int(withoutParagraphMarks(s).size()) * 10; };
const std::string M(1, kParagraphMark);

TEST(Pleft, AnswersTheLongestBeginningThatFits)
{
    struct Case {
        const char* text;
        int chars;
        const char* expected;
    };
    const Case cases[] = {
        {"breve", 10, "breve"},
        {"breve   ", 5, "breve"},                                   // trailing blanks do not count
        {"una riga piuttosto lunga da spezzare", 12, "una riga piu"},  // cut inside the text
        {"abcdefghijklmnopqrstuvwxyz0123456789", 33, "abcdefghijklmnopqrstuvwxyz0123456"},
        {"prima\r\nseconda", 40, "prima\r\n"},                        // the line break stays in the piece
        {"x", 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(PLEFT(c.text, c.chars * 10, kTenPerChar), c.expected) << c.text;
}

TEST(Amemoline, BreaksAtBlanksLineBreaksAndInsideLongWords)
{
    struct Case {
        const char* text;
        int chars;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"il tecnico ha sostituito la cinghia", 12, {"il tecnico", "ha", "sostituito", "la cinghia" + M}},
        {"uno due tre", 7, {"uno due", "tre" + M}},  // the blank after a full piece is skipped
        {"prima riga\r\nseconda", 20, {"prima riga" + M, "seconda" + M}},
        {"supercalifragilistico", 8, {"supercal", "ifragili", "stico" + M}},
        {"", 10, {}},
        {"abc", 0, {"a", "b", "c" + M}},  // narrower than a character still moves on
    };
    for (const Case& c : cases) EXPECT_EQ(AMEMOLINE(c.text, c.chars * 10, kTenPerChar), c.expected) << c.text;
}

TEST(Amemoline, ConvertsOldAccentsAndKeepsOneMarkOnTextPreparedByMemoadj)
{
    EXPECT_EQ(AMEMOLINE("citt\x85", 100, kTenPerChar), std::vector<std::string>{"città" + M});
    EXPECT_EQ(AMEMOLINE(MEMOADJ("uno\r\ndue"), 100, kTenPerChar), (std::vector<std::string>{"uno" + M, "due" + M}));
}

TEST(Memoadj, MarksEveryLineBreakAndTheEndOnce)
{
    EXPECT_EQ(MEMOADJ("a\r\nb\r\nc"), "a" + M + "\r\nb" + M + "\r\nc" + M);
    EXPECT_EQ(MEMOADJ("fine" + M), "fine" + M);
    EXPECT_EQ(MEMOADJ(""), M);
}

TEST(Spaces, CountsBlanks)
{
    EXPECT_EQ(SPACES("a b  c"), 3);
    EXPECT_EQ(SPACES("abc"), 0);
    EXPECT_EQ(withoutParagraphMarks("a" + M + "b" + M), "ab");
}

}  // namespace
}  // namespace print

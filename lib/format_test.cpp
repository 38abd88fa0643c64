// Tests of the Italian number texts, literals, value texts and string helpers.
#include "lib/format.h"

#include <gtest/gtest.h>

#include "xbase/date.h"
#include "xbase/expr.h"
#include "xbase/fake_record_context.h"

namespace lib {
namespace {

using xbase::Value;

// Length 0, as for a computed number; the functions count its digits as 10, so the default NSTR
// mask is 13 characters wide.
Value computed(double v, int decimals = 0) { return Value::number(v, 0, decimals); }
// Length and decimals as in a table field: 8 with 2 decimals leaves 5 integer digits (8 - 2
// decimals - 1 point).
Value field(double v, int length, int decimals) { return Value::number(v, length, decimals); }
std::string blanks(std::size_t n) { return std::string(n, ' '); }

TEST(Format, GroupedMasks)
{
    struct Case {
        int digits;
        const char* mask;
    };
    // The 20 digits of the last case are clamped to 15.
    for (const Case& c : std::vector<Case>{{10, "9,999,999,999"}, {5, "99,999"}, {3, "999"}, {1, "9"}, {4, "9,999"},
                                           {15, "999,999,999,999,999"}, {20, "999,999,999,999,999"}})
        EXPECT_EQ(groupedMask(c.digits), c.mask) << c.digits;
}

TEST(Format, WholeNumbers)
{
    struct Case {
        std::string got;
        std::string expected;
    };
    // The default width is 10 digits plus 3 separators, so 13: "1.234.567" takes 9 and 4 blanks
    // lead. A number too wide for its mask fills it with asterisks, 6 for "99,999" and 13 for the
    // default. The sign-after forms add one character.
    const std::vector<Case> cases = {
        {NSTR(computed(1234567)), blanks(4) + "1.234.567"},
        {NSTR(computed(0)), blanks(12) + "0"},
        {ZSTR(computed(0)), blanks(13)},
        {ZSTR(computed(12)), blanks(11) + "12"},
        {NSTR(computed(12345), 5), "12.345"},
        {NSTR(computed(123456), 5), "******"},
        {NSTR(computed(-1234)), blanks(7) + "-1.234"},
        {NSTR(field(7, 3, 0)), "  7"},
        {NSTR(field(12.5, 8, 2)), blanks(4) + "13"},           // 5 integer digits, rounded half up
        {NSTR(computed(1e10)), std::string(13, '*')},          // 20 digits count as 10: too wide
        {SSTR(computed(-5)), blanks(12) + "5-"},
        {SSTR(computed(5)), blanks(12) + "5 "},
        {SSTR(computed(0)), blanks(14)},
        {SSTR(computed(0), {}, true), blanks(12) + "0 "},
        {SSTR(computed(-1234), 5), " 1.234-"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, TwoDecimalNumbers)
{
    struct Case {
        std::string got;
        std::string expected;
    };
    // A computed number defaults to 8 integer digits, 13 wide. Values are rounded to two decimals,
    // so 0.004 becomes a blank zero.
    const std::vector<Case> cases = {
        {ENSTR(computed(1234.5, 1)), blanks(5) + "1.234,50"},   // @E 99,999,999.99
        {ENSTR(field(1234.5, 8, 2)), " 1.234,50"},             // @E 99,999.99
        {ENSTR(computed(0)), blanks(9) + "0,00"},
        {EZSTR(computed(0)), blanks(13)},
        {EZSTR(computed(0.004, 3)), blanks(13)},               // rounds to zero
        {ENSTR(computed(1e9)), std::string(13, '*')},
        {ENSTR(field(100000, 8, 2)), std::string(9, '*')},
        {ENSTR(computed(-3.5, 1)), blanks(8) + "-3,50"},
        {ENSTR(computed(1.005, 3)), blanks(9) + "1,01"},
        {ENSTR(computed(12), 5), " 12,00"},  // @E 999.99
        {ESSTR(computed(-1234.5, 1)), blanks(5) + "1.234,50-"},
        {ESSTR(computed(1234.5, 1)), blanks(5) + "1.234,50 "},
        {ESSTR(computed(0)), blanks(14)},
        {ESSTR(computed(0), {}, true), blanks(9) + "0,00 "},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Format, LiteralsEvaluateBackToTheirValue)
{
    struct Case {
        Value value;
        std::string literal;
    };
    const std::vector<Case> cases = {
        {Value::text("ABC"), "\"ABC\""},
        {Value::text("\""), "[\"]"},
        {Value::text("\"\""), "[\"\"]"},
        {Value::text("ab\"cd"), "\"ab\" + [\"] + \"cd\""},
        {Value::text("\"x\""), "[\"] + \"x\" + [\"]"},
        {Value::text("x] + [y"), "\"x] + [y\""},
        {Value::text("l'uno"), "\"l'uno\""},
        {Value::date(xbase::dayNumber(2024, 3, 5)), "CTOD( \"05/03/2024\" )"},
        {computed(12), "12"},
        {field(12.5, 8, 2), "12.50"},
        {computed(-7), "-7"},
    };
    // An empty record context is enough because none of the literals refers to a field.
    xbase::FakeRecordContext none;
    for (const Case& c : cases) {
        const Value lit = MKSTR(c.value);
        ASSERT_TRUE(lit.isText());
        EXPECT_EQ(lit.asText(), c.literal);
        // Each literal is compiled and evaluated, proving it yields the original value again.
        xbase::CompileResult r = xbase::compileExpr(lit.asText());
        ASSERT_TRUE(r) << lit.asText();
        EXPECT_EQ(r.expr->eval(none), c.value) << lit.asText();
    }
    // Empty values become an empty literal; other kinds come back unchanged.
    for (const Value& empty : {Value::text(""), Value::text("   "), computed(0), Value::date(0), Value()})
        EXPECT_EQ(MKSTR(empty), Value::text("\"\""));
    EXPECT_EQ(MKSTR(Value::logical(true)), Value::logical(true));
}

TEST(Format, ValuesAsText)
{
    xbase::FakeRecordContext none;
    // 300 elements of six characters, far past the 1000-character cap.
    xbase::Array many(300, Value::text("abcdef"));
    const std::string manyText = CVALTOCHAR(Value::array(many));
    EXPECT_EQ(manyText.size(), 1000u + 6u);
    EXPECT_EQ(manyText.substr(1000), " ... }");
    EXPECT_EQ(manyText.substr(0, 8), "abcdef\r\n");

    struct Case {
        Value value;
        const char* text;
    };
    // Numbers show in their default text without blanks, with the decimals a field carries. An
    // empty date shows its blank mask, and array elements are joined with CR LF.
    const std::vector<Case> cases = {
        {Value(), "NIL"},
        {Value::text(" testo "), " testo "},
        {field(12.5, 8, 2), "12.50"},
        {computed(3), "3"},
        {Value::date(xbase::dayNumber(2024, 12, 31)), "31/12/2024"},
        {Value::date(0), "  /  /    "},
        {Value::logical(true), ".T."},
        {Value::logical(false), ".F."},
        {Value::array({computed(1), Value::text("a")}), "1\r\na"},
        {Value::callable(xbase::makeCallable(xbase::compileExpr("1").expr, none)), "{ || ... }"},
    };
    for (const Case& c : cases) EXPECT_EQ(CVALTOCHAR(c.value), c.text);
}

TEST(Format, StringHelpers)
{
    EXPECT_EQ(O2A("\x85\x8A\x82\x8D\x95\x97"), "àèéìòù");
    // Text without those bytes comes back unchanged, and so does empty text.
    for (const char* same : {"abc", "città", ""}) EXPECT_EQ(O2A(same), same);

    const std::vector<Value> values = {Value(), Value(), computed(3), computed(4)};
    EXPECT_EQ(IFNIL(values), computed(3));
    // A span holding only nils gives nil, and so does an empty span.
    EXPECT_TRUE(IFNIL(std::span<const Value>(values.data(), 2)).isNil());
    EXPECT_TRUE(IFNIL({}).isNil());

    struct AtCase {
        const char* search;
        const char* text;
        long start;
        long expected;
    };
    // Starts of 0 and 1 mean the same thing. Start 4 still finds the "x" at position 4, while a
    // start past the text or an empty search gives 0.
    for (const AtCase& c : std::vector<AtCase>{{"x", "axbx", 3, 4},
                                               {"x", "axbx", 0, 2},
                                               {"x", "axbx", 1, 2},
                                               {"x", "axbx", 4, 4},
                                               {"x", "axbx", 5, 0},
                                               {"z", "axbx", 0, 0},
                                               {"", "abc", 0, 0},
                                               {"bx", "axbx", 2, 3}})
        EXPECT_EQ(AT(c.search, c.text, c.start), c.expected) << c.search << " in " << c.text << " from " << c.start;

    struct OccursCase {
        const char* search;
        const char* text;
        long expected;
    };
    // Overlapping matches count, so "ana" occurs twice in "banana".
    for (const OccursCase& c : std::vector<OccursCase>{
             {"aa", "aaa", 2}, {"a", "banana", 3}, {"ana", "banana", 2}, {"x", "abc", 0}, {"", "abc", 0}})
        EXPECT_EQ(OCCURS(c.search, c.text), c.expected) << c.search << " in " << c.text;
}

}  // namespace
}  // namespace lib

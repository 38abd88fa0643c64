// Key bytes of each value type and the key comparison.
#include "storage/cdx_key.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace storage::cdx {
namespace {

// Renders bytes as upper-case hex pairs separated by single blanks, the form the expected strings
// use.
std::string hex(const std::string& s)
{
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : s) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

TEST(CdxKey, NumericKeysHaveTheDocumentedBytes)
{
    struct Case {
        double value;
        const char* bytes;
    } cases[] = {
        {1, "BF F0 00 00 00 00 00 00"},
        {-1, "40 0F FF FF FF FF FF FF"},
        {0, "80 00 00 00 00 00 00 00"},
        {-0.0, "80 00 00 00 00 00 00 00"},
        {2451545, "C1 42 B4 2C 80 00 00 00"},
    };
    // The value is streamed on failure so that the failing case can be identified.
    for (const Case& c : cases) EXPECT_EQ(hex(numericKey(c.value)), c.bytes) << c.value;
    // A date key is the numeric key of its day number.
    EXPECT_EQ(dateKey(2451545), numericKey(2451545));
}

TEST(CdxKey, ByteOrderOfNumericKeysIsTheOrderOfTheValues)
{
    // The values rise strictly and cover both signs, zero, and tiny and huge magnitudes.
    std::vector<double> values = {-1e300, -12345.5, -2, -1, -0.5, -1e-300, 0, 1e-300, 0.5, 1, 2, 99.99, 1e12, 1e300};
    // Each neighbouring pair is compared in full, not partial, mode and must give a negative
    // result.
    for (std::size_t i = 1; i < values.size(); ++i)
        EXPECT_LT(compareKeys(numericKey(values[i - 1]), numericKey(values[i]), false), 0) << values[i];
}

TEST(CdxKey, CharacterKeysAreCutPaddedAndUpperCasedAsAsked)
{
    struct Case {
        const char* text;
        int length;
        bool upper;
        const char* key;
    } cases[] = {
        {"Smith", 10, false, "Smith     "},
        {"Smith", 10, true, "SMITH     "},
        {"Città", 6, true, "CITTà "},  // accented letters stay as they are
        {"ABCDEFGHIJKL", 10, false, "ABCDEFGHIJ"},
        {"", 3, false, "   "},
    };
    // The cases cover upper-casing, cutting a longer text, padding an empty text entirely with
    // blanks, and letters outside a-z left unchanged.
    for (const Case& c : cases) EXPECT_EQ(characterKey(c.text, c.length, c.upper), c.key) << c.text;
    EXPECT_EQ(logicalKey(true), "T");
    EXPECT_EQ(logicalKey(false), "F");
}

TEST(CdxKey, KeysFromValuesFollowTheOrderType)
{
    using xbase::Value;
    EXPECT_EQ(keyFromValue(Value::text("ab"), 'C', 4, true), std::optional<std::string>("AB  "));
    EXPECT_EQ(keyFromValue(Value::number(1), 'N', 8, false), numericKey(1));
    EXPECT_EQ(keyFromValue(Value::date(2451545), 'D', 8, false), dateKey(2451545));
    // A date in a time stamp order gives the same bytes it gives in a date order.
    EXPECT_EQ(keyFromValue(Value::date(2451545), 'T', 8, false), dateKey(2451545));
    EXPECT_EQ(keyFromValue(Value::logical(true), 'L', 1, false), std::optional<std::string>("T"));
    // A type mismatch with the order and a value that has no key type both give nullopt.
    EXPECT_FALSE(keyFromValue(Value::number(1), 'C', 4, false));
    EXPECT_FALSE(keyFromValue(Value::array({}), 'C', 4, false));
    EXPECT_EQ(keyTypeOf(Value::array({})), 0);
    // Search keys are cut to the key length but never padded.
    EXPECT_EQ(searchKeyFromValue(Value::text("b"), 10, true), "B");
    EXPECT_EQ(searchKeyFromValue(Value::text("abcdefghijklm"), 10, false), "abcdefghij");
}

TEST(CdxKey, PartialComparisonMatchesEveryKeyThatBeginsWithTheSearch)
{
    struct Case {
        const char* key;
        const char* search;
        bool partial;
        int sign;
    } cases[] = {
        {"BANANA    ", "B", true, 0},   {"BANANA    ", "B", false, 1},  {"APPLE     ", "B", true, -1},
        {"CHERRY    ", "B", true, 1},   {"BANANA    ", "BANANA    ", false, 0},
        {"BAN", "BANANA", true, -1},  // a longer search is never equal to a shorter key
        {"BANANA    ", "", true, 0},
    };
    // The cases cover a short search in partial and full mode, keys before and after it, equal
    // full keys, a search longer than the key, and an empty search, which matches any key
    // partially.
    for (const Case& c : cases) {
        int got = compareKeys(c.key, c.search, c.partial);
        // The result is reduced to -1, 0 or 1 before it is compared with the expected sign.
        EXPECT_EQ((got > 0) - (got < 0), c.sign) << c.key << " / " << c.search;
    }
}

}  // namespace
}  // namespace storage::cdx

// Conversions of values to sortable key bytes and the key comparison.
#include "storage/cdx_key.h"
#include "xbase/ascii_case.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace storage::cdx {

// Example: 1.0 has bits 3FF0000000000000 with the sign clear, so only the sign bit is set, giving
// BF F0 00 ...; -1.0 has BFF0000000000000 with the sign set, so every bit flips, giving 40 0F FF
// .... Every negative key thus lies below 80 00 ... and every positive one above it.
std::string numericKey(double value)
{
    // Without this, -0.0, whose sign bit is set, would be inverted to 7F FF ... and sort below the
    // 80 00 ... of +0.
    if (value == 0) value = 0;  // -0 sorts as 0
    std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    // Positive numbers: set the sign bit so they sort above negatives; negative numbers: invert
    // every bit so that larger magnitudes sort lower.
    bits = (bits & 0x8000000000000000ULL) ? ~bits : bits ^ 0x8000000000000000ULL;
    std::string key(8, '\0');
    // The most significant byte goes first, so comparing keys byte by byte gives the order of the
    // 64-bit values.
    for (int i = 0; i < 8; ++i) key[i] = static_cast<char>(bits >> (56 - 8 * i));
    return key;
}

// A day number converts to a double exactly, so date keys share the numeric layout and its
// ordering.
std::string dateKey(std::int32_t day) { return numericKey(static_cast<double>(day)); }

std::string logicalKey(bool value) { return value ? "T" : "F"; }

std::string characterKey(std::string_view text, int length, bool upper)
{
    // substr cuts a longer text to length and resize pads a shorter one with blanks: "Smith" at
    // length 10 becomes "Smith" and five blanks.
    std::string key(text.substr(0, static_cast<std::size_t>(length)));
    key.resize(static_cast<std::size_t>(length), ' ');
    return upper ? xbase::upperAscii(key) : key;
}

char keyTypeOf(const xbase::Value& value)
{
    switch (value.type()) {
    case xbase::Type::Text: return keytype::kCharacter;
    case xbase::Type::Number: return keytype::kNumeric;
    case xbase::Type::Date: return keytype::kDate;
    case xbase::Type::Logical: return keytype::kLogical;
    default: return 0;
    }
}

namespace {

// Text falls to the default and gives no bytes; callers turn text into keys through characterKey
// before reaching this.
std::string bytesOf(const xbase::Value& value)
{
    switch (value.type()) {
    case xbase::Type::Number: return numericKey(value.asNumber());
    case xbase::Type::Date: return dateKey(value.asDate());
    case xbase::Type::Logical: return logicalKey(value.asLogical());
    default: return {};
    }
}

}  // namespace

std::optional<std::string> keyFromValue(const xbase::Value& value, char keyType, int length, bool upper)
{
    char type = keyTypeOf(value);
    // A time stamp order also accepts a date value, which gets the date's eight bytes.
    bool dateForStamp = keyType == keytype::kTimeStamp && type == keytype::kDate;
    if (type != keyType && !dateForStamp) return std::nullopt;
    if (type == keytype::kCharacter) return characterKey(value.asText(), length, upper);
    return bytesOf(value);
}

std::string searchKeyFromValue(const xbase::Value& value, int length, bool upper)
{
    if (!value.isText()) return bytesOf(value);
    std::string_view text = value.asText();
    // The length is cut to the text's own size when the text is shorter, so no blanks are added:
    // "b" at length 10, upper-cased, gives "B", which then matches keys partially.
    return characterKey(text, std::min<int>(length, static_cast<int>(text.size())), upper);
}

int compareKeys(std::string_view key, std::string_view search, bool partial)
{
    std::size_t n = std::min(key.size(), search.size());
    // memcmp is skipped when either view is empty, and any difference is reduced to -1 or 1.
    if (int c = n ? std::memcmp(key.data(), search.data(), n) : 0; c != 0) return c < 0 ? -1 : 1;
    // Example: for key "BANANA    " and search "B" the first byte agrees and the search is
    // shorter, so a partial comparison gives 0 and a full one gives 1. A search longer than the
    // key never compares equal.
    if (key.size() == search.size() || (partial && search.size() < key.size())) return 0;
    return key.size() < search.size() ? -1 : 1;
}

int trailingCount(std::string_view key, std::uint8_t pad)
{
    int t = 0;
    // Counts from the end until a byte differs from pad, so an all-pad key counts its whole length
    // and an empty key counts 0.
    for (auto it = key.rbegin(); it != key.rend() && static_cast<std::uint8_t>(*it) == pad; ++it) ++t;
    return t;
}

}  // namespace storage::cdx

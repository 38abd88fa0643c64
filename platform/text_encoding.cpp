// Windows-1252 <-> UTF-8. Bytes below 0x80 and from 0xA0 up are the Unicode code points of the
// same number; 0x80-0x9F follow the table below (the five unassigned bytes stay C1 controls, as
// the desktop's own conversion keeps them).
#include "platform/text_encoding.h"

#include <array>
#include <cstdint>

namespace platform {

namespace {

// Entry i is the code point of byte 0x80 + i; the bytes kept as C1 controls hold their own number,
// so any byte converted to Unicode and back gives the same byte.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Three bytes at most are needed: every code point passed here comes from unicodeFromCp1252 and is
// below 0x10000. Byte 0xE0, for instance, is below 0x800 and becomes 0xC3 0xA0.
void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

char32_t unicodeFromCp1252(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : byte;
}

char cp1252FromUnicode(char32_t cp)
{
    // Code points equal to their byte return directly; only the others are searched among the 32
    // table entries.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (std::size_t i = 0; i < kHighControls.size(); ++i) {
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    }
    return '?';
}

std::string utf8FromCp1252(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) appendUtf8(out, unicodeFromCp1252(static_cast<unsigned char>(c)));
    return out;
}

std::string cp1252FromUtf8(std::string_view text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte gives the count of continuation bytes: 0 below 0x80, 1 for 110xxxxx, 2 for
        // 1110xxxx, 3 for 11110xxx; any other lead byte, a stray continuation byte included, gets
        // -1 and is invalid.
        int extra = b < 0x80 ? 0 : (b >> 5) == 0x6 ? 1 : (b >> 4) == 0xE ? 2 : (b >> 3) == 0x1E ? 3 : -1;
        char32_t cp = extra == 1 ? (b & 0x1F) : extra == 2 ? (b & 0x0F) : extra == 3 ? (b & 0x07) : b;
        // The whole sequence must fit in the text: a lone 0xC3 at the end fails here and becomes
        // one '?'.
        bool valid = extra >= 0 && i + static_cast<std::size_t>(extra) < text.size();
        for (int k = 1; valid && k <= extra; ++k) {
            auto c = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
            valid = (c & 0xC0) == 0x80;
            cp = (cp << 6) | (c & 0x3F);
        }
        // Only the lead byte is dropped, so the byte after a bad sequence is read again: "\xC3("
        // gives "?(".
        if (!valid) {
            out += '?';
            ++i;
            continue;
        }
        // A four-byte sequence decodes to a code point matching no byte, so it becomes '?'.
        out += cp1252FromUnicode(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

}  // namespace platform

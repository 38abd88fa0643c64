// Windows-1252 <-> Unicode. Bytes 0x00-0x7F and 0xA0-0xFF are the same code points; 0x80-0x9F
// hold the typographic characters below, and the five unassigned bytes map to the C1 control of
// the same number so that every byte survives a round trip.
#include "platform/gui/cp1252.h"

#include <array>

namespace platform {
namespace {

constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

char16_t unicodeOf(unsigned char byte)
{
    return (byte >= 0x80 && byte < 0xA0) ? kHighControls[byte - 0x80] : char16_t(byte);
}

char byteOf(char16_t unit)
{
    if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF)) return char(unit);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == unit) return char(0x80 + i);
    return '?';
}

}  // namespace

QString fromCp1252(std::string_view bytes)
{
    QString out(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* dst = out.data();
    for (std::size_t i = 0; i < bytes.size(); ++i) dst[i] = QChar(unicodeOf(static_cast<unsigned char>(bytes[i])));
    return out;
}

std::string toCp1252(const QString& text)
{
    std::string out;
    out.reserve(std::size_t(text.size()));
    for (QChar c : text) out.push_back(byteOf(c.unicode()));
    return out;
}

}  // namespace platform

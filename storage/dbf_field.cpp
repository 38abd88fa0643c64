// Field types: the lengths each letter takes, blank values and the byte encodings of values.
#include "storage/dbf_field.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "xbase/date.h"
#include "xbase/ascii_case.h"

namespace storage::dbf {

using xbase::Value;

namespace {

constexpr int kMaxSignificant = 15;
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Assembles an n-byte little-endian integer from the highest byte down; n must be 1 to 8. For
// example, n = 2 with bytes FE FF gives 0xFFFE, and since the top bit is set the upper bits are
// filled with ones, giving -2.
std::int64_t readInt(const std::uint8_t* p, int n)
{
    std::uint64_t u = 0;
    for (int i = n - 1; i >= 0; --i) u = (u << 8) | p[i];
    // Sign-extend the n-byte two's complement value.
    if (n < 8 && (p[n - 1] & 0x80) != 0) u |= ~std::uint64_t{0} << (8 * n);
    return static_cast<std::int64_t>(u);
}

// Stores the low n bytes of v, least significant first, so -2 with n = 2 becomes FE FF; bits above
// n bytes are dropped.
void writeInt(std::int64_t v, std::uint8_t* p, int n)
{
    auto u = static_cast<std::uint64_t>(v);
    for (int i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(u >> (8 * i));
}

double readDouble(const std::uint8_t* p)
{
    double d;
    // memcpy avoids alignment and aliasing trouble; the 8 bytes are taken in the host's byte
    // order.
    std::memcpy(&d, p, sizeof d);
    return d;
}

double scale(int dec) { return std::pow(10.0, dec); }

// A 4-byte memo reference holds a binary block number; any other length holds the number as digit
// text.
bool isBinaryMemo(const Field& f) { return f.length == 4; }

// Digits of |v| rounded half up to dec decimals, as the integer |v| x 10^dec, from at most 15
// significant digits of v.
std::string roundedDigits(double v, int dec)
{
    char buf[40];
    // Precision 14 in %e gives one leading digit plus 14 more, i.e. 15 significant digits and an
    // exponent; 123.456 prints as 1.23456000000000e+02.
    std::snprintf(buf, sizeof buf, "%.*e", kMaxSignificant - 1, std::fabs(v));
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (std::isdigit(static_cast<unsigned char>(*p))) digits += *p;
    const int exponent = std::atoi(p + 1);
    // keep counts how many of the 15 digits lie left of the rounding cut. For v = 123.456 and dec
    // = 2: exponent 2, keep 5, giving "12345", and the next digit 6 rounds it to "12346".
    const int keep = exponent + 1 + dec;
    if (keep < 0) return "0";
    // When the cut falls just before the first digit, that digit alone decides: 0.006 with dec 2
    // has exponent -3, keep 0, and digit 6 gives "1".
    if (keep == 0) return digits[0] >= '5' ? "1" : "0";
    // All 15 digits survive the cut, so nothing is rounded; zeros supply the rest of the scale.
    if (keep >= kMaxSignificant) return digits + std::string(static_cast<std::size_t>(keep - kMaxSignificant), '0');
    std::string s = digits.substr(0, static_cast<std::size_t>(keep));
    if (digits[static_cast<std::size_t>(keep)] >= '5') {
        int i = keep - 1;
        // Carry through trailing nines; when every digit was a nine, a leading 1 is added, so
        // "999" becomes "1000".
        for (; i >= 0 && s[static_cast<std::size_t>(i)] == '9'; --i) s[static_cast<std::size_t>(i)] = '0';
        if (i < 0)
            s.insert(s.begin(), '1');
        else
            ++s[static_cast<std::size_t>(i)];
    }
    return s;
}

// Skips leading blanks, takes an optional sign, then digits with at most one point, and stops at
// the first other byte. For "  -12.50", mantissa is 1250 and decimals is 2, giving -12.5.
double parseNumber(const std::uint8_t* p, int len)
{
    int i = 0;
    while (i < len && p[i] == ' ') ++i;
    const int start = i;
    bool negative = false;
    if (i < len && (p[i] == '-' || p[i] == '+')) negative = p[i++] == '-';
    std::uint64_t mantissa = 0;
    int digits = 0;
    int decimals = -1;  // digits after the point, -1 before it
    for (; i < len; ++i) {
        if (std::isdigit(p[i])) {
            mantissa = mantissa * 10 + static_cast<unsigned>(p[i] - '0');
            // Leading zeros leave mantissa at 0 and so are not counted as significant digits.
            digits += mantissa != 0 ? 1 : 0;
            decimals += decimals >= 0 ? 1 : 0;
        } else if (p[i] == '.' && decimals < 0) {
            decimals = 0;
        } else {
            break;
        }
    }
    // Up to 15 significant digits the quotient of two exact doubles is the correctly rounded value.
    const int scaleBy = decimals < 0 ? 0 : decimals;
    // Past 15 significant digits, or with a divisor beyond the exact table, the mantissa may have
    // lost digits, so the text from the sign to the stop is parsed instead. A blank field leaves
    // that text empty, and strtod returns 0.
    if (digits <= kMaxSignificant && scaleBy < static_cast<int>(std::size(kPow10))) {
        const double v = static_cast<double>(mantissa) / kPow10[scaleBy];
        return negative ? -v : v;
    }
    const std::string clean(reinterpret_cast<const char*>(p + start), static_cast<std::size_t>(i - start));
    return std::strtod(clean.c_str(), nullptr);
}

// These types are stored as raw bytes and written from text values.
bool isCharacterLike(char t) { return t == 'C' || t == 'V' || t == 'Q' || t == '0'; }

}  // namespace

// Returns early for types whose decimals must be kept (N, F, I, B) or fixed (Y). The cases that
// break out of the switch get their decimals zeroed at the end.
bool fieldForCreate(Field& f, MemoKind memo)
{
    // Keeps the requested length when it is one the type allows, otherwise sets the type's
    // default.
    auto lengthIf = [&f](bool asked, int yes, int no) { f.length = asked ? yes : no; };
    switch (f.type) {
    case 'C':
        f.decimals = 0;
        // Up to 65535, because for C fields the decimals byte of the descriptor holds the length's
        // high byte.
        return f.length >= 1 && f.length <= 65535;
    case 'N':
    case 'F': return f.length >= 1 && f.length < 256 && f.decimals >= 0 && f.decimals < 256;
    case 'D': lengthIf(f.length == 3 || f.length == 4, f.length, 8); break;
    case 'L': f.length = 1; break;
    // A 4-byte binary reference is used only when asked for and the memo kind is not SMT;
    // otherwise it is 10 digit characters.
    case 'M': lengthIf(f.length == 4 && memo != MemoKind::Smt, 4, 10); break;
    case 'I':
        lengthIf((f.length >= 1 && f.length <= 4) || f.length == 8, f.length, 4);
        return true;
    case 'Y':
        f.length = 8;
        f.decimals = 4;
        return true;
    case 'B': lengthIf(f.length == 10, 10, 8); return true;
    case '8':
    case 'O':
    case 'Z':
    case '@':
    case '=':
    case '^': f.length = 8; break;
    case '2':
    // The letter itself gives the byte count: '2' - '0' is 2.
    case '4': f.length = f.type - '0'; break;
    case 'T': lengthIf(f.length == 4, 4, 8); break;
    case '+': f.length = 4; break;
    case 'V':
        if (f.length <= 2 || f.length == 5) f.length = 6;
        break;
    case 'Q': return f.length >= 1 && f.length < 256;
    case 'G':
    case 'P':
    case 'W': lengthIf(f.length == 4, 4, 10); break;
    case '0': return f.length >= 1 && f.length < 256;
    default: return false;
    }
    f.decimals = 0;
    return true;
}

// Unlike creation, this rejects lengths some types cannot hold, while repairing implausible
// lengths of D, I, Y, 2 and 4 to their defaults.
bool fieldForOpen(Field& f, TableKind kind)
{
    switch (f.type) {
    case 'C':
    case 'N':
    case 'F':
    case 'M':
    case 'V':
    case 'Q':
    case 'G':
    case 'P':
    case 'W':
    case 'Z': return true;
    case 'D':
        if (f.length != 3 && f.length != 4) f.length = 8;
        return true;
    case 'L': return f.length == 1;
    case 'I':
        if (f.length == 0 || (f.length > 4 && f.length != 8)) f.length = 4;
        return true;
    case 'Y':
        if (f.length == 0 || (f.length > 4 && f.length != 8)) f.length = 8;
        return true;
    // A 10-byte B (a memo reference) is valid only in Level4 tables.
    case 'B': return f.length == 8 || (f.length == 10 && kind == TableKind::Level4);
    case '8':
    case 'O':
    case '@':
    case '=':
    case '^': return f.length == 8;
    case '2':
    case '4':
        f.length = f.type - '0';
        return true;
    case 'T': return f.length == 4 || f.length == 8;
    case '+': return f.length == 4;
    case '0': {
        // Type '0' is accepted only for the two system field names, compared case-insensitively.
        const std::string n = xbase::upperAscii(f.name);
        return n == "_NULLFLAGS" || n == "_DBASELOCK";
    }
    default: return false;
    }
}

bool isMemoType(const Field& f)
{
    // B is a memo reference only at length 10; at length 8 it is a stored double.
    return f.type == 'M' || f.type == 'G' || f.type == 'P' || f.type == 'W' || (f.type == 'B' && f.length == 10);
}

void blankField(const Field& f, std::uint8_t* p)
{
    // Types stored as text are blanked with spaces, binary ones with zeros; an 8-byte D becomes 8
    // spaces, while a 4-byte D becomes four zero bytes.
    const bool blanks = f.type == 'C' || f.type == 'L' || f.type == 'N' || f.type == 'F' ||
                        (f.type == 'D' && f.length == 8) || (isMemoType(f) && f.length == 10);
    std::memset(p, blanks ? ' ' : 0, static_cast<std::size_t>(f.length));
}

Value readField(const Field& f, const std::uint8_t* p)
{
    const int len = f.length;
    switch (f.type) {
    case 'N':
    case 'F': {
        const double v = parseNumber(p, len);
        // The width given is the whole part only: an N field of length 8 with 2 decimals loses 2
        // digits and the point, leaving 5.
        if (f.decimals > 0) return Value::number(v, len - f.decimals - 1, f.decimals);
        return Value::number(v, len, 0);
    }
    case 'D': {
        if (len == 3 || len == 4) return Value::date(static_cast<std::int32_t>(readInt(p, len) & 0xFFFFFFFF));
        return Value::date(xbase::STOD(std::string_view(reinterpret_cast<const char*>(p), 8)));
    }
    // Only T, t, Y or y read as true; blanks and anything else read as false.
    case 'L': return Value::logical(p[0] == 'T' || p[0] == 't' || p[0] == 'Y' || p[0] == 'y');
    case 'I':
    case '2':
    case '4':
    case '+':
    // Integers are fixed-point with the field's decimals: stored 1234 with 2 decimals reads as
    // 12.34.
    case '^': return Value::number(static_cast<double>(readInt(p, len)) / scale(f.decimals), 10, f.decimals);
    case 'Y': return Value::number(static_cast<double>(readInt(p, 8)) / scale(f.decimals), 20, f.decimals);
    case 'B':
    case '8':
    case 'O':
    case 'Z': return Value::number(readDouble(p), 20, f.decimals);
    case 'T':
    case '@':
    case '=':
        // A 4-byte field reads as a plain number. An 8-byte field reads only its first 4 bytes, as
        // a date; writeField zeroes the other 4.
        if (len == 4) return Value::number(static_cast<double>(readInt(p, 4)));
        return Value::date(static_cast<std::int32_t>(readInt(p, 4)));
    // Text is returned with its padding intact; nothing is trimmed.
    default: return Value::text(std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(len)));
    }
}

// |v| x 10^dec rounded half up, decided directly when the scaled value is below 10^15 and far
// enough from a half that rounding v to 15 significant digits first could not change the result.
bool roundedDirectly(double v, int dec, std::uint64_t& out)
{
    // From 15 decimals on, the power-of-ten table index and double precision no longer support the
    // shortcut.
    if (dec >= kMaxSignificant) return false;
    const double scaled = std::fabs(v) * kPow10[dec];
    if (!(scaled < kPow10[kMaxSignificant])) return false;
    const double whole = std::floor(scaled);
    const double frac = scaled - whole;
    // Values within the tolerance of a half go to the digit path. For example, 1.005 with dec 2
    // scales to about 100.49999999999999, so it is refused here, and roundedDigits sees
    // 1.00500000000000 and gives 101.
    if (std::fabs(frac - 0.5) <= scaled * 1e-14 + 1e-9) return false;
    // Rounds the magnitude half up; the sign is added later by formatNumber.
    out = static_cast<std::uint64_t>(whole) + (frac > 0.5 ? 1 : 0);
    return true;
}

bool formatNumber(double v, int width, int dec, char* out)
{
    if (!std::isfinite(v) || width <= 0 || dec < 0) return false;
    char direct[24];
    std::string slow;
    std::string_view digits;
    std::uint64_t scaled = 0;
    if (roundedDirectly(v, dec, scaled)) {
        const auto r = std::to_chars(direct, direct + sizeof direct, scaled);
        digits = std::string_view(direct, static_cast<std::size_t>(r.ptr - direct));
    } else {
        slow = roundedDigits(v, dec);
        digits = slow;
    }
    // Leading zeros are stripped. An all-zero result sets zero, which also keeps a tiny negative
    // value from printing as -0.
    const std::size_t first = digits.find_first_not_of('0');
    const bool zero = first == std::string_view::npos;
    digits = zero ? std::string_view() : digits.substr(first);
    // Lay the text out from the right: decimals, point, whole part (at least "0"), sign.
    const auto d = static_cast<std::size_t>(dec);
    const std::size_t wholeDigits = digits.size() > d ? digits.size() - d : 1;
    // For v = -3.14159, width 8 and dec 2: digits are "314" and wholeDigits is 1, so the length is
    // 1 + 1 + 3 = 5 and the output is "   -3.14".
    const std::size_t length = (v < 0 && !zero ? 1 : 0) + wholeDigits + (dec > 0 ? d + 1 : 0);
    if (length > static_cast<std::size_t>(width)) return false;
    char* end = out + width;
    char* p = end;
    auto digitAt = [&digits](std::size_t fromRight) {
        // Positions left of the digits read as '0', so 0.05 with dec 2 (digits "5") prints as
        // "0.05".
        return fromRight < digits.size() ? digits[digits.size() - 1 - fromRight] : '0';
    };
    for (std::size_t k = 0; k < d; ++k) *--p = digitAt(k);
    if (dec > 0) *--p = '.';
    for (std::size_t k = 0; k < wholeDigits; ++k) *--p = digitAt(d + k);
    if (v < 0 && !zero) *--p = '-';
    // The unused left part is filled with blanks.
    std::memset(out, ' ', static_cast<std::size_t>(p - out));
    return true;
}

PutResult writeField(const Field& f, const Value& v, std::uint8_t* p)
{
    const int len = f.length;
    const auto n = static_cast<std::size_t>(len);
    if (isCharacterLike(f.type)) {
        if (!v.isText()) return PutResult::WrongType;
        const std::string& s = v.asText();
        const std::size_t copy = s.size() < n ? s.size() : n;
        std::memcpy(p, s.data(), copy);
        // Longer text is cut to the field length. Shorter text is padded with spaces for C fields
        // and with zero bytes for the other character-like types.
        std::memset(p + copy, f.type == 'C' ? ' ' : 0, n - copy);
        return PutResult::Ok;
    }
    switch (f.type) {
    case 'N':
    case 'F':
        if (!v.isNumber()) return PutResult::WrongType;
        if (!formatNumber(v.asNumber(), len, f.decimals, reinterpret_cast<char*>(p))) {
            // A number that does not fit fills the whole field with asterisks.
            std::memset(p, '*', n);
            return PutResult::TooWide;
        }
        return PutResult::Ok;
    case 'D': {
        if (!v.isDate()) return PutResult::WrongType;
        if (len != 8) {
            writeInt(v.asDate(), p, len);
            return PutResult::Ok;
        }
        const std::string text = xbase::DTOS(v.asDate());
        // A DTOS result that is not exactly 8 characters is reported as TooWide and leaves the
        // field unchanged.
        if (text.size() != 8) return PutResult::TooWide;
        std::memcpy(p, text.data(), 8);
        return PutResult::Ok;
    }
    case 'L':
        if (!v.isLogical()) return PutResult::WrongType;
        p[0] = v.asLogical() ? 'T' : 'F';
        return PutResult::Ok;
    case 'I':
    case '2':
    case '4':
    case '+':
    case '^':
    case 'Y':
        if (!v.isNumber()) return PutResult::WrongType;
        // Scales to the field's fixed point and rounds to the nearest integer, halves away from
        // zero; Y with 4 decimals stores 12.34567 as 123457.
        writeInt(std::llround(v.asNumber() * scale(f.decimals)), p, len);
        return PutResult::Ok;
    case 'B':
    case '8':
    case 'O':
    case 'Z': {
        if (!v.isNumber()) return PutResult::WrongType;
        const double d = v.asNumber();
        std::memcpy(p, &d, sizeof d);
        return PutResult::Ok;
    }
    case 'T':
    case '@':
    case '=':
        // A 4-byte field takes a number. An 8-byte field takes a date, in its first 4 bytes, with
        // zeros after.
        if (len == 4 && v.isNumber()) {
            writeInt(std::llround(v.asNumber()), p, 4);
            return PutResult::Ok;
        }
        if (len == 8 && v.isDate()) {
            writeInt(v.asDate(), p, 4);
            writeInt(0, p + 4, 4);
            return PutResult::Ok;
        }
        return PutResult::WrongType;
    default: return PutResult::WrongType;
    }
}

long memoBlock(const Field& f, const std::uint8_t* p)
{
    if (isBinaryMemo(f)) return static_cast<long>(readInt(p, 4) & 0xFFFFFFFF);
    // A zero first byte means the field holds no memo.
    if (p[0] == 0) return 0;
    long block = 0;
    int i = 0;
    while (i < f.length && p[i] == ' ') ++i;
    for (; i < f.length; ++i) {
        if (!std::isdigit(p[i])) return -1;
        // Rejects the value before the multiplication could push it past 32-bit signed range.
        if (block > 0x7FFFFFFF / 10) return -1;
        block = block * 10 + (p[i] - '0');
    }
    return block;
}

void setMemoBlock(const Field& f, long block, std::uint8_t* p)
{
    if (isBinaryMemo(f)) {
        writeInt(block, p, 4);
        return;
    }
    std::memset(p, ' ', static_cast<std::size_t>(f.length));
    // Block 0 leaves the field all blanks, which memoBlock reads back as 0.
    if (block == 0) return;
    char buf[24];
    const int n = std::snprintf(buf, sizeof buf, "%ld", block);
    // Right-aligned, so block 42 in a 10-byte field becomes eight spaces then "42"; a number
    // longer than the field leaves it blank.
    if (n <= f.length) std::memcpy(p + (f.length - n), buf, static_cast<std::size_t>(n));
}

}  // namespace storage::dbf

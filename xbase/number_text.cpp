// Number-to-text and text-to-number conversions.
#include "xbase/number_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace xbase {

namespace {
constexpr int kSignificantDigits = 15;
constexpr double kWideNumber = 1e10;
constexpr int kDefaultIntegerDigits = 10;
constexpr int kWideIntegerDigits = 20;
}  // namespace

std::string fixedText(double value, int decimals)
{
    if (!std::isfinite(value)) return {};
    decimals = std::clamp(decimals, 0, kMaxNumberWidth);
    // The decimal digits of |value| to 15 significant places, with the point after intDigits.
    char buf[64];
    // Formats |value| in scientific notation with 14 digits after the point, which is 15
    // significant digits. This pre-rounding lets half-up rounding see the intended digit: 1.005 is
    // stored slightly below 1.005 but prints as "1.00500000000000e+00".
    std::snprintf(buf, sizeof buf, "%.*e", kSignificantDigits - 1, std::fabs(value));
    std::string digits;
    const char* p = buf;
    for (; *p != 'e'; ++p)
        if (*p != '.') digits += *p;
    // The exponent plus one is the number of digits before the point. For 0.125 the text is
    // "1.25000000000000e-01", so intDigits is 0 and one '0' is prepended, giving "0125…" with
    // intDigits 1.
    int intDigits = std::atoi(p + 1) + 1;
    if (intDigits < 1) {
        digits.insert(0, static_cast<std::size_t>(1 - intDigits), '0');
        intDigits = 1;
    }
    // Because this leading digit is '0', the carry loop always stops here. For 99999.995 at 2
    // decimals, "0999999995…" rounds to "010000000", which reads "100000.00".
    digits.insert(0, 1, '0');  // room for a carry out of the first digit
    ++intDigits;
    const std::size_t keep = static_cast<std::size_t>(intDigits + decimals);
    // Pads with zeros and one digit more, so digits[keep] exists as a '0' rounding digit. For 1e15
    // at 0 decimals, intDigits is 17 but only 16 digits exist.
    if (digits.size() <= keep) digits.resize(keep + 1, '0');
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    for (std::size_t i = keep; roundUp && i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            break;
        }
    }
    std::size_t first = 0;
    while (first + 1 < static_cast<std::size_t>(intDigits) && digits[first] == '0') ++first;
    std::string out;
    // The sign is written only when some digit survives rounding, so -0.001 at 2 decimals gives
    // "0.00".
    if (value < 0 && digits.find_first_not_of('0') != std::string::npos) out += '-';
    out.append(digits, first, static_cast<std::size_t>(intDigits) - first);
    if (decimals > 0) {
        out += '.';
        out.append(digits, static_cast<std::size_t>(intDigits), static_cast<std::size_t>(decimals));
    }
    return out;
}

double roundHalfUp(double value, int decimals)
{
    if (!std::isfinite(value)) return value;
    // Rounds through the decimal text, so the result matches what STR and fixedText show.
    return std::strtod(fixedText(value, decimals).c_str(), nullptr);
}

std::string STR(double value, int width, int decimals)
{
    width = std::clamp(width, 1, kMaxNumberWidth);
    // Decimals cannot exceed the width; text that is still too wide becomes asterisks below.
    decimals = std::clamp(decimals, 0, width);
    std::string text = fixedText(value, decimals);
    // Non-finite values give empty text and land here as well.
    if (text.empty() || text.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
    text.insert(0, width - text.size(), ' ');
    return text;
}

int defaultIntegerWidth(const Number& n)
{
    // A field N 8,2 carries 8-2-1 = 5 integer digits.
    if (n.width > 0) return n.decimals > 0 ? n.width - n.decimals - 1 : n.width;
    return std::fabs(n.value) >= kWideNumber ? kWideIntegerDigits : kDefaultIntegerDigits;
}

std::string defaultNumberText(const Number& n)
{
    const int decimals = std::max<int>(n.decimals, 0);
    // A computed 1.5 with 1 decimal gets 10 + 1 + 1 = 12 characters.
    const int width = n.width > 0 ? n.width : defaultIntegerWidth(n) + (decimals > 0 ? decimals + 1 : 0);
    return STR(n.value, width, decimals);
}

Number VAL(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
            ++i;
            ++decimals;
        }
    }
    // A lone sign or no digits at all gives "-" or "", which strtod reads as 0.
    const std::string number(text.substr(start, i - start));
    Number out;
    out.value = std::strtod(number.c_str(), nullptr);
    // Capped so the count fits the int16 field.
    out.decimals = static_cast<std::int16_t>(std::min(decimals, static_cast<int>(kMaxNumberWidth)));
    return out;
}

}  // namespace xbase

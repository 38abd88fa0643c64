// Picture formatting of numbers, texts, dates and logicals.
#include "xbase/picture.h"

#include <algorithm>
#include <cmath>

#include "xbase/date.h"
#include "xbase/number_text.h"
#include "xbase/ascii_case.h"

namespace xbase {

namespace {

// '#' is a digit slot only in number masks; isMaskLiteral treats it as a literal for texts.
bool isDigitSlot(char c) { return c == '9' || c == '#'; }

void swapSeparators(std::string& s)
{
    // Each character is swapped once in a single pass, so a swapped "," is not turned back.
    for (char& c : s) c = c == ',' ? '.' : (c == '.' ? ',' : c);
}

// A number laid out in a mask; asterisks over the mask when it does not fit.
std::string numberInMask(double value, const std::string& mask)
{
    const std::size_t point = mask.find('.');
    const std::size_t intEnd = point == std::string::npos ? mask.size() : point;
    int decimals = 0;
    if (point != std::string::npos)
        decimals = static_cast<int>(std::count_if(mask.begin() + static_cast<long>(point), mask.end(), isDigitSlot));
    const std::string overflow(mask.size(), '*');
    // The magnitude is formatted on its own so the minus can be placed next to the first digit.
    // Non-finite values give empty text and so asterisks.
    std::string digits = fixedText(std::fabs(value), decimals);
    if (digits.empty()) return overflow;
    // Negative only when a nonzero digit remains after rounding, so -0.001 in "9.99" shows no
    // minus.
    const bool negative = value < 0 && digits.find_first_not_of("0.") != std::string::npos;
    const std::size_t dot = digits.find('.');
    const std::string intDigits = digits.substr(0, dot);
    const std::string fracDigits = dot == std::string::npos ? std::string() : digits.substr(dot + 1);

    std::string out = mask;
    std::size_t left = intDigits.size();  // integer digits still to place, from the right
    std::size_t firstDigit = intEnd;
    // Fills right to left, and a ',' is kept only while digits remain to its left. For 123 in
    // "999,999", the digits take the last three slots, and the comma and earlier slots become
    // blanks.
    for (std::size_t i = intEnd; i-- > 0;) {
        if (isDigitSlot(mask[i])) {
            if (left > 0) {
                out[i] = intDigits[--left];
                firstDigit = i;
            } else {
                out[i] = ' ';
            }
        } else if (mask[i] == ',') {
            out[i] = left > 0 ? ',' : ' ';
        }
    }
    if (left > 0) return overflow;
    if (negative) {
        // The minus needs a blank slot before the first digit. For -999 in "999" there is none, so
        // the result is asterisks; -1234 in "99,999" gives "-1,234".
        if (firstDigit == 0 || out[firstDigit - 1] != ' ') return overflow;
        out[firstDigit - 1] = '-';
    }
    std::size_t f = 0;
    for (std::size_t i = intEnd + 1; i < mask.size(); ++i)
        if (isDigitSlot(mask[i])) out[i] = f < fracDigits.size() ? fracDigits[f++] : '0';
    return out;
}

std::string numberText(const Value& value, const PictureParts& p)
{
    const bool zeroBlank = p.functions.find('Z') != std::string::npos;
    // Without a mask, the number uses its own width and decimals through the default text.
    std::string out = p.mask.empty() ? defaultNumberText(value.numberInfo()) : numberInMask(value.asNumber(), p.mask);
    // Tested before the "E" swap, so blanks, zeros and either separator count as a zero value.
    if (zeroBlank && out.find_first_not_of(" 0.,") == std::string::npos) return std::string(out.size(), ' ');
    if (p.functions.find('E') != std::string::npos) swapSeparators(out);
    return out;
}

std::string textInMask(const std::string& text, const std::string& mask)
{
    std::string out(mask.size(), ' ');
    for (std::size_t i = 0; i < mask.size(); ++i) {
        // Text characters keep their index, so a literal hides the text character at its position:
        // "1234" through "99-99" gives "12-4 ".
        if (isMaskLiteral(mask[i])) out[i] = mask[i];
        else if (i < text.size()) out[i] = text[i];
    }
    return out;
}

}  // namespace

PictureParts splitPicture(std::string_view picture)
{
    PictureParts p;
    std::string_view rest = picture;
    if (picture.starts_with('@')) {
        const std::size_t blank = picture.find(' ');
        // The functions run from after '@' to the first blank, upper-cased, so "@ez   9" gives
        // functions "EZ" and mask "9".
        p.functions = std::string(picture.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1));
        p.functions = upperAscii(p.functions);
        rest = blank == std::string_view::npos ? std::string_view() : picture.substr(blank);
    }
    const std::size_t first = rest.find_first_not_of(' ');
    p.mask = first == std::string_view::npos ? std::string() : std::string(rest.substr(first));
    return p;
}

// Only 'A', 'L', 'X' and '9' take a text character; '#', '!' and everything else are copied into
// the output.
bool isMaskLiteral(char c) { return c != 'A' && c != 'L' && c != 'X' && c != '9'; }

std::string TRANSFORM(const Value& value, std::string_view picture)
{
    const PictureParts p = splitPicture(picture);
    switch (value.type()) {
    case Type::Number: return numberText(value, p);
    case Type::Text: {
        std::string text = value.asText();
        if (p.functions.find('!') != std::string::npos) text = upperAscii(text);
        return p.mask.empty() ? text : textInMask(text, p.mask);
    }
    // Dates ignore the picture.
    case Type::Date: return DTOC(value.asDate());
    case Type::Logical: return value.asLogical() ? "T" : "F";
    // Nil, arrays and callables give empty text.
    default: return {};
    }
}

}  // namespace xbase

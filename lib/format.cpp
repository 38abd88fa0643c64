// Italian number texts, value texts and literals, string helpers.
#include "lib/format.h"

#include <algorithm>
#include <cmath>

#include "xbase/date.h"
#include "xbase/number_text.h"
#include "xbase/picture.h"

namespace lib {

using xbase::Value;

namespace {

// groupedMask clamps to this many digits, five groups of three.
constexpr int kMaxGroupedDigits = 15;
constexpr int kDefaultDigits = 10;
constexpr std::size_t kMaxArrayText = 1000;

// The integer digits a number carries for these functions: 20 counts as 10.
int carriedDigits(const Value& n)
{
    // For a field of length 8 with 2 decimals this is 5; for a computed number it is 20, which
    // becomes 10.
    const int d = xbase::defaultIntegerWidth(n.numberInfo());
    return d == 20 ? kDefaultDigits : d;
}

enum class Zero { Shown, Blank };
enum class Sign { InNumber, After };

// The Italian form of a number through "@E" (or "@ZE") and a grouped mask, with two decimals
// when asked; with the sign after, the absolute value is shown followed by "-" or a blank.
std::string italian(const Value& n, int integerDigits, bool twoDecimals, Zero zero, Sign sign)
{
    const double v = n.asNumber();
    // "@ZE" blanks a zero value, and "@E" swaps the separators to the Italian form.
    std::string picture = zero == Zero::Blank ? "@ZE " : "@E ";
    // For ENSTR on a computed number, 10 - 2 = 8 digits gives "@E 99,999,999.99", 13 characters
    // wide.
    picture += groupedMask(integerDigits);
    if (twoDecimals) picture += ".99";
    // The absolute value keeps TRANSFORM from writing a minus, so the sign can be appended after.
    const Value shown = sign == Sign::After ? Value::number(std::fabs(v)) : n;
    std::string out = xbase::TRANSFORM(shown, picture);
    // The extra character makes the text one wider: SSTR(-5) gives 12 blanks then "5-", 14
    // characters in all.
    if (sign == Sign::After) out += v < 0 ? '-' : ' ';
    return out;
}

int totalDigitsDefault(const Value& n)
{
    const int d = carriedDigits(n);
    // A field of 8 with 2 decimals carries 5 digits and gets 7, which leaves 5 integer digits once
    // the caller subtracts 2. Any number carrying 10 digits, computed or not, gets 10.
    return d == kDefaultDigits ? kDefaultDigits : d + 2;
}

bool isEmptyValue(const Value& v)
{
    switch (v.type()) {
    case xbase::Type::Nil: return true;
    // Both zero-length and blank-only text count as empty, since no non-blank character is found.
    case xbase::Type::Text: return v.asText().find_first_not_of(' ') == std::string::npos;
    case xbase::Type::Number: return v.asNumber() == 0;
    case xbase::Type::Date: return v.asDate() == xbase::kEmptyDate;
    default: return false;
    }
}

// A text as a literal: runs of characters other than double quotes in double quotes, runs of
// double quotes in square brackets, joined by " + ".
std::string textLiteral(const std::string& text)
{
    std::string out;
    std::size_t i = 0;
    while (i < text.size()) {
        const bool quotes = text[i] == '"';
        std::size_t j = i;
        while (j < text.size() && (text[j] == '"') == quotes) ++j;
        if (!out.empty()) out += " + ";
        // A double quote cannot sit inside a double-quoted literal, so quote runs go in brackets.
        // Brackets in other runs stay inside the quotes, as in "x] + [y".
        out += quotes ? '[' : '"';
        out.append(text, i, j - i);
        out += quotes ? ']' : '"';
        i = j;
    }
    return out;
}

std::string trimmed(std::string s)
{
    // On an all-blank string, find_last_not_of gives npos, and npos + 1 wraps to 0, which erases
    // everything.
    s.erase(s.find_last_not_of(' ') + 1);
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

}  // namespace

std::string groupedMask(int digits)
{
    // Out-of-range requests are clamped: 0 gives "9" and 20 gives 15 digits.
    digits = std::clamp(digits, 1, kMaxGroupedDigits);
    std::string out;
    for (int i = 0; i < digits; ++i) {
        // A comma goes where the digits still to write are a multiple of three. For 5 digits it
        // falls before the third digit, giving "99,999".
        if (i > 0 && (digits - i) % 3 == 0) out += ',';
        out += '9';
    }
    return out;
}

std::string NSTR(const Value& n, std::optional<int> digits)
{
    return italian(n, digits.value_or(carriedDigits(n)), false, Zero::Shown, Sign::InNumber);
}

std::string ZSTR(const Value& n, std::optional<int> digits)
{
    return italian(n, digits.value_or(carriedDigits(n)), false, Zero::Blank, Sign::InNumber);
}

std::string SSTR(const Value& n, std::optional<int> digits, bool showZero)
{
    return italian(n, digits.value_or(carriedDigits(n)), false, showZero ? Zero::Shown : Zero::Blank, Sign::After);
}

std::string ENSTR(const Value& n, std::optional<int> totalDigits)
{
    // totalDigits counts the two decimals, so 5 leaves 3 integer digits and the picture "@E
    // 999.99".
    return italian(n, totalDigits.value_or(totalDigitsDefault(n)) - 2, true, Zero::Shown, Sign::InNumber);
}

std::string EZSTR(const Value& n, std::optional<int> totalDigits)
{
    return italian(n, totalDigits.value_or(totalDigitsDefault(n)) - 2, true, Zero::Blank, Sign::InNumber);
}

std::string ESSTR(const Value& n, std::optional<int> totalDigits, bool showZero)
{
    return italian(n, totalDigits.value_or(totalDigitsDefault(n)) - 2, true, showZero ? Zero::Shown : Zero::Blank,
                   Sign::After);
}

Value MKSTR(const Value& v)
{
    // Checked before the type switch, so nil, blank text, zero and the empty date all give the
    // empty literal.
    if (isEmptyValue(v)) return Value::text("\"\"");
    switch (v.type()) {
    case xbase::Type::Text: return Value::text(textLiteral(v.asText()));
    case xbase::Type::Date: return Value::text("CTOD( \"" + xbase::DTOC(v.asDate()) + "\" )");
    case xbase::Type::Number: return Value::text(trimmed(xbase::defaultNumberText(v.numberInfo())));
    // Logicals, arrays and callables come back as the same value, not as text.
    default: return v;
    }
}

std::string CVALTOCHAR(const Value& v)
{
    switch (v.type()) {
    case xbase::Type::Nil: return "NIL";
    case xbase::Type::Text: return v.asText();
    case xbase::Type::Number: return trimmed(xbase::defaultNumberText(v.numberInfo()));
    case xbase::Type::Date: return xbase::DTOC(v.asDate());
    case xbase::Type::Logical: return v.asLogical() ? ".T." : ".F.";
    case xbase::Type::Callable: return "{ || ... }";
    case xbase::Type::Array: {
        std::string out;
        for (const Value& item : v.asArray()) {
            if (!out.empty()) out += "\r\n";
            out += CVALTOCHAR(item);
            // Stops adding elements once past the limit, so a large array is never joined whole.
            if (out.size() > kMaxArrayText) break;
        }
        // 300 elements of "abcdef" pass 1000 characters partway through; the result is cut to 1000
        // characters and " ... }" is added, 1006 in all.
        if (out.size() > kMaxArrayText) out = out.substr(0, kMaxArrayText) + " ... }";
        return out;
    }
    }
    return {};
}

std::string O2A(std::string_view text)
{
    std::string out(text);
    // Bytes are replaced one for one, so the length never changes and every other byte is kept.
    for (char& c : out) {
        switch (static_cast<unsigned char>(c)) {
        case 0x85: c = '\xE0'; break;  // à
        case 0x8A: c = '\xE8'; break;  // è
        case 0x82: c = '\xE9'; break;  // é
        case 0x8D: c = '\xEC'; break;  // ì
        case 0x95: c = '\xF2'; break;  // ò
        case 0x97: c = '\xF9'; break;  // ù
        default: break;
        }
    }
    return out;
}

Value IFNIL(std::span<const Value> values)
{
    for (const Value& v : values)
        if (!v.isNil()) return v;
    return {};
}

long AT(std::string_view search, std::string_view text, long start)
{
    // Starts of 0, 1 or less all search from index 0. Start 3 searches from index 2, so "x" in
    // "axbx" is found at index 3 and answered as 4.
    const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    if (search.empty() || from >= text.size()) return 0;
    const std::size_t at = text.find(search, from);
    return at == std::string_view::npos ? 0 : static_cast<long>(at + 1);
}

long OCCURS(std::string_view search, std::string_view text)
{
    if (search.empty()) return 0;
    long count = 0;
    // Advancing by one rather than by the search length counts overlaps: "aa" in "aaa" is found at
    // 0 and at 1, giving 2.
    for (std::size_t at = text.find(search); at != std::string_view::npos; at = text.find(search, at + 1)) ++count;
    return count;
}

}  // namespace lib

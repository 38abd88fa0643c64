// Numbers as text and text as numbers: fixed-point text rounded half up (at most 15 significant
// digits), STR with a width and decimals, the default text of a number, and VAL.
#pragma once

#include <string>
#include <string_view>

#include "xbase/value.h"

namespace xbase {

// Widest number text STR produces; wider requests are cut to this.
inline constexpr int kMaxNumberWidth = 255;

// The value with exactly `decimals` digits after a "." (none when 0), rounded half up at the
// last decimal, "-" first when negative; no padding. Not finite values give the empty text.
std::string fixedText(double value, int decimals);

// The value rounded half up to `decimals` decimals, as a double.
double roundHalfUp(double value, int decimals);

// The value right-aligned in `width` characters with `decimals` decimals; asterisks over the
// whole width when it does not fit or is not finite.
std::string STR(double value, int width, int decimals);

// Integer digits a number carries: from a numeric field its length minus its decimals minus 1
// (the length when it has none); otherwise 10, or 20 from 10 000 000 000 on.
int defaultIntegerWidth(const Number& n);

// The text of a number in its default width: the integer digits it carries, then "." and its
// decimals when it has any.
std::string defaultNumberText(const Number& n);

// Reads a number: leading blanks, an optional sign, digits, optionally "." and more digits; the
// reading stops at the first other character (no number at all gives 0). The result carries as
// many decimals as were read.
Number VAL(std::string_view text);

}  // namespace xbase

// Picture formatting: how a value is shown through a picture such as "@EZ 99,999.99",
// "@! AA" or "99/99/9999". A picture is an optional function part (from "@" to the first
// blank) and a mask. Functions: "E" swaps "," and "." in a number, "Z" shows zero as blanks,
// "!" upper-cases text. In a number's mask "9" (or "#") is a digit, "." the decimal point and
// "," a thousands separator shown only when a digit stands to its left; leading zeros show as
// blanks and a number too wide for the mask shows as asterisks. In a text's mask "A", "L",
// "X" and "9" keep the text's character and anything else is a literal put in its place.
#pragma once

#include <string>
#include <string_view>

#include "xbase/value.h"

namespace xbase {

struct PictureParts {
    std::string functions;  // the letters after "@", e.g. "EZ"; empty without "@"
    std::string mask;       // left-trimmed
};

PictureParts splitPicture(std::string_view picture);

// A mask character that is shown as itself rather than taken from the value.
bool isMaskLiteral(char c);

// The value through the picture: numbers laid out in the mask (or in their default text when
// there is no mask), texts overlaid on the mask, dates "dd/mm/yyyy", logicals "T" or "F".
std::string TRANSFORM(const Value& value, std::string_view picture);

}  // namespace xbase

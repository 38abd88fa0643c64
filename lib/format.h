// Number and text formatting of the forms, lists and printouts: numbers in the Italian form
// (full stop for thousands, comma for decimals, optionally blank for zero or with the sign
// after the number), any value as text or as the text of an expression literal, old OEM
// accented letters, and small string helpers.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "xbase/value.h"

namespace lib {

// "9,999,999,999" for 10 digits, "99,999" for 5, "999" for 3 (1 to 15 digits).
std::string groupedMask(int digits);

// Whole numbers in `digits` integer digits (default: the digits the number carries, 20 counting
// as 10), thousands separated by ".": NSTR shows zero as "0", ZSTR as blanks.
std::string NSTR(const xbase::Value& n, std::optional<int> digits = {});
std::string ZSTR(const xbase::Value& n, std::optional<int> digits = {});
// The absolute value as ZSTR (or NSTR when showZero), then "-" for a negative number or a blank.
std::string SSTR(const xbase::Value& n, std::optional<int> digits = {}, bool showZero = false);

// Two decimals after a comma in `totalDigits` - 2 integer digits (default 10 for a computed
// number, else the integer digits it carries + 2): ENSTR shows zero, EZSTR blanks, ESSTR puts
// the sign after the absolute value.
std::string ENSTR(const xbase::Value& n, std::optional<int> totalDigits = {});
std::string EZSTR(const xbase::Value& n, std::optional<int> totalDigits = {});
std::string ESSTR(const xbase::Value& n, std::optional<int> totalDigits = {}, bool showZero = false);

// The text of an expression yielding the value, for building conditions: "" for an empty
// value, a text in double quotes (its double quotes as ["] pieces), CTOD( "dd/mm/yyyy" ) for a
// date, the default text of a number; any other value is given back unchanged.
xbase::Value MKSTR(const xbase::Value& v);

// Any value as text: texts unchanged, dates "dd/mm/yyyy", ".T."/".F.", numbers in their default
// text without blanks, "{ || ... }" for a callable, "NIL" for nothing, an array's elements one a
// line (cut at 1000 characters, then " ... }").
std::string CVALTOCHAR(const xbase::Value& v);

// The text with the OEM accented letters (0x85 0x8A 0x82 0x8D 0x95 0x97) made Windows-1252.
std::string O2A(std::string_view text);

// The first value that is not nothing, or nothing.
xbase::Value IFNIL(std::span<const xbase::Value> values);

// Position (from 1) of `search` in `text` at or after `start` (0 or 1: from the beginning);
// 0 when it is not there, when it is empty, or when start lies past the text.
long AT(std::string_view search, std::string_view text, long start = 0);

// How many times `search` occurs in `text`, overlapping occurrences included.
long OCCURS(std::string_view search, std::string_view text);

}  // namespace lib

// Small text helpers of the library over Windows-1252 bytes: upper case of the letters a-z only
// (the one helper of xbase/ascii_case.h, so that names and keys never depend on the locale) and
// blanks removed at the ends.
#pragma once

#include <string>

#include "xbase/ascii_case.h"

namespace lib {

using xbase::upperAscii;

inline std::string trimRight(std::string s)
{
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

inline std::string trimBlanks(const std::string& s)
{
    const std::size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string() : trimRight(s.substr(first));
}

}  // namespace lib

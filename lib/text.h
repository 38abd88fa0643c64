// Small text helpers of the library over Windows-1252 bytes: blanks removed at the ends. (Upper
// case of names and keys is xbase/ascii_case.h.)
#pragma once

#include <string>

namespace lib {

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

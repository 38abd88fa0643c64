// Small text helpers of the library over Windows-1252 bytes: upper case of the letters a-z only
// (accented letters stay as they are, as keys compare them) and blanks removed at the ends.
#pragma once

#include <string>

namespace lib {

inline std::string upperAscii(std::string s)
{
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return s;
}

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

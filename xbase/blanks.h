// Blanks removed at the ends of Windows-1252 text, as field values are padded with them.
#pragma once

#include <string>

namespace xbase {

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

}  // namespace xbase

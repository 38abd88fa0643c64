// Upper and lower case of the letters a-z and A-Z only, for names (files, aliases, fields,
// orders, functions) and keys. Accented Windows-1252 letters stay as they are, and nothing here
// depends on the process locale, which Qt sets from the environment at start-up: std::toupper
// would then change bytes above 127 differently from one machine to the next.
#pragma once

#include <string>
#include <string_view>

namespace xbase {

constexpr char upperAscii(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
constexpr char lowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr bool isAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

inline std::string upperAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = upperAscii(c);
    return out;
}

inline std::string lowerAscii(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

// Whether two names are equal but for the case of a-z.
constexpr bool equalIgnoringAsciiCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upperAscii(a[i]) != upperAscii(b[i])) return false;
    return true;
}

}  // namespace xbase

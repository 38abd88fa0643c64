// The one conversion between the program's internal text (Windows-1252 bytes) and Unicode
// (UTF-8): the window layer uses it at the Qt boundary, the command-line tool for its output.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// One character: the Unicode code point of a Windows-1252 byte, and the byte of a code point
// ('?' when Windows-1252 has none). Every crossing to Unicode is built on these two.
char32_t unicodeFromCp1252(unsigned char byte);
char cp1252FromUnicode(char32_t cp);

std::string utf8FromCp1252(std::string_view text);
// Characters Windows-1252 cannot hold become "?"; invalid UTF-8 bytes too.
std::string cp1252FromUtf8(std::string_view text);

}  // namespace platform

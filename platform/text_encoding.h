// The one conversion between the program's internal text (Windows-1252 bytes) and Unicode
// (UTF-8): the window layer uses it at the Qt boundary, the command-line tool for its output.
#pragma once

#include <string>
#include <string_view>

namespace platform {

std::string utf8FromCp1252(std::string_view text);
// Characters Windows-1252 cannot hold become "?"; invalid UTF-8 bytes too.
std::string cp1252FromUtf8(std::string_view text);

}  // namespace platform

// The one crossing between the program's Windows-1252 text and Qt's Unicode strings. Every
// caption, text drawn and text read back from a widget passes through this pair.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

QString fromCp1252(std::string_view bytes);

// Characters Windows-1252 cannot hold become '?'.
std::string toCp1252(const QString& text);

}  // namespace platform

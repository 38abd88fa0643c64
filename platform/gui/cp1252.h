// The one crossing between the program's Windows-1252 text and Qt's Unicode strings. Every
// caption, item and edit text passes through here on its way to or from a widget.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace platform {

// Windows-1252 bytes to Unicode. The five bytes the code page leaves undefined map to the C1
// control characters of the same value, so that every byte survives the round trip.
QString toQString(std::string_view cp1252);

// Unicode to Windows-1252 bytes; a character the code page cannot show becomes '?'.
std::string fromQString(const QString& text);

}  // namespace platform

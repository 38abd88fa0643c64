// The clipboard's text, as edit fields read it to filter what they paste.
#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text on the clipboard in Windows-1252, empty when it holds none.
std::string clipboardText();
// Puts the text on the clipboard.
void setClipboardText(std::string_view cText);

}  // namespace platform

// The character a caption or menu prompt marks with "&" ("&Apri" marks A), upper-cased as
// Alt+letter and menu mnemonics compare it; 0 when the text marks none.
#pragma once

#include <cctype>
#include <string_view>

namespace ui {

inline char markedChar(std::string_view cText) {
    const auto at = cText.find('&');
    if (at == std::string_view::npos || at + 1 >= cText.size()) return 0;
    return char(std::toupper(static_cast<unsigned char>(cText[at + 1])));
}

}  // namespace ui

// Measuring text in a font: the width of a text and the height of a line, as message boxes size
// themselves and printers lay out their lines.
#pragma once

#include <string_view>

#include "platform/gui/gdi_defs.h"

namespace ui {

// The width in pixels of the whole text in that font on the context (the active window's when
// null); the context's font is put back afterwards.
int GETTEXTWIDTH(platform::HDC hDC, std::string_view cText, platform::HFONT hFont);
// The cell height (text-metric height) of the font on the window's context.
int NWNDCHRHEIGHT(platform::HWND hWnd, platform::HFONT hFont);

}  // namespace ui

// Text output and measurement in the selected font, colours and alignment of a context.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace platform {

// Draws at (x, y) as the context's text alignment says (or at the current position with
// TA_UPDATECP, which moves it past the text); an opaque background mode fills the text's cell.
BOOL TextOutA(HDC hdc, int x, int y, const char* text, int length);

// As TextOutA, after filling the rectangle with the background colour (ETO_OPAQUE) and/or
// keeping the text inside it (ETO_CLIPPED). Advances, when given, place each character.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT length,
                 const int* advances);

// Lays text out in a rectangle: lines, word breaks, alignment, '&' mnemonics. Answers the height
// of the text (from the rectangle's top to the text's bottom when centred or bottom-aligned
// vertically); with DT_CALCRECT only measures, widening or narrowing the rectangle to fit.
int DrawTextA(HDC hdc, const char* text, int length, RECT* rect, UINT format);

BOOL GetTextExtentPoint32A(HDC hdc, const char* text, int length, SIZE* size);
BOOL GetTextMetricsA(HDC hdc, TEXTMETRICA* metrics);

// The next text drawn spreads `extra` pixels over `breaks` blanks; 0, 0 ends it.
BOOL SetTextJustification(HDC hdc, int extra, int breaks);

}  // namespace platform

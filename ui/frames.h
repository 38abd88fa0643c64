// One-pixel frames drawn with two pens: the first draws the left and top edges, the second the
// bottom and right ones, so a frame looks raised, sunken or flat. Every pixel of the outline from
// (left, top) to (right, bottom), both included, is drawn; the context's pen is put back.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace ui {

// Black all round (the grid's header boxes).
void WNDBOX(platform::HDC hDC, int nTop, int nLeft, int nBottom, int nRight);
// One colour all round (the mark under an invalid field).
void WNDBOX2007(platform::HDC hDC, int nTop, int nLeft, int nBottom, int nRight, platform::COLORREF nColor);
// Sunken: button shadow above and left, button highlight below and right.
void WNDBOXIN(platform::HDC hDC, int nTop, int nLeft, int nBottom, int nRight);
// Raised: button highlight above and left, button shadow below and right.
void WNDBOXRAISED(platform::HDC hDC, int nTop, int nLeft, int nBottom, int nRight);
// WNDBOXRAISED around the window's client area.
void WNDRAISED(platform::HWND hWnd, platform::HDC hDC);
// A line of one colour from (x1, y1) up to, not including, (x2, y2); the context's pen is put
// back.
void drawLine(platform::HDC hDC, int nX1, int nY1, int nX2, int nY2, platform::COLORREF nColor);

}  // namespace ui

// Drawing bitmaps the way the framework's painting routines need: with a transparent colour,
// greyed for a disabled picture, plainly, alpha-blended and stretched; reading BMP files; sizes;
// resizing a bitmap to fill a window.
#pragma once

#include <string>

#include "platform/gui/gdi_defs.h"

namespace ui {

// Copies the bitmap scaled from its source size to the given size at (x, y), the colour of its
// top-left pixel left out (transparent).
void TRANSBMP(platform::HBITMAP hBitmap, int nSrcWidth, int nSrcHeight, platform::HDC hDC, int nX, int nY,
              int nWidth, int nHeight);
// Draws the bitmap greyed (a disabled picture) at (column, row) in its own size: its top-left
// colour stays transparent, every other pixel becomes a grey no darker than 128.
void DRAWGRAY(platform::HDC hDC, platform::HBITMAP hBitmap, int nRow, int nCol);
// A plain copy of the bitmap at (column, row).
void DRAWBITMAP(platform::HDC hDC, platform::HBITMAP hBitmap, int nRow, int nCol);
// Blends the bitmap at (column, row), stretched to width x height (0: the bitmap's own size),
// with its own per-pixel alpha when it is a 32-bit bitmap with addressable pixels, else opaque.
void PALBMPDRAW(platform::HDC hDC, int nRow, int nCol, platform::HBITMAP hBitmap, int nWidth = 0, int nHeight = 0);
// A bitmap from a BMP file; null when the file cannot be read or is not a well-formed BMP. The
// context (the screen's when null) is the one the bitmap is made for.
platform::HBITMAP READBITMAP(platform::HDC hDC, const std::string& cFile);
int NBMPWIDTH(platform::HBITMAP hBitmap);
int NBMPHEIGHT(platform::HBITMAP hBitmap);
// A new bitmap holding the bitmap stretched to width x height; null for an empty size or no
// bitmap. The caller deletes it.
platform::HBITMAP RESIZEBITMAP(platform::HBITMAP hBitmap, int nWidth, int nHeight);

}  // namespace ui

// Graphic objects: pens, brushes, fonts and regions, the stock ones, and their release.
// Bitmaps live in gdi_bitmap.h.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace platform {

HGDIOBJ GetStockObject(int index);
// Deleting a stock object does nothing; an object still selected into a context is not deleted.
BOOL DeleteObject(HGDIOBJ object);
// Copies LOGPEN, LOGBRUSH, LOGFONTA or BITMAP; with no buffer answers the size it needs.
int GetObjectA(HGDIOBJ object, int size, void* buffer);

HPEN CreatePen(int style, int width, COLORREF color);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);  // the brush keeps its own copy of the pixels
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);

// Windows face names missing here are drawn with metric-compatible substitutes
// (Liberation Sans for MS Sans Serif, Arial and Segoe UI, and so on).
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, const char* face);
HFONT CreateFontIndirectA(const LOGFONTA* font);

HRGN CreateRectRgn(int left, int top, int right, int bottom);

}  // namespace platform

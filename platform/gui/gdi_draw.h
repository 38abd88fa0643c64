// Lines, shapes, fills, gradients and pixels, drawn with the selected pen and brush.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace platform {

// A line from the current position up to, not including, (x, y), which becomes the position.
BOOL LineTo(HDC hdc, int x, int y);
BOOL Polyline(HDC hdc, const POINT* points, int count);
BOOL Polygon(HDC hdc, const POINT* points, int count);
// Outlined with the pen and filled with the brush; right and bottom are outside the figure.
BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom);

// Fills with the brush (or a system colour index + 1), pen and position untouched.
int FillRect(HDC hdc, const RECT* rect, HBRUSH brush);
// A one-unit border just inside the rectangle, in the brush.
int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush);

// Rectangles shaded from their upper-left vertex colour to their lower-right one.
BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, DWORD vertexCount, const void* mesh,
                  DWORD meshCount, DWORD mode);

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color);
// CLR_INVALID outside the device or on a device whose pixels cannot be read back.
COLORREF GetPixel(HDC hdc, int x, int y);

}  // namespace platform

// Copying pixels between contexts: plain and raster-operation copies, stretched copies,
// copies with a transparent colour, alpha blending, and grey drawing of pictures.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace platform {

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
// Stretches by the context's stretch mode: HALFTONE smooths, the others take the nearest pixel.
BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop);
// Fills with the selected brush (PATCOPY), black, white, or inverts (DSTINVERT).
BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop);
// Copies, scaled, leaving out the pixels of the transparent colour.
BOOL TransparentBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    UINT transparent);
// Blends the source over the target with its constant alpha, and with its own premultiplied
// per-pixel alpha when AC_SRC_ALPHA is given.
BOOL AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend);

// Draws a picture greyed as a disabled one, its top-left colour transparent (see createGrayBitmap).
BOOL drawGrayBitmap(HDC hdc, HBITMAP bitmap, int x, int y);

}  // namespace platform

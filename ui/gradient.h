// Gradient fills: one linear band between two colours (GRADIENT), a description of several
// bands laid one after the other (GRADIENTFILL), and a bitmap holding such a fill (GRADIENTBMP)
// for the brushes of gradient window backgrounds.
#pragma once

#include <vector>

#include "platform/gui/gdi_defs.h"

namespace ui {

// One band of a gradient description: it takes nFraction of the rectangle's length along the
// gradient (the last band takes whatever remains) and runs from nClrFrom to nClrTo.
struct GradientBand {
    double nFraction = 1;
    platform::COLORREF nClrFrom = 0;
    platform::COLORREF nClrTo = 0;
    friend bool operator==(const GradientBand&, const GradientBand&) = default;
};
using GradientDesc = std::vector<GradientBand>;

// Fills {top, left, bottom, right} from one colour to the other, top to bottom (vertical) or left
// to right. Line top + i shows step i of d = bottom - top steps (right - left when horizontal),
// the last line repeating the last step; the other dimension runs up to, not including, its far
// edge. Channels advance in fixed point with 10 fractional bits, so the steps are the same on
// every device. Nothing is drawn when d <= 0. The context's background colour is left at the
// last step's colour.
void GRADIENT(platform::HDC hDC, const platform::RECT& aRect, platform::COLORREF nClrFrom,
              platform::COLORREF nClrTo, bool lVertical = true);
// Lays the bands of the description over rows top..bottom (columns left..right when horizontal),
// both edges included, each band drawn with GRADIENT.
void GRADIENTFILL(platform::HDC hDC, int nTop, int nLeft, int nBottom, int nRight, const GradientDesc& aGrad,
                  bool lVertical = true);
// A new bitmap of the given size holding the description's fill over its whole area; null for
// an empty size. The caller deletes it.
platform::HBITMAP GRADIENTBMP(int nWidth, int nHeight, const GradientDesc& aGrad, bool lVertical = true);

// The two bands of the grid's header and of the message bar, light at the top.
const GradientDesc& headerGradient();

}  // namespace ui

// Gradient fills of window backgrounds, grid headers and bars.
#include "ui/gradient.h"

#include <algorithm>

#include "platform/gui/gdi.h"

namespace ui {

using namespace platform;

namespace {

constexpr int kFractionBits = 10;  // fixed-point channels: value x 1024

// One colour channel stepping from `from` to `to` in `steps` steps.
struct Channel {
    long value;
    long step;
    Channel(int from, int to, int steps) : value(long(from) << kFractionBits), step(((to - from) * 1024L) / steps) {}
    BYTE current() const { return BYTE(value >> kFractionBits); }
};

}  // namespace

void GRADIENT(HDC hDC, const RECT& aRect, COLORREF nClrFrom, COLORREF nClrTo, bool lVertical)
{
    // aRect carries top, left, bottom, right in the platform's field names.
    const int top = aRect.top, left = aRect.left, bottom = aRect.bottom, right = aRect.right;
    const int d = lVertical ? bottom - top : right - left;
    if (d <= 0) return;
    Channel red(GetRValue(nClrFrom), GetRValue(nClrTo), d);
    Channel green(GetGValue(nClrFrom), GetGValue(nClrTo), d);
    Channel blue(GetBValue(nClrFrom), GetBValue(nClrTo), d);
    for (int i = 0; i < d; ++i) {
        SetBkColor(hDC, RGB(red.current(), green.current(), blue.current()));
        // Two lines each step: the next step paints over the second, and the last step's second
        // line is the far edge itself.
        const RECT line = lVertical ? RECT{left, top + i, right, top + i + 2} : RECT{left + i, top, left + i + 2, bottom};
        ExtTextOutA(hDC, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
        red.value += red.step;
        green.value += green.step;
        blue.value += blue.step;
    }
}

void GRADIENTFILL(HDC hDC, int nTop, int nLeft, int nBottom, int nRight, const GradientDesc& aGrad, bool lVertical)
{
    const double farEdge = lVertical ? nBottom : nRight;
    const double length = lVertical ? nBottom - nTop + 1 : nRight - nLeft + 1;
    double start = lVertical ? nTop : nLeft;
    for (std::size_t n = 0; n < aGrad.size() && start <= farEdge; ++n) {
        const GradientBand& band = aGrad[n];
        const bool last = n + 1 == aGrad.size();
        const double end = last ? farEdge : std::min(farEdge, start + length * band.nFraction - 1);
        const RECT span = lVertical ? RECT{nLeft, int(start), nRight, int(end)} : RECT{int(start), nTop, int(end), nBottom};
        GRADIENT(hDC, span, band.nClrFrom, band.nClrTo, lVertical);
        start = end + 1;
    }
}

HBITMAP GRADIENTBMP(int nWidth, int nHeight, const GradientDesc& aGrad, bool lVertical)
{
    if (nWidth <= 0 || nHeight <= 0) return nullptr;
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, nWidth, nHeight);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    // Along the gradient both edges are painted, across it the far edge is not.
    if (lVertical)
        GRADIENTFILL(memory, 0, 0, nHeight - 1, nWidth, aGrad, true);
    else
        GRADIENTFILL(memory, 0, 0, nHeight, nWidth - 1, aGrad, false);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return bitmap;
}

const GradientDesc& headerGradient() {
    static const GradientDesc g{{0.5, RGB(254, 254, 255), RGB(232, 236, 246)},
                                {0.5, RGB(212, 219, 237), RGB(222, 227, 244)}};
    return g;
}

}  // namespace ui

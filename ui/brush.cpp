// TBrush: building window-background brushes and fitting them to a window.
#include "ui/brush.h"

#include "platform/gui/gdi.h"
#include "platform/gui/win_window.h"
#include "ui/bitmap_draw.h"
#include "ui/resource_names.h"

namespace ui {

using namespace platform;

namespace {

// Compares upper-cased, so any resize mode beginning "hor" in any case, such as "Horizontal",
// selects the horizontal gradient (mode 2).
bool startsWithHor(const std::string& name) { return upperAscii(name).starts_with("HOR"); }

bool isNull(const std::string& style) { return upperAscii(style) == "NULL"; }

}  // namespace

TBrush::TBrush(std::string style, BrushColor color, std::string bmpFile, std::string bmpRes, GradientDesc grad,
               std::string resizeMode)
    : cStyle(std::move(style)), cBmpFile(std::move(bmpFile)), cBmpRes(std::move(bmpRes)), aGrad(std::move(grad))
{
    // A gradient passed as the colour replaces the aGrad argument, so both ways of giving a
    // gradient end up in aGrad.
    if (auto* gradient = std::get_if<GradientDesc>(&color)) aGrad = *gradient;
    const auto* rgb = std::get_if<COLORREF>(&color);
    // nRGBColor is set only by an RGB colour; an empty colour or a gradient leaves it 0.
    if (rgb) nRGBColor = *rgb;

    // A style given with a picture and no resize mode becomes the resize mode: TBrush("STRETCH",
    // {}, file) ends with an empty cStyle, nResizeMode 1 and a pattern brush from the file.
    const bool hasPicture = !cBmpFile.empty() || !cBmpRes.empty() || !aGrad.empty();
    if (!cStyle.empty() && hasPicture && resizeMode.empty()) {
        resizeMode = cStyle;
        cStyle.clear();
    }
    // A gradient is always resizable (1 or 2), while a bitmap becomes resizable only when a resize
    // mode was given.
    if (!aGrad.empty())
        nResizeMode = startsWithHor(resizeMode) ? 2 : 1;
    else if (!resizeMode.empty() && hasPicture)
        nResizeMode = 1;

    // Checked in this order. A gradient alone (empty style, no RGB, no file or resource) matches
    // no branch, so hBrush stays null until Resize builds it.
    if (cStyle.empty() && rgb)
        hBrush = CreateSolidBrush(nRGBColor);
    else if (isNull(cStyle))
        hBrush = reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    else if (!cStyle.empty() || !cBmpFile.empty())
        UsePattern(cBmpFile.empty() ? nullptr : loadBitmapFile(cBmpFile));
    else if (!cBmpRes.empty())
        UsePattern(LoadBitmapA(nullptr, cBmpRes.c_str()));
}

TBrush::~TBrush() { End(); }

void TBrush::UsePattern(HBITMAP bitmap)
{
    // A missing file or resource gives a null bitmap and leaves the brush and both bitmap handles
    // null.
    if (!bitmap) return;
    // Both handles share one bitmap until a fit, and End deletes that bitmap only once because the
    // two are equal.
    hBmpOrgl = hBitmap = bitmap;
    hBrush = CreatePatternBrush(bitmap);
}

void TBrush::Resize(HWND hWnd, int& nX, int& nY)
{
    RECT client;
    GetClientRect(hWnd, &client);
    const TRect rect = TRect::FromRECT(client);
    // Mode 0 drops any fitted copy and rebuilds the pattern from the source bitmap; if no copy was
    // made, nothing changes.
    if (nResizeMode == 0) {
        if (hBitmap != hBmpOrgl) {
            DeleteObject(hBrush);
            DeleteObject(hBitmap);
            hBitmap = hBmpOrgl;
            hBrush = CreatePatternBrush(hBmpOrgl);
        }
    } else if (!fitted_ || rect.aRect() != oRect.aRect()) {
        // The second GRADIENTBMP argument is true for mode 1 (vertical) and false for mode 2
        // (horizontal).
        HBITMAP fitted = aGrad.empty() ? RESIZEBITMAP(hBmpOrgl, rect.nWidth, rect.nHeight)
                                       : GRADIENTBMP(rect.nWidth, rect.nHeight, aGrad, nResizeMode == 1);
        if (hBrush) DeleteObject(hBrush);
        // The old fitted copy is deleted, but never the source bitmap, which a later mode-0 Resize
        // goes back to.
        if (hBitmap && hBitmap != hBmpOrgl) DeleteObject(hBitmap);
        hBrush = nullptr;
        hBitmap = fitted;
        // If fitting fails, hBrush stays null rather than keeping a brush for the old size.
        if (fitted) hBrush = CreatePatternBrush(fitted);
        oRect = rect;
        fitted_ = true;
    }
    nX += rect.nLeft;
    nY += rect.nTop;
}

void TBrush::End()
{
    if (hBrush) DeleteObject(hBrush);
    if (hBitmap && hBitmap != hBmpOrgl) DeleteObject(hBitmap);
    if (hBmpOrgl) DeleteObject(hBmpOrgl);
    hBrush = nullptr;
    hBitmap = hBmpOrgl = nullptr;
    // Clearing fitted_ makes a later Resize fit again instead of trusting the oRect it kept.
    fitted_ = false;
}

}  // namespace ui

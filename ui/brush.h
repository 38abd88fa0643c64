// TBrush: the brush a window paints its background with: a solid colour, the hollow brush, a
// pattern of a bitmap (file or resource), or a gradient. Bitmap and gradient brushes can follow
// the window's size: Resize rebuilds the pattern when the client area changed. The brush owns
// every platform object it made and releases them in End (and when destroyed).
#pragma once

#include <string>
#include <variant>

#include "platform/gui/gdi_defs.h"
#include "ui/gradient.h"
#include "ui/rect.h"

namespace ui {

// A colour, or a gradient description given where a colour is expected.
using BrushColor = std::variant<std::monostate, platform::COLORREF, GradientDesc>;

class TBrush {
public:
    // The arguments in the order the framework passes them. A gradient (as colour or as aGrad)
    // makes no brush until Resize fits it to a window. A style given with a bitmap or a gradient
    // and no resize mode is taken as the resize mode ("HORIZONTAL..." for a horizontal gradient).
    explicit TBrush(std::string cStyle = {}, BrushColor nColor = {}, std::string cBmpFile = {},
                    std::string cBmpRes = {}, GradientDesc aGrad = {}, std::string cResizeMode = {});
    ~TBrush();
    TBrush(const TBrush&) = delete;
    TBrush& operator=(const TBrush&) = delete;

    // Fits the brush to the client area of the window: a resizable brush is rebuilt when that area
    // changed since the last fit, a plain pattern goes back to its source bitmap. The area's left and
    // top are added to x and y (the brush origin the caller paints with).
    void Resize(platform::HWND hWnd, int& nX, int& nY);
    // Deletes the brush and the bitmaps it owns.
    void End();

    platform::HBRUSH hBrush = nullptr;
    platform::HBITMAP hBmpOrgl = nullptr;  // the bitmap as loaded
    platform::HBITMAP hBitmap = nullptr;   // the bitmap in use, possibly resized
    int nResizeMode = 0;                   // 0 none, 1 stretch or vertical gradient, 2 horizontal gradient
    TRect oRect;                           // the client rectangle the bitmap was last fitted to
    std::string cStyle;
    platform::COLORREF nRGBColor = 0;
    std::string cBmpFile;
    std::string cBmpRes;
    bool lDestroy = false;
    GradientDesc aGrad;

private:
    void UsePattern(platform::HBITMAP bitmap);
    bool fitted_ = false;  // oRect holds a fitted rectangle
};

}  // namespace ui

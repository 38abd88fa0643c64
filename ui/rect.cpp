// TRect: the rectangle value of the framework.
#include "ui/rect.h"

namespace ui {

// The size is derived as right minus left and bottom minus top, with no +1. TRect(10, 20, 30, 80)
// has width 60 and height 20.
TRect::TRect(int top, int left, int bottom, int right)
    : TRect(top, left, bottom, right, right - left, bottom - top)
{
}

TRect::TRect(int top, int left, int bottom, int right, int width, int height)
    : nTop(top), nLeft(left), nBottom(bottom), nRight(right), nWidth(width), nHeight(height)
{
}

// The platform's left, top, right, bottom order is rearranged into top, left, bottom, right.
TRect TRect::FromRECT(const platform::RECT& rect) { return TRect(rect.top, rect.left, rect.bottom, rect.right); }

}  // namespace ui

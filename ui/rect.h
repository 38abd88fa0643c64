// A rectangle value as the framework exchanges it: top, left, bottom, right (rows before
// columns), with its width and height.
#pragma once

#include <array>

#include "platform/gui/handles.h"

namespace ui {

class TRect {
public:
    // Width and height are taken as given when passed; otherwise they follow from the edges.
    TRect(int nTop = 0, int nLeft = 0, int nBottom = 0, int nRight = 0);
    TRect(int nTop, int nLeft, int nBottom, int nRight, int nWidth, int nHeight);
    // A platform rectangle (left, top, right, bottom).
    static TRect FromRECT(const platform::RECT& rect);

    // The six values in the order top, left, bottom, right, width, height.
    std::array<int, 6> aRect() const { return {nTop, nLeft, nBottom, nRight, nWidth, nHeight}; }
    platform::RECT ToRECT() const { return {nLeft, nTop, nRight, nBottom}; }

    friend bool operator==(const TRect&, const TRect&) = default;

    int nTop = 0;
    int nLeft = 0;
    int nBottom = 0;
    int nRight = 0;
    int nWidth = 0;   // right - left
    int nHeight = 0;  // bottom - top
};

}  // namespace ui

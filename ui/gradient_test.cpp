// Gradient fills checked pixel by pixel against values worked out by hand from the fixed-point
// stepping (colours chosen so that the steps are whole numbers, and one case where truncation
// toward zero and rounding down give different pixels).
#include "ui/gradient.h"

#include <gtest/gtest.h>

#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;
using testing::Canvas;

constexpr COLORREF kBackground = RGB(1, 2, 3);

TEST(GradientFill, TwoHalfBandsOverTwentyFourRowsFillTheirOwnHalvesPixelByPixel)
{
    Canvas canvas(8, 30, kBackground);
    const COLORREF a = RGB(0, 0, 0), b = RGB(110, 220, 33), c = RGB(255, 0, 110), d = RGB(200, 55, 0);
    GRADIENTFILL(canvas.dc, 0, 1, 23, 7, {{0.5, a, b}, {0.5, c, d}});

    // Each band spans 12 rows, so 11 steps: rows 0-11 step red 10, green 20, blue 3 from A; rows
    // 12-23 step red -5, green +5, blue -10 from C. The last row of a band repeats its last step.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 8; ++x) {
            COLORREF want = kBackground;
            if (y < 24 && x >= 1 && x < 7) {
                const int step = std::min(y < 12 ? y : y - 12, 10);
                want = y < 12 ? RGB(BYTE(10 * step), BYTE(20 * step), BYTE(3 * step))
                              : RGB(BYTE(255 - 5 * step), BYTE(5 * step), BYTE(110 - 10 * step));
            }
            ASSERT_EQ(canvas.at(x, y), want) << "row " << y << " column " << x;
        }
    EXPECT_EQ(canvas.at(1, 0), a);
    EXPECT_EQ(canvas.at(1, 12), c);
}

TEST(GradientFill, AHorizontalStepTruncatesTowardZeroAndStopsShortOfTheBottomEdge)
{
    Canvas canvas(12, 5, kBackground);
    GRADIENT(canvas.dc, RECT{0, 1, 9, 3}, RGB(3, 0, 0), RGB(0, 3, 0), false);
    // 9 steps of -341 (red) and +341 (green) in 1/1024 units; column 9 repeats step 8.
    const int red[] = {3, 2, 2, 2, 1, 1, 1, 0, 0, 0};
    const int green[] = {0, 0, 0, 0, 1, 1, 1, 2, 2, 2};
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 5; ++y) {
            const bool inside = x <= 9 && (y == 1 || y == 2);
            const COLORREF want = inside ? RGB(BYTE(red[x]), BYTE(green[x]), 0) : kBackground;
            ASSERT_EQ(canvas.at(x, y), want) << "row " << y << " column " << x;
        }
    EXPECT_EQ(GetBkColor(canvas.dc), RGB(0, 2, 0)) << "the last step's colour stays the background colour";
}

TEST(GradientFill, AnEmptyOrInvertedSpanDrawsNothing)
{
    struct Case {
        RECT rect;
        bool vertical;
    };
    const Case cases[] = {
        {{0, 4, 6, 4}, true},   // top == bottom
        {{0, 5, 6, 2}, true},   // bottom above top
        {{3, 0, 3, 6}, false},  // left == right
        {{4, 0, 1, 6}, false},  // right left of left
    };
    for (const Case& c : cases) {
        Canvas canvas(8, 8, kBackground);
        SetBkColor(canvas.dc, RGB(9, 9, 9));
        GRADIENT(canvas.dc, c.rect, RGB(255, 0, 0), RGB(0, 0, 255), c.vertical);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) ASSERT_EQ(canvas.at(x, y), kBackground);
        EXPECT_EQ(GetBkColor(canvas.dc), RGB(9, 9, 9));
    }
}

TEST(GradientFill, BandsThatDoNotReachTheEdgeLeaveTheLastBandTheRest)
{
    // Three rows of ten for the first band (0.3), then the last band takes rows 3-9 whatever its
    // own fraction says.
    Canvas canvas(3, 10, kBackground);
    GRADIENTFILL(canvas.dc, 0, 0, 9, 3, {{0.3, RGB(0, 0, 0), RGB(0, 0, 0)}, {0.1, RGB(50, 50, 50), RGB(50, 50, 50)}});
    for (int y = 0; y < 10; ++y) EXPECT_EQ(canvas.at(1, y), y < 3 ? RGB(0, 0, 0) : RGB(50, 50, 50)) << y;
}

TEST(GradientBitmap, HoldsTheFillOverItsWholeAreaInBothDirections)
{
    testing::application();
    const GradientDesc grad{{1.0, RGB(0, 0, 0), RGB(200, 100, 0)}};
    for (const bool vertical : {true, false}) {
        HBITMAP bitmap = GRADIENTBMP(21, 21, grad, vertical);
        ASSERT_NE(bitmap, nullptr);
        HDC dc = CreateCompatibleDC(nullptr);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        // 20 steps of red 10 and green 5: the far edge repeats step 19 along the gradient, and the
        // last line across it is painted too.
        EXPECT_EQ(GetPixel(dc, 0, 0), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(dc, 20, 20), RGB(190, 95, 0));
        EXPECT_EQ(GetPixel(dc, vertical ? 20 : 10, vertical ? 10 : 20), RGB(100, 50, 0));
        SelectObject(dc, previous);
        DeleteDC(dc);
        DeleteObject(bitmap);
    }
    EXPECT_EQ(GRADIENTBMP(0, 5, grad), nullptr);
}

}  // namespace
}  // namespace ui

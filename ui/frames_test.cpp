// Frames: every pixel of the outline in the pen of its edge, nothing inside, the pen put back.
#include "ui/frames.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/gui/gdi.h"
#include "platform/gui/win_window.h"
#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;
using testing::Canvas;

// A background that no pen uses, so any pixel left untouched can be told apart.
constexpr COLORREF kBackground = RGB(1, 2, 3);

TEST(Frames, EachFunctionDrawsTheWholeOutlineWithItsTwoPens)
{
    const COLORREF black = RGB(0, 0, 0), mark = RGB(255, 0, 0);
    testing::application();
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    ASSERT_NE(shadow, light);
    struct Case {
        const char* name;
        std::function<void(HDC)> draw;
        COLORREF first, second;  // top and left; bottom and right
    };
    // Every case draws the same box, top 2, left 3, bottom 7, right 10, and differs only in the
    // two pen colours expected.
    const Case cases[] = {
        {"WNDBOX", [](HDC dc) { WNDBOX(dc, 2, 3, 7, 10); }, black, black},
        {"WNDBOX2007", [&](HDC dc) { WNDBOX2007(dc, 2, 3, 7, 10, mark); }, mark, mark},
        {"WNDBOXIN", [](HDC dc) { WNDBOXIN(dc, 2, 3, 7, 10); }, shadow, light},
        {"WNDBOXRAISED", [](HDC dc) { WNDBOXRAISED(dc, 2, 3, 7, 10); }, light, shadow},
    };
    for (const Case& c : cases) {
        Canvas canvas(14, 10, kBackground);
        // A pen of the test's own is selected, so the check after drawing shows that the function
        // put it back.
        HPEN own = CreatePen(PS_SOLID, 1, RGB(0, 0, 200));
        SelectObject(canvas.dc, own);
        c.draw(canvas.dc);
        EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), HGDIOBJ(own)) << c.name;
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 14; ++x) {
                // First pen: the left column x = 3 for rows 2 to 6 and the top row y = 2 for
                // columns 3 to 9. Second pen: the bottom row y = 7 for columns 3 to 10 and the
                // right column x = 10 for rows 2 to 7.
                const bool onFirst = (x == 3 && y >= 2 && y <= 6) || (y == 2 && x >= 3 && x <= 9);
                const bool onSecond = (y == 7 && x >= 3 && x <= 10) || (x == 10 && y >= 2 && y <= 7);
                // The second pen is tested first because it covers the corners (3, 7) and (10, 2),
                // which both pens reach.
                const COLORREF want = onSecond ? c.second : onFirst ? c.first : kBackground;
                ASSERT_EQ(canvas.at(x, y), want) << c.name << " at " << x << "," << y;
            }
        // The test pen is deselected before it is deleted.
        SelectObject(canvas.dc, GetStockObject(BLACK_PEN));
        DeleteObject(own);
    }
}

TEST(Frames, TheRaisedWindowFrameRunsAlongTheClientArea)
{
    // A 120 by 38 client area gives a frame from (0, 0) to (119, 37).
    HWND hwnd = testing::popupWindow(120, 38);
    Canvas canvas(124, 42, kBackground);
    WNDRAISED(hwnd, canvas.dc);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), light = GetSysColor(COLOR_BTNHIGHLIGHT);
    EXPECT_EQ(canvas.at(0, 0), light);
    // (118, 0) is still on the top edge in the highlight colour, while (119, 0) is on the right
    // edge in the shadow colour.
    EXPECT_EQ(canvas.at(118, 0), light);
    EXPECT_EQ(canvas.at(119, 0), shadow);
    EXPECT_EQ(canvas.at(0, 37), shadow);
    EXPECT_EQ(canvas.at(119, 37), shadow);
    EXPECT_EQ(canvas.at(120, 37), kBackground);
    EXPECT_EQ(canvas.at(5, 38), kBackground);
    EXPECT_EQ(canvas.at(5, 4), kBackground);
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace ui

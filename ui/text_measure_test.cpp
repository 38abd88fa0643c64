// Text measurement in a given font, on a given context or on the active window's.
#include "ui/text_measure.h"

#include <gtest/gtest.h>

#include "platform/gui/gdi.h"
#include "platform/gui/win_window.h"
#include "ui/drawing_test_support.h"
#include "ui/font.h"

namespace ui {
namespace {

using namespace platform;

TEST(TextMeasure, WidthsAndHeightsFollowTheFontAndLeaveTheContextAsItWas)
{
    testing::Canvas canvas(10, 10, RGB(255, 255, 255));
    TFont small("Arial", 0, -10), large("Arial", 0, -30);
    const HGDIOBJ before = GetCurrentObject(canvas.dc, OBJ_FONT);

    const int narrow = GETTEXTWIDTH(canvas.dc, "Intervento", small.hFont);
    const int wide = GETTEXTWIDTH(canvas.dc, "Intervento", large.hFont);
    EXPECT_GT(narrow, 0);
    EXPECT_NEAR(wide, 3 * narrow, 3);
    EXPECT_EQ(GETTEXTWIDTH(canvas.dc, "", large.hFont), 0);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_FONT), before);

    // Without a context the active window's is measured on; the result is the same.
    HWND hwnd = testing::popupWindow(120, 40);
    SetActiveWindow(hwnd);
    EXPECT_EQ(GETTEXTWIDTH(nullptr, "Intervento", small.hFont), narrow);

    TEXTMETRICA metrics;
    SelectObject(canvas.dc, large.hFont);
    GetTextMetricsA(canvas.dc, &metrics);
    SelectObject(canvas.dc, before);
    EXPECT_EQ(NWNDCHRHEIGHT(hwnd, large.hFont), metrics.tmHeight);
    EXPECT_GT(NWNDCHRHEIGHT(hwnd, large.hFont), NWNDCHRHEIGHT(hwnd, small.hFont));
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace ui

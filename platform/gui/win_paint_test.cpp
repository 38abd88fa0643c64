// Windows of registered classes keep their pixels: drawing through GetDC shows without a paint
// cycle, ScrollWindowEx moves what is there and reports the band it uncovers, and a paint cycle
// erases the background at most once.
#include "platform/gui/win_paint.h"

#include <gtest/gtest.h>

#include "platform/gui/gdi.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gdi_test_support.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

int paints = 0;
int erases = 0;
bool declinePaint = false;  // the procedure paints, then hands WM_PAINT to the default one too
HBRUSH markBrush = nullptr;

LRESULT surfaceProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_ERASEBKGND) ++erases;
    if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
    ++paints;
    PAINTSTRUCT ps;
    HDC hdc = BeginPaint(h, &ps);
    const RECT mark{40, 40, 60, 60};
    FillRect(hdc, &mark, markBrush);
    EndPaint(h, &ps);
    return declinePaint ? DefWindowProc(h, m, w, l) : 0;
}

const COLORREF kWhite = GetSysColor(COLOR_WINDOW);  // the class background

class PaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        markBrush = CreateSolidBrush(RGB(0, 0, 255));
        WNDCLASS wc;
        wc.lpszClassName = "SURFACE";
        wc.lpfnWndProc = surfaceProc;
        wc.hbrBackground = reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_WINDOW + 1));
        RegisterClass(wc);
        hwnd = CreateWindowEx(0, "SURFACE", "", WS_POPUP, 0, 0, 120, 100, nullptr, 0);
        ShowWindow(hwnd, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowFromHandle(hwnd)->frame));
        QCoreApplication::processEvents();
        paints = erases = 0;
        declinePaint = false;
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        DeleteObject(markBrush);
    }
    QImage shot() { return windowFromHandle(hwnd)->client->grab().toImage(); }
    // Paints a horizontal band of the client area through GetDC.
    void band(int top, int bottom, COLORREF colour) {
        HDC hdc = GetDC(hwnd);
        HBRUSH b = CreateSolidBrush(colour);
        const RECT r{0, top, 120, bottom};
        FillRect(hdc, &r, b);
        DeleteObject(b);
        ReleaseDC(hwnd, hdc);
    }
    HWND hwnd = nullptr;
};

TEST_F(PaintTest, DrawingThroughGetDcShowsAtOnceWithoutAPaintCycleAndStaysThroughRepaints) {
    HDC hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    const RECT r{5, 5, 25, 25};
    EXPECT_NE(FillRect(hdc, &r, red), 0);
    EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
    DeleteObject(red);
    EXPECT_EQ(shot().pixelColor(10, 10), QColor(255, 0, 0));
    // Qt painting the widget again (as when the window is uncovered) shows the same pixels and
    // does not ask the window to paint.
    windowFromHandle(hwnd)->client->repaint();
    const QImage again = shot();
    EXPECT_EQ(again.pixelColor(10, 10), QColor(255, 0, 0));
    EXPECT_EQ(again.pixelColor(50, 50), QColor(0, 0, 255));  // the first paint cycle's mark
    EXPECT_EQ(paints, 0);
    EXPECT_EQ(erases, 0);
}

TEST_F(PaintTest, NestedContextsShareTheSurfaceAndAStandardControlsContextOnlyMeasures) {
    HDC outer = GetDC(hwnd);
    HDC inner = GetDC(hwnd);
    HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    const RECT r{70, 5, 90, 25};
    FillRect(inner, &r, green);
    ReleaseDC(hwnd, inner);
    const RECT s{95, 5, 110, 25};
    FillRect(outer, &s, green);
    ReleaseDC(hwnd, outer);
    DeleteObject(green);
    const QImage image = shot();
    EXPECT_EQ(image.pixelColor(80, 10), QColor(0, 255, 0));
    EXPECT_EQ(image.pixelColor(100, 10), QColor(0, 255, 0));

    HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 70, 100, 20, hwnd, 3);
    HDC measuring = GetDC(edit);
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint32A(measuring, "Prova", 5, &size));
    EXPECT_GT(size.cx, 0);
    ReleaseDC(edit, measuring);
    DestroyWindow(edit);
}

TEST_F(PaintTest, ScrollingMovesThePixelsAndReportsTheUncoveredBand) {
    struct Case {
        const char* name;
        int dy;
        UINT flags;
        RECT uncovered;
        int probeY;         // a row inside the scrolled area after the move
        COLORREF expected;  // the colour that row had dy rows away before it
    };
    // Rows 0-19 red, 20-79 alternate green and black bands of 10, 80-99 red.
    const COLORREF green = RGB(0, 200, 0), black = RGB(0, 0, 0), red = RGB(255, 0, 0);
    const RECT area{0, 20, 120, 80};
    for (const Case c : {Case{"up one row", -10, 0, RECT{0, 70, 120, 80}, 25, black},
                         Case{"down one row", 10, 0, RECT{0, 20, 120, 30}, 35, green},
                         Case{"up, invalidating", -10, SW_INVALIDATE | SW_ERASE, RECT{0, 70, 120, 80}, 45, black}}) {
        SCOPED_TRACE(c.name);
        band(0, 20, red);
        for (int y = 20; y < 80; y += 10) band(y, y + 10, (y / 10) % 2 ? black : green);
        band(80, 100, red);
        ValidateRect(hwnd, nullptr);
        paints = erases = 0;
        RECT updated;
        EXPECT_EQ(ScrollWindowEx(hwnd, 0, c.dy, &area, &area, &updated, c.flags), SIMPLEREGION);
        EXPECT_EQ(updated, c.uncovered);
        RECT pending;
        EXPECT_EQ(GetUpdateRect(hwnd, &pending), c.flags != 0);
        const QImage image = shot();
        EXPECT_EQ(image.pixelColor(60, c.probeY), qtColor(c.expected));
        EXPECT_EQ(image.pixelColor(60, 10), QColor(255, 0, 0));  // outside the area: untouched
        EXPECT_EQ(image.pixelColor(60, 90), QColor(255, 0, 0));
        EXPECT_EQ(paints, c.flags ? 1 : 0);
        EXPECT_EQ(erases, c.flags ? 1 : 0);
    }
}

TEST_F(PaintTest, APaintCycleErasesOnceSoADeclinedPaintKeepsItsDrawing) {
    struct Case {
        const char* name;
        bool decline;
        bool erase;
        int erases;
    };
    for (const Case c : {Case{"handled, erasing", false, true, 1}, Case{"declined, erasing", true, true, 1},
                         Case{"declined, not erasing", true, false, 0}}) {
        SCOPED_TRACE(c.name);
        band(0, 100, RGB(255, 0, 0));
        declinePaint = c.decline;
        paints = erases = 0;
        InvalidateRect(hwnd, nullptr, c.erase);
        UpdateWindow(hwnd);
        EXPECT_EQ(paints, 1);
        EXPECT_EQ(erases, c.erases);
        EXPECT_FALSE(GetUpdateRect(hwnd, nullptr));
        const QImage image = shot();
        EXPECT_EQ(image.pixelColor(50, 50), QColor(0, 0, 255));
        EXPECT_EQ(image.pixelColor(10, 10), c.erase ? qtColor(kWhite) : QColor(255, 0, 0));
    }
}

TEST_F(PaintTest, OnlyTheInvalidPartIsRepainted) {
    band(0, 100, RGB(255, 0, 0));
    const RECT part{30, 30, 50, 50};
    InvalidateRect(hwnd, &part, true);
    RECT pending;
    ASSERT_TRUE(GetUpdateRect(hwnd, &pending));
    EXPECT_EQ(pending, part);
    UpdateWindow(hwnd);
    const QImage image = shot();
    EXPECT_EQ(image.pixelColor(35, 35), qtColor(kWhite));     // erased, outside the mark
    EXPECT_EQ(image.pixelColor(45, 45), QColor(0, 0, 255));   // the mark, inside the part
    EXPECT_EQ(image.pixelColor(55, 55), QColor(255, 0, 0));   // the mark, outside: not painted
    EXPECT_EQ(image.pixelColor(10, 10), QColor(255, 0, 0));
}

// A parent whose background is red in its top-left 50 x 50 pixels and blue elsewhere, painted
// on WM_ERASEBKGND; it counts the WM_PRINTCLIENT that follows.
int printClients = 0;
LRESULT twoColourParentProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_PRINTCLIENT) ++printClients;
    if (m != WM_ERASEBKGND) return DefWindowProc(h, m, w, l);
    HDC hdc = reinterpret_cast<HDC>(w);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
    const RECT all{0, 0, 200, 200}, corner{0, 0, 50, 50};
    FillRect(hdc, &all, blue);
    FillRect(hdc, &corner, red);
    DeleteObject(red);
    DeleteObject(blue);
    return 1;
}

TEST(ParentBackground, TheParentPaintsBehindTheChildFromTheChildsPlaceInIt) {
    testing::application();
    WNDCLASS wc;
    wc.lpszClassName = "TWOCOLOURS";
    wc.lpfnWndProc = twoColourParentProc;
    RegisterClass(wc);
    HWND parent = CreateWindowEx(0, "TWOCOLOURS", "", WS_POPUP, 0, 0, 200, 200, nullptr, 0);
    HWND child = CreateWindowEx(0, "BUTTON", "Urgente", WS_CHILD | WS_VISIBLE | BS_AUTOCHECKBOX, 40, 30, 30, 30, parent, 5);
    struct Case {
        const char* name;
        const RECT* limit;
        COLORREF at0, at15, outside;  // child pixels (0,0), (15,15) and (25,25)
    };
    const RECT corner{0, 0, 20, 20};
    const Case cases[] = {{"whole child", nullptr, RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)},
                          {"limited", &corner, RGB(255, 0, 0), RGB(0, 0, 255), RGB(255, 255, 255)}};
    for (const Case& c : cases) {
        testing::Canvas canvas(30, 30);
        printClients = 0;
        EXPECT_EQ(DrawThemeParentBackground(child, canvas.dc, c.limit), 0) << c.name;
        EXPECT_EQ(printClients, 1) << c.name;
        // The child sits at (40, 30): its pixel (9, 19) is the parent's (49, 49), still red.
        EXPECT_EQ(canvas.at(0, 0), c.at0) << c.name;
        EXPECT_EQ(canvas.at(9, 19), RGB(255, 0, 0)) << c.name;
        EXPECT_EQ(canvas.at(10, 0), RGB(0, 0, 255)) << c.name;
        EXPECT_EQ(canvas.at(15, 15), c.at15) << c.name;
        EXPECT_EQ(canvas.at(25, 25), c.outside) << c.name;
        // The context comes back with its own origin: drawing at (0, 0) lands at (0, 0).
        EXPECT_EQ(SetPixel(canvas.dc, 0, 0, RGB(0, 255, 0)), RGB(0, 255, 0)) << c.name;
        EXPECT_EQ(canvas.at(0, 0), RGB(0, 255, 0)) << c.name;
    }
    testing::Canvas canvas(10, 10);
    EXPECT_EQ(DrawThemeParentBackground(parent, canvas.dc, nullptr), -1);  // no parent
    EXPECT_EQ(DrawThemeParentBackground(child, nullptr, nullptr), -1);
    DestroyWindow(parent);
}

}  // namespace
}  // namespace platform

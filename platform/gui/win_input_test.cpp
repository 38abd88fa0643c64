// Qt input and painting turned into messages for a window of a registered class: packed mouse
// coordinates with key flags, double clicks, the signed wheel delta, mouse leave when asked for,
// painting through BeginPaint, control colours from the parent, and the window's scroll bars.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QScrollBar>

#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/gdi_icon.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_scroll.h"

namespace platform {
namespace {

// One record per message that canvasProc handled, with the window that received it, so the capture
// test can check which window each mouse message went to.
struct Got {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    HWND hwnd = nullptr;
};
// Filled by canvasProc for every CANVAS window, including children and other top-level ones, and
// cleared by each test before the action it checks.
std::vector<Got> got;
// Blue brush created in SetUp before the window exists, so even the first WM_PAINT can fill with
// it; TearDown deletes both brushes after the window is gone.
HBRUSH paintBrush = nullptr;
HBRUSH editBrush = nullptr;

// Records input, scroll and capture messages and answers 0 without the default procedure. It
// paints a fixed blue rectangle from (10,10) to (60,40) and answers an edit's colour query with
// red text and the yellow brush.
LRESULT canvasProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_CAPTURECHANGED:
        got.push_back({m, w, l, h});
        return 0;
    // Every move asks again for one leave report, so a leave is reported only after a move has
    // been seen since the last report.
    case WM_MOUSEMOVE: {
        got.push_back({m, w, l, h});
        TRACKMOUSEEVENT tme;
        tme.dwFlags = TME_LEAVE;
        tme.hwndTrack = h;
        TrackMouseEvent(&tme);
        return 0;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = BeginPaint(h, &ps);
        RECT r{10, 10, 60, 40};
        FillRect(hdc, &r, paintBrush);
        EndPaint(h, &ps);
        return 0;
    }
    // The edit's device context arrives in wParam; the returned brush becomes the edit's
    // background.
    case WM_CTLCOLOREDIT:
        SetTextColor(reinterpret_cast<HDC>(w), RGB(200, 0, 0));
        return LRESULT(editBrush);
    }
    return DefWindowProc(h, m, w, l);
}

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        paintBrush = CreateSolidBrush(RGB(0, 0, 255));
        editBrush = CreateSolidBrush(RGB(255, 255, 0));
        // CS_DBLCLKS makes a second quick click arrive as WM_LBUTTONDBLCLK, and WS_VSCROLL gives
        // the window the vertical bar used by the scroll-bar test.
        hwnd = testing::makeWindow("CANVAS", canvasProc, WS_OVERLAPPEDWINDOW | WS_VSCROLL, 300, 200, CS_DBLCLKS);
        ShowWindow(hwnd, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowFromHandle(hwnd)->frame));
        // Cleared after the window is exposed, so messages caused by showing it are not counted by
        // any test.
        got.clear();
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        DeleteObject(paintBrush);
        DeleteObject(editBrush);
    }
    QWidget* client() { return windowFromHandle(hwnd)->client; }
    HWND hwnd = nullptr;
};

// Shift held at the press at (12,34) gives lParam MAKELPARAM(12,34) and wParam MK_LBUTTON |
// MK_SHIFT. The release has no modifiers and the button is up, so its wParam is 0. For the double
// click and the right click the test checks only that they arrive, because the double click also
// brings presses and releases.
TEST_F(InputTest, MouseMessagesCarryPackedClientCoordinatesAndKeyFlags) {
    QTest::mousePress(client(), Qt::LeftButton, Qt::ShiftModifier, QPoint(12, 34));
    QTest::mouseRelease(client(), Qt::LeftButton, Qt::NoModifier, QPoint(12, 34));
    QTest::mouseDClick(client(), Qt::LeftButton, Qt::ControlModifier, QPoint(5, 6));
    QTest::mouseClick(client(), Qt::RightButton, Qt::NoModifier, QPoint(7, 8));
    std::vector<UINT> kinds;
    for (const Got& g : got) kinds.push_back(g.msg);
    // Checked before the indexed reads below.
    ASSERT_GE(got.size(), 4u);
    EXPECT_EQ(got[0].msg, WM_LBUTTONDOWN);
    EXPECT_EQ(got[0].lParam, MAKELPARAM(12, 34));
    EXPECT_EQ(got[0].wParam, MK_LBUTTON | MK_SHIFT);
    EXPECT_EQ(got[1].msg, WM_LBUTTONUP);
    EXPECT_EQ(got[1].wParam, 0u);
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), WM_LBUTTONDBLCLK), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), WM_RBUTTONDOWN), kinds.end());
}

// The x value -3 packed into the low 16 bits becomes 65536 - 3 = 65533, and GET_X_LPARAM
// sign-extends it back to -3.
TEST_F(InputTest, ThePositionLeftOfTheWindowArrivesAsALargeUnsignedNumber) {
    QTest::mousePress(client(), Qt::LeftButton, Qt::NoModifier, QPoint(-3, 2));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(LOWORD(std::uintptr_t(got[0].lParam)), 65533);
    EXPECT_EQ(GET_X_LPARAM(got[0].lParam), -3);
}

// While a child holds the capture, every mouse message goes to it, even one over its parent, over
// another window or outside all windows. Each position is in the child's client coordinates, so it
// can be negative or larger than the child.
TEST_F(InputTest, TheCapturingWindowGetsTheMouseOutsideItselfInItsOwnCoordinates) {
    HWND child = CreateWindowEx(0, "CANVAS", "", WS_CHILD | WS_VISIBLE, 100, 50, 40, 30, hwnd, 7);
    HWND other = CreateWindowEx(0, "CANVAS", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 400, 300, 200, 100, nullptr, 0);
    QWindow* mine = windowFromHandle(hwnd)->frame->windowHandle();
    QWindow* theirs = windowFromHandle(other)->frame->windowHandle();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(theirs));
    // Where a point of a Qt window lands in a window's client coordinates, packed.
    auto inClient = [](HWND target, QWindow* on, QPoint p) {
        POINT origin{0, 0};
        ClientToScreen(target, &origin);
        const QPoint screen = on->mapToGlobal(p);
        return MAKELPARAM(WORD(screen.x() - origin.x), WORD(screen.y() - origin.y));
    };
    // SetCapture returns the previous capturing window, and nothing held the capture before this
    // call.
    EXPECT_EQ(SetCapture(child), nullptr);
    EXPECT_EQ(GetCapture(), child);
    got.clear();
    struct Step {
        QWindow* on;
        QPoint at;
        UINT msg;
    };
    // The steps put the mouse left of and above the child, right of and below it, outside every
    // window, and then release it over another window.
    const Step steps[] = {
        {mine, QPoint(5, 8), WM_MOUSEMOVE},       // over the parent, left of and above the child
        {theirs, QPoint(50, 40), WM_MOUSEMOVE},   // over another window, right of and below it
        {mine, QPoint(-20, -10), WM_LBUTTONDOWN},  // outside every window
        {theirs, QPoint(10, 10), WM_LBUTTONUP},
    };
    for (const Step& s : steps) {
        got.clear();
        if (s.msg == WM_MOUSEMOVE) QTest::mouseMove(s.on, s.at);
        else if (s.msg == WM_LBUTTONDOWN) QTest::mousePress(s.on, Qt::LeftButton, Qt::NoModifier, s.at);
        else QTest::mouseRelease(s.on, Qt::LeftButton, Qt::NoModifier, s.at);
        // Other messages may come with the action, for example a move before a press, so the test
        // looks for the first message of the expected kind.
        auto hit = std::find_if(got.begin(), got.end(), [&](const Got& g) { return g.msg == s.msg; });
        ASSERT_NE(hit, got.end()) << s.msg;
        EXPECT_EQ(hit->hwnd, child);
        EXPECT_EQ(hit->lParam, inClient(child, s.on, s.at)) << s.msg;
        // No message at all reaches the parent or the other window while the child holds the
        // capture.
        EXPECT_TRUE(std::all_of(got.begin(), got.end(), [&](const Got& g) { return g.hwnd == child; }));
    }
    // Checks that the steps really lie outside the child. The child starts at x = 100 in its
    // parent, so (5,8) gives a negative x. The child is 30 pixels high, so a y above 30 from the
    // other window is below it.
    EXPECT_LT(GET_X_LPARAM(inClient(child, mine, QPoint(5, 8))), 0);
    EXPECT_GT(GET_Y_LPARAM(inClient(child, theirs, QPoint(50, 40))), 30);

    // Losing the capture is told to the loser with the window that takes it.
    got.clear();
    // Taking the capture for hwnd returns the child and sends exactly one WM_CAPTURECHANGED to the
    // child, with the new holder in lParam.
    EXPECT_EQ(SetCapture(hwnd), child);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, WM_CAPTURECHANGED);
    EXPECT_EQ(got[0].hwnd, child);
    EXPECT_EQ(got[0].lParam, LPARAM(hwnd));
    got.clear();
    // Releasing sends the holder hwnd one notice whose lParam is 0, because no window takes the
    // capture.
    EXPECT_TRUE(ReleaseCapture());
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].hwnd, hwnd);
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_EQ(GetCapture(), nullptr);
    // Released, the mouse over another window is that window's again.
    got.clear();
    // Without a capture, routing falls back to the window under the mouse, with positions in that
    // window's own coordinates.
    QTest::mouseMove(theirs, QPoint(60, 30));
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got.back().hwnd, other);
    EXPECT_EQ(got.back().lParam, inClient(other, theirs, QPoint(60, 30)));
    DestroyWindow(other);
}

// The delta is in the high word of wParam; casting to short restores the sign, so -120 comes back
// from 0xFF88.
TEST_F(InputTest, TheWheelDeltaIsSignedAndMouseLeaveComesOnlyWhenTracked) {
    for (int delta : {120, -120}) {
        QWheelEvent e(QPointF(10, 10), client()->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(client(), &e);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(got.back().msg, WM_MOUSEWHEEL);
        EXPECT_EQ(short(HIWORD(got.back().wParam)), delta);
    }
    // A leave with no tracking request produces nothing. After a move, canvasProc asks for one
    // report, so two leaves give only one WM_MOUSELEAVE.
    QEvent leave(QEvent::Leave);
    got.clear();
    QApplication::sendEvent(client(), &leave);
    EXPECT_TRUE(got.empty());  // nobody asked
    QTest::mouseMove(client(), QPoint(20, 20));
    QApplication::sendEvent(client(), &leave);
    QApplication::sendEvent(client(), &leave);
    const auto leaves = std::count_if(got.begin(), got.end(), [](const Got& g) { return g.msg == WM_MOUSELEAVE; });
    EXPECT_EQ(leaves, 1);  // one report per request
}

// grab renders the client through WM_PAINT. (30,20) lies inside the blue rectangle from (10,10) to
// (60,40), and (100,100) lies outside it.
TEST_F(InputTest, WmPaintDrawsThroughBeginPaintOntoTheWindow) {
    const QImage shot = client()->grab().toImage();
    EXPECT_EQ(shot.pixelColor(30, 20), QColor(0, 0, 255));
    EXPECT_NE(shot.pixelColor(100, 100), QColor(0, 0, 255));
}

// The edit asks its parent, hwnd, through WM_CTLCOLOREDIT. The text colour set on the device
// context becomes the palette's Text colour, and the returned brush becomes its Base colour. The
// grab makes the edit draw before its palette is read.
TEST_F(InputTest, AnEditTakesItsColoursFromTheParentsAnswer) {
    HWND edit = CreateWindowEx(0, "EDIT", "Rosso", WS_CHILD | WS_VISIBLE | WS_BORDER, 100, 100, 120, 24, hwnd, 5);
    QWidget* widget = windowFromHandle(edit)->client;
    (void)widget->grab();
    EXPECT_EQ(widget->palette().color(QPalette::Text), QColor(200, 0, 0));
    EXPECT_EQ(widget->palette().color(QPalette::Base), QColor(255, 255, 0));
}

// The bar with range 0..50 at position 10 sends WM_VSCROLL with SB_LINEDOWN, then SB_PAGEUP, with
// lParam 0 for a window's own bar. The position stays at 10 because canvasProc never sets it. With
// a page of 11, the highest position is 50 - 11 + 1 = 40, so 45 is clamped to 40.
TEST_F(InputTest, TheWindowScrollBarAsksTheWindowAndMovesOnlyWhenTheWindowSetsIt) {
    SetScrollRange(hwnd, SB_VERT, 0, 50, false);
    SetScrollPos(hwnd, SB_VERT, 10, true);
    QScrollBar* bar = windowFromHandle(hwnd)->scrollBars[SB_VERT];
    ASSERT_NE(bar, nullptr);
    bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    bar->triggerAction(QAbstractSlider::SliderPageStepSub);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].msg, WM_VSCROLL);
    EXPECT_EQ(LOWORD(got[0].wParam), SB_LINEDOWN);
    EXPECT_EQ(got[0].lParam, 0);
    EXPECT_EQ(LOWORD(got[1].wParam), SB_PAGEUP);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 10);
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = 11;
    SetScrollInfo(hwnd, SB_VERT, &si, true);
    SetScrollPos(hwnd, SB_VERT, 45, true);
    EXPECT_EQ(GetScrollPos(hwnd, SB_VERT), 40);  // the last page starts at 50 - 11 + 1
}

// A scroll-bar control reports to its parent with its own handle in lParam. SliderToMaximum maps
// to SB_BOTTOM, and the position stays 0 until someone sets it.
TEST_F(InputTest, AScrollBarControlAsksItsParentWithItsOwnHandle) {
    HWND bar = CreateWindowEx(0, "SCROLLBAR", "", WS_CHILD | WS_VISIBLE | SBS_HORZ, 0, 0, 100, 16, hwnd, 9);
    SetScrollRange(bar, SB_CTL, 0, 10, false);
    static_cast<QScrollBar*>(windowFromHandle(bar)->client.data())->triggerAction(QAbstractSlider::SliderToMaximum);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, WM_HSCROLL);
    EXPECT_EQ(LOWORD(got[0].wParam), SB_BOTTOM);
    EXPECT_EQ(got[0].lParam, LPARAM(bar));
    EXPECT_EQ(SendMessage(bar, SBM_GETPOS, 0, 0), 0);
}

// A window that may refuse to close: it answers SC_CLOSE itself while closing is refused, as a
// window does whose closing check fails.
std::vector<std::pair<UINT, WPARAM>> closing;
// Read by guardedProc for each case and set before the close is attempted.
bool refuseClose = false;

// System commands are recorded with their low four bits masked off, as 0xFFF0 does. Returning 0
// for SC_CLOSE skips the default procedure, so no WM_CLOSE follows. Otherwise the default
// procedure turns SC_CLOSE into WM_CLOSE, and WM_CLOSE destroys the window.
LRESULT guardedProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SYSCOMMAND || m == WM_CLOSE) closing.emplace_back(m, w & 0xFFF0);
    if (m == WM_SYSCOMMAND && (w & 0xFFF0) == SC_CLOSE && refuseClose) return 0;
    return DefWindowProc(h, m, w, l);
}

// Each case must pass through WM_SYSCOMMAND SC_CLOSE first: either the close box or Alt+F4, typed
// in the window or in its child edit. An accepted close then brings WM_CLOSE and destroys the
// window; a refused one leaves the window existing and visible.
TEST(CloseTest, TheCloseBoxAndAltF4GoThroughTheCloseCommandWhichMayRefuse) {
    testing::application();
    struct Case {
        const char* name;
        bool fromEdit;  // Alt+F4 typed in a child edit rather than in the window itself
        bool closeBox;
        bool refuse;
    };
    for (const Case c : {Case{"close box", false, true, false}, Case{"close box refused", false, true, true},
                         Case{"Alt+F4", false, false, false}, Case{"Alt+F4 refused", false, false, true},
                         Case{"Alt+F4 in an edit", true, false, false}}) {
        SCOPED_TRACE(c.name);
        // A new window is made for each case because an accepted close destroys the window.
        HWND top = testing::makeWindow("GUARDED", guardedProc, WS_OVERLAPPEDWINDOW, 200, 120);
        HWND edit = CreateWindowEx(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 5, 5, 100, 22, top, 4);
        ShowWindow(top, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowFromHandle(top)->frame));
        closing.clear();
        refuseClose = c.refuse;
        // Alt+F4 sent to the child edit's input target must still reach the top-level window as
        // its system command.
        if (c.closeBox) windowFromHandle(top)->frame->close();
        else QTest::keyClick(windowFromHandle(c.fromEdit ? edit : top)->inputTarget, Qt::Key_F4, Qt::AltModifier);
        using Step = std::pair<UINT, WPARAM>;
        if (c.refuse) {
            EXPECT_EQ(closing, (std::vector<Step>{{WM_SYSCOMMAND, SC_CLOSE}}));
            EXPECT_TRUE(IsWindow(top));
            EXPECT_TRUE(IsWindowVisible(top));
        } else {
            EXPECT_EQ(closing, (std::vector<Step>{{WM_SYSCOMMAND, SC_CLOSE}, {WM_CLOSE, 0}}));
            EXPECT_FALSE(IsWindow(top));
        }
        // Cleans up after the refused cases; for an accepted close the handle is already gone.
        DestroyWindow(top);
    }
}

// Windows that choose the mouse cursor: "PICKER" answers WM_SETCURSOR with the wait cursor,
// "PLAIN" leaves it to the default procedure (and so to its parent, then its class cursor).
std::vector<std::pair<WPARAM, LPARAM>> cursorAsks;
// Records each WM_SETCURSOR with its wParam and lParam. Only a PICKER window sets the wait cursor
// and returns 1 to stop the search.
LRESULT cursorProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETCURSOR) {
        cursorAsks.emplace_back(w, l);
        if (GetClassName(h) == "PICKER") {
            SetCursor(LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_WAIT)));
            return 1;
        }
    }
    return DefWindowProc(h, m, w, l);
}

// The mouse over a PLAIN child asks the child first. Its default procedure passes the question to
// the parent, so there are two asks in both cases. A PICKER parent decides on the wait cursor; a
// PLAIN parent decides nothing, and the class's cross cursor is used. The first ask carries the
// child's handle, with HTCLIENT and WM_MOUSEMOVE packed in lParam.
TEST(CursorTest, TheMouseOverAWindowAsksItForItsCursorAndTheDefaultIsTheParentsThenTheClasss) {
    testing::application();
    for (const char* name : {"PICKER", "PLAIN"}) {
        WNDCLASS wc;
        wc.lpszClassName = name;
        wc.lpfnWndProc = cursorProc;
        wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_CROSS));
        RegisterClass(wc);
    }
    struct Case {
        const char* parentClass;
        Qt::CursorShape shape;  // over the child, a "PLAIN" window
        std::size_t asks;       // WM_SETCURSOR messages: the child's, then its parent's
    };
    for (const Case c : {Case{"PLAIN", Qt::CrossCursor, 2}, Case{"PICKER", Qt::WaitCursor, 2}}) {
        SCOPED_TRACE(c.parentClass);
        HWND parent = CreateWindowEx(0, c.parentClass, "", WS_POPUP | WS_VISIBLE, 0, 0, 200, 100, nullptr, 0);
        HWND child = CreateWindowEx(0, "PLAIN", "", WS_CHILD | WS_VISIBLE, 10, 10, 80, 50, parent, 7);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowFromHandle(parent)->frame));
        cursorAsks.clear();
        QWidget* target = windowFromHandle(child)->mouseTarget;
        QMouseEvent move(QEvent::MouseMove, QPointF(20, 20), target->mapToGlobal(QPointF(20, 20)), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        ASSERT_EQ(cursorAsks.size(), c.asks);
        EXPECT_EQ(cursorAsks[0], std::make_pair(WPARAM(child), MAKELPARAM(WORD(HTCLIENT), WORD(WM_MOUSEMOVE))));
        EXPECT_EQ(target->cursor().shape(), c.shape);
        DestroyWindow(parent);
    }
    // SetCursor returns the cursor it replaces, so setting the arrow and then restoring returns
    // the arrow, and GetCursor shows the restored cursor.
    const HCURSOR arrow = LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW));
    const HCURSOR before = SetCursor(arrow);
    EXPECT_EQ(SetCursor(before), arrow);
    EXPECT_EQ(GetCursor(), before);
}

}  // namespace
}  // namespace platform

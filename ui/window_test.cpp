// TWindow with real windows and real input: slots of the live-window list, the dispatcher and
// its previous procedure, argument splitting of mouse messages, ending under bValid (also from
// the close box), Tab between controls, the message loop of Activate, and painting off screen.
#include <gtest/gtest.h>

#include <QImage>
#include <QWheelEvent>

#include "platform/gui/control_tooltip.h"
#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/control.h"
#include "ui/ui_test_support.h"
#include "ui/window_state.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

// Makes a framework window over the given coordinates. The defaults give 300 by 200, since
// coordinates count inclusively (309 - 10 + 1 = 300, 209 - 10 + 1 = 200), as the Geometry test
// shows.
std::unique_ptr<TWindow> newWindow(int nTop = 10, int nLeft = 10, int nBottom = 209, int nRight = 309) {
    application();
    auto o = std::make_unique<TWindow>();
    WindowArgs a;
    a.nTop = nTop;
    a.nLeft = nLeft;
    a.nBottom = nBottom;
    a.nRight = nRight;
    a.cTitle = "Prova";
    o->New(a);
    return o;
}

// An ASSERT inside a void helper returns only from the helper, so a caller goes on even when the
// frame was never exposed.
void showAndWait(TWindow& o) {
    ShowWindow(o.hWnd, SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frameOf(o.hWnd)));
}

// The slot a new window should get: the 1-based number of the first null entry in the live-window
// list, or one past its end when none is free. Entries {A, null, B} give 2, and {A, B} give 3.
int firstFreeSlot() {
    const auto& all = GETALLWIN();
    for (std::size_t n = 0; n < all.size(); ++n)
        if (!all[n]) return int(n) + 1;
    return int(all.size()) + 1;
}

TEST(WindowList, ADestroyedWindowsSlotGoesToTheNextWindowWhoseHandleCarriesIt) {
    auto first = newWindow();
    auto second = newWindow();
    const int slotFirst = slotOf(*first);
    ASSERT_GT(slotFirst, 0);
    EXPECT_EQ(GetWindowLong(first->hWnd, GWL_USERDATA), slotFirst);

    // Only the handle is destroyed here; the object stays alive, yet its hWnd is cleared and its
    // slot freed.
    DestroyWindow(first->hWnd);
    EXPECT_EQ(first->hWnd, nullptr);
    EXPECT_EQ(slotOf(*first), 0);
    const std::size_t listSize = GETALLWIN().size();
    // Computed after the destroy, so this is the freed slot or an earlier free one. It can never
    // be past slotFirst.
    const int expected = firstFreeSlot();
    EXPECT_LE(expected, slotFirst);

    auto third = newWindow();
    EXPECT_EQ(slotOf(*third), expected);
    EXPECT_EQ(GetWindowLong(third->hWnd, GWL_USERDATA), expected);
    // Reusing the slot means the list does not grow.
    EXPECT_EQ(GETALLWIN().size(), listSize);
    EXPECT_EQ(OWNDFROMHWND(third->hWnd), third.get());
    EXPECT_EQ(OWNDFROMHWND(second->hWnd), second.get());
}

// This time the window goes away through the object's destructor, not through DestroyWindow.
TEST(WindowList, ReleasingTheObjectDestroysItsWindowAndFreesItsSlot) {
    auto o = newWindow();
    HWND h = o->hWnd;
    const int slot = slotOf(*o);
    o.reset();
    EXPECT_FALSE(IsWindow(h));
    // The entry stays in the list as null rather than being erased, so the numbers of later slots
    // do not shift.
    EXPECT_EQ(GETALLWIN()[std::size_t(slot) - 1], nullptr);
}

// What reached the procedure the framework subclassed.
std::vector<UINT> seenByOldProc;
// The procedure of the raw window before the framework links it. It records each message and
// passes it to the default, so a test sees what the framework passed on.
LRESULT recordingProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    seenByOldProc.push_back(m);
    return DefWindowProc(h, m, w, l);
}

// Reply is an optional. nullopt declines the message, which then goes on to the previous
// procedure. Any value, 0 included, answers it and becomes SendMessage's result.
TEST(Dispatch, ADeclinedMessageReachesThePreviousProcedureAndAnAnsweredOneDoesNot) {
    struct Case {
        const char* name;
        Reply answer;
        bool reachesOld;
    };
    // The "answered 0" case tells an answered zero apart from a declined message.
    const Case cases[] = {{"declined", std::nullopt, true}, {"answered 0", 0, false}, {"answered 7", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        application();
        HWND h = platform::testing::makeWindow("RECORDER", recordingProc, WS_OVERLAPPEDWINDOW, 100, 80);
        TWindow o;
        o.hWnd = h;
        // Link replaces the window's procedure and keeps the one it found as nOldProc.
        o.Link();
        EXPECT_EQ(o.nOldProc, recordingProc);
        o.bLClicked = [&](int, int, WPARAM, TWindow&) { return c.answer; };
        seenByOldProc.clear();
        const LRESULT r = SendMessage(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 6));
        const bool reached = std::find(seenByOldProc.begin(), seenByOldProc.end(), WM_LBUTTONDOWN) != seenByOldProc.end();
        EXPECT_EQ(reached, c.reachesOld);
        // Only answered cases have a result to compare; a declined one returns whatever
        // recordingProc's default gives.
        if (c.answer) {
            EXPECT_EQ(r, *c.answer);
        }
    }
}

TEST(Dispatch, LinkingTwiceKeepsTheFirstPreviousProcedure) {
    application();
    HWND h = platform::testing::makeWindow("RECORDER", recordingProc, WS_OVERLAPPEDWINDOW, 100, 80);
    TWindow o;
    o.hWnd = h;
    o.Link();
    const int slot = slotOf(o);
    // A second Link keeps nOldProc and the slot. The single entry below shows that recordingProc
    // saw the message once, not once per Link.
    o.Link();
    EXPECT_EQ(o.nOldProc, recordingProc);
    EXPECT_EQ(slotOf(o), slot);
    seenByOldProc.clear();
    SendMessage(h, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(seenByOldProc.size(), 1u);
}

TEST(Dispatch, AWindowUnlinkedByItsOwnHandlerLeavesTheMessageToTheDefault) {
    HWND h = platform::testing::makeWindow("RECORDER", recordingProc, WS_OVERLAPPEDWINDOW, 100, 80);
    TWindow o;
    o.hWnd = h;
    o.Link();
    // The handler unlinks its own window while the dispatcher is still handling the message, then
    // declines it.
    o.bLClicked = [&](int, int, WPARAM, TWindow& self) -> Reply {
        self.UnLink();
        return std::nullopt;
    };
    seenByOldProc.clear();
    SendMessage(h, WM_LBUTTONDOWN, 0, 0);
    // The old procedure is back in place for later messages, but this one went to the default.
    EXPECT_TRUE(seenByOldProc.empty());
    EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), LPARAM(recordingProc));
    // With the procedure restored, the next message goes straight to recordingProc.
    SendMessage(h, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(seenByOldProc.size(), 1u);
    DestroyWindow(h);
}

// Row is the vertical coordinate and col the horizontal one, so QPoint(7, -2) gives row -2 and col
// 7.
TEST(Dispatch, MouseRowsArriveUnsignedAndTheWheelDeltaSigned) {
    auto o = newWindow();
    showAndWait(*o);
    int nRowSeen = -1, nColSeen = -1, nDeltaSeen = 0;
    o->bLClicked = [&](int nRow, int nCol, WPARAM, TWindow&) -> Reply {
        nRowSeen = nRow;
        nColSeen = nCol;
        return 0;
    };
    o->bMouseWheel = [&](int, int nDelta, int, int) -> Reply {
        nDeltaSeen = nDelta;
        return 0;
    };
    // Above the client area, as a captured mouse reports it.
    QTest::mousePress(mouseOf(o->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(7, -2));
    QTest::mouseRelease(mouseOf(o->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(7, -2));
    // -2 read as an unsigned 16-bit half of the lParam: 65536 - 2 = 65534.
    EXPECT_EQ(nRowSeen, 65534);
    EXPECT_EQ(nColSeen, 7);

    QWidget* w = mouseOf(o->hWnd);
    // An angle delta of (0, -120) is one notch toward the user; the pixel delta is left empty.
    QWheelEvent towardUser(QPointF(20, 20), w->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                           Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &towardUser);
    EXPECT_EQ(nDeltaSeen, -120);
}

TEST(Ending, BValidKeepsTheWindowOpenUntilItAgreesWhetherEndedInCodeOrByTheCloseBox) {
    struct Case {
        const char* name;
        std::function<void(TWindow&)> close;
    };
    const Case cases[] = {
        {"End()", [](TWindow& o) { o.End(); }},
        {"close box", [](TWindow& o) { frameOf(o.hWnd)->close(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto o = newWindow();
        showAndWait(*o);
        HWND h = o->hWnd;
        // lAllow is captured by reference, so setting it to true later lets the same bValid agree
        // on the second attempt.
        bool lAllow = false;
        int asked = 0;
        o->bValid = [&](TWindow&) {
            ++asked;
            return lAllow;
        };
        c.close(*o);
        // Runs the pending messages first, so the window is checked after the refused attempt has
        // been handled.
        SYSREFRESH();
        EXPECT_TRUE(IsWindow(h));
        // Only the refusal matters here, not how many times bValid was asked.
        EXPECT_GE(asked, 1);
        lAllow = true;
        c.close(*o);
        // The condition is waited for through settle, as the window need not be gone when close
        // returns.
        EXPECT_TRUE(settle([&] { return !IsWindow(h); }));
        // The object outlives its window with hWnd cleared, as in the WindowList test.
        EXPECT_EQ(o->hWnd, nullptr);
    }
}

TEST(Ending, EndAnswersWhetherTheWindowMayClose) {
    auto o = newWindow();
    // End returns bValid's answer. False leaves the window open; true lets it close, which settle
    // then waits for.
    o->bValid = [](TWindow&) { return false; };
    EXPECT_FALSE(o->End());
    o->bValid = [](TWindow&) { return true; };
    EXPECT_TRUE(o->End());
    EXPECT_TRUE(settle([&] { return o->hWnd == nullptr; }));
}

TEST(Focus, TabAndShiftTabMoveToTheOwnersNextAndPreviousTabStop) {
    auto o = newWindow();
    TControl* a = TControl::New(*o, "EDIT", "uno", 10, 10, 31, 150);
    TControl* b = TControl::New(*o, "EDIT", "due", 40, 10, 61, 150);
    TControl* c = TControl::New(*o, "EDIT", "tre", 70, 10, 91, 150);
    ASSERT_EQ(o->aControls.size(), 3u);
    showAndWait(*o);
    // Key presses go to the active window, so activation is awaited before any key is sent.
    ASSERT_TRUE(waitActive(o->hWnd));
    SetFocus(a->hWnd);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        TControl* expected;
    };
    // From a, Tab goes to b, then c, then wraps to a. Shift+Tab from a wraps back to c, then goes
    // to b, following the order the controls were created.
    const Step steps[] = {{Qt::Key_Tab, Qt::NoModifier, b},   {Qt::Key_Tab, Qt::NoModifier, c},
                          {Qt::Key_Tab, Qt::NoModifier, a},   {Qt::Key_Backtab, Qt::ShiftModifier, c},
                          {Qt::Key_Backtab, Qt::ShiftModifier, b}};
    for (const Step& s : steps) {
        pressKey(s.key, s.mods);
        EXPECT_EQ(GetFocus(), s.expected->hWnd) << s.expected->GetText();
    }
}

TEST(Loop, ActivateMaximizedReturnsOnlyAfterTheWindowIsDestroyed) {
    auto o = newWindow();
    bool lReturned = false, lZoomedWhileRunning = false, lAppWhileRunning = false;
    // Queued with later and run while Activate's loop still runs. It records the state, then
    // destroys the window, which is what lets Activate return.
    later([&] {
        lZoomedWhileRunning = !lReturned && IsZoomed(o->hWnd);
        lAppWhileRunning = GETWNDAPP() == o->hWnd;
        DestroyWindow(o->hWnd);
    });
    ActivateArgs a;
    a.cShow = "MAXIMIZED";
    // Does not return until the window is destroyed. Here only the queued callback destroys it.
    o->Activate(a);
    lReturned = true;
    EXPECT_TRUE(lZoomedWhileRunning);
    EXPECT_TRUE(lAppWhileRunning);
    EXPECT_EQ(o->hWnd, nullptr);
}

TEST(Loop, SysRefreshAnswersFalseOnTheQuitMessageAndLeavesItForTheLoop) {
    application();
    bool lPosted = false;
    auto o = newWindow();
    o->bLClicked = [&](int, int, WPARAM, TWindow&) -> Reply {
        lPosted = true;
        return 0;
    };
    // Posted, not sent, so the handler runs only when SYSREFRESH takes the queue's messages.
    PostMessage(o->hWnd, WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(SYSREFRESH());
    EXPECT_TRUE(lPosted);
    PostQuitMessage(0);
    // With WM_QUIT queued, the answer is false, and PeekMessage below shows the message is still
    // in the queue.
    EXPECT_FALSE(SYSREFRESH());
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
}

TEST(Painting, WhatBPaintedDrawsOffScreenReachesTheWindow) {
    auto o = newWindow();
    const COLORREF red = RGB(200, 10, 20);
    o->bPainted = [&](HDC hDC, const PAINTSTRUCT*, TWindow&) -> Reply {
        HBRUSH b = CreateSolidBrush(red);
        RECT r{20, 30, 60, 50};
        FillRect(hDC, &r, b);
        DeleteObject(b);
        return 0;
    };
    showAndWait(*o);
    const QImage shot = frameOf(o->hWnd)->grab().toImage();
    QWidget* client = mouseOf(o->hWnd);
    // Client point (40, 40) lies inside the rectangle left 20, top 30, right 60, bottom 50, while
    // (100, 100) lies outside it, where the window's background shows.
    const QPoint inside = client->mapTo(frameOf(o->hWnd), QPoint(40, 40));
    const QPoint outside = client->mapTo(frameOf(o->hWnd), QPoint(100, 100));
    EXPECT_EQ(shot.pixelColor(inside), QColor(200, 10, 20));
    EXPECT_EQ(shot.pixelColor(outside), QColor::fromRgb(GetRValue(GetSysColor(COLOR_WINDOW)),
                                                        GetGValue(GetSysColor(COLOR_WINDOW)),
                                                        GetBValue(GetSysColor(COLOR_WINDOW))));
    // After painting no context is held: the count is back to zero and hDC is null.
    EXPECT_EQ(o->nPaintCount, 0);
    EXPECT_EQ(o->hDC, nullptr);
}

TEST(Painting, NestedContextRequestsShareOneAndSayDrawsAtOnce) {
    auto o = newWindow();
    showAndWait(*o);
    // Nested requests hand out the same context and raise the count. Each ReleaseDC lowers it, and
    // hDC is cleared only when the count reaches zero.
    HDC hOuter = o->GetDC();
    HDC hInner = o->GetDC();
    EXPECT_EQ(hOuter, hInner);
    EXPECT_EQ(o->nPaintCount, 2);
    o->ReleaseDC();
    EXPECT_EQ(o->hDC, hOuter);
    o->ReleaseDC();
    EXPECT_EQ(o->hDC, nullptr);
    EXPECT_EQ(o->nPaintCount, 0);

    const COLORREF green = RGB(0, 200, 0);
    // Say draws at once, with no paint message or Refresh: four blanks on green cover a point just
    // inside the text's start.
    o->Say(10, 20, "    ", RGB(0, 0, 0), green);
    EXPECT_EQ(shownAt(*o, 12, 22), colorOf(green));
    EXPECT_EQ(shownAt(*o, 100, 150), colorOf(GetSysColor(COLOR_WINDOW)));
}

TEST(Painting, AGradientBackgroundLaysItsBandsDownTheClientArea) {
    auto o = newWindow(10, 10, 209, 309);
    const COLORREF red = RGB(255, 0, 0), dark = RGB(55, 0, 0), blue = RGB(0, 0, 255);
    showAndWait(*o);
    // A red band darkening over the upper half, a plain blue one below.
    o->Gradient({{0.5, red, dark}, {0.5, blue, blue}});
    o->Refresh();
    RECT r;
    GetClientRect(o->hWnd, &r);
    EXPECT_EQ(o->aGradColors.size(), 2u);
    EXPECT_EQ(shownAt(*o, 0, 5), colorOf(red));
    // The red band fades from 255 to 55 over the upper half, so two rows above the middle its red
    // is close to 55, within 50..80.
    const QColor nearMiddle = shownAt(*o, r.bottom / 2 - 2, 5);
    EXPECT_LT(nearMiddle.red(), 80);
    EXPECT_GT(nearMiddle.red(), 50);
    EXPECT_EQ(nearMiddle.blue(), 0);
    // Two rows below the middle lie in the blue band. The last row is r.bottom - 1, as the client
    // rectangle's bottom is exclusive.
    EXPECT_EQ(shownAt(*o, r.bottom / 2 + 2, 5), colorOf(blue));
    EXPECT_EQ(shownAt(*o, r.bottom - 1, 5), colorOf(blue));
}

TEST(ToolTips, TheMouseOverAWindowShowsItsTipUntilItReachesAnother) {
    auto first = newWindow(10, 10, 109, 209);
    auto second = newWindow(10, 300, 109, 499);
    ToolTipSpec tip;
    tip.cText = "Apre la scheda";
    tip.cTitle = "Scheda";
    // Only the first window has a tip. Reaching the second, which has no cToolTip, releases the
    // tip's object and with it its window.
    first->cToolTip = tip;
    showAndWait(*first);
    showAndWait(*second);
    EXPECT_EQ(shownToolTip(), nullptr);
    QTest::mouseMove(mouseOf(first->hWnd), QPoint(20, 20));
    HWND hTip = shownToolTip();
    ASSERT_NE(hTip, nullptr);
    // The tip is created as a popup with the tool's window passed as parent, so either GetParent
    // or the owner must give that window.
    EXPECT_EQ(GetParent(hTip) ? GetParent(hTip) : GetWindow(hTip, GW_OWNER), first->hWnd);
    // The spec sets no nMaxWidth, so the default width of 300 applies.
    EXPECT_EQ(SendMessage(hTip, TTM_GETMAXTIPWIDTH, 0, 0), 300);
    // Moving inside the same window keeps the same tip.
    QTest::mouseMove(mouseOf(first->hWnd), QPoint(30, 25));
    EXPECT_EQ(shownToolTip(), hTip);
    QTest::mouseMove(mouseOf(second->hWnd), QPoint(20, 20));
    EXPECT_EQ(shownToolTip(), nullptr);
    EXPECT_FALSE(IsWindow(hTip));
}

TEST(Geometry, AWindowWithoutHandleMeasuresItsCoordinatesInclusive) {
    TWindow o;
    o.nTop = 5;
    o.nLeft = 10;
    o.nBottom = 104;
    o.nRight = 209;
    // With no handle, the size comes from the stored coordinates counted inclusively: 209 - 10 + 1
    // = 200 wide and 104 - 5 + 1 = 100 high.
    EXPECT_EQ(o.nWidth(), 200);
    EXPECT_EQ(o.nHeight(), 100);
}

}  // namespace
}  // namespace ui

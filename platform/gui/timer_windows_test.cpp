// Window timers: ticks arrive as WM_TIMER through the loop, stop when killed and never pile up.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "platform/gui/gui_test_support.h"
#include "platform/gui/timer_windows.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"

namespace platform {
namespace {

// Identifiers of the WM_TIMER messages that clockProc received, in order. Cleared in SetUp.
std::vector<WPARAM> ticks;
// Identifiers that onTick received from timers that carry a procedure.
std::vector<WPARAM> procTicks;

LRESULT clockProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_TIMER) ticks.push_back(w);
    return DefWindowProc(h, m, w, l);
}

void onTick(HWND, UINT, WPARAM id, DWORD) { procTicks.push_back(id); }

// Runs the program's loop for a while.
void runFor(int ms) {
    QElapsedTimer clock;
    clock.start();
    MSG m;
    while (clock.elapsed() < ms) {
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
        // Qt processes events only during this wait, so the QTimers fire here.
        QTest::qWait(5);
    }
}

class TimerTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = testing::makeWindow("CLOCK", clockProc, WS_POPUP, 10, 10);
        ticks.clear();
        procTicks.clear();
    }
    void TearDown() override { DestroyWindow(hwnd); }
    HWND hwnd = nullptr;
};

TEST_F(TimerTest, TwoTimersTickTheirOwnIdentifiersAndAKilledOneStops) {
    // With a window, SetTimer answers the caller's own identifier unchanged.
    EXPECT_EQ(SetTimer(hwnd, 2, 20, nullptr), 2u);
    EXPECT_EQ(SetTimer(hwnd, 3, 20, nullptr), 3u);
    runFor(150);
    // At least two ticks in 150 ms at 20 ms each leaves room for a slow machine.
    EXPECT_GE(std::count(ticks.begin(), ticks.end(), 2u), 2);
    EXPECT_GE(std::count(ticks.begin(), ticks.end(), 3u), 2);
    EXPECT_TRUE(KillTimer(hwnd, 2));
    // The entry is already gone, so a second kill answers false.
    EXPECT_FALSE(KillTimer(hwnd, 2));
    ticks.clear();
    runFor(150);
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 2u), 0);
    EXPECT_GE(std::count(ticks.begin(), ticks.end(), 3u), 2);
}

TEST_F(TimerTest, TicksWaitingForABusyLoopAreMergedIntoOne) {
    SetTimer(hwnd, 7, 5, nullptr);
    // Over 120 ms the 5 ms timer fires many times, but nothing takes from the queue. Every tick
    // after the first finds one already queued and is dropped.
    QTest::qWait(120);  // Qt runs, nobody takes from our queue
    // This restarts the same timer with a long interval. SetTimer does not clear the queue, so the
    // one waiting tick stays.
    SetTimer(hwnd, 7, 100000, nullptr);  // no more ticks while the queue is counted
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    // Exactly one WM_TIMER for identifier 7 shows the ticks were merged.
    EXPECT_EQ(std::count(ticks.begin(), ticks.end(), 7u), 1);
}

TEST_F(TimerTest, ATimerProcedureGetsTheTickAndAWindowlessTimerGetsAFreshIdentifier) {
    // With a null window the id argument 0 is ignored and a fresh identifier is made.
    const auto id = SetTimer(nullptr, 0, 20, onTick);
    EXPECT_NE(id, 0u);
    EXPECT_NE(SetTimer(nullptr, 0, 20, onTick), id);
    SetTimer(hwnd, 9, 20, onTick);
    runFor(120);
    // A tick that carries a procedure reaches onTick and never clockProc, even for a timer of a
    // real window.
    EXPECT_TRUE(ticks.empty());
    EXPECT_GE(std::count(procTicks.begin(), procTicks.end(), 9u), 2);
    EXPECT_GE(std::count(procTicks.begin(), procTicks.end(), id), 2);
    KillTimer(nullptr, id);
    // Kills the second windowless timer, expected to hold the next identifier up, so that it does
    // not tick into later tests.
    KillTimer(nullptr, id + 1);
}

TEST_F(TimerTest, ATimerOfADestroyedWindowStops) {
    SetTimer(hwnd, 4, 10, nullptr);
    // Whether the timer is dropped when the window is destroyed or on its next tick, it posts
    // nothing and leaves no entry behind.
    DestroyWindow(hwnd);
    runFor(60);
    EXPECT_TRUE(ticks.empty());
    EXPECT_FALSE(KillTimer(hwnd, 4));
    // Cleared so that TearDown does not destroy the window a second time.
    hwnd = nullptr;
}

}  // namespace
}  // namespace platform

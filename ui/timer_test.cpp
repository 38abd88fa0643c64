// Timers: identifiers handed out in order, two timers running side by side on one window, a
// deactivated or ended timer that stays silent, and messages for identifiers nobody holds.
#include "ui/timer.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;

// A window that hands its timer messages to the registry, as every framework window does.
LRESULT timerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_TIMER) return TIMEREVENT(wParam);
    return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND timerWindow()
{
    testing::application();
    WNDCLASS wc;
    wc.lpszClassName = "UITESTTIMERS";
    wc.lpfnWndProc = timerProc;
    RegisterClass(wc);
    return CreateWindowEx(0, "UITESTTIMERS", "", WS_POPUP, 0, 0, 120, 40, nullptr, 0);
}

// Runs the program's loop (posted messages dispatched) until the condition holds or the time is
// up; answers the condition.
bool runUntil(const std::function<bool()>& condition, int milliseconds = 3000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < milliseconds) {
        processPendingMessages();
        QTest::qWait(5);
    }
    return condition();
}

void runFor(int milliseconds)
{
    runUntil([] { return false; }, milliseconds);
}

// Exits with 0 when the first two timers made get 2 and 3.
void makeTwoTimersAndExit()
{
    HWND owner = timerWindow();
    TTimer first(10, {}, owner);
    TTimer second(10, {}, owner);
    std::exit(first.nId == 2 && second.nId == 3 ? 0 : 1);
}

TEST(TimerDeathTest, TheFirstTwoTimersOfAProcessGetIdentifiersTwoAndThree)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the check runs in a fresh process
    EXPECT_EXIT(makeTwoTimersAndExit(), ::testing::ExitedWithCode(0), "");
}

TEST(Timer, TwoTimersRunTheirOwnActionsAndADeactivatedOneStops)
{
    HWND owner = timerWindow();
    int ticksA = 0, ticksB = 0;
    TTimer a(10, [&] { ++ticksA; }, owner);
    TTimer b(10, [&] { ++ticksB; }, owner);
    EXPECT_EQ(b.nId, a.nId + 1);
    EXPECT_FALSE(a.lActive);
    EXPECT_EQ(a.hWndOwner, owner);

    runFor(60);
    EXPECT_EQ(ticksA + ticksB, 0) << "an inactive timer does not run";

    ASSERT_TRUE(a.Activate());
    ASSERT_TRUE(b.Activate());
    EXPECT_TRUE(a.lActive);
    ASSERT_TRUE(runUntil([&] { return ticksA >= 3 && ticksB >= 3; }));

    a.DeActivate();
    EXPECT_FALSE(a.lActive);
    const int stoppedAt = ticksA;
    const int bBefore = ticksB;
    ASSERT_TRUE(runUntil([&] { return ticksB >= bBefore + 5; })) << "the second keeps running";
    EXPECT_EQ(ticksA, stoppedAt) << "the first stopped, queued ticks included";

    ASSERT_TRUE(a.Activate());
    ASSERT_TRUE(runUntil([&] { return ticksA > stoppedAt; })) << "and starts again";
    DestroyWindow(owner);
}

TEST(Timer, UnknownIdentifiersAndEndedTimersDoNothing)
{
    HWND owner = timerWindow();
    int ticks = 0;
    auto timer = std::make_unique<TTimer>(1000, [&] { ++ticks; }, owner);
    const std::uintptr_t id = timer->nId;
    ASSERT_TRUE(timer->Activate());

    // Timer messages arrive by identifier, from whatever window.
    EXPECT_EQ(SendMessage(owner, WM_TIMER, id, 0), 0);
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(TIMEREVENT(id + 1000), 0);
    EXPECT_EQ(ticks, 1);

    timer->End();
    EXPECT_FALSE(timer->lActive);
    EXPECT_EQ(TIMEREVENT(id), 0);
    EXPECT_EQ(ticks, 1) << "an ended timer left the registry";

    // A timer destroyed while active ends itself: its identifier runs nothing afterwards.
    auto other = std::make_unique<TTimer>(1000, [&] { ++ticks; }, owner);
    ASSERT_TRUE(other->Activate());
    const std::uintptr_t otherId = other->nId;
    other.reset();
    TIMEREVENT(otherId);
    EXPECT_EQ(ticks, 1);
    DestroyWindow(owner);
}

TEST(Timer, AnActionMayEndItsOwnTimer)
{
    HWND owner = timerWindow();
    int ticks = 0;
    auto timer = std::make_unique<TTimer>(5, std::function<void()>{}, owner);
    timer->bAction = [&] {
        ++ticks;
        timer.reset();
    };
    ASSERT_TRUE(timer->Activate());
    ASSERT_TRUE(runUntil([&] { return timer == nullptr; }));
    runFor(40);
    EXPECT_EQ(ticks, 1);
    DestroyWindow(owner);
}

TEST(Timer, TheActiveWindowOwnsATimerByDefaultAndWithoutAnOwnerNoTimerStarts)
{
    HWND active = testing::popupWindow(120, 40);
    SetActiveWindow(active);
    ASSERT_EQ(GetActiveWindow(), active);
    TTimer timer(10, [] {});
    EXPECT_EQ(timer.hWndOwner, active);

    timer.hWndOwner = nullptr;
    EXPECT_FALSE(timer.Activate());
    EXPECT_FALSE(timer.lActive);
    DestroyWindow(active);
}

}  // namespace
}  // namespace ui

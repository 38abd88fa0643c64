// The message queue and loops: sent messages run at once, posted ones wait for a loop, the quit
// message ends the loop that takes it, and loops nest.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_window.h"
#include "tests/scoped_env.h"

namespace platform {
namespace {

// Message numbers from WM_USER up reach the recorder's own handling; anything below goes to
// DefWindowProc and leaves no trace in seen.
constexpr UINT kStart = WM_USER + 1;
constexpr UINT kPosted = WM_USER + 2;
constexpr UINT kSent = WM_USER + 3;
constexpr UINT kNested = WM_USER + 4;
constexpr UINT kInner = WM_USER + 5;

// Every user message the recorder handles, in dispatch order; SetUp clears it, and tests compare
// it as a whole.
std::vector<UINT> seen;

LRESULT recorderProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m < WM_USER) return DefWindowProc(h, m, w, l);
    seen.push_back(m);
    if (m == kStart) {
        // Posting only queues kPosted, while the send runs kSent inside this call, so kSent is
        // recorded before kPosted.
        PostMessage(h, kPosted, 0, 0);
        SendMessage(h, kSent, 0, 0);
    } else if (m == kPosted) {
        // The quit code is wParam plus 5: a kPosted posted with wParam 0 makes run() answer 5.
        PostQuitMessage(int(w) + 5);
    } else if (m == kNested) {
        // A nested loop runs until its own message arrived, dispatching what comes before it.
        PostMessage(h, kInner, 0, 0);
        MSG msg;
        // A null window takes messages of every window, so this loop also dispatches whatever was
        // queued ahead of kInner.
        while (GetMessage(&msg, nullptr, 0, 0)) {
            DispatchMessage(&msg);
            if (msg.message == kInner) break;
        }
        // Recorded only after the nested loop returns, marking that control came back to the outer
        // dispatch.
        seen.push_back(kNested + 100);
    }
    return 0;
}

class MessageTest : public ::testing::Test {
protected:
    void SetUp() override {
        hwnd = testing::makeWindow("RECORDER", recorderProc, WS_POPUP, 10, 10);
        // A key typed without modifiers clears whatever modifier state earlier tests left.
        QTest::keyClick(windowFromHandle(hwnd)->client, Qt::Key_Escape);
        seen.clear();
        // Discards whatever window creation and the key click left queued, so each test starts
        // from an empty queue.
        drain();
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        // Removes messages a test left behind, quit messages included, so they cannot end the next
        // test's loop.
        drain();
    }
    // Empties the queue left by a test, quit messages included.
    static void drain() {
        MSG m;
        // The empty body drops each message without dispatching it, so seen stays unchanged.
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // The program's main loop: answers the quit code.
    static int run() {
        MSG m;
        while (GetMessage(&m, nullptr, 0, 0)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // GetMessage answered false for WM_QUIT, so m holds the quit message and its wParam is the
        // code.
        return int(m.wParam);
    }
    HWND hwnd = nullptr;
};

// Trace: kStart is dispatched and records kStart, then kSent during its send. kPosted comes next
// from the queue and posts quit with 0 + 5.
TEST_F(MessageTest, PostedMessagesArriveAfterSentOnes) {
    PostMessage(hwnd, kStart, 0, 0);
    EXPECT_TRUE(seen.empty());
    EXPECT_EQ(run(), 5);
    EXPECT_EQ(seen, (std::vector<UINT>{kStart, kSent, kPosted}));
}

TEST_F(MessageTest, TheQuitMessageEndsTheLoopAndLeavesLaterMessagesQueued) {
    PostMessage(hwnd, kSent, 0, 0);
    PostQuitMessage(3);
    PostMessage(hwnd, kSent + 10, 0, 0);
    // run stops at the quit message, so kSent + 10, queued behind it, is never dispatched.
    EXPECT_EQ(run(), 3);
    EXPECT_EQ(seen, (std::vector<UINT>{kSent}));
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kSent + 10);
}

// Trace: the queue holds kNested, kSent and kPosted. kNested posts kInner behind them. The nested
// loop dispatches kSent, then kPosted, which queues quit after kInner, then kInner and breaks. The
// outer loop then takes quit and answers 5.
TEST_F(MessageTest, ANestedLoopDispatchesInOrderAndTheOuterLoopGoesOn) {
    PostMessage(hwnd, kNested, 0, 0);
    PostMessage(hwnd, kSent, 0, 0);
    PostMessage(hwnd, kPosted, 0, 0);
    EXPECT_EQ(run(), 5);
    // kPosted, queued before the nested loop posted kInner, is dispatched by the nested loop.
    EXPECT_EQ(seen, (std::vector<UINT>{kNested, kSent, kPosted, kInner, kNested + 100}));
}

TEST_F(MessageTest, ProcessingPendingMessagesStopsAtQuitAndPostsItAgain) {
    PostMessage(hwnd, kSent, 0, 0);
    PostQuitMessage(9);
    // kSent is dispatched, then the quit message is taken and posted again, so run() answers 9 at
    // once.
    EXPECT_FALSE(processPendingMessages());
    EXPECT_EQ(seen, (std::vector<UINT>{kSent}));
    EXPECT_EQ(run(), 9);
}

TEST_F(MessageTest, PeekFiltersByWindowAndRangeAndKeepsWhatItDoesNotRemove) {
    HWND other = CreateWindowEx(0, "RECORDER", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    PostMessage(other, kSent, 1, 0);
    PostMessage(hwnd, kPosted, 2, 0);
    MSG m;
    // Filtering on hwnd skips other's kSent, although it was posted first.
    ASSERT_TRUE(PeekMessage(&m, hwnd, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, kPosted);
    // A range of one message with a null window removes only kPosted.
    ASSERT_TRUE(PeekMessage(&m, nullptr, kPosted, kPosted, PM_REMOVE));
    EXPECT_EQ(m.wParam, 2u);
    // Only other's message is left, so the hwnd filter finds nothing.
    EXPECT_FALSE(PeekMessage(&m, hwnd, 0, 0, PM_REMOVE));
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.hwnd, other);
    DestroyWindow(other);
    EXPECT_FALSE(PostMessage(other, kSent, 0, 0));
}

TEST_F(MessageTest, ADestroyedWindowsHandleNamesNoLaterWindowAndWhatWasPostedToItIsDropped) {
    HWND old = CreateWindowEx(0, "RECORDER", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
    PostMessage(old, kSent, 1, 0);
    PostMessage(old, kPosted, 1, 0);
    const std::size_t liveBefore = liveWindowCount();
    DestroyWindow(old);
    EXPECT_EQ(liveWindowCount(), liveBefore - 1);
    MSG m;
    // Destroying old dropped both messages posted to it.
    EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));

    // The windows made after it, one at a time, take its place in the table, never its handle.
    std::set<HWND> handles{hwnd, old};
    HWND made = nullptr;
    for (int i = 0; i < 200; ++i) {
        // The first pass gets the null handle made starts with; later passes keep a single extra
        // window alive.
        DestroyWindow(made);
        made = CreateWindowEx(0, "RECORDER", "", WS_POPUP, 0, 0, 10, 10, nullptr, 0);
        ASSERT_TRUE(handles.insert(made).second) << "handle repeated at window " << i;
    }
    // One made window is alive and old is gone, so the count is back where it was.
    EXPECT_EQ(liveWindowCount(), liveBefore);
    EXPECT_FALSE(IsWindow(old));
    EXPECT_FALSE(PostMessage(old, kSent, 2, 0));
    // Calls on the stale handle reach no window: the send answers 0, nothing is dispatched, and
    // seen stays empty.
    EXPECT_EQ(SendMessage(old, kSent, 3, 0), 0);
    EXPECT_EQ(GetWindowLong(old, GWL_STYLE), 0);
    EXPECT_TRUE(processPendingMessages());
    EXPECT_TRUE(seen.empty());
    DestroyWindow(made);
}

TEST_F(MessageTest, LockKeysAreReadFromTheSystemsLightsNotCountedFromPresses) {
    QTemporaryDir lights;
    ASSERT_TRUE(lights.isValid());
    auto light = [&](const char* name, int level) {
        const std::filesystem::path dir = std::filesystem::path(lights.path().toStdString()) / name;
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "brightness") << level << "\n";
    };
    // Points the key-state lookup at a temporary tree of light directories, each holding a
    // brightness file.
    testing_support::ScopedEnv env("PALOMBRA_LEDS", lights.path().toStdString());
    struct Case {
        const char* name;
        int caps, num, otherNum;  // brightness of the lights
        bool capsOn, numOn;
    };
    for (const Case c : {Case{"all off", 0, 0, 0, false, false}, Case{"caps on", 1, 0, 0, true, false},
                         Case{"num on, second keyboard", 0, 0, 1, false, true}, Case{"both", 1, 1, 0, true, true}}) {
        SCOPED_TRACE(c.name);
        light("input3::capslock", c.caps);
        light("input3::numlock", c.num);
        light("input7::numlock", c.otherNum);
        light("input3::scrolllock", 1);
        // A press the program sees does not flip what the system says.
        QTest::keyClick(windowFromHandle(hwnd)->client, Qt::Key_CapsLock);
        EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, c.capsOn ? 1 : 0);
        EXPECT_EQ(GetKeyState(VK_NUMLOCK) & 1, c.numOn ? 1 : 0);
        EXPECT_EQ(GetKeyState(VK_SCROLL) & 1, 1);
    }
    // With the directory missing, no light is read and Caps Lock reads off.
    testing_support::ScopedEnv none("PALOMBRA_LEDS", lights.path().toStdString() + "/nessuna");
    EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
}

TEST_F(MessageTest, TranslatingAKeyDownPostsItsCharacterNext) {
    struct Case {
        int vk;
        int character;
    };
    for (const Case c : {Case{'A', 'a'}, Case{'7', '7'}, Case{VK_TAB, 9}, Case{VK_RETURN, 13},
                         Case{VK_LEFT, 0}, Case{VK_NUMPAD0 + 4, '4'}}) {
        // Each case drains first, so the peek below can only find this translation's WM_CHAR.
        drain();
        MSG key{hwnd, WM_KEYDOWN, WPARAM(c.vk), 1, 0, POINT{}};
        // TranslateMessage answers true only when it posted a character.
        EXPECT_EQ(TranslateMessage(&key), c.character != 0);
        MSG m;
        if (c.character) {
            ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
            EXPECT_EQ(m.message, WM_CHAR);
            EXPECT_EQ(m.wParam, WPARAM(c.character));
        } else {
            EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        }
    }
}

}  // namespace
}  // namespace platform

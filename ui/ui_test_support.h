// Shared by the framework's widget tests: the test application, the widgets behind a window
// (where real key and mouse events are sent), and running code once the loop runs.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_object.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace ui::testing {

using platform::testing::application;

// Runs the event loop, dispatching posted messages, until the condition holds or a second has
// passed; answers the condition.
inline bool settle(const std::function<bool()>& condition) {
    return QTest::qWaitFor(
        [&] {
            SYSREFRESH();
            return condition();
        },
        1000);
}

// The widget that receives a window's keys and its mouse.
inline QWidget* inputOf(HWND hWnd) {
    platform::Window* w = platform::windowFromHandle(hWnd);
    return w ? w->inputTarget.data() : nullptr;
}
inline QWidget* mouseOf(HWND hWnd) {
    platform::Window* w = platform::windowFromHandle(hWnd);
    return w ? w->mouseTarget.data() : nullptr;
}
// The outer frame of a top-level window (its close box closes this).
inline QWidget* frameOf(HWND hWnd) {
    platform::Window* w = platform::windowFromHandle(hWnd);
    return w ? w->frame.data() : nullptr;
}

// Runs the step once the event loop runs (inside a modal dialog's loop, for instance).
inline void later(std::function<void()> step) { QTimer::singleShot(0, std::move(step)); }

// A key pressed and released on the widget that has the focus.
inline void pressKey(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, key, mods);
}

// Text typed into the widget that has the focus.
inline void typeText(const char* text) {
    if (QWidget* f = QApplication::focusWidget()) QTest::keyClicks(f, QString::fromLatin1(text));
}

inline void clickOn(HWND hWnd) {
    if (QWidget* m = mouseOf(hWnd)) QTest::mouseClick(m, Qt::LeftButton);
}

// Waits until the window shows and is active.
inline bool waitActive(HWND hWnd) {
    QWidget* f = frameOf(hWnd);
    return f && QTest::qWaitForWindowActive(f);
}

// Activation arguments whose initialisation schedules a script, so that it runs once the
// dialog's loop runs with every control bound. A dialog the script leaves open is a failure,
// ended after a while so that the tests go on.
inline DialogActivateArgs scripted(std::function<void()> script, DialogActivateArgs act = {}) {
    act.bInit = [script = std::move(script)](TWindow& self) {
        later(script);
        QTimer::singleShot(10000, [hDlg = self.hWnd] {
            if (!platform::IsWindow(hDlg)) return;
            ADD_FAILURE() << "a dialog was left open";
            platform::EndDialog(hDlg, 0);
        });
    };
    return act;
}

// The 1-based slot of an object in the live-window list, 0 when it is not there.
inline int slotOf(const TWindow& o) {
    const auto& all = GETALLWIN();
    for (std::size_t n = 0; n < all.size(); ++n)
        if (all[n] == &o) return int(n) + 1;
    return 0;
}

// Live entries of the live-window list.
inline int liveWindows() {
    int n = 0;
    for (const TWindow* o : GETALLWIN()) n += o != nullptr;
    return n;
}

}  // namespace ui::testing

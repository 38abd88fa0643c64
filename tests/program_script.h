// Drives the real program in-process with key and mouse events: a script of steps, each waiting
// for what the screen must show (a dialog, a message box, the main window ready) and then acting
// on it. Steps act from a fresh single-shot timer, so that an action opening a modal dialog
// blocks only itself while the script goes on inside the dialog's loop. A step that waits longer
// than its limit fails the test and ends the process, since a modal loop nobody answers would
// otherwise never return.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "platform/gui/widget_access.h"
#include "platform/gui/win_window.h"
#include "ui/dialog.h"
#include "ui/ui_test_support.h"
#include "ui/window.h"

namespace program_testing {

using platform::HWND;

// The dialog from that template now on screen, or nullptr.
inline ui::TDialog* shownDialog(const std::string& cResName)
{
    for (ui::TWindow* w : ui::GETALLWIN()) {
        auto* d = dynamic_cast<ui::TDialog*>(w);
        if (d && d->cResName == cResName && d->hWnd && platform::IsWindowVisible(d->hWnd)) return d;
    }
    return nullptr;
}

inline HWND itemOf(const std::string& cResName, int nId)
{
    ui::TDialog* d = shownDialog(cResName);
    return d ? platform::GetDlgItem(d->hWnd, nId) : nullptr;
}

// The message box now on screen, or nullptr.
inline QMessageBox* shownBox() { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); }

inline std::string boxText()
{
    QMessageBox* box = shownBox();
    return box ? platform::cp1252Of(box->text()) : std::string();
}

// Presses the button of the message box with that text.
inline void pressBoxButton(const std::string& cText)
{
    QMessageBox* box = shownBox();
    ASSERT_NE(box, nullptr);
    for (QAbstractButton* b : box->buttons()) {
        if (platform::cp1252Of(b->text()) == cText) {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
    }
    ADD_FAILURE() << "no button " << cText << " in the box showing " << boxText();
}

// A click on a control of a dialog. The offscreen platform has no window manager to activate a
// window under the mouse, so the click's window is made active first, as a desktop would.
inline void click(HWND hWnd)
{
    ASSERT_NE(hWnd, nullptr);
    QWidget* m = ui::testing::mouseOf(hWnd);
    ASSERT_NE(m, nullptr);
    if (!m->window()->isActiveWindow()) {
        m->window()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(m->window(), 1000));
    }
    ui::testing::clickOn(hWnd);
}

// Text typed into a field after clicking it, replacing what it held.
inline void typeInto(HWND hWnd, const char* cText)
{
    click(hWnd);
    QWidget* w = ui::testing::inputOf(hWnd);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, Qt::Key_Home);
    QTest::keyClick(w, Qt::Key_End, Qt::ShiftModifier);
    QTest::keyClick(w, Qt::Key_Delete);
    QTest::keyClicks(w, QString::fromLatin1(cText));
}

inline void key(HWND hWnd, Qt::Key k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QWidget* w = ui::testing::inputOf(hWnd);
    ASSERT_NE(w, nullptr);
    QTest::keyClick(w, k, mods);
}

// Opens a menu of the window's menu bar with a click on its title; the item is then chosen with
// its mnemonic key in the next step.
inline void clickMenu(HWND hWnd, const char* cTitle)
{
    QWidget* frame = platform::frameWidgetOf(hWnd);
    QMenuBar* bar = frame ? frame->findChild<QMenuBar*>() : nullptr;
    ASSERT_TRUE(bar);
    for (QAction* a : bar->actions()) {
        if (platform::cp1252Of(a->text()) == cTitle) {
            QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->actionGeometry(a).center());
            return;
        }
    }
    ADD_FAILURE() << "no menu " << cTitle;
}

// The pop-up menu now open, or nullptr.
inline QMenu* shownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

class Script {
public:
    using Condition = std::function<bool()>;
    using Action = std::function<void()>;

    // Waits for the condition, then runs the action.
    Script& step(std::string cWhat, Condition ready, Action act)
    {
        steps_.push_back({std::move(cWhat), std::move(ready), std::move(act)});
        return *this;
    }
    // Starts polling on the event loop; the program's loop runs the steps.
    void start(std::chrono::seconds limit = std::chrono::seconds(20))
    {
        limit_ = limit;
        since_ = std::chrono::steady_clock::now();
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start(10);
    }
    bool finished() const { return steps_.empty(); }
    // The steps run so far, for the failure message of a test.
    const std::vector<std::string>& done() const { return done_; }

private:
    struct Step {
        std::string cWhat;
        Condition ready;
        Action act;
    };
    void poll()
    {
        if (steps_.empty()) {
            timer_.stop();
            return;
        }
        if (!steps_.front().ready()) {
            if (std::chrono::steady_clock::now() - since_ > limit_) {
                std::fprintf(stderr, "The program never reached the step: %s (box: %s)\n", steps_.front().cWhat.c_str(),
                             boxText().c_str());
                std::fflush(stderr);
                std::_Exit(1);
            }
            return;
        }
        Step s = std::move(steps_.front());
        steps_.pop_front();
        done_.push_back(s.cWhat);
        since_ = std::chrono::steady_clock::now();
        QTimer::singleShot(0, std::move(s.act));
    }

    std::deque<Step> steps_;
    std::vector<std::string> done_;
    QTimer timer_;
    std::chrono::seconds limit_{20};
    std::chrono::steady_clock::time_point since_;
};

}  // namespace program_testing

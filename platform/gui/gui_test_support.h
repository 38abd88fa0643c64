// Shared by the widget tests: one QApplication for the test process (on the offscreen platform
// under ctest) and small helpers to run the event loop until something has happened.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/gui/dialog_template.h"
#include "platform/gui/win_window.h"

namespace platform::testing {

inline QApplication& application() {
    static int argc = 1;
    static char name[] = "palombra-gui-tests";
    static char* argv[] = {name, nullptr};
    static auto* app = new QApplication(argc, argv);
    return *app;
}

// Runs the event loop until the condition holds or a second has passed; answers the condition.
inline bool settle(const std::function<bool()>& condition) {
    return QTest::qWaitFor(condition, 1000);
}

// Registers a class of the test's own (the first time) and makes a top-level window of it.
inline HWND makeWindow(const char* className, WNDPROC proc, DWORD style, int width, int height, UINT classStyle = 0) {
    application();
    WNDCLASS wc;
    wc.lpszClassName = className;
    wc.lpfnWndProc = proc;
    wc.style = classStyle;
    RegisterClass(wc);
    return CreateWindowEx(0, className, className, style, 0, 0, width, height, nullptr, 0);
}

// The template of that name in a test's template text, which is read once.
inline const DialogTemplate& dialogTemplate(const char* text, const char* name) {
    static std::map<const char*, std::vector<DialogTemplate>> read;
    auto it = read.find(text);
    if (it == read.end()) {
        std::string error;
        auto parsed = parseDialogTemplates(text, &error);
        EXPECT_TRUE(parsed) << error;
        it = read.emplace(text, parsed ? *parsed : std::vector<DialogTemplate>{}).first;
    }
    for (const DialogTemplate& t : it->second)
        if (t.name == name) return t;
    static const DialogTemplate none;
    return none;
}

}  // namespace platform::testing

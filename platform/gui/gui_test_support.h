// Shared by the widget tests: one QApplication for the test process (on the offscreen platform
// under ctest) and small helpers to run the event loop until something has happened.
#pragma once

#include <QApplication>
#include <QTest>
#include <functional>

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

}  // namespace platform::testing

// A hook for tests that need a second copy of the program holding a record lock: with the
// environment variable PALOMBRA_HOLD_RECORD set to "TABLE,RECORD,MILLISECONDS,READYFILE", the
// program, once its main window is ready, opens the table shared in a free work area and locks
// that record as a form does before writing, creates READYFILE, and after the given time
// releases the lock, closes the table, creates READYFILE.released and closes its main window. Without the variable nothing
// happens.
#pragma once

#include <memory>

namespace ui {
class TWindow;
class TTimer;
}

namespace app {

inline constexpr const char* kHoldRecordVariable = "PALOMBRA_HOLD_RECORD";

// The timer that will release the lock; nullptr when nothing was asked. The caller keeps it
// while the window runs.
std::unique_ptr<ui::TTimer> holdRecordOnRequest(ui::TWindow& oMain);

}  // namespace app

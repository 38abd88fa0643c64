// DEFERROR, the program's answer to every error no code handles where it happens.
//
// How an answer works in C++:
// - Abandoning the operation: DEFERROR shows the message and answers Break, so xbase::raise throws
//   xbase::BreakError. Every archive dialog and job wraps its body in xbase::protect, which
//   catches it there: the dialog closes its tables and the program goes on.
// - Failing softly: an open refused by another copy (system code 32) or a refused append lock,
//   when the error allows a default, raises the network-error flag (NETERR) and answers Default:
//   the open or append yields false and the waiting helpers try again. A division by zero
//   answers Default too: its result is 0.
// - Ending the program: any other error is described in full and the user may send the
//   description by mail; then endProgram runs the exit procedure the program installed (closing
//   tables, removing its temporary folder) and the process ends with status 1 without unwinding,
//   since the windows still alive are in the middle of a message.
//
// The handler never raises an error itself; every path ends in a message box and then a return,
// an abandon or the end. It runs on the user-interface thread.
#pragma once

#include <functional>
#include <string>

#include "platform/shell_open.h"
#include "xbase/error.h"

namespace lib {

inline constexpr const char* kSendReport = "Inviare rapporto di errore via email?";

xbase::ErrorAnswer DEFERROR(const xbase::Error& e);

// Makes DEFERROR the process's error handler (the program does it at start-up); answers the
// handler it replaces.
xbase::ErrorHandler installErrorDialog();

// The error report the mail client gets: no recipient, subject "Rapporto di errore", a body
// naming the program file, an empty line, then the description (";" as line breaks).
platform::MailHandOff errorReport(const std::string& cDescription, const std::string& cProgram);

// The exit procedure endProgram runs before the process ends (the program's clean-up).
void setExitProcedure(std::function<void()> exit);
[[noreturn]] void endProgram(int nStatus);

}  // namespace lib

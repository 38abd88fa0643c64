// The framework's answer to a program that cannot go on (a dialog template or a control's
// template item that does not exist, two controls with one identifier): the message is shown in
// the information box, written to the standard error, and the program ends with exit code 1.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

namespace ui {

// ";" in the message breaks the line.
[[noreturn]] void FATALSTOP(std::string_view cMsg);

// ";Function: <name>  Line: <line>" of a place in the program, appended to those messages.
std::string whereText(const std::source_location& where);

}  // namespace ui

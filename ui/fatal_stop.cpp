// Showing a message the program cannot go on after, and ending the program.
#include "ui/fatal_stop.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gui/msgbox_message_box.h"
#include "platform/gui/win_window.h"

namespace ui {

void FATALSTOP(std::string_view cMsg) {
    std::string text;
    for (char c : cMsg) {
        if (c == ';') text += "\r\n";
        else text += c;
    }
    std::fprintf(stderr, "%.*s\n", int(cMsg.size()), cMsg.data());
    std::fflush(stderr);
    platform::MessageBox(platform::GetActiveWindow(), text, "Attenzione", platform::MB_OK | platform::MB_ICONINFORMATION);
    // The windows and objects still alive are in the middle of a message: leave without
    // running their destructors.
    std::_Exit(1);
}

std::string whereText(const std::source_location& where) {
    return ";Function: " + std::string(where.function_name()) + "  Line: " + std::to_string(where.line());
}

}  // namespace ui

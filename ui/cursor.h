// TCursor: a mouse cursor for a window: one of the system's (by name: "ARROW", "IBEAM", "HAND"
// ...), one read from a .cur or .ico file, or one of the program's resources. System cursors are
// shared and never destroyed; a loaded one is destroyed by End (and when the object goes).
#pragma once

#include <string>

#include "platform/gui/gdi_defs.h"

namespace ui {

// The system's hand cursor (pointing finger), used over links and bitmap buttons.
platform::HCURSOR CURSORHAND();

class TCursor {
public:
    // A predefined name wins; otherwise the name is a .cur/.ico file when such a file exists, else
    // a resource name. Names compare without case.
    explicit TCursor(const std::string& cName = {}, const std::string& cPredef = {});
    ~TCursor();
    TCursor(const TCursor&) = delete;
    TCursor& operator=(const TCursor&) = delete;

    void End();

    platform::HCURSOR hCursor = nullptr;
    bool lPredef = false;  // a system cursor: never destroyed
};

}  // namespace ui

// TIcon: an icon a window shows in its title and task bar, loaded from an .ico file or from the
// program's resources, and destroyed by End (and when the object goes).
#pragma once

#include <string>

#include "platform/gui/gdi_defs.h"

namespace ui {

class TIcon {
public:
    // A file name, when given, loads the first icon of that file; otherwise the resource name is
    // looked up among the program's icons.
    explicit TIcon(std::string cResName = {}, std::string cIcoFile = {});
    ~TIcon();
    TIcon(const TIcon&) = delete;
    TIcon& operator=(const TIcon&) = delete;

    void End();

    std::string cIcoFile;
    std::string cResName;
    platform::HICON hIcon = nullptr;
};

}  // namespace ui

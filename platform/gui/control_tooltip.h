// Tooltips ("tooltips_class32"): a small pop-up window that shows a tool's text, with an optional
// title and icon, when the mouse rests over the tool's window.
#pragma once

#include <string>

#include "platform/gui/handles.h"

namespace platform {

struct TOOLINFO {
    UINT uFlags = 0;
    HWND hwnd = nullptr;  // the tool's window
    std::uintptr_t uId = 0;
    RECT rect;
    std::string text;
};

// Standard tooltip icons for TTM_SETTITLE.
inline constexpr WPARAM TTI_NONE = 0;
inline constexpr WPARAM TTI_INFO = 1;
inline constexpr WPARAM TTI_WARNING = 2;
inline constexpr WPARAM TTI_ERROR = 3;

}  // namespace platform

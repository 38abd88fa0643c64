// What the framework's drawing tests share beyond the layer's own test helpers (the offscreen
// application and the memory canvas): a shown window whose client area has a given size.
#pragma once

#include "platform/gui/gdi_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"

namespace ui::testing {

using platform::testing::application;
using platform::testing::Canvas;

// A shown pop-up window of a plain class, with a client area of the given size.
inline platform::HWND popupWindow(int width, int height)
{
    using namespace platform;
    application();
    WNDCLASS wc;
    wc.lpszClassName = "UITESTPOPUP";
    RegisterClass(wc);
    HWND hwnd = CreateWindowEx(0, "UITESTPOPUP", "", WS_POPUP, 0, 0, width, height, nullptr, 0);
    // The client area takes its size once the window is shown.
    ShowWindow(hwnd, SW_SHOW);
    processPendingMessages();
    return hwnd;
}

}  // namespace ui::testing

// Window timers: every interval the window gets WM_TIMER with the timer's identifier (or the
// timer procedure is called), through the message queue, so a timer never interrupts a handler.
// A tick that finds the previous one still queued is dropped, as Windows merges them.
#pragma once

#include "platform/gui/handles.h"

namespace platform {

using TIMERPROC = void (*)(HWND, UINT, WPARAM, DWORD);

// Starts (or restarts) timer id of the window; without a window a fresh identifier is made.
// Answers the identifier, 0 on failure.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT milliseconds, TIMERPROC proc);
bool KillTimer(HWND hwnd, std::uintptr_t id);

}  // namespace platform

// Sending and posting messages, and the message loop. Sent messages call the window procedure
// at once; posted ones wait in the thread's queue until a loop takes them. Every loop runs on
// Qt's event loop, so widgets keep painting and reacting while a loop waits.
#pragma once

#include "platform/gui/handles.h"
#include "platform/gui/win_constants.h"

namespace platform {

// Broadcast target: every top-level window.
inline const HWND HWND_BROADCAST = reinterpret_cast<HWND>(std::uintptr_t(0xFFFF));

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);

// Takes the next posted message for hwnd (any window when null) within [min, max] (all when
// both are 0), waiting for one; answers false for WM_QUIT.
bool GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max);
// As GetMessage without waiting: answers whether a message was there; PM_REMOVE takes it.
bool PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlag);
// Key-down messages carry their character in a WM_CHAR that follows; translating posts it.
bool TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Waits until a message is posted or an input event arrives.
bool WaitMessage();

// Bit 15 set when the key is down, bit 0 when a toggle key is on: Caps Lock, Num Lock and
// Scroll Lock as the system has them, other keys toggled by each press the program saw.
short GetKeyState(int virtualKey);
// Extra information of the message being handled (pen and touch input mark it); 0 for a mouse.
LPARAM GetMessageExtraInfo();
// Milliseconds since start of the message being handled.
LONG GetMessageTime();

// Runs every pending Qt event and dispatches every posted message; answers false when it took
// the quit message (which it posts again for the loop that waits for it).
bool processPendingMessages();

}  // namespace platform

// What the message loop shares with the rest of platform/gui: running a loop of Qt's own (a
// native modal box) so that posted messages still arrive, and the key state and message
// information the event translation feeds.
#pragma once

#include <functional>

#include "platform/gui/handles.h"

namespace platform {

// Runs a Qt loop (QDialog::exec, QMenu::exec ...) while posted messages keep being dispatched.
void runNativeLoop(const std::function<void()>& run);

// Records a key going down or up, as GetKeyState answers it.
void setKeyDown(int vk, bool down);

// Stamps the message being delivered from an input event with its time and extra information.
void setCurrentMessageInfo(LPARAM extra);

// Whether a message with that window, number and wParam waits in the queue; and taking every
// such message out of it (a killed timer's pending tick).
bool isQueued(HWND hwnd, UINT msg, WPARAM wParam);
void removeQueued(HWND hwnd, UINT msg, WPARAM wParam);
// Takes every message posted to the window out of the queue (the window is going away).
void removeQueuedFor(HWND hwnd);
// Stops every timer of a window that is going away.
void killTimersOf(HWND hwnd);

}  // namespace platform

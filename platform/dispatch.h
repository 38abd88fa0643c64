// The hook through which long jobs without a window of their own (file copies, folder deletes,
// waits for another copy of the program) let the window layer dispatch pending messages, so that
// the screen repaints. The window layer installs it; without one, nothing happens.
#pragma once

#include <functional>

namespace platform {

// Installs the dispatcher (an empty one removes it) and returns the previous one.
std::function<void()> setMessageDispatcher(std::function<void()> dispatcher);
// Runs the installed dispatcher, if any.
void dispatchPendingMessages();

}  // namespace platform

// TTimer: an action run periodically on the user-interface thread. A timer is a platform window
// timer of its owner window; every window hands its timer messages to TIMEREVENT, which finds
// the timer by its identifier in the process-wide registry. Identifiers are unique in the
// process, so the routing does not depend on which window received the message. A timer's action
// runs only while it is active, never inside another handler (timer messages come through the
// queue).
#pragma once

#include <cstdint>
#include <functional>

#include "platform/gui/handles.h"

namespace ui {

class TTimer {
public:
    // Registers an inactive timer with the next identifier (2 for the first of the process). A
    // null owner means the active window.
    explicit TTimer(platform::UINT nInterval = 18, std::function<void()> bAction = {},
                    platform::HWND hWndOwner = nullptr);
    // Ends the timer.
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    // Starts the platform timer; false when there is no owner window or the platform refused the
    // timer (the timer stays inactive then).
    bool Activate();
    // Stops the platform timer; the action no longer runs.
    void DeActivate();
    // Deactivates and leaves the registry: the identifier no longer names this timer.
    void End();

    platform::HWND hWndOwner = nullptr;  // the window that receives the timer messages
    std::uintptr_t nId = 0;
    platform::UINT nInterval = 18;  // milliseconds
    bool lActive = false;
    std::function<void()> bAction;
};

// Runs the action of the registered, active timer with that identifier (a timer message's
// wParam); anything else does nothing. Answers 0.
platform::LRESULT TIMEREVENT(std::uintptr_t nId);

}  // namespace ui

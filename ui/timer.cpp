// TTimer and the process-wide timer registry.
#include "ui/timer.h"

#include <algorithm>
#include <vector>

#include "platform/gui/timer_windows.h"
#include "platform/gui/win_window.h"

namespace ui {

using namespace platform;

namespace {

// The live timers, and the last identifier handed out. One thread uses them.
std::vector<TTimer*>& registry()
{
    static std::vector<TTimer*> timers;
    return timers;
}
std::uintptr_t lastId = 1;

}  // namespace

TTimer::TTimer(UINT interval, std::function<void()> action, HWND owner)
    : hWndOwner(owner ? owner : GetActiveWindow()), nId(++lastId), nInterval(interval), bAction(std::move(action))
{
    registry().push_back(this);
}

TTimer::~TTimer() { End(); }

bool TTimer::Activate()
{
    // Without an owner the platform would make up an identifier of its own, which would not
    // lead back to this timer.
    lActive = hWndOwner && SetTimer(hWndOwner, nId, nInterval, nullptr) == nId;
    return lActive;
}

void TTimer::DeActivate()
{
    lActive = false;
    KillTimer(hWndOwner, nId);
}

void TTimer::End()
{
    DeActivate();
    std::erase(registry(), this);
}

LRESULT TIMEREVENT(std::uintptr_t nId)
{
    const auto& timers = registry();
    const auto found = std::find_if(timers.begin(), timers.end(), [&](const TTimer* t) { return t->nId == nId; });
    if (found == timers.end() || !(*found)->lActive || !(*found)->bAction) return 0;
    // A copy, so that an action ending its own timer still runs to its end.
    const std::function<void()> action = (*found)->bAction;
    action();
    return 0;
}

}  // namespace ui

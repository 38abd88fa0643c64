// Window timers over QTimer; ticks travel as posted WM_TIMER messages.
#include "platform/gui/timer_windows.h"

#include <QTimer>
#include <map>
#include <memory>

#include "platform/gui/detail/win_loop.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"

namespace platform {
namespace {

using Key = std::pair<HWND, std::uintptr_t>;

// Every live timer, keyed by window and identifier. The map owns each QTimer, so erasing an entry
// without releasing it first deletes the timer at once.
std::map<Key, std::unique_ptr<QTimer>>& timers() {
    static std::map<Key, std::unique_ptr<QTimer>> table;
    return table;
}

std::uintptr_t nextFreeId() {
    // Identifiers made for windowless timers start at 0x8000 and only grow. Any identifier still
    // held under the null window is skipped.
    static std::uintptr_t last = 0x7FFF;
    while (timers().count(Key{nullptr, ++last})) {
    }
    return last;
}

}  // namespace

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT milliseconds, TIMERPROC proc) {
    // A null window is accepted; a non-null one must still exist.
    if (hwnd && !IsWindow(hwnd)) return 0;
    if (!hwnd) id = nextFreeId();
    auto& slot = timers()[Key{hwnd, id}];
    // Reusing the QTimer already under this key is what makes a second SetTimer restart the timer
    // instead of adding one.
    if (!slot) slot = std::make_unique<QTimer>();
    QTimer* t = slot.get();
    // Drops the previous connection, so a restarted timer posts once per tick and carries only the
    // latest procedure.
    QObject::disconnect(t, nullptr, nullptr, nullptr);
    QObject::connect(t, &QTimer::timeout, t, [hwnd, id, proc] {
        if (hwnd && !IsWindow(hwnd)) {
            KillTimer(hwnd, id);
            return;
        }
        // Posts only when no tick for this timer is already queued, so ticks missed by a busy loop
        // merge into one. The procedure travels in lParam.
        if (!isQueued(hwnd, WM_TIMER, id)) PostMessage(hwnd, WM_TIMER, id, LPARAM(proc));
    });
    // A QTimer with interval 0 fires on every pass of the event loop, so an interval of zero
    // becomes 1 ms.
    t->start(int(std::max<UINT>(milliseconds, 1)));
    return id;
}

bool KillTimer(HWND hwnd, std::uintptr_t id) {
    auto it = timers().find(Key{hwnd, id});
    if (it == timers().end()) return false;
    // The timeout handler itself calls KillTimer for a destroyed window. Deleting the QTimer here
    // would destroy the object whose signal is running, so deletion is left to deleteLater.
    QTimer* t = it->second.release();
    t->stop();  // it may not tick again before it is gone
    t->deleteLater();
    timers().erase(it);
    // Also drops a tick already posted, so none arrives after KillTimer answers true.
    removeQueued(hwnd, WM_TIMER, id);
    return true;
}

void killTimersOf(HWND hwnd) {
    // The identifiers are gathered first because KillTimer erases entries from the map being
    // walked.
    std::vector<std::uintptr_t> ids;
    for (const auto& [key, timer] : timers())
        if (key.first == hwnd) ids.push_back(key.second);
    for (std::uintptr_t id : ids) KillTimer(hwnd, id);
}

}  // namespace platform

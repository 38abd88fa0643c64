// The process-wide message dispatcher slot.
#include "platform/dispatch.h"

#include <utility>

namespace platform {

namespace {

std::function<void()>& slot()
{
    static std::function<void()> dispatcher;
    return dispatcher;
}

}  // namespace

std::function<void()> setMessageDispatcher(std::function<void()> dispatcher)
{
    // Installs the new dispatcher and hands back the old one in one step, so a caller can restore
    // it.
    return std::exchange(slot(), std::move(dispatcher));
}

void dispatchPendingMessages()
{
    // An empty std::function tests false, so without a dispatcher nothing runs.
    if (const auto& d = slot()) d();
}

}  // namespace platform

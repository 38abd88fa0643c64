// The message wait behind STOPUNTIL.
#include "lib/stop_until.h"

#include "platform/gui/win_message.h"
#include "ui/window.h"

namespace lib {

void STOPUNTIL(const std::function<bool()>& bCondition) {
    while (!bCondition()) {
        platform::WaitMessage();
        // The quit message ends the wait too: it is posted again for the loop that owns it.
        if (!ui::SYSREFRESH()) return;
    }
}

}  // namespace lib

// The window core's entry points for timers and dynamic data exchange. Every window hands its
// timer messages to the process-wide timer registry. The DDE messages are left to default
// processing until windows serve conversations.
#include "ui/timer.h"
#include "ui/window.h"

namespace ui {

Reply TWindow::Timer(WPARAM nTimerId, LPARAM) { return TIMEREVENT(nTimerId); }
Reply TWindow::DdeInitiate(WPARAM, int, int) { return std::nullopt; }
Reply TWindow::DdeTerminate(WPARAM) { return std::nullopt; }
Reply TWindow::DdeAck(WPARAM, LPARAM) { return std::nullopt; }
Reply TWindow::DdeExecute(WPARAM, LPARAM) { return std::nullopt; }

}  // namespace ui

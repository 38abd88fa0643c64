// The window core's entry points for timers and dynamic data exchange. Every window hands its
// timer messages to the process-wide timer registry. As a server, a window answers the clients
// its bDdeInit accepts and executes their commands with bDdeExecute; as the application window
// of a client, it hands acknowledgements and terminations to the client conversations.
#include "platform/gui/dde_exchange.h"
#include "platform/gui/win_message.h"
#include "ui/dde.h"
#include "ui/timer.h"
#include "ui/window.h"

namespace ui {

using namespace platform;

Reply TWindow::Timer(WPARAM nTimerId, LPARAM) { return TIMEREVENT(nTimerId); }

Reply TWindow::DdeInitiate(WPARAM hWndClient, int nAppAtom, int nTopicAtom)
{
    if (!bDdeInit) return std::nullopt;
    const HWND client = reinterpret_cast<HWND>(hWndClient);
    if (bDdeInit(client, GlobalGetAtomName(ATOM(nAppAtom)), GlobalGetAtomName(ATOM(nTopicAtom))))
        SendMessage(client, WM_DDE_ACK, WPARAM(hWnd), MAKELPARAM(WORD(nAppAtom), WORD(nTopicAtom)));
    return 0;
}

Reply TWindow::DdeTerminate(WPARAM hWndOther)
{
    DDETERMINATE(reinterpret_cast<HWND>(hWndOther));
    return 0;
}

Reply TWindow::DdeAck(WPARAM hWndOther, LPARAM nLParam)
{
    DDEACK(reinterpret_cast<HWND>(hWndOther), nLParam);
    return 0;
}

Reply TWindow::DdeExecute(WPARAM hWndClient, LPARAM nLParam)
{
    const HWND client = reinterpret_cast<HWND>(hWndClient);
    const HGLOBAL block = HGLOBAL(nLParam);
    if (bDdeExecute) bDdeExecute(client, DDEGETCOMMAND(block));
    // The acknowledgement hands the block back; the client releases it.
    PostMessage(client, WM_DDE_ACK, WPARAM(hWnd), MAKELPARAM(1, WORD(block)));
    return 0;
}

}  // namespace ui

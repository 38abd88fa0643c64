// The client side of dynamic data exchange and its module state.
#include "ui/dde.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/gui/msgbox_message_box.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "ui/window.h"

namespace ui {

using namespace platform;

namespace {

// One thread uses these: the request outstanding, the conversation whose initiate message is
// going round the windows, and the client conversations, latest last.
int pending = DDE_NONE;
TDde* initiating = nullptr;
std::vector<TDde*>& conversations()
{
    static std::vector<TDde*> all;
    return all;
}

// How long Execute waits for an acknowledgement before giving up, and how often it looks.
constexpr auto kExecuteWait = std::chrono::seconds(10);
constexpr auto kExecutePoll = std::chrono::milliseconds(5);

}  // namespace

TDde::TDde(const std::string& cService, const std::string& cTopic, std::function<void()> end)
    : nService(GlobalAddAtom(cService)), nTopic(GlobalAddAtom(cTopic)), bEnd(std::move(end))
{
    conversations().push_back(this);
}

TDde::~TDde() { End(); }

bool TDde::Activate()
{
    pending = DDE_INITIATING;
    initiating = this;
    SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(GETWNDAPP()), MAKELPARAM(nService, nTopic));
    initiating = nullptr;
    if (pending == DDE_INITIATING) pending = DDE_NONE;  // nobody answered
    return lActive;
}

bool TDde::Execute(const std::string& cCommand)
{
    if (!hWndServer) {
        MessageBox(GetActiveWindow(), "DDE object not properly initialized.", "Attenzione", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const HGLOBAL block = DDECOMMAND(cCommand);
    if (!block) return false;
    pending = DDE_EXECUTING;
    if (!PostMessage(hWndServer, WM_DDE_EXECUTE, WPARAM(GETWNDAPP()), LPARAM(block))) {
        pending = DDE_NONE;
        GlobalFree(block);
        return false;
    }
    const auto giveUp = std::chrono::steady_clock::now() + kExecuteWait;
    while (pending == DDE_EXECUTING && IsWindow(hWndServer) && std::chrono::steady_clock::now() < giveUp) {
        if (!SYSREFRESH()) break;  // the program is quitting
        if (pending == DDE_EXECUTING) std::this_thread::sleep_for(kExecutePoll);
    }
    // A server window that went away took the command with it: nobody will hand the block back.
    if (pending == DDE_EXECUTING && !IsWindow(hWndServer)) GlobalFree(block);
    return pending == DDE_ACKNOWLEDGED;
}

void TDde::End()
{
    if (hWndServer) PostMessage(hWndServer, WM_DDE_TERMINATE, WPARAM(GETWNDAPP()), 0);
    const bool wasActive = lActive;
    lActive = false;
    hWndServer = nullptr;
    if (nService) GlobalDeleteAtom(nService);
    if (nTopic) GlobalDeleteAtom(nTopic);
    nService = nTopic = 0;
    std::erase(conversations(), this);
    if (initiating == this) initiating = nullptr;
    if (wasActive && bEnd) bEnd();
}

void DDEACK(HWND hWndServer, LPARAM nLParam)
{
    if (initiating) {
        // Servers answer while the initiate message goes round. The first one is the one the
        // conversation keeps; any other is told at once that there will be no conversation.
        if (!initiating->hWndServer) {
            initiating->hWndServer = hWndServer;
            initiating->lActive = true;
        } else {
            PostMessage(hWndServer, WM_DDE_TERMINATE, WPARAM(GETWNDAPP()), 0);
        }
    } else if (pending == DDE_EXECUTING) {
        GlobalFree(HGLOBAL(HIWORD(std::uintptr_t(nLParam))));
    }
    pending = DDE_ACKNOWLEDGED;
}

void DDETERMINATE(HWND hWndServer)
{
    const auto& all = conversations();
    const auto found = std::find_if(all.begin(), all.end(), [&](const TDde* c) { return c->hWndServer == hWndServer; });
    if (found == all.end()) return;
    TDde* conversation = *found;
    conversation->hWndServer = nullptr;  // the server has gone: nothing to tell it
    conversation->End();
}

HGLOBAL DDECOMMAND(const std::string& cText)
{
    const HGLOBAL block = GlobalAlloc(GMEM_DDESHARE | GMEM_MOVEABLE, cText.size() + 1);
    if (!block) return 0;
    auto* bytes = static_cast<char*>(GlobalLock(block));
    std::memcpy(bytes, cText.c_str(), cText.size() + 1);
    GlobalUnlock(block);
    return block;
}

std::string DDEGETCOMMAND(HGLOBAL hBlock)
{
    const auto* bytes = static_cast<const char*>(GlobalLock(hBlock));
    if (!bytes) return {};
    const std::size_t size = GlobalSize(hBlock);
    std::string text(bytes, strnlen(bytes, size));
    GlobalUnlock(hBlock);
    return text;
}

int DDEPENDING() { return pending; }

}  // namespace ui

// The window core's module state: the live-window list with its reusable slots, the default
// window, the application window and the balloon flag; and the lookups over them.
#include <algorithm>

#include "ui/window_state.h"

namespace ui {
namespace {

std::vector<TWindow*> aWindows;  // slot n (1-based) is aWindows[n - 1]; nullptr is a free slot
TWindow* oWndDefault = nullptr;
HWND hWndApp = nullptr;
bool lBalloon = false;

}  // namespace

const std::vector<TWindow*>& GETALLWIN() { return aWindows; }

int linkSlot(TWindow& oWnd) {
    auto at = std::find(aWindows.begin(), aWindows.end(), &oWnd);
    if (at == aWindows.end()) at = std::find(aWindows.begin(), aWindows.end(), nullptr);
    if (at == aWindows.end()) at = aWindows.insert(aWindows.end(), &oWnd);
    *at = &oWnd;
    return int(at - aWindows.begin()) + 1;
}

TWindow* slotObject(LPARAM nSlot) {
    if (nSlot < 1 || std::size_t(nSlot) > aWindows.size()) return nullptr;
    return aWindows[std::size_t(nSlot) - 1];
}

void unlinkSlot(const TWindow& oWnd) {
    for (TWindow*& slot : aWindows)
        if (slot == &oWnd) slot = nullptr;
}

TWindow* OWNDFROMHWND(HWND hWnd) {
    if (!hWnd) return nullptr;
    for (TWindow* o : aWindows)
        if (o && o->hWnd == hWnd) return o;
    return nullptr;
}

TWindow* WNDMAIN() { return hWndApp ? OWNDFROMHWND(hWndApp) : nullptr; }

void SETWNDDEFAULT(TWindow* oWnd) { oWndDefault = oWnd; }
TWindow* GETWNDDEFAULT() { return oWndDefault; }

bool SETBALLOON(std::optional<bool> lOn) {
    const bool lOld = lBalloon;
    if (lOn) lBalloon = *lOn;
    return lOld;
}

void SETWNDAPP(HWND hWnd) {
    if (!hWndApp) hWndApp = hWnd;
}
HWND GETWNDAPP() { return hWndApp; }

void replaceWndApp(HWND hWnd) { hWndApp = hWnd; }

}  // namespace ui

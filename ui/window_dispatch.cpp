// The single window procedure of framework windows and the router that turns each platform
// message into a method call with its parameters split into arguments.
#include <cstdint>

#include "platform/gui/win_message.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

// {result, previous procedure}: filled by the dispatcher after the handler ran and read by the
// window procedure at once, before any nested dispatch can fill it again.
struct ResultPair {
    Reply result;
    WNDPROC oldProc = nullptr;
};
ResultPair aResult;

int lo(std::uintptr_t v) { return LOWORD(v); }
int hi(std::uintptr_t v) { return HIWORD(v); }
// Pen and touch input mark the message's extra information with this signature.
constexpr LPARAM kPenSignature = LPARAM(0xFF515700);

// The dispatcher: the object of the slot handles the message; the previous procedure is read
// after the handler, so a window unlinked by its own handler yields nothing.
ResultPair& KVH(UINT nMsg, WPARAM nWParam, LPARAM nLParam, LPARAM nSlot) {
    TWindow* o = slotObject(nSlot);
    if (!o) {
        aResult = {};
        return aResult;
    }
    Reply r = o->HandleEvent(nMsg, nWParam, nLParam);
    // The object may have been unlinked (or even released) by its handler: only a slot that
    // still holds it tells its previous procedure.
    WNDPROC old = slotObject(nSlot) == o ? o->nOldProc : nullptr;
    aResult = {r, old};
    return aResult;
}

}  // namespace

LRESULT FrameworkWndProc(HWND hWnd, UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    const LPARAM nSlot = GetWindowLong(hWnd, GWL_USERDATA);
    const ResultPair pair = KVH(nMsg, nWParam, nLParam, nSlot);
    if (pair.result) return *pair.result;
    if (pair.oldProc) return CallWindowProc(pair.oldProc, hWnd, nMsg, nWParam, nLParam);
    return DefWindowProc(hWnd, nMsg, nWParam, nLParam);
}

Reply TWindow::HandleEvent(UINT nMsg, WPARAM wP, LPARAM lP) {
    const auto ulP = std::uintptr_t(lP);
    switch (nMsg) {
    case WM_DESTROY: return Destroy();
    case WM_MOVE: return Moved(hi(ulP), lo(ulP));
    case WM_SIZE: return ReSize(int(wP), lo(ulP), hi(ulP));
    case WM_SETFOCUS: return GotFocus(reinterpret_cast<HWND>(wP));
    case WM_KILLFOCUS: return LostFocus(reinterpret_cast<HWND>(wP));
    case WM_PAINT: {
        BeginPaint();
        Paint();
        return EndPaint();
    }
    case WM_CLOSE: return Close(wP);
    case WM_ERASEBKGND: return EraseBkGnd(reinterpret_cast<HDC>(wP));
    case WM_MEASUREITEM: return MeasureItem(wP, lP);
    case WM_COMMNOTIFY: return CommNotify(wP, lP);
    case WM_NOTIFY: return Notify(wP, lP);
    case WM_NCACTIVATE: return NcActivate(wP != 0);
    case WM_GETDLGCODE: return GetDlgCode(wP);
    case WM_NCMOUSEMOVE: return NcMouseMove(wP, hi(ulP), lo(ulP));
    case WM_KEYDOWN: return KeyDown(int(wP), lP);
    case WM_CHAR: return KeyChar(int(wP), lP);
    case WM_COMMAND: return Command(wP, lP);
    case WM_SYSCOMMAND: return SysCommand(wP);
    case WM_TIMER: return Timer(wP, lP);
    case WM_HSCROLL: return HScroll(wP, lP);
    case WM_VSCROLL: return VScroll(wP, lP);
    case WM_INITMENUPOPUP: return InitMenuPopup(hi(ulP) != 0);
    case WM_MENUSELECT: return MenuSelect(lo(wP), hi(wP), lP);
    case WM_MENUCHAR: return MenuChar(lo(wP), lP);
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSTATIC: return CtlColor(reinterpret_cast<HWND>(lP), reinterpret_cast<HDC>(wP));
    case WM_MOUSEMOVE: return MouseMove(hi(ulP), lo(ulP), wP);
    case WM_LBUTTONDOWN:
        return LButtonDown(hi(ulP), lo(ulP), wP, (GetMessageExtraInfo() & kPenSignature) == kPenSignature);
    case WM_LBUTTONUP: return LButtonUp(hi(ulP), lo(ulP), wP);
    case WM_LBUTTONDBLCLK: return LDblClick(hi(ulP), lo(ulP), wP);
    case WM_RBUTTONDOWN: return RButtonDown(hi(ulP), lo(ulP), wP);
    case WM_RBUTTONUP: return RButtonUp(hi(ulP), lo(ulP), wP);
    case WM_MBUTTONDOWN: return MButtonDown(hi(ulP), lo(ulP), wP);
    case WM_MBUTTONUP: return MButtonUp(hi(ulP), lo(ulP), wP);
    case WM_MOUSEWHEEL: return MouseWheel(lo(wP), std::int16_t(HIWORD(wP)), lo(ulP), hi(ulP));
    case WM_MOUSELEAVE: return MouseLeave(hi(ulP), lo(ulP), wP);
    case WM_DDE_INITIATE: return DdeInitiate(wP, lo(ulP), hi(ulP));
    case WM_DDE_TERMINATE: return DdeTerminate(wP);
    case WM_DDE_ACK: return DdeAck(wP, lP);
    case WM_DDE_EXECUTE: return DdeExecute(wP, lP);
    case WMF_ASYNCSELECT: return AsyncSelect(wP, lP);
    case WMF_TASKBAR: return TaskBar(wP, lP);
    default: return std::nullopt;
    }
}

}  // namespace ui

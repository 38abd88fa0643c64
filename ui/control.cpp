// TControl: binding to a template item, creation in code, the control's routing, the form keys
// (Tab, Shift+Tab, Enter, Escape, Alt+letter), focus bookkeeping in the container and ending.
#include "ui/control.h"

#include <algorithm>

#include "platform/gui/menu_menus.h"
#include "platform/gui/win_message.h"
#include "ui/bar.h"
#include "ui/dialog.h"
#include "ui/fatal_stop.h"
#include "ui/mnemonic.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

// Class-wide counter shared by every control made in code; starting at 100 makes the first
// generated identifier 101.
int TControl::nInitID = 100;

namespace {

// Generated identifiers stay within kFirstId..kLastId; GetNewId wraps back to kFirstId after
// kLastId.
constexpr int kFirstId = 100;
constexpr int kLastId = 30000;
constexpr LRESULT kWantAllKeys = DLGC_WANTALLKEYS;

// Only these keys are recorded in the container's nLastKey by GetDlgCode.
bool isNavigationKey(WPARAM nKey) {
    return nKey == VK_DOWN || nKey == VK_TAB || nKey == VK_RETURN || nKey == VK_UP;
}

// True for a BUTTON window whose style kind lies from BS_CHECKBOX through BS_AUTORADIOBUTTON,
// except a group box.
bool isRadioOrCheck(HWND hWnd) {
    const DWORD kind = DWORD(GetWindowLong(hWnd, GWL_STYLE)) & BS_TYPEMASK;
    return GetClassName(hWnd) == "BUTTON" && kind >= BS_CHECKBOX && kind != BS_GROUPBOX && kind <= BS_AUTORADIOBUTTON;
}

}  // namespace

// Pre-increments the shared counter. At kLastId it restarts at kFirstId, which is itself handed
// out. For example, with nInitID at 30000 this returns 100, and the next call returns 101.
int TControl::GetNewId() {
    nInitID = nInitID < kLastId ? nInitID + 1 : kFirstId;
    return nInitID;
}

// The control gets no window here. A dialog container records it through DefControl with the
// definition site, so a missing template item can be named later. Any other container only adds it
// to its list.
TControl* TControl::ReDefine(int nIdArg, TWindow& oContainer, std::source_location where) {
    auto o = std::make_unique<TControl>();
    o->nId = nIdArg;
    o->oWnd = &oContainer;
    o->oDefinedAt = where;
    return Join(std::move(o), oContainer);
}

// A zero style falls back to a visible tab-stop child. Register runs before Place, which expects
// the class to be registered.
TControl* TControl::New(TWindow& oContainer, std::string_view cClsName, std::string_view cText, int nTopArg,
                        int nLeftArg, int nBottomArg, int nRightArg, DWORD nStyleArg) {
    auto owned = std::make_unique<TControl>();
    TControl* o = owned.get();
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    o->nBottom = nBottomArg;
    o->nRight = nRightArg;
    o->nStyle = nStyleArg ? nStyleArg : WS_CHILD | WS_VISIBLE | WS_TABSTOP;
    o->nId = GetNewId();
    o->oWnd = &oContainer;
    o->cWinClass = cClsName;
    o->cCaption = cText;
    o->Register();
    return Place(std::move(owned), oContainer);
}

// Default runs only after Create, so it works on an existing window. The container owns the
// control before its window is made.
TControl* TControl::Place(std::unique_ptr<TControl> oControl, TWindow& oContainer) {
    if (!oContainer.hWnd) return Join(std::move(oControl), oContainer);
    TControl* o = oContainer.TakeControl(std::move(oControl));
    o->Create(o->cWinClass);
    o->Default();
    oContainer.AddControl(o);
    return o;
}

TControl* TControl::Join(std::unique_ptr<TControl> oControl, TWindow& oContainer) {
    TControl* o = oContainer.TakeControl(std::move(oControl));
    if (auto* oDlg = dynamic_cast<TDialog*>(&oContainer)) oDlg->DefControl(o, o->oDefinedAt);
    else oContainer.AddControl(o);
    return o;
}

void TControl::Initiate(HWND hDlg) {
    if (!lCaptured) lCaptured = false;
    if (!lTransparent) lTransparent = false;
    hWnd = GetDlgItem(hDlg, nId);
    if (!hWnd) FATALSTOP("Id not found: " + std::to_string(nId) + whereText(oDefinedAt));
    if (!lActive) EnableWindow(hWnd, false);
    Link();
    if (oFont) SetFont(oFont);
    else GetFont();
    if (*lTransparent && oWnd) SetBrush(oWnd->oBrush);
    if (bInit) bInit(*this);
}

// The container's menu accelerators are tried first; a message they translate ends here with 0.
Reply TControl::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    if (TWindow* oCont = oWnd; oCont && oCont->oMenu && oCont->oMenu->Accelerators()) {
        MSG m{hWnd, nMsg, nWParam, nLParam, 0, {}};
        if (TranslateAccelerator(oCont->hWnd, oCont->oMenu->Accelerators(), &m)) return 0;
    }
    const auto ulP = std::uintptr_t(nLParam);
    switch (nMsg) {
    case WMF_CLICK: return Click();
    case WM_CTLCOLOR: return CtlColor(reinterpret_cast<HWND>(nLParam), reinterpret_cast<HDC>(nWParam));
    case WM_KEYUP: return KeyUp(int(nWParam), nLParam);
    case WM_KILLFOCUS: return KillFocus(reinterpret_cast<HWND>(nWParam));
    case WM_PAINT: return Display();
    case WMF_CHANGE: return Change();
    case WMF_CTLCOLOR: return Colors(reinterpret_cast<HDC>(nWParam));
    case WM_SYSCOMMAND: return SysCommand(nWParam);
    case WM_SYSCHAR: return SysChar(int(nWParam));
    case WM_SYSKEYDOWN: return SysKeyDown(int(nWParam), nLParam);
    // HIWORD of lParam is the row (y) and LOWORD the column (x), in that order.
    case WM_LBUTTONDOWN: return LButtonDown(HIWORD(ulP), LOWORD(ulP), nWParam);
    case WM_LBUTTONUP: return LButtonUp(HIWORD(ulP), LOWORD(ulP), nWParam);
    case WM_UPDATEUISTATE: {
        const Reply r = TWindow::HandleEvent(nMsg, nWParam, nLParam);
        // After default handling, a check or radio button invalidates its container's whole client
        // area without erasing it.
        if (isRadioOrCheck(hWnd) && oWnd) InvalidateRect(oWnd->hWnd, nullptr, false);
        return r;
    }
    default: return TWindow::HandleEvent(nMsg, nWParam, nLParam);
    }
}

// Places the window one pixel beyond the parent's left, top and right edges, keeping its own
// height. With a 300-pixel client width it goes to x = -1 with width 302.
void TControl::AdjTop() {
    RECT rParent, rOwn;
    GetClientRect(GetParent(hWnd), &rParent);
    GetWindowRect(hWnd, &rOwn);
    MoveWindow(hWnd, -1, -1, rParent.right - rParent.left + 2, rOwn.bottom - rOwn.top, true);
    CoorsUpdate();
}

// Fills the container's client area between its four bars; a bar without a window counts as 0, and
// sizes never go below 0. In a 400x300 client with a 30-high top bar and a 20-high bottom bar, the
// control goes to (0,30) at 400x250.
void TControl::AdjClient() {
    if (!oWnd) return;
    RECT r;
    GetClientRect(oWnd->hWnd, &r);
    auto heightOf = [](const TWindow* o) { return o && o->hWnd ? o->nHeight() : 0; };
    auto widthOf = [](const TWindow* o) { return o && o->hWnd ? o->nWidth() : 0; };
    const int top = heightOf(oWnd->oTop);
    const int bottom = r.bottom - heightOf(oWnd->oBottom);
    const int left = widthOf(oWnd->oLeft);
    const int right = r.right - widthOf(oWnd->oRight);
    MoveWindow(hWnd, left, top, std::max(0, right - left), std::max(0, bottom - top), true);
    CoorsUpdate();
}

// The leaving direction is not recorded while the container validates. All keys are claimed only
// when the container itself has an owner; otherwise nothing is answered.
Reply TControl::GetDlgCode(WPARAM nKey) {
    if (!oWnd) return std::nullopt;
    if (!oWnd->lValidating && isNavigationKey(nKey)) oWnd->nLastKey = int(nKey);
    if (!oWnd->oWnd) return std::nullopt;
    return kWantAllKeys;
}

// Escape goes to the container, and Tab moves focus backward or forward by the Shift state.
Reply TControl::KeyChar(int nKey, LPARAM nFlags) {
    if (!oWnd) return TWindow::KeyChar(nKey, nFlags);
    switch (nKey) {
    case VK_ESCAPE: oWnd->KeyChar(nKey, nFlags); return 0;
    case VK_TAB:
        if (GetKeyState(VK_SHIFT) < 0) oWnd->GoPrevCtrl(hWnd);
        else oWnd->GoNextCtrl(hWnd);
        return 0;
    case VK_RETURN: {
        // Pending messages are handled before the default button is looked up.
        SYSREFRESH();
        const int nDefId = LOWORD(std::uintptr_t(SendMessage(oWnd->hWnd, DM_GETDEFID, 0, 0)));
        // The control never sends Enter to itself, even when it is the default button.
        HWND hDef = nDefId && nDefId != nId ? GetDlgItem(oWnd->hWnd, nDefId) : nullptr;
        if (hDef && (GetWindowLong(hDef, GWL_STYLE) & BS_DEFPUSHBUTTON)) {
            SendMessage(hDef, WM_KEYDOWN, VK_RETURN, 0);
            return 0;
        }
        const auto one = std::find_if(oWnd->aControls.begin(), oWnd->aControls.end(),
                                      [](const TControl* o) { return o && o->nId == IDOK; });
        // With no control of identifier IDOK, the key gets the window's default handling.
        if (one == oWnd->aControls.end()) return TWindow::KeyChar(nKey, nFlags);
        // A bitmap button with identifier 1 runs its action; another control 1 takes the key.
        if ((*one)->ClassName() == "TBTNBMP") (*one)->Click();
        return 0;
    }
    default: return TWindow::KeyChar(nKey, nFlags);
    }
}

// Escape is handed to the container's own key-down handling, and the control then swallows it.
Reply TControl::KeyDown(int nKey, LPARAM nFlags) {
    if (nKey == VK_ESCAPE && oWnd) {
        oWnd->KeyDown(nKey, nFlags);
        return 0;
    }
    return TWindow::KeyDown(nKey, nFlags);
}

// A bSysKeyDown that answers 0 consumes the key. A container with a menu leaves Alt keys
// unanswered. Otherwise the bar's controls are searched before the container's.
Reply TControl::SysKeyDown(int nKey, LPARAM nFlags) {
    if (bSysKeyDown) {
        const Reply r = bSysKeyDown(nKey, nFlags, *this);
        if (r && *r == 0) return 0;
    }
    if (!oWnd || oWnd->oMenu) return std::nullopt;
    if (oWnd->oBar && CALLCLICK(nKey, oWnd->oBar->Controls())) return 0;
    if (CALLCLICK(nKey, oWnd->aControls)) return 0;
    return std::nullopt;
}

Reply TControl::SysChar(int) { return std::nullopt; }

// Only TBTNBMP and TRBTN controls are considered. A control without a window is matched on
// cCaption.
Reply CALLCLICK(int nKey, const std::vector<TControl*>& aCtrls) {
    // Maps numeric-keypad keys to digit codes; VK_NUMPAD5 (101) becomes 53, which is '5'.
    if (nKey >= VK_NUMPAD0 && nKey <= VK_NUMPAD0 + 9) nKey -= 48;
    const bool lLetter = nKey >= 'A' && nKey <= 'Z';
    const bool lDigit = nKey >= '0' && nKey <= '9';
    if (!lLetter && !lDigit) return std::nullopt;
    for (TControl* o : aCtrls) {
        if (!o || (o->ClassName() != "TBTNBMP" && o->ClassName() != "TRBTN")) continue;
        const std::string cText = o->hWnd ? o->GetText() : o->cCaption;
        if (markedChar(cText) == char(nKey) && IsWindowEnabled(o->hWnd)) {
            o->SetFocus();
            o->Click();
            return 0;
        }
    }
    return std::nullopt;
}

Reply TControl::PaintCycle() {
    BeginPaint();
    Paint();
    EndPaint();
    return 0;
}

// Without an accessor the value is an empty Value, and VarPut does nothing.
xbase::Value TControl::VarGet() { return bSetGet ? bSetGet(std::nullopt) : xbase::Value(); }

void TControl::VarPut(const xbase::Value& value) {
    if (bSetGet) bSetGet(value);
}

// Re-evaluates the when-conditions of the outermost container, not those of the direct parent.
Reply TControl::Click() {
    if (TWindow* o = oContainerWnd()) o->AEvalWhen();
    return 0;
}

Reply TControl::GotFocus(HWND hCtlLost) {
    lFocused = true;
    if (oWnd) {
        auto* oLost = dynamic_cast<TControl*>(OWNDFROMHWND(hCtlLost));
        // oCtlLeft is set only when the focus came from another control of the same container.
        oWnd->oCtlLeft = oLost && oLost != this && oLost->oWnd == oWnd ? oLost : nullptr;
        oWnd->nResult = static_cast<TWindow*>(this);
        oWnd->oCtlFocus = this;
        oWnd->hCtlFocus = hWnd;
    }
    SetMsg(cMsg);
    return bGotFocus ? bGotFocus(*this, hCtlLost) : std::nullopt;
}

void TControl::SetFocus() {
    HWND hTarget = hWnd;
    // A control whose when-condition fails passes focus to its next sibling. If it is the last
    // one, focus wraps to the container's first child.
    if (!lWhen()) {
        HWND hNext = GetWindow(hWnd, GW_HWNDNEXT);
        if (!hNext || GetParent(hNext) != GetParent(hWnd)) hNext = oWnd ? GetWindow(oWnd->hWnd, GW_CHILD) : nullptr;
        hTarget = hNext;
    }
    if (!hTarget) return;
    // In a dialog the move is posted as WM_NEXTDLGCTL with lParam 1, so wParam is taken as the
    // target handle.
    if (auto* oDlg = dynamic_cast<TDialog*>(oWnd)) PostMessage(oDlg->hWnd, WM_NEXTDLGCTL, WPARAM(hTarget), 1);
    else platform::SetFocus(hTarget);
}

// Removes every entry with this window handle and clears the container's focus pointer before the
// window is ended.
bool TControl::End() {
    if (oWnd) {
        std::erase_if(oWnd->aControls, [&](const TControl* o) { return o && o->hWnd == hWnd; });
        if (oWnd->oCtlFocus == this) oWnd->oCtlFocus = nullptr;
    }
    return TWindow::End();
}

// Climbs through containers that are child controls themselves, stopping at the first non-child
// window.
TWindow* TControl::oContainerWnd() {
    TWindow* o = oWnd;
    while (o && o->IsControl() && (GetWindowLong(o->hWnd, GWL_STYLE) & WS_CHILD)) o = o->oWnd;
    return o;
}

}  // namespace ui

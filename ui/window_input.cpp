// The window core's keyboard, mouse and focus rules: Tab and Shift+Tab between the owner's
// controls, hot keys, the mouse actions, the cursor, and handing the focus on.
#include <map>

#include "platform/gui/gdi_icon.h"
#include "platform/gui/win_message.h"
#include "ui/control.h"
#include "ui/cursor.h"
#include "ui/hot_keys.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

// GetKeyState sets the high bit while the key is down, which reads as a negative value.
bool shiftDown() { return GetKeyState(VK_SHIFT) < 0; }

// One table of hot keys for all windows, keyed by virtual-key code.
std::map<int, HotKeyAction>& hotKeys() {
    static std::map<int, HotKeyAction> table;
    return table;
}

}  // namespace

// Returns the action held for nKey before the call, or an empty one. No bAction only reads, an
// empty action removes the key, and any other replaces it. Example: SETKEY(VK_F2, act) returns the
// previous F2 action; a later call with std::nullopt returns act and keeps it.
HotKeyAction SETKEY(int nKey, std::optional<HotKeyAction> bAction) {
    auto at = hotKeys().find(nKey);
    HotKeyAction old = at == hotKeys().end() ? HotKeyAction{} : at->second;
    if (bAction) {
        if (*bAction) hotKeys()[nKey] = std::move(*bAction);
        else hotKeys().erase(nKey);
    }
    return old;
}

// Tab moves forward and Shift+Tab back among the owner's controls. A hot key comes next, then the
// key-down action. Only without these does a child window pass the key to its owner, and default
// processing still follows.
Reply TWindow::KeyDown(int nKey, LPARAM nFlags) {
    if (nKey == VK_TAB && oWnd) {
        if (shiftDown()) oWnd->GoPrevCtrl(hWnd);
        else oWnd->GoNextCtrl(hWnd);
        return 0;
    }
    if (HotKeyAction bKey = SETKEY(nKey)) {
        bKey(*this);
        return 0;
    }
    // A TGET window skips the key-down action, so its keys go on to the owner.
    if (ClassName() != "TGET" && bKeyDown) return bKeyDown(nKey, nFlags, *this);
    // Only a real child of the owner forwards keys; a top-level window with an owner does not.
    if (oWnd && oWnd->hWnd && IsChild(oWnd->hWnd, hWnd)) oWnd->KeyDown(nKey, nFlags);
    return std::nullopt;
}

Reply TWindow::KeyChar(int nKey, LPARAM nFlags) {
    // A hot key acts on the character only when the key came with the extended-key flag.
    if (HotKeyAction bKey = SETKEY(nKey); bKey && (nFlags & 0x01000000)) return bKey(*this);
    // The character action's reply is returned as is. Without one, only Escape goes on to the
    // owner.
    if (bKeyChar) return bKeyChar(nKey, nFlags, *this);
    if (nKey == VK_ESCAPE && oWnd) oWnd->KeyChar(nKey, nFlags);
    return std::nullopt;
}

// The next tab stop after hCtrl gets the focus, wrapping around. hCtlFocus stores hCtrl, the
// control being left, not the one reached.
HWND TWindow::GoNextCtrl(HWND hCtrl) {
    HWND hNext = GetNextDlgTabItem(hWnd, hCtrl, false);
    if (hNext) platform::SetFocus(hNext);
    hCtlFocus = hCtrl;
    return hNext;
}

// Same as GoNextCtrl, but searching backwards.
HWND TWindow::GoPrevCtrl(HWND hCtrl) {
    HWND hPrev = GetNextDlgTabItem(hWnd, hCtrl, true);
    if (hPrev) platform::SetFocus(hPrev);
    hCtlFocus = hCtrl;
    return hPrev;
}

// After the got-focus action runs, the focus returns to the remembered control if it still exists.
// Otherwise, when there are controls, the first tab stop becomes the remembered and focused one.
Reply TWindow::GotFocus(HWND hCtlLost) {
    lFocused = true;
    if (bGotFocus) bGotFocus(*this, hCtlLost);
    if (hCtlFocus && IsWindow(hCtlFocus)) {
        platform::SetFocus(hCtlFocus);
    } else if (!aControls.empty()) {
        hCtlFocus = GetNextDlgTabItem(hWnd, nullptr, false);
        if (hCtlFocus) platform::SetFocus(hCtlFocus);
    }
    return 0;
}

Reply TWindow::LostFocus(HWND hWndGetFocus) {
    lFocused = false;
    hideToolTip();
    return bLostFocus ? bLostFocus(*this, hWndGetFocus) : std::nullopt;
}

Reply TWindow::KillFocus(HWND hWndGetFocus) { return LostFocus(hWndGetFocus); }

void TWindow::SetFocus() {
    // The window takes the focus only while its condition holds.
    if (lWhen()) platform::SetFocus(hWnd);
}

// When the frame turns inactive while the focus is elsewhere, the lost-focus action runs with the
// focus holder. The reply is always default processing, so the frame still redraws.
Reply TWindow::NcActivate(bool lOn) {
    HWND hFocus = GetFocus();
    if (!lOn && bLostFocus && hFocus != hWnd) bLostFocus(*this, hFocus);
    return std::nullopt;
}

// Mouse.

void WSETCURSOR(HCURSOR hCursor) { SetCursor(hCursor ? hCursor : LoadCursorA(nullptr, MAKEINTRESOURCEA(IDC_ARROW))); }

// Sets the window's cursor (or the arrow), shows its message and checks the tooltip. With a move
// action set, its reply is returned and leave tracking is not requested here.
Reply TWindow::MouseMove(int nRow, int nCol, WPARAM nKeyFlags) {
    WSETCURSOR(oCursor ? oCursor->hCursor : nullptr);
    SetMsg(cMsg);
    CheckToolTip();
    if (bMMoved) return bMMoved(nRow, nCol, nKeyFlags);
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hWnd;
    TrackMouseEvent(&tme);
    return 0;
}

// Like MouseMove, without the cursor, the message or leave tracking.
Reply TWindow::TipAndMoved(int nRow, int nCol, WPARAM nKeyFlags) {
    CheckToolTip();
    return bMMoved ? bMMoved(nRow, nCol, nKeyFlags) : std::nullopt;
}

Reply TWindow::LButtonDown(int nRow, int nCol, WPARAM nKeyFlags, bool) {
    return bLClicked ? bLClicked(nRow, nCol, nKeyFlags, *this) : std::nullopt;
}

Reply TWindow::LButtonUp(int nRow, int nCol, WPARAM nKeyFlags) {
    return bLButtonUp ? bLButtonUp(nRow, nCol, nKeyFlags, *this) : std::nullopt;
}

Reply TWindow::LDblClick(int nRow, int nCol, WPARAM nKeyFlags) {
    return bLDblClick ? bLDblClick(nRow, nCol, nKeyFlags, *this) : std::nullopt;
}

// The right and middle buttons run their actions and leave the message to default processing.
Reply TWindow::RButtonDown(int nRow, int nCol, WPARAM nKeyFlags) {
    if (bRClicked) bRClicked(nRow, nCol, nKeyFlags, *this);
    return std::nullopt;
}

Reply TWindow::RButtonUp(int nRow, int nCol, WPARAM nKeyFlags) {
    if (bRButtonUp) bRButtonUp(nRow, nCol, nKeyFlags, *this);
    return std::nullopt;
}

Reply TWindow::MButtonDown(int nRow, int nCol, WPARAM nKeyFlags) {
    if (bMButtonDown) bMButtonDown(nRow, nCol, nKeyFlags, *this);
    return std::nullopt;
}

Reply TWindow::MButtonUp(int nRow, int nCol, WPARAM nKeyFlags) {
    if (bMButtonUp) bMButtonUp(nRow, nCol, nKeyFlags, *this);
    return std::nullopt;
}

// The delta arrives signed: positive turns away from the user, negative toward them.
Reply TWindow::MouseWheel(int nKeys, int nDelta, int nXPos, int nYPos) {
    return bMouseWheel ? bMouseWheel(nKeys, nDelta, nXPos, nYPos) : std::nullopt;
}

Reply TWindow::MouseLeave(int nRow, int nCol, WPARAM nKeyFlags) {
    return bMLeave ? bMLeave(nRow, nCol, nKeyFlags, *this) : std::nullopt;
}

// With the pointer over the frame, the window under the mouse is forgotten and the tooltip hidden.
Reply TWindow::NcMouseMove(WPARAM, int, int) {
    forgetWindowUnderMouse();
    hideToolTip();
    return std::nullopt;
}

}  // namespace ui

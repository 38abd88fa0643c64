// TDialog: construction, modal and modeless activation, the initialisation sequence, ending and
// closing, and the dialog procedures that hand the platform's dialog messages to the object.
#include "ui/dialog.h"

#include <algorithm>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/menu_menus.h"
#include "platform/gui/win_message.h"
#include "ui/combobox.h"
#include "ui/control.h"
#include "ui/fatal_stop.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

int nDlgCount = 0;        // dialogs being activated
bool lModalRunning = false;  // a modal dialog box runs its loop

// Factor that lResize16 applies to a resource dialog's width and to each child's x and width,
// while heights and y stay as they are; for example, a width of 300 pixels becomes int(300 *
// 1.16668) = 350.
constexpr double kWiden = 1.16668;

// Only the left side is uppercased, so b must be written in capitals; a class named "Edit" or
// "edit" then matches "EDIT".
bool upperEquals(const std::string& a, const char* b) { return xbase::upperAscii(a) == b; }

// The modal dialog procedure: the object travels as the creation parameter and is kept in the
// window's user data; the init-dialog message carries the dialog's own handle to HandleEvent.
LRESULT modalDlgProc(HWND hDlg, UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    if (nMsg == WM_INITDIALOG) SetWindowLong(hDlg, GWL_USERDATA, nLParam);
    auto* oDlg = reinterpret_cast<TDialog*>(GetWindowLong(hDlg, GWL_USERDATA));
    if (!oDlg) return 0;
    // For the init-dialog message, lParam is replaced by the dialog handle, so Initiate receives
    // (focus control, hDlg) and can bind hWnd. An empty Reply becomes 0, which leaves the message
    // to default dialog processing.
    const Reply r = oDlg->HandleEvent(nMsg, nWParam, nMsg == WM_INITDIALOG ? LPARAM(hDlg) : nLParam);
    return r.value_or(0);
}

// The modeless dialog procedure: the object has subclassed the dialog and sees every message
// first; this procedure only hides the new dialog and ends it on OK or Cancel.
LRESULT modelessDlgProc(HWND hDlg, UINT nMsg, WPARAM nWParam, LPARAM) {
    // The modeless procedure never passes the init-dialog message to the object; Activate calls
    // Initiate itself after CreateDialog returns, and the dialog stays hidden until Activate shows
    // it.
    if (nMsg == WM_INITDIALOG) {
        ShowWindow(hDlg, SW_HIDE);
        return 1;
    }
    const int nIdCmd = LOWORD(nWParam);
    if (nMsg == WM_COMMAND && (nIdCmd == IDOK || nIdCmd == IDCANCEL)) {
        // A handle with no linked object, or one linked to something other than a TDialog, is
        // skipped. OK and Cancel still count as handled.
        if (auto* oDlg = dynamic_cast<TDialog*>(OWNDFROMHWND(hDlg))) oDlg->End(nIdCmd);
        return 1;
    }
    return 0;
}

LRESULT DIALOGBOX(std::string_view cResName, HWND hOwner, TDialog& oDlg) {
    // The previous flag is saved and put back, not cleared, so that when an inner modal box ends,
    // LWRUNNING still reports the outer one's loop.
    const bool lOld = lModalRunning;
    lModalRunning = true;
    const LRESULT r = DialogBoxParam(cResName, hOwner, modalDlgProc, LPARAM(&oDlg));
    lModalRunning = lOld;
    return r;
}

// Same bracketing as DIALOGBOX, for a template built in memory by cToChar.
LRESULT DIALOGBOXINDIRECT(std::span<const BYTE> aTemplate, HWND hOwner, TDialog& oDlg) {
    const bool lOld = lModalRunning;
    lModalRunning = true;
    const LRESULT r = DialogBoxIndirectParam(aTemplate, hOwner, modalDlgProc, LPARAM(&oDlg));
    lModalRunning = lOld;
    return r;
}

bool isFrameworkControl(const TDialog& oDlg, int nIdCtl) {
    // Null entries are skipped. The check serves both for duplicate ids in DefControl and, in
    // Command, to decide whether a click goes to the control as WMF_CLICK.
    return std::any_of(oDlg.aControls.begin(), oDlg.aControls.end(), [&](TControl* o) { return o && o->nId == nIdCtl; });
}

// The framework control bound to a window handle among the dialog's controls, or null.
TControl* controlOf(const TDialog& oDlg, HWND hCtl) {
    // A null hCtl never matches, so controls that still have no window (hWnd null) cannot be
    // returned by mistake.
    for (TControl* o : oDlg.aControls)
        if (o && hCtl && o->hWnd == hCtl) return o;
    return nullptr;
}

}  // namespace

bool LWRUNNING() { return lModalRunning; }
int DIALOGNESTING() { return nDlgCount; }
bool ENDDIALOG(HWND hDlg, LRESULT nResultArg) { return EndDialog(hDlg, nResultArg); }

void TDialog::New(const DialogArgs& a) {
    nTop = a.nTop;
    nLeft = a.nLeft;
    // A nonzero height or width is stored in nBottom or nRight in place of the given bottom and
    // right; with zero, the coordinates are used.
    nBottom = a.nHeight ? a.nHeight : a.nBottom;
    nRight = a.nWidth ? a.nWidth : a.nRight;
    cCaption = xbase::trimRight(a.cCaption);
    cResName = a.cResName;
    nStyle = a.nStyle ? a.nStyle
                      : DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU |
                            (a.lSizable ? WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX : 0);
    aControls.clear();
    lModify = false;
    lVisible = false;
    // nResult is a variant. Command reads a window pointer from it, resultOf in the tests reads an
    // LRESULT, and End or Close set the end value.
    nResult = LRESULT(0);
    nLastKey = 0;
    lResize16 = false;
    oWnd = a.oWnd;
    oIcon = a.oIcon;
    oFont = a.oFont;
    aGradColors = a.aGradColors;
    // A gradient always makes the dialog transparent, so that Initiate runs FIXSAYS and marks the
    // controls transparent over it.
    lTransparent = a.lTransparent || !a.aGradColors.empty();
    // The colours are optionals, so an explicit 0 (black) is kept; only an absent colour falls
    // back to the system button colours.
    SetColor(a.nClrText ? a.nClrText : GetSysColor(COLOR_BTNTEXT), a.nClrBack ? a.nClrBack : GetSysColor(COLOR_BTNFACE),
             a.oBrush);
    Register(CS_VREDRAW | CS_HREDRAW);
    SETWNDDEFAULT(this);
}

void TDialog::Activate(const DialogActivateArgs& a) {
    if (!hWnd) hWnd = nullptr;
    nLastKey = 0;
    // The count covers the whole activation and is decremented on each of the three ways out:
    // refusal by bWhen, a modal loop returning, or a modeless dialog shown.
    ++nDlgCount;
    HWND hOwner = GETWNDAPP();
    // Owner choice: the given window, else the active window when another dialog is being
    // activated or a modal loop runs, else the application window. A form opened from a key
    // handler of another form sees nDlgCount 2 and so is owned by that form.
    if (oWnd) hOwner = oWnd->hWnd;
    else if (nDlgCount > 1 || LWRUNNING()) hOwner = GetActiveWindow();
    lCentered = a.lCentered;
    lCenterInWnd = a.lCenterInWnd;
    lModal = a.lModal;
    bLClicked = a.bLClicked;
    bRClicked = a.bRClicked;
    bWhen = a.bWhen;
    bValid = a.bValid;
    bInit = a.bInit;
    bPainted = a.bPainted;
    bMoved = a.bMoved;
    lResize16 = a.lResize16;
    nResult = {};
    lValidating = false;
    lVisible = true;
    // A refusal by bWhen creates no window, so Initiate and bInit never run; the result is
    // IDCANCEL.
    if (bWhen && !bWhen(*this)) {
        nResult = LRESULT(IDCANCEL);
        lVisible = false;
        --nDlgCount;
        return;
    }
    if (lModal) {
        // With no resource name, the template is built now by cToChar, with coordinates relative
        // to the owner's rectangle. DialogBoxParam answers -1 when the dialog cannot be created,
        // and that stops the program.
        const LRESULT r = cResName.empty() ? DIALOGBOXINDIRECT(cToChar(hOwner), hOwner, *this)
                                           : DIALOGBOX(cResName, hOwner, *this);
        if (r == -1) FATALSTOP("Resource not found: " + cResName);
        nResult = r;
        lVisible = false;
    } else {
        // The modeless dialog gets no creation parameter, because the object is found by its link
        // rather than through user data.
        HWND hDlg = cResName.empty() ? CreateDialogIndirectParam(cToChar(hOwner), hOwner, modelessDlgProc, 0)
                                     : CreateDialogParam(cResName, hOwner, modelessDlgProc, 0);
        if (!hDlg) FATALSTOP("Resource not found: " + cResName);
        hWnd = hDlg;
        // Hide, Initiate, Show: binding, centring and widening happen while the dialog is
        // invisible. A true answer from Initiate means the focus goes to the dialog.
        Hide();
        if (Initiate()) SetFocus();
        Show();
        Refresh();
    }
    --nDlgCount;
}

bool TDialog::Initiate(HWND, HWND hWndArg) {
    // hWndArg comes only on the modal path, through HandleEvent; on the modeless path Activate has
    // already set hWnd.
    if (hWndArg) hWnd = hWndArg;
    // A modeless dialog is linked (and so subclassed); a modal one is only put in a slot, and only
    // if no object is linked to the handle yet.
    if (!lModal) Link();
    else if (!OWNDFROMHWND(hWnd)) linkSlot(*this);
    if (oFont) SetFont(oFont);
    else GetFont();
    if (!aGradColors.empty()) Gradient(aGradColors);
    if (lTransparent) {
        FIXSAYS(hWnd);
        // Controls whose class is in this list keep painting their own background; every other
        // control is marked transparent.
        static constexpr const char* kOpaque[] = {"TBAR", "TGET", "TMULTIGET", "TBTNBMP", "TCOMBOBOX", "TWBROWSE", "TLISTBOX"};
        for (TControl* o : aControls)
            if (o && std::none_of(std::begin(kOpaque), std::end(kOpaque), [&](const char* c) { return o->ClassName() == c; }))
                o->lTransparent = true;
    }
    // Iterating over a copy keeps the loop valid should a control's Initiate add to or remove from
    // aControls.
    for (TControl* o : std::vector<TControl*>(aControls))
        if (o) o->Initiate(hWnd);
    if (lResize16 && !cResName.empty()) {
        RECT r;
        GetWindowRect(hWnd, &r);
        SetWindowPos(hWnd, nullptr, 0, 0, int((r.right - r.left) * kWiden), r.bottom - r.top,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        // The walk follows the siblings and stops at the first window that is not a direct child
        // of the dialog. GETCOORS answers {top, left, bottom, right} with inclusive edges, hence
        // the +1. A child at left 60, 100 wide, moves to x 70 and becomes 116 wide; its top and
        // height stay.
        for (HWND h = GetWindow(hWnd, GW_CHILD); h && GetParent(h) == hWnd; h = GetWindow(h, GW_HWNDNEXT)) {
            const std::vector<int> c = GETCOORS(h);
            SetWindowPos(h, nullptr, int(c[1] * kWiden), c[0], int((c[3] - c[1] + 1) * kWiden), c[2] - c[0] + 1,
                         SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
        }
    }
    if (lCentered) {
        HWND hRef = nullptr;
        // Without lCenterInWnd the reference stays null for WNDCENTER.
        if (lCenterInWnd) hRef = oWnd ? oWnd->hWnd : (WNDMAIN() ? WNDMAIN()->hWnd : nullptr);
        WNDCENTER(hWnd, hRef);
    } else if (cResName.empty()) {
        SetWindowPos(hWnd, nullptr, nLeft, nTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    }
    if (!cCaption.empty()) SetText(cCaption);
    // After creation, the style of a resource dialog is taken from the window, so nStyle matches
    // what the template produced.
    if (!cResName.empty()) nStyle = DWORD(GetWindowLong(hWnd, GWL_STYLE));
    if (HICON hIcon = iconHandle()) SendMsg(WM_SETICON, ICON_SMALL, LPARAM(hIcon));
    bool lFocus = true;
    if (bInit) {
        const std::optional<bool> r = bInit(*this);
        // Only an explicit false from bInit withholds the platform's first focus; true or no
        // answer keeps it.
        if (r && !*r) lFocus = false;
    }
    AEvalWhen();
    // Answered to the init-dialog message through logicalReply.
    return lFocus;
}

bool TDialog::End(LRESULT nResultArg) {
    // A modeless end is a posted close carrying the result in wParam; Close then applies lValid
    // and destroys the window, so this path reports true even when the close is later refused.
    if (!lModal) {
        PostMsg(WM_CLOSE, WPARAM(nResultArg));
        SYSREFRESH();
        return true;
    }
    // A refusal by bValid leaves the modal dialog open and nResult untouched.
    if (bValid && !bValid(*this)) return false;
    nResult = nResultArg;
    // Pending messages go first: the modal loop learns of the end from the message EndDialog
    // posts, which processing them afterwards would take away from it.
    SYSREFRESH();
    ENDDIALOG(hWnd, nResultArg);
    return true;
}

Reply TDialog::Close(WPARAM nResultArg) {
    // A modal dialog ignores WM_CLOSE here and leaves it to default handling.
    if (lModal) return std::nullopt;
    // When lValid fails, 0 keeps the modeless dialog open; the test with bValid false shows the
    // window surviving End(IDOK).
    if (!lValid()) return 0;
    nResult = LRESULT(nResultArg);
    lVisible = false;
    DestroyWindow(hWnd);
    return 1;
}

void TDialog::DefControl(TControl* oControl, std::source_location where) {
    // An id of 0 is replaced by a fresh one. A repeated id stops the program, with the caller's
    // location in the message.
    if (!oControl->nId) oControl->nId = TControl::GetNewId();
    if (isFrameworkControl(*this, oControl->nId)) FATALSTOP("Duplicate id " + std::to_string(oControl->nId) + whereText(where));
    // The handle is cleared because the window is made or bound only when Initiate runs.
    oControl->hWnd = nullptr;
    aControls.push_back(oControl);
}

std::vector<BYTE> TDialog::cToChar(HWND hWndOwner) {
    const LONG nBase = GetDialogBaseUnits();
    // Dialog base units: the low word is horizontal, the high word vertical. With bx 8 and by 16,
    // nLeft 100 over an owner at 0 gives x = 4*100/8 = 50; nRight 800 gives 400, so cx = 400 - 50
    // + 1 = 351.
    const int bx = LOWORD(std::uintptr_t(nBase)), by = HIWORD(std::uintptr_t(nBase));
    RECT rOwner;
    // With no owner, or when its rectangle cannot be read, the offsets are zero and the
    // coordinates are converted as they stand.
    if (!hWndOwner || !GetWindowRect(hWndOwner, &rOwner)) rOwner = {};
    DialogTemplate t;
    t.caption = cCaption;
    t.style = nStyle.value_or(0);
    // A plain child style becomes a transparent pop-up, a lone visible style a visible pop-up.
    if (t.style == 2) {
        t.style = 2 | WS_POPUP;
        t.exStyle = WS_EX_TRANSPARENT;
    } else if (t.style == WS_VISIBLE) {
        t.style = WS_POPUP | WS_CHILD;
    }
    t.x = 4 * (nLeft - rOwner.left) / bx;
    t.y = 8 * (nTop - rOwner.top) / by;
    const int right = 4 * (nRight - rOwner.left) / bx;
    const int bottom = 8 * (nBottom - rOwner.top) / by;
    t.cx = right - t.x + 1;
    t.cy = bottom - t.y + 1;
    for (TControl* o : aControls) {
        if (!o) continue;
        DialogItem item;
        item.className = o->cWinClass.empty() ? o->ClassName() : o->cWinClass;
        item.text = o->cCaption;
        // An id is assigned here if missing, so the template item and the object share one id,
        // which Initiate then binds.
        if (!o->nId) o->nId = TControl::GetNewId();
        item.id = o->nId;
        item.style = o->nStyle.value_or(WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        // Control coordinates are converted without an owner offset; with bx 8 and by 16, left 10
        // and top 10 stay 10 and 10.
        item.x = 8 * o->nLeft / bx;
        item.y = 16 * o->nTop / by;
        item.cx = 8 * o->nRight / bx - item.x + 1;
        item.cy = 16 * o->nBottom / by - item.y + 1;
        t.items.push_back(item);
    }
    return encodeDialogTemplate(t);
}

Reply TDialog::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    // An accelerator key of the dialog's menu is translated and consumed before any other handling
    // of the message.
    if (oMenu && oMenu->Accelerators()) {
        MSG m{hWnd, nMsg, nWParam, nLParam, 0, {}};
        if (TranslateAccelerator(hWnd, oMenu->Accelerators(), &m)) return 0;
    }
    switch (nMsg) {
    case WM_INITDIALOG: return logicalReply(Initiate(reinterpret_cast<HWND>(nWParam), reinterpret_cast<HWND>(nLParam)));
    case WM_PAINT: {
        BeginPaint();
        Paint();
        EndPaint();
        // The action is moved out and cleared before it runs, so it runs once and a repaint caused
        // by it does not run it again.
        if (bStart) {
            auto once = std::move(bStart);
            bStart = nullptr;
            once();
        }
        return 0;
    }
    default: return TWindow::HandleEvent(nMsg, nWParam, nLParam);
    }
}

Reply TDialog::Command(WPARAM nWParam, LPARAM nLParam) {
    const WORD nCode = HIWORD(nWParam);
    const int nIdCmd = LOWORD(nWParam);
    HWND hCtl = reinterpret_cast<HWND>(nLParam);
    // An open pop-up menu takes every command.
    if (oPopup) return oPopup->Command(nIdCmd);
    // Menu commands come with no control handle and notification code 0; IDCANCEL is excluded so
    // that Escape keeps its cancel meaning.
    if (!hCtl && oMenu && nCode == 0 && nIdCmd != IDCANCEL) return oMenu->Command(nIdCmd);
    // Edit controls get their notifications through their own object: 1 if one is linked, 0 if
    // not.
    if (hCtl && upperEquals(GetClassName(hCtl), "EDIT")) {
        if (TWindow* o = OWNDFROMHWND(hCtl)) {
            o->Command(nWParam, nLParam);
            return 1;
        }
        return 0;
    }
    // Cancel on a modeless dialog is refused while lValid fails. Once it passes, bValid is dropped
    // before End posts the close.
    if (nIdCmd == IDCANCEL && !lModal) {
        if (!lValid()) return 0;
        bValid = nullptr;
        End();
        return 1;
    }
    // Command id 0 is left unhandled.
    if (nIdCmd == 0) return std::nullopt;
    switch (nCode) {
    case BN_CLICKED:
        if (hCtl && nIdCmd != IDCANCEL) {
            // The field being left is validated before the click counts, unless the clicked
            // control cancels.
            auto* const* oFocused = std::get_if<TWindow*>(&nResult);
            TWindow* oLeaving = oFocused ? *oFocused : nullptr;
            // A button that took the focus as it was pressed: the field it took it from is the
            // one being left.
            if (oLeaving && oLeaving->nId == nIdCmd) oLeaving = oCtlLeft;
            const TControl* oClicked = controlOf(*this, hCtl);
            // Validation is skipped when the clicked control is the one being left or is marked
            // lCancel. On failure the focus returns to the field and the click is dropped, as the
            // cancelling-control test checks both ways.
            if (oLeaving && oLeaving->nId != nIdCmd && !(oClicked && oClicked->lCancel) && !oLeaving->lValid()) {
                if (oLeaving->hWnd) platform::SetFocus(oLeaving->hWnd);
                return 0;
            }
            // A bound control runs its click through WMF_CLICK; an OK button with no object ends
            // the dialog with IDOK.
            if (isFrameworkControl(*this, nIdCmd)) SendMessage(hCtl, WMF_CLICK, 0, 0);
            else if (nIdCmd == IDOK) End(IDOK);
            return 0;
        }
        // An IDOK with no control handle moves the focus to the next control instead of ending the
        // dialog.
        if (nIdCmd == IDOK && !hCtl) {
            GoNextCtrl(GetFocus());
            return 0;
        }
        // With a control handle, only IDCANCEL gets this far: a bound Cancel control handles its
        // own click, and anything else ends the dialog cancelled.
        if (hCtl && isFrameworkControl(*this, nIdCmd)) {
            SendMessage(hCtl, WMF_CLICK, 0, 0);
            return 0;
        }
        End(IDCANCEL);
        return 0;
    case CBN_SELCHANGE: SendMessage(hCtl, WMF_CHANGE, 0, 0); return 0;
    case CBN_KILLFOCUS:
        // Acts only when focus leaves a combo box for a window that is not one. GetKeyState is
        // negative while the key is held, so Tab, Shift+Tab or Enter still being down decides
        // which way the focus moves.
        if (upperEquals(GetClassName(hCtl), "COMBOBOX") && !upperEquals(GetClassName(GetFocus()), "COMBOBOX")) {
            if (GetKeyState(VK_TAB) < 0) {
                if (GetKeyState(VK_SHIFT) < 0) GoPrevCtrl(hCtl);
                else GoNextCtrl(hCtl);
            } else if (GetKeyState(VK_RETURN) < 0) {
                GoNextCtrl(hCtl);
            }
        }
        return 0;
    case CBN_EDITUPDATE:
        SendMessage(hCtl, WMF_CHANGE, 0, 0);
        // The change notice goes to every control; only a TComboBox object also gets EditUpdate.
        if (auto* oCombo = dynamic_cast<TComboBox*>(controlOf(*this, hCtl))) oCombo->EditUpdate();
        return 0;
    case CBN_CLOSEUP: SendMessage(hCtl, WMF_CLOSEUP, 0, 0); return 0;
    default: return std::nullopt;
    }
}

Reply TDialog::SysCommand(WPARAM nCmd) {
    const Reply r = TWindow::SysCommand(nCmd);
    // A close the dialog refused stays handled: default processing would ask again through the
    // cancel command.
    return isCloseCommand(nCmd) ? Reply(1) : r;
}

Reply TDialog::KeyDown(int nKey, LPARAM nFlags) {
    // Escape ends the dialog as cancelled only when it has no owner object or is owned by another
    // dialog. In a modal dialog, End still consults bValid.
    if (nKey == VK_ESCAPE && (!oWnd || dynamic_cast<TDialog*>(oWnd))) {
        End();
        return 0;
    }
    return TWindow::KeyDown(nKey, nFlags);
}

// bPainted gets the paint DC and paint structure; without it the answer is empty.
Reply TDialog::Paint() { return bPainted ? bPainted(hDC, cPS, *this) : std::nullopt; }

}  // namespace ui

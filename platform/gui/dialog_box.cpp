// Dialog boxes: creation from templates, the modal loop, default dialog handling and the
// dialog keyboard.
#include "platform/gui/dialog_box.h"

#include <QFont>
#include <QWidget>
#include <algorithm>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/text_mnemonic.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// Each runModal saves this flag and restores it, so a modal dialog run inside another leaves it
// true until the outermost loop ends; modalDialogRunning answers it.
bool modalRunning = false;

// Dialog units to pixels with base units measured from the template font.
int toPixels(int units, WORD base, int perBase) { return (units * base + perBase / 2) / perBase; }

// Builds the dialog hidden and creates its items as child controls in template order, which is
// also the order GetNextDlgTabItem and goToMnemonic search. It then sends WM_INITDIALOG and shows
// the dialog only after that. Answers null when the dialog or any control cannot be made, or when
// the procedure destroyed the dialog during WM_INITDIALOG.
HWND createFromTemplate(const DialogTemplate& t, HWND owner, DLGPROC proc, LPARAM param) {
    // The classes named by template items have to exist before the first CreateWindowEx below.
    ensureBuiltInClasses();
    // Template fonts are in points on a 96-pixel-per-inch screen. A template without a font is
    // laid out in the system font, so that the units code computed from GetDialogBaseUnits
    // come back as the pixels they were made from.
    const int points = t.pointSize > 0 ? t.pointSize : 8;
    // The height is negative, so it is a character height in pixels: 8 points give -(768 + 36) /
    // 72 = -11, the 36 rounding to the nearest pixel. The weight 400 is normal.
    HFONT hfont = t.faceName.empty()
                      ? reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT))
                      : CreateFontA(-(points * 96 + 36) / 72, 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0, t.faceName.c_str());
    const QFont font = qtFont(hfont);
    // One measurement serves every conversion below: the horizontal base unit is in the low word,
    // the vertical one in the high word.
    const LONG units = baseUnitsOf(font);
    const WORD bx = LOWORD(std::uintptr_t(units)), by = HIWORD(std::uintptr_t(units));
    POINT origin;
    // Template coordinates of a pop-up dialog with an owner count from the owner's client area,
    // turned here into screen coordinates.
    if (owner && !(t.style & WS_CHILD)) ClientToScreen(owner, &origin);
    // Without WS_VISIBLE the dialog stays hidden while its controls are made and WM_INITDIALOG
    // runs; it is shown at the end when the template asked for it.
    const DWORD style = t.style & ~WS_VISIBLE;
    // Horizontal units are quarters of bx and vertical ones eighths of by, rounded to the nearest
    // pixel: with a bx of 6, x = 60 becomes (360 + 2) / 4 = 90 pixels.
    HWND dlg = CreateWindowEx(t.exStyle, kDialogClassName, t.caption, style,
                              origin.x + toPixels(t.x, bx, 4), origin.y + toPixels(t.y, by, 8),
                              toPixels(t.cx, bx, 4), toPixels(t.cy, by, 8), owner, 0, 0);
    Window* w = windowFromHandle(dlg);
    // No DialogState holds the font yet, so it is released here.
    if (!w) {
        DeleteObject(hfont);
        return nullptr;
    }
    // Until this state exists, DefDlgProc hands every message to DefWindowProc, so the dialog
    // procedure sees none of the creation messages; from here on it sees them all.
    w->dialog = std::make_unique<DialogState>();
    w->dialog->dlgProc = proc;
    w->dialog->initParam = param;
    // From here the font belongs to the dialog and is deleted on WM_NCDESTROY, also when a failing
    // control destroys the dialog below.
    w->dialog->font = hfont;
    SendMessage(dlg, WM_SETFONT, WPARAM(hfont), 0);
    for (const DialogItem& item : t.items) {
        HWND ctl = CreateWindowEx(item.exStyle, item.className, item.text, item.style | WS_CHILD,
                                  toPixels(item.x, bx, 4), toPixels(item.y, by, 8), toPixels(item.cx, bx, 4),
                                  toPixels(item.cy, by, 8), dlg, item.id, 0);
        if (!ctl) {
            DestroyWindow(dlg);
            return nullptr;
        }
        SendMessage(ctl, WM_SETFONT, WPARAM(hfont), 0);
        // BS_ style bits mean other things in other classes, so only a BUTTON can set the default;
        // when several are marked, the last one wins.
        if ((item.style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && GetClassName(ctl) == "BUTTON")
            w->dialog->defaultId = item.id;
    }
    // Centres on the owner's window rectangle, else on the screen: with an area from 0 to 1024 and
    // a dialog 300 wide, the left edge goes to (1024 - 300) / 2 = 362. The size is kept, and
    // nothing is repainted yet.
    if (t.style & DS_CENTER) {
        RECT r, area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        GetWindowRect(dlg, &r);
        if (owner) GetWindowRect(owner, &area);
        MoveWindow(dlg, (area.left + area.right - (r.right - r.left)) / 2,
                   (area.top + area.bottom - (r.bottom - r.top)) / 2, r.right - r.left, r.bottom - r.top, false);
    }
    HWND first = GetNextDlgTabItem(dlg, nullptr, false);
    // A non-zero answer asks for the focus on the first tab stop, which is kept in lastFocus and
    // given when runModal shows the dialog. A zero answer means the procedure placed the focus
    // itself. The procedure may have destroyed the dialog, freeing w, hence the lookup.
    if (SendMessage(dlg, WM_INITDIALOG, WPARAM(first), param) && windowFromHandle(dlg)) {
        w->dialog->lastFocus = first;
    }
    if (!windowFromHandle(dlg)) return nullptr;
    if (t.style & WS_VISIBLE) ShowWindow(dlg, SW_SHOW);
    return dlg;
}

DialogState* stateOf(HWND hDlg) {
    Window* w = windowFromHandle(hDlg);
    return w ? w->dialog.get() : nullptr;
}

// A null dlg from a failed creation answers -1. Otherwise the owner is disabled, the dialog shown
// and messages pumped through IsDialogMessage until EndDialog or destruction; then the owner's
// enabled state, focus and activation come back and the dialog is destroyed.
LRESULT runModal(HWND dlg, HWND owner) {
    if (!dlg) return -1;
    Window* w = windowFromHandle(dlg);
    w->dialog->modal = true;
    // The owner's control that has the focus gets it back when the dialog is gone.
    HWND ownerFocus = owner ? GetFocus() : nullptr;
    // A focus outside the owner and its children is not remembered.
    if (ownerFocus && ownerFocus != owner && !IsChild(owner, ownerFocus)) ownerFocus = nullptr;
    // Only an owner that was enabled here is enabled again afterwards, so one disabled by other
    // code stays disabled.
    const bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, false);
    const bool wasRunning = modalRunning;
    modalRunning = true;
    // A dialog already ended during WM_INITDIALOG is never shown, and the loop below exits at
    // once.
    if (!w->dialog->ended) {
        ShowWindow(dlg, SW_SHOW);
        if (HWND f = w->dialog->lastFocus) SetFocus(f);
    }
    MSG m;
    while (windowFromHandle(dlg) && !w->dialog->ended) {
        // The end is looked at again after each batch of events, before waiting: an end that came
        // from an input event is seen even when a handler processed pending messages and took the
        // message meant to wake this loop.
        if (!PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (!w->dialog->ended) WaitMessage();
            continue;
        }
        if (m.message == WM_QUIT) {
            // The quit message ends the dialog and goes on to the loop that waits for it.
            PostQuitMessage(int(m.wParam));
            break;
        }
        if (!IsDialogMessage(dlg, &m)) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    modalRunning = wasRunning;
    // A dialog destroyed before it ended answers 0.
    const LRESULT result = windowFromHandle(dlg) ? w->dialog->endResult : 0;
    if (ownerWasEnabled) EnableWindow(owner, true);
    // Qt's focus in the owner is set before the owner is active again, so that the activation
    // brings the focus to that control and to no other first.
    if (Window* f = windowFromHandle(ownerFocus)) {
        f->inputTarget->setFocus(Qt::ActiveWindowFocusReason);
        if (DialogState* od = stateOf(owner)) od->lastFocus = ownerFocus;
    }
    DestroyWindow(dlg);
    if (owner && IsWindow(owner)) SetActiveWindow(owner);
    return result;
}

// Messages a dialog procedure answers with its return value rather than through DWL_MSGRESULT.
bool answersDirectly(UINT msg) {
    // For these messages the procedure's return value is itself the answer: a colour brush, or for
    // WM_INITDIALOG whether the default focus is wanted.
    return msg == WM_INITDIALOG || (msg >= WM_CTLCOLOREDIT && msg <= WM_CTLCOLORSTATIC) ||
           msg == WM_CTLCOLOR;
}

// Moving the focus into an edit control this way selects all of its text, as Tab does in a dialog.
void focusControl(HWND ctl) {
    if (!ctl) return;
    SetFocus(ctl);
    if (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessage(ctl, EM_SETSEL, 0, -1);
}

// Makes id the default push button: the old one loses the look, the new one gains it.
void setDefaultId(HWND hDlg, DialogState& d, int id) {
    // WM_GETDLGCODE tells push buttons apart from other controls that may hold the identifier;
    // BM_SETSTYLE with lParam 1 redraws the button with its new look.
    HWND old = GetDlgItem(hDlg, d.defaultId);
    if (old && (SendMessage(old, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
        SendMessage(old, BM_SETSTYLE, BS_PUSHBUTTON, 1);
    d.defaultId = id;
    HWND now = GetDlgItem(hDlg, id);
    if (now && (SendMessage(now, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON))
        SendMessage(now, BM_SETSTYLE, BS_DEFPUSHBUTTON, 1);
}

// Alt with a character: the control whose caption marks that character. A static passes the
// focus on to the first tab stop after it, a button is pressed, anything else takes the focus.
bool goToMnemonic(HWND hDlg, char c) {
    // c is one Windows-1252 byte; upper case makes Alt+p and Alt+P both reach "&Privato".
    const QChar wanted = fromCp1252(std::string_view(&c, 1)).at(0).toUpper();
    const std::vector<Window*>& controls = windowFromHandle(hDlg)->children;
    auto usable = [](const Window* w) { return IsWindowVisible(w->hwnd) && IsWindowEnabled(w->hwnd); };
    // Controls are searched in creation order and the first match wins; with no match the message
    // is left to be dispatched.
    for (auto at = controls.begin(); at != controls.end(); ++at) {
        const HWND ctl = (*at)->hwnd;
        const LRESULT code = SendMessage(ctl, WM_GETDLGCODE, 0, 0);
        // Hidden and disabled controls are skipped, and so are statics with SS_NOPREFIX, whose '&'
        // shows as itself.
        if (!usable(*at) || ((code & DLGC_STATIC) && ((*at)->style & SS_NOPREFIX))) continue;
        if (mnemonicKey(fromCp1252(GetWindowText(ctl))) != wanted) continue;
        if (code & DLGC_STATIC) {
            // A label hands the focus to the next usable tab stop after it in creation order, such
            // as the field it names; with none after it nothing moves, but the key still counts as
            // taken.
            auto next = std::find_if(at + 1, controls.end(), [&](const Window* w) { return (w->style & WS_TABSTOP) && usable(w); });
            if (next != controls.end()) focusControl((*next)->hwnd);
        } else {
            focusControl(ctl);
            if (code & (DLGC_BUTTON | DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON | DLGC_RADIOBUTTON))
                SendMessage(ctl, BM_CLICK, 0, 0);
        }
        return true;
    }
    return false;
}

}  // namespace

// The dialog procedure sees the message first. Messages of answersDirectly return its value, other
// handled messages return what it stored in msgResult, and unhandled ones get the default dialog
// handling below.
LRESULT DefDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
    DialogState* d = stateOf(hDlg);
    if (!d) return DefWindowProc(hDlg, msg, wParam, lParam);
    // Reset so that an answer the procedure stored for an earlier message is not returned for this
    // one.
    d->msgResult = 0;
    const LRESULT handled = d->dlgProc ? d->dlgProc(hDlg, msg, wParam, lParam) : 0;
    // Looked up again because the procedure may have destroyed the dialog and its state; the
    // procedure's own value is then the answer.
    d = stateOf(hDlg);
    if (!d) return handled;
    if (answersDirectly(msg)) return handled;
    if (handled) return d->msgResult;
    switch (msg) {
    case WM_CLOSE:
        // Posted rather than sent, so the procedure receives IDCANCEL later as a command of its
        // own, as if Cancel were clicked; lParam is null when there is no such control.
        PostMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(hDlg, IDCANCEL)));
        return 0;
    case DM_GETDEFID: return MAKELRESULT(WORD(d->defaultId), DC_HASDEFID);
    case DM_SETDEFID: setDefaultId(hDlg, *d, int(wParam)); return 1;
    case WM_NEXTDLGCTL:
        // A non-zero low word of lParam means wParam is the control's handle; otherwise a non-zero
        // wParam goes back one tab stop and zero goes forward.
        if (LOWORD(std::uintptr_t(lParam))) focusControl(reinterpret_cast<HWND>(wParam));
        else focusControl(GetNextDlgTabItem(hDlg, GetFocus(), wParam != 0));
        return 0;
    case WM_SETFOCUS: {
        // The focus returns to the control that had it when the dialog lost it, while that is
        // still a child; otherwise it goes to the first tab stop.
        HWND target = IsWindow(d->lastFocus) && IsChild(hDlg, d->lastFocus) ? d->lastFocus
                                                                             : GetNextDlgTabItem(hDlg, nullptr, false);
        if (target) SetFocus(target);
        return 0;
    }
    case WM_KILLFOCUS:
        // What GetFocus names here is what WM_SETFOCUS above tries to restore.
        d->lastFocus = GetFocus();
        return DefWindowProc(hDlg, msg, wParam, lParam);
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hDlg, &r);
        return FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE)) ? 1 : 0;
    }
    case WM_NCDESTROY:
        // The font made from the template lives exactly as long as the dialog.
        DeleteObject(d->font);
        d->font = nullptr;
        return DefWindowProc(hDlg, msg, wParam, lParam);
    default: return DefWindowProc(hDlg, msg, wParam, lParam);
    }
}

// Only messages for the dialog or its children are looked at. Alt with a character goes to
// mnemonics; a key-down of Tab, an arrow, Enter or Escape is taken unless the control asks for it
// through WM_GETDLGCODE. Everything else, WM_CHAR and WM_KEYUP among it, is left for translating
// and dispatching.
bool IsDialogMessage(HWND hDlg, MSG* msg) {
    if (!msg || !stateOf(hDlg) || !msg->hwnd) return false;
    if (msg->hwnd != hDlg && !IsChild(hDlg, msg->hwnd)) return false;
    if (msg->message == WM_SYSCHAR) return goToMnemonic(hDlg, char(msg->wParam));
    if (msg->message != WM_KEYDOWN) return false;
    const int vk = int(msg->wParam);
    // The message pointer lets the control claim particular keys; DLGC_WANTALLKEYS keeps every key
    // for it.
    const LRESULT code = SendMessage(msg->hwnd, WM_GETDLGCODE, msg->wParam, LPARAM(msg));
    if (code & DLGC_WANTALLKEYS) return false;
    HWND focus = GetFocus();
    // A focus outside the dialog counts as none, so Tab then reaches the first tab stop.
    if (focus && focus != hDlg && !IsChild(hDlg, focus)) focus = nullptr;
    switch (vk) {
    case VK_TAB:
        if (code & DLGC_WANTTAB) return false;
        // GetKeyState is negative while Shift is down, and that reverses the direction.
        focusControl(GetNextDlgTabItem(hDlg, focus, GetKeyState(VK_SHIFT) < 0));
        return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
        if (code & DLGC_WANTARROWS) return false;
        // Left and up go to the previous control of the group, right and down to the next; with
        // none, the key is still taken.
        HWND next = focus ? GetNextDlgGroupItem(hDlg, focus, vk == VK_LEFT || vk == VK_UP) : nullptr;
        if (!next) return true;
        focusControl(next);
        const LRESULT nextCode = SendMessage(next, WM_GETDLGCODE, 0, 0);
        // An auto radio button gets checked as the focus reaches it, so the selection follows the
        // arrows through the group.
        if ((nextCode & DLGC_RADIOBUTTON) && (GetWindowLong(next, GWL_STYLE) & BS_TYPEMASK) == BS_AUTORADIOBUTTON)
            SendMessage(next, BM_CLICK, 0, 0);
        return true;
    }
    case VK_RETURN: {
        int id = int(LOWORD(std::uintptr_t(SendMessage(hDlg, DM_GETDEFID, 0, 0))));
        // A focused push button takes Enter in place of the default one: with the focus on
        // "&Apri", Enter sends the command for 201 and not for IDOK.
        if (focus && (SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
            id = GetDlgCtrlID(focus);
        HWND button = GetDlgItem(hDlg, id);
        // Enter on a disabled button is swallowed. A missing button still sends the command, with
        // a null lParam.
        if (button && !IsWindowEnabled(button)) return true;
        SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(WORD(id), BN_CLICKED), LPARAM(button));
        return true;
    }
    case VK_ESCAPE:
        SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(hDlg, IDCANCEL)));
        return true;
    default: return false;
    }
}

// Every dialog window runs DefDlgProc, which forwards to the dialog procedure kept in its
// DialogState.
void registerDialogClass() {
    WNDCLASS wc;
    wc.lpszClassName = std::string(kDialogClassName);
    wc.lpfnWndProc = DefDlgProc;
    wc.style = CS_DBLCLKS | CS_GLOBALCLASS;
    RegisterClass(wc);
}

LRESULT dialogBoxFromTemplate(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    return runModal(createFromTemplate(tmpl, owner, proc, param), owner);
}

LRESULT DialogBoxParam(std::string_view templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = findDialogResource(templateName);
    return t ? dialogBoxFromTemplate(*t, owner, proc, param) : -1;
}

LRESULT DialogBoxIndirectParam(std::span<const BYTE> tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    const auto t = decodeDialogTemplate(tmpl);
    return t ? dialogBoxFromTemplate(*t, owner, proc, param) : -1;
}

HWND createDialogFromTemplate(const DialogTemplate& tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    return createFromTemplate(tmpl, owner, proc, param);
}

HWND CreateDialogParam(std::string_view templateName, HWND owner, DLGPROC proc, LPARAM param) {
    const DialogTemplate* t = findDialogResource(templateName);
    return t ? createFromTemplate(*t, owner, proc, param) : nullptr;
}

HWND CreateDialogIndirectParam(std::span<const BYTE> tmpl, HWND owner, DLGPROC proc, LPARAM param) {
    const auto t = decodeDialogTemplate(tmpl);
    return t ? createFromTemplate(*t, owner, proc, param) : nullptr;
}

// Only marks the dialog as ended; runModal sees the mark, leaves its loop and destroys the window.
// A dialog without a running loop just stays hidden.
bool EndDialog(HWND hDlg, LRESULT result) {
    DialogState* d = stateOf(hDlg);
    if (!d) return false;
    d->ended = true;
    d->endResult = result;
    ShowWindow(hDlg, SW_HIDE);
    PostMessage(hDlg, WM_NULL, 0, 0);  // wakes the modal loop when the end came from an input event
    return true;
}

// Converts in place with the dialog's own template font: left and right by bx / 4, top and bottom
// by by / 8, so with a bx of 6 a left of 60 becomes 90.
bool MapDialogRect(HWND hDlg, RECT* rect) {
    DialogState* d = stateOf(hDlg);
    if (!d || !rect) return false;
    const LONG units = baseUnitsOf(qtFont(d->font));
    const WORD bx = LOWORD(std::uintptr_t(units)), by = HIWORD(std::uintptr_t(units));
    *rect = RECT{toPixels(rect->left, bx, 4), toPixels(rect->top, by, 8), toPixels(rect->right, bx, 4),
                 toPixels(rect->bottom, by, 8)};
    return true;
}

bool modalDialogRunning() { return modalRunning; }

bool SetDlgItemText(HWND hDlg, int id, std::string_view text) {
    HWND ctl = GetDlgItem(hDlg, id);
    return ctl && SetWindowText(ctl, text);
}

std::string GetDlgItemText(HWND hDlg, int id) {
    HWND ctl = GetDlgItem(hDlg, id);
    return ctl ? GetWindowText(ctl) : std::string();
}

LRESULT SendDlgItemMessage(HWND hDlg, int id, UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND ctl = GetDlgItem(hDlg, id);
    return ctl ? SendMessage(ctl, msg, wParam, lParam) : 0;
}

bool CheckDlgButton(HWND hDlg, int id, UINT check) {
    // False when there is no such control; otherwise the answer to BM_SETCHECK is ignored and the
    // result is true.
    return GetDlgItem(hDlg, id) && (SendDlgItemMessage(hDlg, id, BM_SETCHECK, check, 0), true);
}

// A missing control reads as 0, the answer SendDlgItemMessage gives for it.
UINT IsDlgButtonChecked(HWND hDlg, int id) { return UINT(SendDlgItemMessage(hDlg, id, BM_GETCHECK, 0, 0)); }

bool CheckRadioButton(HWND hDlg, int first, int last, int check) {
    // Every identifier in the range is set, and those without a control are skipped: with 301 to
    // 302 and check 302, 301 is unchecked and 302 checked.
    for (int id = first; id <= last; ++id) CheckDlgButton(hDlg, id, id == check ? BST_CHECKED : BST_UNCHECKED);
    return true;
}

}  // namespace platform

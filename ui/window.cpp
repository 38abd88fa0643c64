// TWindow's life: construction, class registration, creation, linking into the live-window list,
// ending and destruction; its controls; and the plain state and geometry methods.
#include "ui/window.h"

#include <algorithm>

#include "platform/gui/gdi_syscolor.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/win_message.h"
#include "ui/control.h"
#include "ui/msgbar.h"
#include "ui/scrollbar.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

// Starts with no item highlighted; the field is static, so every window shares it.
TMenuItem* TWindow::oMItemSelect = nullptr;

TWindow::TWindow() = default;

TWindow::~TWindow() {
    // The window goes with its object: destroying it unlinks it (Destroy) before the object's
    // memory is released, so no message can reach a dead object through its slot.
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
    unlinkSlot(*this);
    forgetToolTipWindow(*this);
    // The default window is cleared only when it is this object, so it never names a destroyed
    // window and another window's default is left alone.
    if (GETWNDDEFAULT() == this) SETWNDDEFAULT(nullptr);
}

void TWindow::New(const WindowArgs& a) {
    DWORD style = a.nStyle;
    // An explicit nStyle is used as it stands; only 0 builds one from the flags. With the
    // WindowArgs defaults ("SINGLE", caption, system menu, minimize and maximize boxes) the result
    // is WS_CLIPCHILDREN | WS_THICKFRAME | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX |
    // WS_MAXIMIZEBOX.
    if (!style) {
        style = WS_CLIPCHILDREN;
        // The border name is compared after upperAscii, so "none" and "None" both give a popup.
        if (xbase::upperAscii(a.cBorder) == "NONE") style |= WS_POPUP;
        if (xbase::upperAscii(a.cBorder) == "SINGLE") style |= WS_THICKFRAME;
        if (a.lCaption) {
            style |= WS_CAPTION;
            if (a.lSysMenu) style |= WS_SYSMENU;
            if (a.lMin) style |= WS_MINIMIZEBOX;
            if (a.lMax) style |= WS_MAXIMIZEBOX;
        }
        if (a.lVScroll) style |= WS_VSCROLL;
        if (a.lHScroll) style |= WS_HSCROLL;
    }
    nTop = a.nTop;
    nLeft = a.nLeft;
    nBottom = a.nBottom;
    nRight = a.nRight;
    nStyle = style;
    cCaption = a.cTitle;
    oCursor = a.oCursor;
    oWnd = a.oWnd;
    oIcon = a.oIcon;
    lVisible = true;
    // The control list and the key and validation state are reset before the class is registered
    // and the window created.
    aControls.clear();
    nLastKey = 0;
    lValidating = false;
    nExStyle = a.nExStyle;
    // Register comes first because Create passes ClassName() to CreateWindowEx, which needs the
    // class to be registered.
    Register();
    Create();
    // The icon is sent only after Create, since the message needs hWnd.
    if (oIcon) SendMsg(WM_SETICON, ICON_BIG, LPARAM(iconHandle()));
    // The tests are on whether each optional holds a value, so an explicit black (0) is kept and
    // not replaced by the system colour.
    SetColor(a.nClrFore ? a.nClrFore : GetSysColor(COLOR_WINDOWTEXT),
             a.nClrBack ? a.nClrBack : GetSysColor(COLOR_WINDOW), a.oBrush);
    if (a.oMenu) SetMenu(a.oMenu);
    // The scroll bars follow the final style, so an explicit nStyle that carries the scroll bits
    // also gets them.
    if (style & WS_VSCROLL) oVScroll = TScrollBar::WinNew(*this);
    if (style & WS_HSCROLL) {
        ScrollBarArgs h;
        h.lVertical = false;
        oHScroll = TScrollBar::WinNew(*this, std::move(h));
    }
    GetFont();
    // The newest window becomes the default; the destructor clears this again if the window is
    // still the default.
    SETWNDDEFAULT(this);
    // The window's message bar shows the keyboard lights, the date and the clock.
    if (!a.lNoMsgBar) TMsgBar::New(*this, {}, true, true, true);
}

void TWindow::Create(std::string_view cClsName) {
    const std::string cls = cClsName.empty() ? ClassName() : std::string(cClsName);
    // Only an unset optional falls back to the overlapped style; a stored 0 is kept.
    if (!nStyle) nStyle = WS_OVERLAPPEDWINDOW;
    // A window that has a container is made a child, and the container's handle is passed as the
    // parent.
    if (oWnd) *nStyle |= WS_CHILD;
    HWND hOwner = oWnd ? oWnd->hWnd : nullptr;
    // The coordinates are inclusive, so the WindowArgs defaults (0..800, 0..600) give a window 801
    // by 601.
    int width = nRight - nLeft + 1;
    int height = nBottom - nTop + 1;
    // Only nBottom is tested. When it holds this value, nRight is passed as the width as it
    // stands, not as a coordinate.
    if (nBottom == 32768) {
        // The platform's use-default value travels unchanged.
        width = nRight;
        height = nBottom;
    }
    hWnd = CreateWindowEx(nExStyle, cls, cCaption, *nStyle, nLeft, nTop, width, height, hOwner, nId, nId);
    // If the create fails, hWnd is null and Link returns without listing the object.
    Link();
}

void TWindow::Link(bool lSubclass) {
    if (!hWnd) return;
    // The platform window stores the slot number, and the framework's procedure uses it to find
    // this object.
    const int slot = linkSlot(*this);
    SetWindowLong(hWnd, GWL_USERDATA, slot);
    // Linking twice must not make the framework's procedure its own previous one.
    if (lSubclass && GetWindowLong(hWnd, GWL_WNDPROC) != LPARAM(FrameworkWndProc))
        nOldProc = SubclassWindow(hWnd, FrameworkWndProc);
}

void TWindow::UnLink() {
    // The previous procedure is restored only on a window that still exists. Clearing nOldProc
    // means a second UnLink changes nothing.
    if (nOldProc && hWnd && IsWindow(hWnd)) SubclassWindow(hWnd, nOldProc);
    nOldProc = nullptr;
    if (hWnd) {
        // Every listed object that wraps the same handle is unlinked, not only this one.
        for (TWindow* o : GETALLWIN())
            if (o && o->hWnd == hWnd) unlinkSlot(*o);
    }
    unlinkSlot(*this);
}

// Ending only posts WM_CLOSE, so the window closes later in the message loop. A bValid condition
// that answers false stops the close, and End returns false.
bool TWindow::End() {
    const bool lOk = lValid();
    if (lOk) PostMsg(WM_CLOSE);
    return lOk;
}

// The empty Reply declines the message, so it goes on to the previous procedure or the platform
// default.
Reply TWindow::Close(WPARAM) { return std::nullopt; }

void TWindow::AddControl(TControl* oControl) {
    aControls.push_back(oControl);
    lValidating = false;
}

// The returned pointer stays valid while the vector grows, because the vector moves only the
// unique_ptr and not the control it points to.
TControl* TWindow::TakeControl(std::unique_ptr<TControl> oControl) {
    ownedControls_.push_back(std::move(oControl));
    return ownedControls_.back().get();
}

void TWindow::AEvalWhen() {
    // The loop runs over a copy, so a bWhen that adds or ends controls cannot invalidate it. A
    // control without bWhen keeps its state, but its own children are still evaluated.
    for (TControl* o : std::vector<TControl*>(aControls)) {
        if (!o) continue;
        if (o->bWhen) {
            if (o->bWhen(*o)) o->Enable();
            else o->Disable();
        }
        if (!o->aControls.empty()) o->AEvalWhen();
    }
}

// With no condition set, both checks answer true.
bool TWindow::lWhen() { return !bWhen || bWhen(*this); }
bool TWindow::lValid() { return !bValid || bValid(*this); }

// Geometry and state.

void TWindow::CoorsUpdate() {
    // GETCOORS answers {top, left, bottom, right} with bottom and right inclusive; a child
    // window's values are relative to its parent, and a failed lookup gives zeros.
    const std::vector<int> r = GETCOORS(hWnd);
    nTop = r[0];
    nLeft = r[1];
    nBottom = r[2];
    nRight = r[3];
}

void TWindow::Move(std::optional<int> nTopArg, std::optional<int> nLeftArg, std::optional<int> nWidthArg,
                   std::optional<int> nHeightArg, bool lRepaint) {
    // Each missing argument keeps the current value, and the width and height are read from the
    // live window.
    MoveWindow(hWnd, nLeftArg.value_or(nLeft), nTopArg.value_or(nTop), nWidthArg.value_or(nWidth()),
               nHeightArg.value_or(nHeight()), lRepaint);
    CoorsUpdate();
}

void TWindow::SetCoors(int nTopArg, int nLeftArg, int nBottomArg, int nRightArg) {
    // The size comes from inclusive bounds, so top 10 and bottom 29 give a height of 20. The
    // fields are stored from the arguments, not read back from the window.
    SetWindowPos(hWnd, nullptr, nLeftArg, nTopArg, nRightArg - nLeftArg + 1, nBottomArg - nTopArg + 1,
                 SWP_NOZORDER);
    nTop = nTopArg;
    nLeft = nLeftArg;
    nBottom = nBottomArg;
    nRight = nRightArg;
}

void TWindow::SetSize(int nWidthArg, int nHeightArg, bool lRepaint) {
    RECT r;
    GetWindowRect(hWnd, &r);
    // A 0 keeps that dimension, so nWidth(int) and nHeight(int) each change only one side.
    SetWindowPos(hWnd, nullptr, 0, 0, nWidthArg ? nWidthArg : r.right - r.left,
                 nHeightArg ? nHeightArg : r.bottom - r.top,
                 SWP_NOMOVE | SWP_NOZORDER | (lRepaint ? 0 : SWP_NOREDRAW));
    CoorsUpdate();
    // The gradient is drawn again so that it fits the new size.
    if (!aGradColors.empty()) Gradient(aGradColors);
}

int TWindow::nWidth() const {
    if (!hWnd) return nRight - nLeft + 1;
    RECT r;
    GetWindowRect(hWnd, &r);
    // The right edge of the outer rectangle is exclusive, while GETCOORS stores it minus 1, so
    // both branches give the same number: left 100 and right 900 give 800.
    return r.right - r.left;
}

void TWindow::nWidth(int nNew) { SetSize(nNew, 0); }

int TWindow::nHeight() const {
    if (!hWnd) return nBottom - nTop + 1;
    RECT r;
    GetWindowRect(hWnd, &r);
    return r.bottom - r.top;
}

void TWindow::nHeight(int nNew) { SetSize(0, nNew); }

platform::RECT TWindow::GetCliRect() const {
    RECT r;
    GetClientRect(hWnd, &r);
    return r;
}

void TWindow::Center(TWindow* oWndRef) {
    WNDCENTER(hWnd, oWndRef ? oWndRef->hWnd : nullptr);
    CoorsUpdate();
}

void TWindow::Show() {
    // SW_SHOWNA shows the window without activating it. lVisible records only these calls, while
    // IsVisible asks the platform.
    ShowWindow(hWnd, SW_SHOWNA);
    lVisible = true;
}

void TWindow::Hide() {
    ShowWindow(hWnd, SW_HIDE);
    lVisible = false;
}

// CloseWindow minimizes the window; it does not destroy it.
void TWindow::Iconize() { CloseWindow(hWnd); }
void TWindow::Maximize() { ShowWindow(hWnd, SW_SHOWMAXIMIZED); }
void TWindow::Minimize() { ShowWindow(hWnd, SW_MINIMIZE); }
void TWindow::Normal() { ShowWindow(hWnd, SW_SHOWNORMAL); }
void TWindow::Restore() { ShowWindow(hWnd, SW_RESTORE); }
bool TWindow::IsEnabled() const { return IsWindowEnabled(hWnd); }
bool TWindow::IsVisible() const { return IsWindowVisible(hWnd); }

void TWindow::Enable() {
    // lActive is updated even when no window exists yet.
    lActive = true;
    if (hWnd) EnableWindow(hWnd, true);
}

void TWindow::Disable() {
    lActive = false;
    if (hWnd) EnableWindow(hWnd, false);
}

void TWindow::Capture() { SetCapture(hWnd); }

std::string TWindow::cTitle() const { return GetWindowText(hWnd); }

void TWindow::cTitle(std::string_view cNew) {
    SetWindowText(hWnd, cNew);
    // Both setters change the window text, but SetText leaves cCaption as it was.
    cCaption = cNew;
}

std::string TWindow::GetText() const { return GetWindowText(hWnd); }
void TWindow::SetText(std::string_view cText) { SetWindowText(hWnd, cText); }

LRESULT TWindow::SendMsg(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    return SendMessage(hWnd, nMsg, nWParam, nLParam);
}

bool TWindow::PostMsg(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    // PostMessage returns as soon as the message is queued, while SendMsg waits for the handler's
    // answer.
    return PostMessage(hWnd, nMsg, nWParam, nLParam);
}

void WNDCENTER(HWND hWnd, HWND hWndRef) {
    RECT r, ref{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    GetWindowRect(hWnd, &r);
    if (hWndRef) GetWindowRect(hWndRef, &ref);
    const int w = r.right - r.left, h = r.bottom - r.top;
    // For a 1920-wide screen and an 800-wide window, the left edge is (0 + 1920 - 800) / 2 = 560.
    MoveWindow(hWnd, (ref.left + ref.right - w) / 2, (ref.top + ref.bottom - h) / 2, w, h, true);
}

std::vector<int> GETCOORS(HWND hWnd) {
    RECT r;
    if (!GetWindowRect(hWnd, &r)) return {0, 0, 0, 0};
    POINT tl{r.left, r.top}, br{r.right, r.bottom};
    // Only a window with a parent and the WS_CHILD style is converted to its parent's client
    // coordinates; any other window keeps screen coordinates.
    if (HWND parent = GetParent(hWnd); parent && (GetWindowLong(hWnd, GWL_STYLE) & WS_CHILD)) {
        ScreenToClient(parent, &tl);
        ScreenToClient(parent, &br);
    }
    return {tl.y, tl.x, br.y - 1, br.x - 1};
}

std::vector<int> GETCLIENTRECT(HWND hWnd) {
    RECT r;
    if (!hWnd || !GetClientRect(hWnd, &r)) return {0, 0, 0, 0};
    return {r.top, r.left, r.bottom, r.right};
}

}  // namespace ui

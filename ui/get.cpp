// TGet: binding and creating the field, and routing its window's keys, characters, focus and
// clipboard commands through its GetEditor.
#include "ui/get.h"

#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/win_message.h"
#include "ui/control_place.h"
#include "ui/font.h"

namespace ui {

using namespace platform;

namespace {

// GetKeyState returns a negative value while the key is held down.
bool ctrlDown() { return GetKeyState(VK_CONTROL) < 0; }

}  // namespace

// The field's rules are built on the edit control with the binding and the picture; the colours
// start from the system's window colours.
TGet::TGet(SetGet bSetGetArg, std::string cPicture) : oGet(oEdit_, bSetGetArg, std::move(cPicture)) {
    bSetGet = std::move(bSetGetArg);
    cWinClass = "EDIT";
    nClrText = GetSysColor(COLOR_WINDOWTEXT);
    nClrPane = GetSysColor(COLOR_WINDOW);
    // The window's own key actions run inside the field's rules, before them.
    oGet.bKeyDown = [this](const xbase::Value& nKey, const xbase::Value& nFlags) {
        // The field's numeric values are converted for the window's handler, which receives this
        // control as well.
        if (bKeyDown) bKeyDown(int(nKey.asNumber()), LPARAM(nFlags.asNumber()), *this);
    };
    oGet.bKeyChar = [this](const xbase::Value& nKey, const xbase::Value& nFlags) {
        if (bKeyChar) bKeyChar(int(nKey.asNumber()), LPARAM(nFlags.asNumber()), *this);
    };
}

void TGet::Apply(GetArgs& args) {
    // The validation block is kept in Cargo as a function of this control.
    if (args.bValid) Cargo = std::function<bool(TGet&)>(std::move(args.bValid));
    // A colour of 0 is taken as not given, so the system colour set in the constructor stays.
    if (args.nClrFore) nClrText = args.nClrFore;
    if (args.nClrBack) nClrPane = args.nClrBack;
    // The font is always replaced, including by a null font when none is given.
    oFont = std::move(args.oFont);
    if (!oFont && args.lPassword) {
        // A password field shows its bullets in a font of its own.
        oFont = std::make_shared<TFont>("Arial", 0, -14, false, true);
        // Marked as made by this window, so the window ends it.
        oFont->lDestroy = true;
    }
    cMsg = std::move(args.cMsg);
    bWhen = std::move(args.bWhen);
    if (args.bChange)
        oGet.bChange = [this, b = std::move(args.bChange)](const xbase::Value& nKey, const xbase::Value& nFlags) {
            b(nKey, nFlags, *this);
        };
    oGet.lReadOnly = args.lReadOnly;
    oGet.lPassword = args.lPassword;
    cVarName = std::move(args.cVarName);
    oGet.SetCode(args.cCode);
    bGotFocus = std::move(args.bGotFocus);
    bLostFocus = std::move(args.bLostFocus);
}

TGet* TGet::ReDefine(int nIdArg, SetGet bSetGetArg, TWindow& oDlg, GetArgs args, std::source_location where) {
    // The control is bound to the template item nIdArg of the dialog; Join takes ownership and
    // returns the control it keeps.
    auto o = std::make_unique<TGet>(std::move(bSetGetArg), args.cPicture);
    o->Apply(args);
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    return static_cast<TGet*>(Join(std::move(o), oDlg));
}

TGet* TGet::New(int nTopArg, int nLeftArg, SetGet bSetGetArg, TWindow& oContainer, int nWidthArg, int nHeightArg,
                GetArgs args) {
    auto owned = std::make_unique<TGet>(std::move(bSetGetArg), args.cPicture);
    TGet* o = owned.get();
    // Unless stated, a numeric picture (type 'N') is right-aligned.
    const bool lRight = args.lRight.value_or(o->oGet.GetType() == 'N');
    DWORD nStyleNew = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL | WS_TABSTOP;
    if (args.lCenter) nStyleNew |= ES_CENTER;
    if (lRight) nStyleNew |= ES_RIGHT;
    if (args.lReadOnly) nStyleNew |= ES_READONLY;
    // Border by default; lNoBorder removes it.
    if (!args.lNoBorder) nStyleNew |= WS_BORDER;
    o->Apply(args);
    // The bottom and right edges are the top plus the height and the left plus the width.
    return PlaceControl(std::move(owned), oContainer, &TGet::Join, nTopArg, nLeftArg, nTopArg + nHeightArg, nLeftArg + nWidthArg, nStyleNew);
}

void TGet::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    // Default needs the window handle, so it runs only after the base has bound it.
    Default();
}

void TGet::Default() {
    // The password style is added to the existing window's style, since the window already exists
    // when Default runs.
    if (oGet.lPassword) SetWindowLong(hWnd, GWL_STYLE, GetWindowLong(hWnd, GWL_STYLE) | ES_PASSWORD);
    oGet.Initiate();
}

Reply TGet::GotFocus(HWND hCtlLost) {
    const Reply r = TControl::GotFocus(hCtlLost);
    // The base handles the focus first and then the field; on losing focus the order is reversed,
    // so the field finishes before the base.
    oGet.GotFocus();
    return r;
}

Reply TGet::LostFocus(HWND hWndGetFocus) {
    oGet.LostFocus();
    return TControl::LostFocus(hWndGetFocus);
}

Reply TGet::KeyDown(int nKey, LPARAM nFlags) {
    // Done consumes the key; NextControl moves the focus on and then sends a Return character to
    // the base; ControlBase lets the base handle the key.
    switch (oGet.KeyDown(nKey, long(nFlags))) {
    case KeyDownAnswer::Done: return 0;
    case KeyDownAnswer::NextControl:
        if (oWnd) oWnd->GoNextCtrl(hWnd);
        return TControl::KeyChar(VK_RETURN, nFlags);
    case KeyDownAnswer::ControlBase: break;
    }
    return TControl::KeyDown(nKey, nFlags);
}

Reply TGet::KeyChar(int nKey, LPARAM nFlags) {
    // Each character goes to the field with the Control key's state, and none reaches the base.
    oGet.KeyChar(nKey, long(nFlags), ctrlDown());
    return 0;
}

Reply TGet::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    switch (nMsg) {
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    // Clipboard commands are handled by the field's rules instead of the edit window, and reply 0.
    case WM_CLEAR: oGet.HandleClipboard(nMsg); return 0;
    default: return TControl::HandleEvent(nMsg, nWParam, nLParam);
    }
}

}  // namespace ui

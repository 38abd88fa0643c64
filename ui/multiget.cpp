// TMultiGet: binding and creating the multi-line field, and routing its window's input through
// its MultiGetEditor.
#include "ui/multiget.h"

#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/win_message.h"
#include "ui/control_place.h"

namespace ui {

using namespace platform;

namespace {

}  // namespace

// The editor gets its own copy of the accessor in the initialiser list, before the body moves the
// argument into bSetGet; swapping the two would hand the editor an empty accessor. oEdit_ is built
// before oGet, so the editor's constructor can already use it and read the accessor.
TMultiGet::TMultiGet(SetGet bSetGetArg) : oGet(oEdit_, bSetGetArg) {
    bSetGet = std::move(bSetGetArg);
    cWinClass = "EDIT";
    nClrText = GetSysColor(COLOR_WINDOWTEXT);
    nClrPane = GetSysColor(COLOR_WINDOW);
    // The editor reports keys as Values; this bridge turns them back into an int and an LPARAM. It
    // checks bKeyDown at each key, so a handler set after construction is still called.
    oGet.bKeyDown = [this](const xbase::Value& nKey, const xbase::Value& nFlags) {
        if (bKeyDown) bKeyDown(int(nKey.asNumber()), LPARAM(nFlags.asNumber()), *this);
    };
}

// The colours change only when given. The font, message, condition, length, variable name and
// focus actions are always replaced and moved out of args, so args is spent afterwards.
void TMultiGet::Apply(MultiGetArgs& args) {
    if (args.nClrFore) nClrText = args.nClrFore;
    if (args.nClrBack) nClrPane = args.nClrBack;
    oFont = std::move(args.oFont);
    cMsg = std::move(args.cMsg);
    bWhen = std::move(args.bWhen);
    oGet.lReadOnly = args.lReadOnly;
    if (args.bValid) Cargo = std::function<bool(TMultiGet&)>(std::move(args.bValid));
    // The editor's change callback carries only the key and flags; the wrapper adds the field
    // itself as the third argument and holds this, so it must not outlive the field.
    if (args.bChange)
        oGet.bChange = [this, b = std::move(args.bChange)](const xbase::Value& nKey, const xbase::Value& nFlags) {
            b(nKey, nFlags, *this);
        };
    // 0 leaves the control's own limit; the value reaches the control only when Initiate calls
    // SetLimit.
    oGet.nLen = args.nMaxLen;
    cVarName = std::move(args.cVarName);
    bGotFocus = std::move(args.bGotFocus);
    bLostFocus = std::move(args.bLostFocus);
}

// Binds to a control that already exists in the dialog under nIdArg; where records the caller's
// place.
TMultiGet* TMultiGet::ReDefine(int nIdArg, SetGet bSetGetArg, TWindow& oDlg, MultiGetArgs args,
                               std::source_location where) {
    auto o = std::make_unique<TMultiGet>(std::move(bSetGetArg));
    o->Apply(args);
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    return static_cast<TMultiGet*>(Join(std::move(o), oDlg));
}

// ES_WANTRETURN lets Enter insert a line break instead of going to the dialog. A border and a
// vertical scroll bar are on unless turned off. The rectangle is top, left, top + height, left +
// width: at (10, 10) with the defaults, 10, 10, 90, 210.
TMultiGet* TMultiGet::New(int nTopArg, int nLeftArg, SetGet bSetGetArg, TWindow& oContainer, int nWidthArg,
                          int nHeightArg, MultiGetArgs args) {
    auto owned = std::make_unique<TMultiGet>(std::move(bSetGetArg));
    TMultiGet* o = owned.get();
    DWORD nStyleNew = WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_WANTRETURN | WS_TABSTOP;
    if (args.lHScroll) nStyleNew |= WS_HSCROLL;
    if (args.lCenter) nStyleNew |= ES_CENTER;
    if (args.lRight) nStyleNew |= ES_RIGHT;
    if (args.lReadOnly) nStyleNew |= ES_READONLY;
    if (!args.lNoBorder) nStyleNew |= WS_BORDER;
    if (!args.lNoVScroll) nStyleNew |= WS_VSCROLL;
    o->Apply(args);
    return PlaceControl(std::move(owned), oContainer, &TMultiGet::Join, nTopArg, nLeftArg, nTopArg + nHeightArg, nLeftArg + nWidthArg, nStyleNew);
}

// The base binding comes first so that the editor's Initiate, through Default, finds the control
// there to limit and fill.
void TMultiGet::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    Default();
}

// Counts as entered by Tab only when the owning window's last key was Tab; with no owning window
// it never is.
Reply TMultiGet::GotFocus(HWND hCtlLost) {
    oGet.GotFocus(oWnd && oWnd->nLastKey == VK_TAB);
    return TControl::GotFocus(hCtlLost);
}

// Leaving stores the text into the accessor before the base handles the focus change.
Reply TMultiGet::LostFocus(HWND hWndGetFocus) {
    oGet.LostFocus();
    return TControl::LostFocus(hWndGetFocus);
}

// Done means the editor handled the key (only Delete), so the base never sees it.
Reply TMultiGet::KeyDown(int nKey, LPARAM nFlags) {
    if (oGet.KeyDown(nKey, long(nFlags)) == KeyDownAnswer::Done) return 0;
    return TControl::KeyDown(nKey, nFlags);
}

// Always answers 0, since the editor inserts or drops each character itself; a negative
// GetKeyState means Ctrl is held down.
Reply TMultiGet::KeyChar(int nKey, LPARAM nFlags) {
    oGet.KeyChar(nKey, long(nFlags), GetKeyState(VK_CONTROL) < 0);
    return 0;
}

// Clipboard commands sent as messages, not only typed keys, follow the editor's read-only rule.
Reply TMultiGet::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    switch (nMsg) {
    case WM_CUT:
    case WM_COPY:
    case WM_PASTE:
    case WM_CLEAR: oGet.HandleClipboard(nMsg); return 0;
    default: return TControl::HandleEvent(nMsg, nWParam, nLParam);
    }
}

}  // namespace ui

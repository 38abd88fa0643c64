// TRadMenu and TRadio: binding the group's buttons, and keeping the variable, the check marks
// and the change action in step.
#include "ui/radmenu.h"

#include <algorithm>

#include "platform/gui/win_message.h"

namespace ui {

using namespace platform;

// The dialog takes ownership of the group through TakeControl, and the code keeps only the raw
// pointer o afterwards.
TRadMenu* TRadMenu::Redefine(SetGet bSetGetArg, TWindow& oDlg, const std::vector<int>& aIds, RadioArgs args,
                             std::source_location where) {
    auto owned = std::make_unique<TRadMenu>();
    TRadMenu* o = owned.get();
    // The group has no window of its own: its container keeps it, its buttons join the dialog.
    oDlg.TakeControl(std::move(owned));
    o->oWnd = &oDlg;
    o->bSetGet = std::move(bSetGetArg);
    o->bChange = std::move(args.bChange);
    o->cVarName = args.cVarName;
    const xbase::Value v = o->VarGet();
    // The variable is written with VarPut instead of the nOption setter, so this change to 1 never
    // runs bChange.
    if (!v.isNumber() || v.asNumber() == 0) o->VarPut(xbase::Value::number(1));
    // The variable is read after it has been set to 1, so a variable holding 0 starts with buttons
    // at nPos 1, 2 and 3 and only the first one checked. A number beyond the buttons leaves none
    // of them checked.
    const int nChosen = o->nOption();
    for (std::size_t n = 0; n < aIds.size(); ++n) {
        const int nPosArg = int(n) + 1;
        o->aItems.push_back(TRadio::Redefine(aIds[n], nPosArg == nChosen, nPosArg, oDlg, *o, args, where));
    }
    return o;
}

int TRadMenu::nOption() {
    const xbase::Value v = VarGet();
    // A variable that holds no number answers 0, and 0 matches no button.
    return v.isNumber() ? int(v.asNumber()) : 0;
}

void TRadMenu::nOption(int n) {
    // An equal value neither writes the variable nor runs bChange. bChange receives the group
    // itself.
    if (n == nOption()) return;
    VarPut(xbase::Value::number(n));
    if (bChange) bChange(*this);
}

void TRadMenu::SetOption(int n) {
    // A group of fewer than two buttons ignores every request.
    if (aItems.size() < 2) return;
    const int nNow = nOption();
    if (n == nNow || n < 1 || std::size_t(n) > aItems.size()) return;
    // The old check is cleared only when the current option names a button of the group.
    if (nNow >= 1 && std::size_t(nNow) <= aItems.size()) aItems[std::size_t(nNow - 1)]->SetCheck(false);
    // The variable changes and bChange runs before the new button is checked.
    nOption(n);
    aItems[std::size_t(n - 1)]->SetCheck(true);
}

void TRadMenu::Select(const TRadio& oRadio) {
    // Buttons are matched by window handle. A button that is not in the group changes nothing.
    const auto it = std::find_if(aItems.begin(), aItems.end(), [&](const TRadio* o) { return o->hWnd == oRadio.hWnd; });
    if (it != aItems.end()) SetOption(int(it - aItems.begin()) + 1);
}

TRadio* TRadio::Redefine(int nIdArg, bool lCheckedArg, int nPosArg, TWindow& oDlg, TRadMenu& oGroup,
                         const RadioArgs& args, std::source_location where) {
    auto o = std::make_unique<TRadio>();
    o->nId = nIdArg;
    o->lChecked = lCheckedArg;
    o->nPos = nPosArg;
    o->oWnd = &oDlg;
    o->oRadMenu = &oGroup;
    o->nClrText = args.nClrFore ? args.nClrFore : oDlg.nClrText;
    o->nClrPane = args.nClrBack ? args.nClrBack : oDlg.nClrPane;
    o->cMsg = args.cMsg;
    o->bWhen = args.bWhen;
    o->bValid = args.bValid;
    o->cVarName = args.cVarName;
    o->oDefinedAt = where;
    o->cWinClass = "BUTTON";
    return static_cast<TRadio*>(Join(std::move(o), oDlg));
}

void TRadio::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    if (cCaption.empty()) cCaption = GetText();
    SetWindowText(hWnd, cCaption);
    SetCheck(lChecked);
}

Reply TRadio::Click() {
    if (oRadMenu) oRadMenu->Select(*this);
    // The platform may have moved the check on its own: the group's choice is what shows.
    if (oRadMenu)
        for (TRadio* o : oRadMenu->aItems) o->SetCheck(o->nPos == oRadMenu->nOption());
    // The dialog's window is invalidated without erasing its background.
    if (oWnd) InvalidateRect(oWnd->hWnd, nullptr, false);
    return TControl::Click();
}

Reply TRadio::GetDlgCode(WPARAM nKey) {
    // The base is consulted, but the answer is always nullopt.
    TControl::GetDlgCode(nKey);
    return std::nullopt;
}

void TRadio::SetCheck(bool lOn) {
    lChecked = lOn;
    // lChecked and the button's state are set together, so they stay in step.
    SendMsg(BM_SETCHECK, lOn ? BST_CHECKED : BST_UNCHECKED, 0);
}

}  // namespace ui

// TComboBox: binding and making the combo box, keeping its list and the platform's in step,
// and storing the chosen or typed text through the accessor.
#include "ui/combobox.h"

#include <algorithm>

#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/win_message.h"
#include "ui/combo_picture.h"
#include "ui/edit_text.h"
#include "xbase/blanks.h"

namespace ui {

using namespace platform;

namespace {

// Points into the string's own buffer, so it is valid only while that string lives.
LPARAM textArg(const std::string& c) { return LPARAM(c.c_str()); }

}  // namespace

// Shared by ReDefine and New. Its strings and callables are moved out of args.
void TComboBox::Apply(SetGet bSetGetArg, ComboArgs& args) {
    bSetGet = std::move(bSetGetArg);
    aItems = std::move(args.aItems);
    // Cargo is overwritten only when a validation callable is given.
    if (args.bValid) Cargo = std::move(args.bValid);
    bChange = std::move(args.bChange);
    // A colour of 0 means the system colour. An explicit 0 therefore cannot be chosen.
    nClrText = args.nClrFore ? args.nClrFore : GetSysColor(COLOR_WINDOWTEXT);
    nClrPane = args.nClrBack ? args.nClrBack : GetSysColor(COLOR_WINDOW);
    cMsg = std::move(args.cMsg);
    bWhen = std::move(args.bWhen);
    cPicture = std::move(args.cPicture);
    bEChange = std::move(args.bEChange);
    nLen = args.nLen;
    cVarName = std::move(args.cVarName);
    cWinClass = "COMBOBOX";
}

TComboBox* TComboBox::ReDefine(int nIdArg, SetGet bSetGetArg, TWindow& oDlg, ComboArgs args,
                               std::source_location where) {
    auto o = std::make_unique<TComboBox>();
    o->Apply(std::move(bSetGetArg), args);
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    return static_cast<TComboBox*>(Join(std::move(o), oDlg));
}

TComboBox* TComboBox::New(int nTopArg, int nLeftArg, SetGet bSetGetArg, TWindow& oContainer, ComboArgs args) {
    auto owned = std::make_unique<TComboBox>();
    TComboBox* o = owned.get();
    o->Apply(std::move(bSetGetArg), args);
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    // Right and bottom are inclusive: a height of 100 at top 10 gives a bottom of 109.
    o->nBottom = nTopArg + args.nHeight - 1;
    o->nRight = nLeftArg + args.nWidth - 1;
    o->nStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | args.nStyle;
    o->nId = GetNewId();
    o->oWnd = &oContainer;
    return static_cast<TComboBox*>(Place(std::move(owned), oContainer));
}

void TComboBox::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    // Default needs the window, so it comes after the base has bound it.
    Default();
}

// Limits the text, fills the list, and installs the picture. A non-empty picture replaces any
// bEChange given in args.
void TComboBox::Default() {
    if (nLen) SendMsg(CB_LIMITTEXT, WPARAM(nLen), 0);
    SetItems(aItems);
    if (!cPicture.empty())
        bEChange = [](TComboBox& self) {
            // The picture works on a copy of the edit part, which then takes the result back.
            EditText oEdit;
            oEdit.SetText(self.GetText());
            // The start is in the low word of the reply and the end in the high word.
            const LRESULT nSel = self.SendMsg(CB_GETEDITSEL, 0, 0);
            oEdit.SetSel(LOWORD(std::uintptr_t(nSel)), HIWORD(std::uintptr_t(nSel)));
            CBPICTURE(oEdit, self.cPicture);
            self.SetText(oEdit.GetText());
            const int nCaret = oEdit.GetSel().nStart;
            self.SendMsg(CB_SETEDITSEL, 0, MAKELPARAM(WORD(nCaret), WORD(nCaret)));
        };
    // A start of -1 removes the selection. Posting lets it run after the messages already queued.
    PostMsg(CB_SETEDITSEL, 0, MAKELPARAM(WORD(-1), 0));
}

// A non-text value counts as empty, and trailing blanks are dropped.
std::string TComboBox::CurrentValue() {
    const xbase::Value v = VarGet();
    return xbase::trimRight(v.isText() ? v.asText() : std::string());
}

// 1-based, 0 when absent. Both sides are right-trimmed, so "Rossi   " matches "Rossi", and the
// first match wins.
int TComboBox::nFind(const std::string& cValue) const {
    const std::string c = xbase::trimRight(cValue);
    const auto it = std::find_if(aItems.begin(), aItems.end(), [&](const std::string& s) { return xbase::trimRight(s) == c; });
    return it == aItems.end() ? 0 : int(it - aItems.begin()) + 1;
}

// The list is rebuilt from scratch. A current value missing from it is put first so it can be
// shown selected, and an empty value can become an empty first item.
void TComboBox::SetItems(const std::vector<std::string>& aList) {
    SendMsg(CB_RESETCONTENT, 0, 0);
    aItems = aList;
    const std::string cValue = CurrentValue();
    if (!nFind(cValue)) aItems.insert(aItems.begin(), cValue);
    for (const std::string& c : aItems) SendMsg(CB_ADDSTRING, 0, textArg(c));
    Select(nFind(cValue));
}

// Converts from 1-based to 0-based. 0 becomes -1, which clears the selection.
void TComboBox::Select(int n) { SendMsg(CB_SETCURSEL, WPARAM(n - 1), 0); }

void TComboBox::Set(const std::string& cValue) {
    // A missing value goes to the top, trimmed, before being selected.
    if (!nFind(cValue)) Insert(xbase::trimRight(cValue), 1);
    Select(nFind(cValue));
}

void TComboBox::Insert(const std::string& cText, int n) {
    if (n < 1) return;
    // Positions past the end append: with 3 items, n = 10 inserts at index 3.
    const auto at = std::size_t(std::min<std::size_t>(std::size_t(n - 1), aItems.size()));
    aItems.insert(aItems.begin() + std::ptrdiff_t(at), cText);
    SendMsg(CB_INSERTSTRING, WPARAM(at), textArg(cText));
}

void TComboBox::Modify(const std::string& cText, int n) {
    // Out-of-range positions are ignored. Delete-then-insert keeps the platform list in step with
    // aItems, and the earlier selection is set again.
    if (n < 1 || std::size_t(n) > aItems.size()) return;
    const int nSel = nAt();
    aItems[std::size_t(n - 1)] = cText;
    SendMsg(CB_DELETESTRING, WPARAM(n - 1), 0);
    SendMsg(CB_INSERTSTRING, WPARAM(n - 1), textArg(cText));
    if (nSel) Select(nSel);
}

int TComboBox::nAt() const {
    const LRESULT n = SendMessage(hWnd, CB_GETCURSEL, 0, 0);
    // A negative reply means nothing is selected, so 0.
    return n < 0 ? 0 : int(n) + 1;
}

Reply TComboBox::Change() {
    VarPut(xbase::Value::text(GetText()));
    // The edit text is stored first. A selected list item then overwrites it with the item's full,
    // untrimmed text.
    if (const int n = nAt(); n && std::size_t(n) <= aItems.size()) VarPut(xbase::Value::text(aItems[std::size_t(n - 1)]));
    if (bChange) bChange(*this);
    return 0;
}

void TComboBox::EditUpdate() {
    // The picture goes first, so that what is stored is what the box shows.
    if (bEChange) bEChange(*this);
    VarPut(xbase::Value::text(GetText()));
    if (bChange) bChange(*this);
}

Reply TComboBox::KeyDown(int nKey, LPARAM nFlags) {
    // Escape with the list open closes the list and stops there. Otherwise it goes to the base.
    if (nKey == VK_ESCAPE && SendMsg(CB_GETDROPPEDSTATE, 0, 0)) {
        SendMsg(CB_SHOWDROPDOWN, 0, 0);
        return 0;
    }
    return TControl::KeyDown(nKey, nFlags);
}

Reply TComboBox::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    // The close-up notification is handled here and not passed to the base.
    if (nMsg == WMF_CLOSEUP) {
        CloseUp();
        return 0;
    }
    return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

}  // namespace ui

// TGet: a single-line edit field over the platform's EDIT control. The field subclasses the
// control's procedure so that every key, character and clipboard command goes first through
// its GetEditor (the picture, type and mask rules), which hands to the control only what the
// rules let through. The value lives behind the accessor and is stored when the field loses
// the focus.
#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "ui/control.h"
#include "ui/edit_window.h"
#include "ui/get_editor.h"

namespace ui {

class TGet;

// What New and ReDefine share, with their defaults.
struct GetArgs {
    std::string cPicture;
    // The form's validation, kept in Cargo.
    std::function<bool(TGet& self)> bValid;
    std::optional<COLORREF> nClrFore, nClrBack;
    std::shared_ptr<TFont> oFont;
    std::string cMsg;
    Condition bWhen;
    // After each accepted edit, with the key and its flags (nothing after a clipboard command).
    std::function<void(const xbase::Value& nKey, const xbase::Value& nFlags, TGet& self)> bChange;
    bool lReadOnly = false;
    bool lPassword = false;
    std::string cVarName;
    // The hidden code kept beside the value; not given: cCode stays as it is.
    std::optional<std::string> cCode;
    FocusAction bGotFocus, bLostFocus;
    // Made in code only: centred or right-aligned text (numbers default to the right), no border.
    bool lCenter = false;
    std::optional<bool> lRight;
    bool lNoBorder = false;
};

class TGet : public TControl {
    // Declared first: the editor acts on it from its construction on.
    EditWindow oEdit_{*this};

public:
    std::string ClassName() const override { return "TGET"; }

    explicit TGet(SetGet bSetGetArg, std::string cPicture = {});

    // The field's rules and state (picture, cCode, lDelete ...).
    GetEditor oGet;

    static TGet* ReDefine(int nIdArg, SetGet bSetGetArg, TWindow& oDlg, GetArgs args = {},
                          std::source_location where = std::source_location::current());
    static TGet* New(int nTopArg, int nLeftArg, SetGet bSetGetArg, TWindow& oContainer, int nWidthArg = 200,
                     int nHeightArg = 10, GetArgs args = {});

    void Initiate(HWND hDlg) override;
    void Default() override;
    void Refresh() { oGet.DispText(); }
    void Assign() { oGet.Assign(); }
    Reply GotFocus(HWND hCtlLost) override;
    Reply LostFocus(HWND hWndGetFocus) override;
    Reply GetDlgCode(WPARAM) override { return 4; }
    Reply KeyDown(int nKey, LPARAM nFlags) override;
    Reply KeyChar(int nKey, LPARAM nFlags) override;
    Reply MouseMove(int nRow, int nCol, WPARAM nKeyFlags) override { return TipAndMoved(nRow, nCol, nKeyFlags); }
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;

private:
    void Apply(GetArgs& args);
};

}  // namespace ui

// TRadMenu and TRadio: a group of radio buttons choosing one option among several. The option
// chosen is not kept in the objects: it is the number (from 1) in the variable behind the
// group's accessor, and the buttons show it. Arrow keys move within the group as the dialog
// manager moves between radio buttons; a click or an arrow selects the button reached.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class TRadio;

// What the group and its buttons share, with their defaults.
struct RadioArgs {
    Action<Reply(TControl& self)> bChange;
    std::optional<COLORREF> nClrFore, nClrBack;  // defaults: the dialog's
    std::string cMsg;
    Condition bWhen, bValid;
    std::string cVarName;
};

class TRadMenu : public TControl {
public:
    std::string ClassName() const override { return "TRADMENU"; }

    // Its buttons in option order.
    std::vector<TRadio*> aItems;

    // A group bound to the buttons aIds of the dialog's template, option 1 first. A variable
    // that holds no number, or 0, is set to 1 first.
    static TRadMenu* Redefine(SetGet bSetGetArg, TWindow& oDlg, const std::vector<int>& aIds, RadioArgs args = {},
                              std::source_location where = std::source_location::current());

    // The option chosen; given a different one, the variable takes it and bChange runs.
    int nOption();
    void nOption(int n);
    // Moves the check to button n (from 1); 0, the current option and numbers outside the
    // buttons change nothing, and neither does anything in a group of one button.
    void SetOption(int n);
    // Selects the button (found by its window).
    void Select(const TRadio& oRadio);
};

class TRadio : public TControl {
public:
    std::string ClassName() const override { return "TRADIO"; }

    TRadMenu* oRadMenu = nullptr;
    bool lChecked = false;
    int nPos = 0;

    static TRadio* Redefine(int nIdArg, bool lCheckedArg, int nPosArg, TWindow& oDlg, TRadMenu& oGroup,
                            const RadioArgs& args = {}, std::source_location where = std::source_location::current());

    void Initiate(HWND hDlg) override;
    // The button's click: the group selects it.
    Reply Click() override;
    // Radio buttons leave the arrow keys to the dialog manager, which moves within the group.
    Reply GetDlgCode(WPARAM nKey) override;
    void SetCheck(bool lOn);
};

}  // namespace ui

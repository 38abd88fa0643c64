// TComboBox: a drop-down list of texts over the platform's combo box, its value behind the
// accessor. A value that is not among the items shows as a new first item, selected. An
// editable combo box may filter what is typed through a picture ("@!" upper case, "9" digits).
#pragma once

#include <functional>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class TComboBox;

using ComboAction = std::function<void(TComboBox& self)>;

// What New and ReDefine share, with their defaults.
struct ComboArgs {
    std::vector<std::string> aItems;
    // The form's validation, kept in Cargo.
    std::function<bool(TComboBox& self)> bValid;
    Action<Reply(TControl& self)> bChange;
    std::optional<COLORREF> nClrFore, nClrBack;  // defaults: window text, window
    std::string cMsg;
    Condition bWhen;
    DWORD nStyle = 3;  // CBS_DROPDOWNLIST
    std::string cPicture;
    // After each edit of the text of an editable combo box.
    ComboAction bEChange;
    // Most characters the edit part takes; 0: no limit of its own.
    int nLen = 0;
    std::string cVarName;
    // Made in code only: the size (the height includes the dropped list).
    int nWidth = 100, nHeight = 100;
};

class TComboBox : public TControl {
public:
    std::string ClassName() const override { return "TCOMBOBOX"; }

    std::vector<std::string> aItems;
    std::string cPicture;
    int nLen = 0;
    ComboAction bEChange;
    ComboAction bCloseUp;

    static TComboBox* ReDefine(int nIdArg, SetGet bSetGetArg, TWindow& oDlg, ComboArgs args = {},
                               std::source_location where = std::source_location::current());
    static TComboBox* New(int nTopArg, int nLeftArg, SetGet bSetGetArg, TWindow& oContainer, ComboArgs args = {});

    void Initiate(HWND hDlg) override;
    void Default() override;
    Reply EraseBkGnd(HDC) override { return 1; }
    Reply KeyDown(int nKey, LPARAM nFlags) override;
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;
    // The selection changed: the accessor takes the selected item, then bChange runs.
    Reply Change() override;
    // The text of an editable combo box was edited: the picture filters it, the accessor takes
    // it, then bEChange and bChange run.
    void EditUpdate();
    void CloseUp() {
        if (bCloseUp) bCloseUp(*this);
    }

    // The selected item's number from 1; 0 for none.
    int nAt() const;
    void SetItems(const std::vector<std::string>& aList);
    void Select(int n);
    // Selects the item equal to the value (without trailing blanks), first inserting it as the
    // first item when it is not there.
    void Set(const std::string& cValue);
    void Refresh() { Set(CurrentValue()); }
    // Inserts or replaces item n (from 1) in the list and on screen.
    void Insert(const std::string& cText, int n);
    void Modify(const std::string& cText, int n);

private:
    void Apply(SetGet bSetGetArg, ComboArgs& args);
    // The accessor's value as text, without trailing blanks.
    std::string CurrentValue();
    // The number (from 1) of the item equal to the text without trailing blanks, 0 when none.
    int nFind(const std::string& cValue) const;
};

}  // namespace ui

// TMultiGet: a multi-line edit field over the platform's EDIT control. Like TGet it subclasses
// the control, and its keys, characters and clipboard commands go through a MultiGetEditor:
// Enter makes a new line, a read-only field takes nothing but the copy.
#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "ui/control.h"
#include "ui/edit_window.h"
#include "ui/multiget_editor.h"

namespace ui {

class TMultiGet;

struct MultiGetArgs {
    std::optional<COLORREF> nClrFore, nClrBack;
    std::shared_ptr<TFont> oFont;
    std::string cMsg;
    Condition bWhen;
    bool lReadOnly = false;
    std::function<bool(TMultiGet& self)> bValid;
    std::function<void(const xbase::Value& nKey, const xbase::Value& nFlags, TMultiGet& self)> bChange;
    // Most characters the text may hold; 0: the control's own limit.
    int nMaxLen = 0;
    std::string cVarName;
    FocusAction bGotFocus, bLostFocus;
    // Made in code only.
    bool lHScroll = false, lCenter = false, lRight = false, lNoBorder = false, lNoVScroll = false;
};

class TMultiGet : public TControl {
    // Declared first: the editor acts on it from its construction on.
    EditWindow oEdit_{*this};

public:
    std::string ClassName() const override { return "TMULTIGET"; }

    explicit TMultiGet(SetGet bSetGetArg);

    MultiGetEditor oGet;

    static TMultiGet* ReDefine(int nIdArg, SetGet bSetGetArg, TWindow& oDlg, MultiGetArgs args = {},
                               std::source_location where = std::source_location::current());
    static TMultiGet* New(int nTopArg, int nLeftArg, SetGet bSetGetArg, TWindow& oContainer, int nWidthArg = 200,
                          int nHeightArg = 80, MultiGetArgs args = {});

    void Initiate(HWND hDlg) override;
    void Default() override { oGet.Initiate(); }
    void Refresh() { oGet.Refresh(); }
    void Assign() { oGet.Assign(); }
    void GoBottom() { oGet.GoBottom(); }
    Reply GotFocus(HWND hCtlLost) override;
    Reply LostFocus(HWND hWndGetFocus) override;
    // The platform control scrolls itself.
    Reply VScroll(WPARAM, LPARAM) override { return std::nullopt; }
    Reply HScroll(WPARAM, LPARAM) override { return std::nullopt; }
    Reply KeyDown(int nKey, LPARAM nFlags) override;
    Reply KeyChar(int nKey, LPARAM nFlags) override;
    Reply MouseMove(int nRow, int nCol, WPARAM nKeyFlags) override { return TipAndMoved(nRow, nCol, nKeyFlags); }
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;

private:
    void Apply(MultiGetArgs& args);
};

}  // namespace ui

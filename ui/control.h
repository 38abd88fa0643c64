// TControl: the base of every child control. It adds to TWindow what all controls share: binding
// to a template item by identifier, creation in code with generated identifiers, the value
// accessor bSetGet, colour answers to the container, the keyboard rules of a form (Tab,
// Shift+Tab, Enter, Escape, Alt+letter), focus bookkeeping in the container and the private
// messages containers send to controls.
//
// A control is owned by its container (TWindow::TakeControl). It is either bound to an item of
// the container's dialog template (ReDefine: the object waits in aControls with no window until
// the dialog initiates and Initiate binds it), or created in code (New: a window of its own when
// the container already has one, else an item of the container's in-memory template).
#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/handles.h"
#include "ui/window.h"
#include "xbase/value.h"

namespace ui {

// Called with no value it answers the control's value; with one it stores it.
using SetGet = std::function<xbase::Value(const std::optional<xbase::Value>& value)>;

class TControl : public TWindow {
public:
    std::string ClassName() const override { return "TCONTROL"; }
    bool IsControl() const override { return true; }

    std::optional<bool> lCaptured, lTransparent;
    SetGet bSetGet;
    Action<Reply(TControl& self)> bChange;
    Action<Reply(int nKey, LPARAM nFlags, TControl& self)> bSysKeyDown;
    // Class-wide: the last identifier handed out to a control created in code.
    static int nInitID;
    // The platform class the control's window is made of ("EDIT", "BUTTON" ... or the class name).
    std::string cWinClass;
    // Where the program defined the control; named when its template item is missing.
    std::source_location oDefinedAt;

    // A control bound to the item nId of the container's dialog template.
    static TControl* ReDefine(int nIdArg, TWindow& oContainer, std::source_location where = std::source_location::current());
    // A control created in code inside the container, of a platform class, at a pixel rectangle.
    static TControl* New(TWindow& oContainer, std::string_view cClsName, std::string_view cText, int nTopArg,
                         int nLeftArg, int nBottomArg, int nRightArg, DWORD nStyleArg = 0);

    static int GetNewId();
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;
    void AdjClient();
    void AdjTop();
    virtual void Initiate(HWND hDlg);
    virtual void Default() {}
    Reply GetDlgCode(WPARAM nKey) override;
    Reply EraseBkGnd(HDC hDCArg) override;
    virtual Reply Display() { return std::nullopt; }
    virtual Reply Colors(HDC hDCArg);
    Reply KeyChar(int nKey, LPARAM nFlags) override;
    Reply KeyDown(int nKey, LPARAM nFlags) override;
    virtual Reply KeyUp(int /*nKey*/, LPARAM /*nFlags*/) { return std::nullopt; }
    virtual Reply SysKeyDown(int nKey, LPARAM nFlags);
    virtual Reply SysChar(int nKey);
    virtual Reply Change() { return std::nullopt; }
    // Owner-drawn lists and combo boxes answer the size of their items here.
    virtual Reply FillMeasure(LPARAM /*pMitStruct*/) { return std::nullopt; }
    xbase::Value VarGet();
    void VarPut(const xbase::Value& value);
    virtual Reply Click();
    Reply PaintBack(HDC hDCArg) override;
    Reply GotFocus(HWND hCtlLost) override;
    void SetFocus() override;
    bool End() override;
    TWindow* oContainerWnd();

protected:
    // The Display of a control the framework paints: one paint cycle around Paint.
    Reply PaintCycle();
    // Joins a container that has no window yet: the control is created from its in-memory
    // template.
    static TControl* Join(std::unique_ptr<TControl> oControl, TWindow& oContainer);
    // Places a control made in code (rectangle, style, identifier and container set, class
    // registered): created at once in a container that has a window, else joined to its template.
    static TControl* Place(std::unique_ptr<TControl> oControl, TWindow& oContainer);
};

// Alt+letter: the first enabled bitmap button among the controls whose caption marks that key
// ("&S") gets the focus and is clicked; answers 0, or nothing when none matches.
Reply CALLCLICK(int nKey, const std::vector<TControl*>& aCtrls);

}  // namespace ui

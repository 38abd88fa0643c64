// TDialog: the window of every form and list. A dialog is built from a template among the
// program's resources (its controls exist in the template and the program binds a control
// object to each by identifier) or from coordinates (the controls are created in code and the
// dialog writes an in-memory template for them). It runs modal (Activate returns when it has
// ended, with the end value in nResult: 1 confirmed, 2 cancelled, 0 closed by the platform) or
// modeless (Activate returns at once and the dialog lives on in the program's loop).
//
// A modal dialog is not subclassed: its dialog procedure finds the object in GWL_USERDATA and
// hands every message to HandleEvent. A modeless one is linked and subclassed as any window.
#pragma once

#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/dialog_box.h"
#include "ui/window.h"
#include "xbase/value.h"

namespace ui {

// The arguments of TDialog::New, in the order and with the defaults of the constructor call.
struct DialogArgs {
    int nTop = 0, nLeft = 0, nBottom = 600, nRight = 800;
    std::string cCaption;
    std::string cResName;  // empty: built from coordinates
    DWORD nStyle = 0;      // 0: modal frame, pop-up, caption, system menu (and sizing with lSizable)
    std::optional<COLORREF> nClrText, nClrBack;  // defaults: button text and button face
    std::shared_ptr<TBrush> oBrush;
    TWindow* oWnd = nullptr;
    std::shared_ptr<TIcon> oIcon;
    std::shared_ptr<TFont> oFont;
    int nWidth = 0, nHeight = 0;  // when given, the dialog's size instead of bottom and right
    bool lTransparent = false;
    GradientDesc aGradColors;
    bool lSizable = false;
};

// The arguments of TDialog::Activate.
struct DialogActivateArgs {
    MouseAction bLClicked;
    MoveAction bMoved;
    PaintAction bPainted;
    bool lCentered = false;
    Condition bValid;
    bool lModal = true;
    InitAction bInit;
    MouseAction bRClicked;
    Condition bWhen;
    bool lResize16 = false;
    bool lCenterInWnd = false;
};

class TDialog : public TWindow {
public:
    std::string ClassName() const override { return "TDIALOG"; }

    std::string cResName;
    bool lModify = false;
    bool lResize16 = false;
    bool lTransparent = false;
    bool lCentered = false, lCenterInWnd = false, lModal = true;
    std::function<void()> bStart;  // runs once, after the first paint

    void New(const DialogArgs& args);
    void Activate(const DialogActivateArgs& args = {});
    // The initialisation sequence (answer to the init-dialog message): binds the controls,
    // applies fonts, widens, centres; answers whether the platform shall set the first focus.
    bool Initiate(HWND hWndFocus = nullptr, HWND hWndArg = nullptr);
    Reply Close(WPARAM nResultArg = 0) override;
    bool End() override { return End(platform::IDCANCEL); }
    bool End(LRESULT nResultArg);
    // A control created in code (or bound by identifier) joins the dialog before it has a window.
    void DefControl(TControl* oControl, std::source_location where = std::source_location::current());
    // The in-memory template of a dialog built from coordinates.
    std::vector<platform::BYTE> cToChar(HWND hWndOwner);
    Reply Command(WPARAM nWParam, LPARAM nLParam) override;
    Reply HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) override;
    Reply SysCommand(WPARAM nCmd) override;
    Reply KeyDown(int nKey, LPARAM nFlags) override;
    Reply Paint() override;
    Reply EraseBkGnd(HDC hDCArg) override;
    void SetControl(TWindow* oCtrl) {
        oClient = oCtrl;
        ReSize();
    }
};

// The nesting count of dialogs being activated.
int DIALOGNESTING();
// Ends a dialog box with a value.
bool ENDDIALOG(HWND hDlg, LRESULT nResult);
// Makes the static texts of a dialog paint themselves transparently over the dialog's
// background (and keep their previous procedure in the property "__KVTRANS").
void FIXSAYS(HWND hDlg);

// The platform's file selection. The filter is written as "description|pattern" pairs
// ("File ZIP (*.zip)|*.zip"). Answers the chosen path, or the empty text when the user cancels;
// with multiple selection in the open dialog, an array: the folder, then each chosen name.
struct GetFileArgs {
    std::string cFilter;
    std::string cTitle;
    int nDefaultFilter = 1;
    std::string cInitDir;
    bool lSave = false;
    DWORD nFlags = 0x1804;
    std::string cDefaultName;
    int* pnFilterIndex = nullptr;  // receives the filter the user chose
};
xbase::Value CGETFILE(const GetFileArgs& args);

}  // namespace ui

// TButton: the platform push button of a form ("&Conferma", "&Annulla", "&Aggiungi" ...), bound
// to a dialog item by identifier or created in code. A click runs the button's action once at a
// time: a click arriving while the action still runs (a nested loop) is ignored. Before the
// action the button takes the focus, so that the field being left stores its value first.
// The button shows the default-push-button look while it has the focus.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "ui/control.h"

namespace ui {

class TButton;
class TFont;

using ButtonAction = std::function<void(TButton& self)>;

// What ReDefine and New share, with their defaults.
struct ButtonArgs {
    std::string cMsg;
    Condition bWhen;
    Condition bValid;
    // A caption set in code replaces the template's; a callable caption becomes the value
    // accessor and its value the caption.
    std::string cCaption;
    SetGet bCaption;
    bool lCancel = false;
    // Made in code only.
    std::optional<int> nWidth;  // default: 6 pixels a character, at least 30
    int nHeight = 13;
    std::shared_ptr<TFont> oFont;  // default: the container's
    bool lDefault = false;
    bool lMultiLine = false;
    DWORD nStyleExtra = 0;
};

class TButton : public TControl {
public:
    std::string ClassName() const override { return "TBUTTON"; }

    ButtonAction bAction;
    bool lProcessing = false;  // the action is running
    bool lDefault = false;     // the button has the default-push-button style

    static TButton* ReDefine(int nIdArg, ButtonAction bActionArg, TWindow& oDlg, ButtonArgs args = {},
                             std::source_location where = std::source_location::current());
    // A button in the container at (top, left), "&Button" when no caption is given.
    static TButton* New(int nTopArg, int nLeftArg, std::string cCaptionArg, TWindow& oContainer,
                        ButtonAction bActionArg, ButtonArgs args = {});

    void Initiate(HWND hDlg) override;
    Reply Click() override;
    Reply MouseMove(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply GotFocus(HWND hCtlLost) override;
    Reply LostFocus(HWND hWndGetFocus) override;
    Reply GetDlgCode(WPARAM nKey) override;
    Reply KeyDown(int nKey, LPARAM nFlags) override;

private:
    void Apply(ButtonAction bActionArg, ButtonArgs& args);
    // The default-push-button look on or off.
    void SetDefaultLook(bool lOn, bool lPost = false);
};

}  // namespace ui

// The one-value prompt over its dialog template.
#include "lib/msgget.h"

#include <memory>

#include "lib/dialog_check.h"
#include "platform/gui/dialog_box.h"
#include "platform/gui/win_constants.h"
#include "ui/dialog.h"
#include "ui/get.h"
#include "ui/set_get.h"

namespace lib {

namespace {

// A push button of the prompt, bound by identifier, whose click runs an action.
class PromptButton : public ui::TControl {
public:
    // Empty when the button was bound without an action; Click then does nothing and still answers
    // 0.
    std::function<void()> bAction;
    ui::Reply Click() override {
        if (bAction) bAction();
        return 0;
    }
    // Makes a new button object for the template control with this identifier and hands it to the
    // dialog through Join; the unique_ptr passes ownership, so no pointer to the button stays
    // here.
    static void ReDefine(int nIdArg, ui::TDialog& oDlg, std::function<void()> action) {
        auto o = std::make_unique<PromptButton>();
        o->nId = nIdArg;
        o->oWnd = &oDlg;
        o->bAction = std::move(action);
        Join(std::move(o), oDlg);
    }
};

// Identifiers of the controls in the MSGGET template: the prompt text, the edit field and the two
// buttons.
constexpr int kPromptId = 101, kFieldId = 102, kConfirmId = 201, kCancelId = 202;

}  // namespace

bool MSGGET(std::string_view cTitle, std::string_view cPrompt, xbase::Value& uVar, std::string_view cPicture)
{
    // The field edits this copy, so a cancelled or otherwise closed prompt leaves uVar untouched;
    // only the confirmed path at the end writes it back.
    xbase::Value uTemp = uVar;
    ui::TDialog oDlg;
    ui::DialogArgs a;
    a.cResName = "MSGGET";
    a.cCaption = std::string(cTitle);
    oDlg.New(a);
    ui::GetArgs g;
    g.cPicture = std::string(cPicture);
    g.cVarName = "cTemp";
    g.bChange = [&oDlg](const xbase::Value&, const xbase::Value&, ui::TGet&) { oDlg.lModify = true; };
    ui::TGet::ReDefine(kFieldId, ui::VarAccessor(uTemp), oDlg, g);
    // The buttons say through the cargo how the prompt is being closed, as every form's do.
    PromptButton::ReDefine(kConfirmId, oDlg, [&oDlg] {
        oDlg.Cargo = kCargoConfirm;
        oDlg.End(platform::IDOK);
    });
    PromptButton::ReDefine(kCancelId, oDlg, [&oDlg] {
        oDlg.Cargo = kCargoCancel;
        oDlg.End(platform::IDCANCEL);
    });
    // The prompt is copied into a local because the init callback captures it by reference; that
    // callback runs inside Activate, while the local is still alive.
    const std::string cShown(cPrompt);
    ui::DialogActivateArgs act;
    act.lCentered = true;
    act.bValid = [&oDlg](ui::TWindow&) { return VALID(oDlg, false); };
    // Puts the prompt into its static control once the dialog window exists, then answers no
    // value.
    act.bInit = [&cShown](ui::TWindow& self) -> std::optional<bool> {
        platform::SetDlgItemText(self.hWnd, kPromptId, cShown);
        return std::nullopt;
    };
    oDlg.Activate(act);
    // The result counts only when it holds an LRESULT; no result, 0 or IDCANCEL all return false,
    // and any other code, such as IDOK from the confirm button, writes the copy back.
    const auto* nEnd = std::get_if<platform::LRESULT>(&oDlg.nResult);
    if (!nEnd || *nEnd == 0 || *nEnd == platform::IDCANCEL) return false;
    uVar = uTemp;
    return true;
}

}  // namespace lib

// The closing check every form and list runs, and the helpers that find and refresh the controls
// of a dialog.
//
// A form's buttons say how it is being closed through the dialog's Cargo: kCargoConfirm for the
// confirming button, kCargoCancel for the cancelling one, nothing for any other way (Escape, the
// close box). The closing check reads it: confirming validates every control, cancelling (asked
// to) questions a modified form.
#pragma once

#include <string_view>
#include <variant>

#include "ui/control.h"
#include "ui/dialog.h"

namespace lib {

inline constexpr int kCargoConfirm = 1;
inline constexpr int kCargoCancel = 2;

inline constexpr const char* kAskDiscard = "Annullo le modifiche?";
inline constexpr const char* kBadDate = "Data non valida.";
inline constexpr const char* kBadNumber = "Numero troppo grande.";
inline constexpr const char* kBadField = "Campo non valido.";

// The closing check, installed as a dialog's bValid. Confirming: the focused field's pending edit
// is taken over, then every control is validated (VALID2). Cancelling: true at once without lAsk;
// with it, a modified dialog asks "Annullo le modifiche?" (No the default) and on No gives the
// focus back to the control that had it and refuses. True when the dialog may close.
bool VALID(ui::TDialog& oDlg, bool lAsk);
// Validates the controls in order, skipping static texts and controls whose when-condition is
// false: an edit field holding an impossible date ("Data non valida."), a number its picture
// cannot show ("Numero troppo grande.") or failing its own validation ("Campo non valido.") gets
// a red line drawn under it while the message is up, then the focus; the answer is false. A
// combo box first stores its text into its value.
bool VALID2(ui::TWindow& oDlg);

// The control with that identifier; null when there is none.
ui::TControl* ITEM(ui::TWindow& oDlg, int nId);
// With a number, the control at that position (1 for the first); with a name, the first control
// whose variable name is that one (case ignored). Null when there is none.
ui::TControl* CTL(ui::TWindow& oDlg, const std::variant<int, std::string_view>& key);
// Disables a control; a combo box first loses the text of its selected item and its value.
void CTLDISABLE(ui::TControl& oCtl);

// Shows again, in each bound control, a value that changed behind it: edit fields whose text no
// longer matches their value, combo boxes without the focus showing another text; other bound
// controls are redrawn without erasing. A call made while another is running returns at once.
void REFRESHALL(ui::TWindow& oDlg);

}  // namespace lib

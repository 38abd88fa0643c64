// What every archive form shares around its own fields: showing it modal and centred with the
// closing check that asks, the loop that shows it again while the disk has no room, and saving
// the buffers once confirmed. Saving appends a new record (with the table locked) and numbers
// it, or record-locks and recalls an existing one (another copy may have deleted it meanwhile);
// then the fields are written, committed, reread, and every lock is released. No lock is taken
// before the user has confirmed.
#pragma once

#include <functional>
#include <string>

namespace ui {
class TDialog;
}

namespace records {

// Builds the form from its template, titled "Aggiungi" for a new record and "Modifica" for the
// current one.
void newForm(ui::TDialog& oDlg, const char* cResName, bool lNew);

// Binds the confirming and cancelling buttons, runs the form modal and centred with the closing
// check that asks "Annullo le modifiche?" and verifies every field; true when confirmed.
bool runForm(ui::TDialog& oDlg, int nConfirmId, int nCancelId);

// Shows the form through bEdit until the user cancels (false) or confirms while the disk of the
// working folder has room (true); a full disk has already been reported when it shows again.
bool confirmedWithRoom(const std::function<bool()>& bEdit);

// Writes through bWrite (FIELDPUT of every buffer, in table order) into a new or the current
// record of the current work area.
void saveRecord(bool lNew, const std::function<void()>& bWrite);

// The text of a field of the current record.
std::string fieldText(const char* cName);

}  // namespace records

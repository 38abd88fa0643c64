// The list dialog every archive shares, and the two closing buttons of every archive form.
//
// A list saves the current work area, opens its table shared in a free one with its index files
// inside a protected block (an error, already shown by the error dialog, ends the list there),
// shows the grid over the table's first order with the buttons Chiudi (201), Aggiungi (202),
// Modifica (203) and Elimina (204), and on closing closes the table and selects the saved work
// area again. Modifica and Elimina are enabled only while the table is not at end of file; a
// double click or Enter on a row opens the form of that record; a printable key searches the
// current order by what has been typed.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "xbase/value.h"

namespace ui {
class TDialog;
}

namespace records {

struct ArchiveList {
    std::string cTable;                  // table file
    std::vector<std::string> aIndexes;   // index files, the grid's order first
    std::string cResName;                // dialog template: grid 101, buttons 201 to 204
    std::vector<std::string> aHeaders;   // grid columns: headers, widths in pixels, alignment
    std::vector<int> aColSizes;
    std::vector<bool> aRight;
    std::function<xbase::Array()> bLine; // the cells of the current record
    std::function<void(bool lNew)> bEdit;  // the form: a new record (true) or the current one
};

// Runs the list, modal and centred; returns when the user closes it.
void runArchiveList(const ArchiveList& list);

// Binds a form's confirming and cancelling buttons: each records in the dialog's cargo which of
// them closed it (1 or 2), as the closing check reads it, and ends the dialog with that result.
void closingButtons(ui::TDialog& oDlg, int nConfirmId, int nCancelId);
// Whether the form ended confirmed (closed by the platform counts as cancelled).
bool confirmed(const ui::TDialog& oDlg);

}  // namespace records

// The archive list dialog and the closing buttons of the archive forms.
#include "records/archive_list.h"

#include "lib/browse_search.h"
#include "lib/dialog_check.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "storage/commands.h"
#include "ui/button.h"
#include "ui/dialog.h"
#include "ui/wbrowse.h"
#include "xbase/error.h"

namespace records {

using xbase::Value;

namespace {

// Item numbers in the list's dialog template.
enum ListItem { kGrid = 101, kClose = 201, kAdd = 202, kEdit = 203, kDelete = 204 };

void showList(const ArchiveList& list)
{
    ui::TDialog oDlg;
    ui::DialogArgs a;
    a.cResName = list.cResName;
    oDlg.New(a);

    ui::BrowseArgs b;
    b.bLine = [&list](ui::TWBrowse&) { return list.bLine(); };
    b.aHeaders = list.aHeaders;
    b.aColSizes = list.aColSizes;
    // Set by ReDefine below before the dialog runs, so refresh never reaches it while it is still
    // null.
    ui::TWBrowse* oBrw = nullptr;
    // After a form or a deletion: the grid around the current record, the buttons' states.
    auto refresh = [&] {
        oBrw->Stabilize(true);
        // Re-evaluates the buttons' bWhen, so Modifica and Elimina follow whether the table is at
        // end of file after an add or a delete.
        oDlg.AEvalWhen();
    };
    auto edit = [&](bool lNew) {
        list.bEdit(lNew);
        refresh();
    };
    b.bLDblClick = [&](int, int, ui::WPARAM, ui::TWindow&) -> ui::Reply {
        edit(false);
        return 0;
    };
    oBrw = ui::TWBrowse::ReDefine(kGrid, oDlg, std::move(b));
    oBrw->nColOrder = 1;
    for (bool lRight : list.aRight) oBrw->aJustify.push_back(Value::logical(lRight));
    lib::useKeySearch(*oBrw);

    ui::ButtonArgs onRecord;
    // Shared by Modifica and Elimina: enabled only while a record is current.
    onRecord.bWhen = [](ui::TWindow&) { return !storage::EOF_(); };
    ui::TButton::ReDefine(kClose, [&](ui::TButton&) { oDlg.End(); }, oDlg);
    ui::TButton::ReDefine(kAdd, [&](ui::TButton&) { edit(true); }, oDlg);
    ui::TButton::ReDefine(kEdit, [&](ui::TButton&) { edit(false); }, oDlg, onRecord);
    ui::TButton::ReDefine(
        kDelete,
        [&](ui::TButton&) {
            lib::DELREC();
            refresh();
        },
        oDlg, onRecord);

    ui::DialogActivateArgs act;
    act.lCentered = true;
    act.bValid = [&oDlg](ui::TWindow&) { return lib::VALID(oDlg, false); };
    oDlg.Activate(act);
}

}  // namespace

void runArchiveList(const ArchiveList& list)
{
    const int nSaved = storage::SELECT();
    // Work area 0 selects a free area for the list's table, leaving the caller's area untouched.
    storage::DBSELECTAREA(Value::number(0));
    xbase::protect([&] {
        lib::DBOPEN(false, {}, list.cTable, {}, true, false);
        for (const std::string& index : list.aIndexes) lib::ORDADD(index);
        showList(list);
    });
    // Runs after protect returns, whether the block finished or an error ended it, so the table is
    // closed and the caller's area reselected either way.
    lib::DBCLOSE();
    storage::DBSELECTAREA(Value::number(nSaved));
}

void closingButtons(ui::TDialog& oDlg, int nConfirmId, int nCancelId)
{
    // The confirming button ends with kCargoConfirm and the cancelling one with kCargoCancel.
    for (const auto& [nId, nEnd] : {std::pair{nConfirmId, lib::kCargoConfirm}, std::pair{nCancelId, lib::kCargoCancel}}) {
        ui::TButton::ReDefine(
            nId,
            [&oDlg, nEnd = nEnd](ui::TButton&) {
                // The cargo is set before End so that the closing check can read which button
                // closed the dialog.
                oDlg.Cargo = nEnd;
                oDlg.End(nEnd);
            },
            oDlg);
    }
}

bool confirmed(const ui::TDialog& oDlg)
{
    // nResult holds an LRESULT only when the dialog was ended with a value; any other alternative,
    // and any value but 1, counts as not confirmed.
    const auto* n = std::get_if<ui::LRESULT>(&oDlg.nResult);
    return n && *n == 1;
}

}  // namespace records

// Running an archive form, retrying on a full disk, and writing its record.
#include "records/archive_form.h"

#include "lib/dialog_check.h"
#include "lib/disk_checks.h"
#include "lib/table_write.h"
#include "records/archive_list.h"
#include "storage/commands.h"
#include "ui/dialog.h"
#include "xbase/value.h"

namespace records {

void newForm(ui::TDialog& oDlg, const char* cResName, bool lNew) {
    ui::DialogArgs a;
    a.cResName = cResName;
    a.cCaption = lNew ? "Aggiungi" : "Modifica";
    oDlg.New(a);
}

bool runForm(ui::TDialog& oDlg, int nConfirmId, int nCancelId) {
    closingButtons(oDlg, nConfirmId, nCancelId);
    ui::DialogActivateArgs act;
    act.lCentered = true;
    act.bValid = [&oDlg](ui::TWindow&) { return lib::VALID(oDlg, true); };
    oDlg.Activate(act);
    return confirmed(oDlg);
}

bool confirmedWithRoom(const std::function<bool()>& bEdit) {
    for (;;) {
        if (!bEdit()) return false;
        // The working folder's file system stands for the current drive.
        if (!lib::ISFULL(".")) return true;
    }
}

void saveRecord(bool lNew, const std::function<void()>& bWrite) {
    if (lNew) {
        lib::DBAPP();
        storage::FIELDPUT(storage::FIELDPOS("CODICE"), xbase::Value::text(lib::NEXTCODE()));
    } else {
        lib::DBLOCK(true);
        // Another copy may have deleted the record while the form was open.
        storage::DBRECALL();
    }
    bWrite();
    storage::DBCOMMIT();
    storage::DBSKIP(0);
    storage::DBUNLOCK();
}

std::string fieldText(const char* cName) { return storage::FIELDGET(storage::FIELDPOS(cName)).asText(); }

}  // namespace records

// The machines list and form.
#include "records/machines.h"

#include <array>
#include <string>

#include "records/archive_list.h"
#include "records/archive_form.h"
#include "storage/commands.h"
#include "ui/dialog.h"
#include "ui/get.h"
#include "xbase/blanks.h"

namespace records {

using xbase::Value;

namespace {

// Edits one machine through a dialog form and lists machines through the shared archive list.
// MACCHINA loads the three buffers, hands them to editMachine, and writes them back with
// saveRecord only after the user confirms. editMachine binds buffer i to the control with id 101 +
// i. MACCHINE shows the three fields as three columns and uses MACCHINA as the edit callback.
enum FormItem { kNameField = 101, kConfirm = 201, kCancel = 202 };

// The form's fields in table order: edits 101 to 103, no masks.
constexpr std::array<const char*, 3> kFields{"MACCHINA", "MATRICOLA", "ANNO"};
// Control ids follow kFields order: 101 for the name, 102 for the serial number, 103 for the year.
constexpr int kFirstField = 101;

using MachineBuffers = std::array<Value, kFields.size()>;

MachineBuffers loadBuffers(bool lNew) {
    MachineBuffers b;
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // For a new record, each buffer is spaces as long as the field in the current work area.
        // Otherwise it is the record's text.
        const int nLen = storage::FIELDLEN(storage::FIELDPOS(kFields[i]));
        b[i] = Value::text(lNew ? std::string(std::size_t(nLen), ' ') : fieldText(kFields[i]));
    }
    return b;
}

// Shows the form on the buffers; true when the user confirmed them.
bool editMachine(bool lNew, MachineBuffers& b) {
    ui::TDialog oDlg;
    newForm(oDlg, "MACCHINA", lNew);
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        // For example, i = 2 gives id 103, the year field.
        const int nId = kFirstField + int(i);
        ui::GetArgs g;
        g.bChange = [&oDlg](const Value&, const Value&, ui::TGet&) { oDlg.lModify = true; };
        // Only the name has a check: after trimming trailing blanks it must not be empty. The
        // serial number and year accept any text.
        if (nId == kNameField)
            g.bValid = [&v = b[i]](ui::TGet&) { return !xbase::trimRight(v.asText()).empty(); };
        ui::TGet::ReDefine(nId, ui::VarAccessor(b[i]), oDlg, std::move(g));
    }
    return runForm(oDlg, kConfirm, kCancel);
}

}  // namespace

void MACCHINA(bool lNew) {
    // Editing with the cursor past the last record does nothing.
    if (!lNew && storage::EOF_()) return;
    MachineBuffers b = loadBuffers(lNew);
    // A cancelled form writes nothing.
    if (!confirmedWithRoom([&] { return editMachine(lNew, b); })) return;
    saveRecord(lNew, [&] {
        for (std::size_t i = 0; i < kFields.size(); ++i) storage::FIELDPUT(storage::FIELDPOS(kFields[i]), b[i]);
    });
}

void MACCHINE() {
    ArchiveList list;
    list.cTable = kMachinesTable;
    list.aIndexes = {"MACCHINE", "MACCHINE2"};
    list.cResName = "MACCHINE";
    list.aHeaders = {"MACCHINA", "MATRICOLA", "ANNO"};
    list.aColSizes = {195, 90, 0};
    list.aRight = {false, false, false};
    list.bLine = [] {
        return xbase::Array{Value::text(fieldText("MACCHINA")), Value::text(fieldText("MATRICOLA")),
                            Value::text(fieldText("ANNO"))};
    };
    list.bEdit = MACCHINA;
    runArchiveList(list);
}

}  // namespace records

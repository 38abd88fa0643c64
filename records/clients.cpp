// The clients list and form.
#include "records/clients.h"

#include <array>
#include <string>

#include "lib/validators.h"
#include "records/archive_list.h"
#include "records/archive_form.h"
#include "storage/commands.h"
#include "ui/dialog.h"
#include "ui/get.h"
#include "ui/multiget.h"
#include "xbase/blanks.h"

namespace records {

using xbase::Value;

namespace {

// Edits one client through a dialog form and lists all clients through the shared archive list.
// CLIENTE fills the buffers either with blank text or from the current record and passes them to
// editClient. editClient binds each kFields entry to the dialog control with the same id, and the
// notes to the multi-line control. Only after the user confirms does saveRecord write every buffer
// back. CLIENTI sets up an ArchiveList with the table, its two indexes and a one-column line from
// the CLIENTE field, and uses CLIENTE as the edit callback.
enum FormItem { kNameField = 101, kVatField = 109, kNotesField = 110, kConfirm = 201, kCancel = 202 };

// The single-line fields of the form in table order, with their pictures; a digit field takes a
// mask of "9" as long as the field, so that it accepts digits only and no more than fit.
struct ClientField {
    int nId;
    const char* cName;
    const char* cPicture;
    bool lDigits;
};
// The ids run from 101 to 109 in table order, so kNameField and kVatField pick the first and last
// entries; aFields in ClientBuffers uses the same index as this array.
constexpr std::array<ClientField, 9> kFields{{{101, "CLIENTE", "", false},
                                              {102, "INDIRIZZO", "", false},
                                              {103, "CITTA", "", false},
                                              {104, "CAP", "", true},
                                              {105, "PROVINCIA", "@! AA", false},
                                              {106, "TELEFONO1", "", true},
                                              {107, "TELEFONO2", "", true},
                                              {108, "EMAIL", "", false},
                                              {109, "PARTITAIVA", "", true}}};
constexpr const char* kNotes = "NOTE";

// Looks the field up in the current work area, so it gives the right width only while the clients
// table is selected.
int fieldLength(const char* cName) { return storage::FIELDLEN(storage::FIELDPOS(cName)); }

struct ClientBuffers {
    // Entry i holds the edit text for kFields[i].
    std::array<Value, kFields.size()> aFields;
    Value cNotes = Value::text("");
};

// Each single-line buffer is padded with spaces to the full field width. The notes buffer starts
// as empty text.
ClientBuffers blankBuffers() {
    ClientBuffers b;
    for (std::size_t i = 0; i < kFields.size(); ++i)
        b.aFields[i] = Value::text(std::string(std::size_t(fieldLength(kFields[i].cName)), ' '));
    return b;
}

// Reads every field, notes included, from the record under the cursor of the current work area.
ClientBuffers fromRecord() {
    ClientBuffers b;
    for (std::size_t i = 0; i < kFields.size(); ++i) b.aFields[i] = Value::text(fieldText(kFields[i].cName));
    b.cNotes = Value::text(fieldText(kNotes));
    return b;
}

// The name must be given; the VAT number may be blank, else its check digit must be right.
bool validField(int nId, const std::string& cText) {
    // A space-padded buffer trims to empty here, so a blank name fails and a blank VAT number
    // passes.
    const std::string t = xbase::trimRight(cText);
    if (nId == kNameField) return !t.empty();
    if (nId == kVatField) return t.empty() || lib::ISIVA(t);
    return true;
}

// Shows the form on the buffers; true when the user confirmed them.
bool editClient(bool lNew, ClientBuffers& b) {
    ui::TDialog oDlg;
    newForm(oDlg, "CLIENTE", lNew);
    for (std::size_t i = 0; i < kFields.size(); ++i) {
        const ClientField& f = kFields[i];
        ui::GetArgs g;
        // A digit field 5 characters long gets the picture "99999". Any other field keeps the
        // picture from its table entry.
        g.cPicture = f.lDigits ? std::string(std::size_t(fieldLength(f.cName)), '9') : f.cPicture;
        // Any change marks the dialog as modified.
        g.bChange = [&oDlg](const Value&, const Value&, ui::TGet&) { oDlg.lModify = true; };
        // The id is captured by value and the buffer by reference, so each check reads the text as
        // it is being edited.
        g.bValid = [nId = f.nId, &v = b.aFields[i]](ui::TGet&) { return validField(nId, v.asText()); };
        ui::TGet::ReDefine(f.nId, ui::VarAccessor(b.aFields[i]), oDlg, std::move(g));
    }
    ui::MultiGetArgs m;
    m.bChange = [&oDlg](const Value&, const Value&, ui::TMultiGet&) { oDlg.lModify = true; };
    ui::TMultiGet::ReDefine(kNotesField, ui::VarAccessor(b.cNotes), oDlg, std::move(m));
    return runForm(oDlg, kConfirm, kCancel);
}

}  // namespace

void CLIENTE(bool lNew) {
    // Editing with the cursor past the last record, for example on an empty list, does nothing.
    if (!lNew && storage::EOF_()) return;
    ClientBuffers b = lNew ? blankBuffers() : fromRecord();
    // If the form is cancelled, nothing is locked or written.
    if (!confirmedWithRoom([&] { return editClient(lNew, b); })) return;
    // Every field is written back, including ones the user did not change.
    saveRecord(lNew, [&] {
        for (std::size_t i = 0; i < kFields.size(); ++i)
            storage::FIELDPUT(storage::FIELDPOS(kFields[i].cName), b.aFields[i]);
        storage::FIELDPUT(storage::FIELDPOS(kNotes), b.cNotes);
    });
}

void CLIENTI() {
    ArchiveList list;
    list.cTable = kClientsTable;
    list.aIndexes = {"CLIENTI", "CLIENTI2"};
    list.cResName = "CLIENTI";
    list.aHeaders = {"CLIENTI"};
    list.aColSizes = {0};
    list.aRight = {false};
    list.bLine = [] { return xbase::Array{Value::text(fieldText("CLIENTE"))}; };
    list.bEdit = CLIENTE;
    runArchiveList(list);
}

}  // namespace records

// The articles list and form.
#include "records/articles.h"

#include "lib/disk_checks.h"
#include "lib/format.h"
#include "lib/orders.h"
#include "lib/popmsg.h"
#include "lib/table_write.h"
#include "records/archive_form.h"
#include "records/archive_list.h"
#include "storage/commands.h"
#include "ui/dialog.h"
#include "ui/get.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"

namespace records {

using xbase::Value;

namespace {

constexpr int kCodeLength = 20;
constexpr int kDescriptionLength = 40;

// Dialog items of the two templates.
enum FormItem { kCodeField = 101, kDescriptionField = 102, kPriceField = 103, kConfirm = 201, kCancel = 202 };

std::string field(const char* name) { return storage::FIELDGET(storage::FIELDPOS(name)).asText(); }

// The form's buffers, copied from the record when the form opens and written back on Conferma.
struct ArticleBuffers {
    Value cCode = Value::text(std::string(kCodeLength, ' '));
    Value cDescription = Value::text(std::string(kDescriptionLength, ' '));
    Value nPrice = Value::number(0);
};

ArticleBuffers fromRecord()
{
    ArticleBuffers b;
    b.cCode = Value::text(field("CODART"));
    b.cDescription = Value::text(field("DESCRIZ"));
    b.nPrice = storage::FIELDGET(storage::FIELDPOS("PREZZO"));
    return b;
}

// Shows the form on the buffers; true when the user confirmed them.
bool editArticle(bool lNew, ArticleBuffers& b)
{
    ui::TDialog oDlg;
    newForm(oDlg, "ARTICOLO", lNew);
    auto modified = [&oDlg](const Value&, const Value&, ui::TGet&) { oDlg.lModify = true; };
    // The fields store their text in the buffers before the closing check validates them.
    auto notBlank = [](const Value& v) {
        return [&v](ui::TGet&) { return !xbase::trimRight(v.asText()).empty(); };
    };
    ui::GetArgs code;
    code.bValid = notBlank(b.cCode);
    code.bChange = modified;
    ui::TGet::ReDefine(kCodeField, ui::VarAccessor(b.cCode), oDlg, code);
    ui::GetArgs description;
    description.bValid = notBlank(b.cDescription);
    description.bChange = modified;
    ui::TGet::ReDefine(kDescriptionField, ui::VarAccessor(b.cDescription), oDlg, description);
    ui::GetArgs price;
    price.cPicture = "@EZ 99,999.99";
    price.bChange = modified;
    ui::TGet::ReDefine(kPriceField, ui::VarAccessor(b.nPrice), oDlg, price);
    return runForm(oDlg, kConfirm, kCancel);
}

// Whether the code names another article than the record's own: a new article always does, an
// existing one only when the code changed other than in its case.
bool codeChanged(bool lNew, const std::string& cCode)
{
    return lNew || xbase::upperAscii(cCode) != xbase::upperAscii(field("CODART"));
}

}  // namespace

bool DUP(const std::string& cCode)
{
    std::string key = cCode.substr(0, kCodeLength);
    key.resize(kCodeLength, ' ');
    return lib::ISDUP(Value::text(key));
}

void ARTICOLO(bool lNew)
{
    ArticleBuffers b;
    if (!lNew) {
        if (storage::EOF_()) return;
        b = fromRecord();
    }
    for (;;) {
        if (!editArticle(lNew, b)) return;
        // The working folder's file system stands for the current drive.
        if (lib::ISFULL(".")) continue;
        lib::DBLOCK(false);
        if (codeChanged(lNew, b.cCode.asText()) && DUP(b.cCode.asText())) {
            storage::DBUNLOCK();
            lib::POPMSG(kDuplicateArticle, lib::kPopInfo);
            continue;
        }
        break;
    }
    // The table stays locked from the duplicate check to the write.
    saveRecord(lNew, [&b] {
        storage::FIELDPUT(storage::FIELDPOS("CODART"), b.cCode);
        storage::FIELDPUT(storage::FIELDPOS("DESCRIZ"), b.cDescription);
        storage::FIELDPUT(storage::FIELDPOS("PREZZO"), b.nPrice);
    });
}

void ARTICOLI()
{
    ArchiveList list;
    list.cTable = kArticlesTable;
    list.aIndexes = {"ARTICOLI", "ARTICOLI2"};
    list.cResName = "ARTICOLI";
    list.aHeaders = {"CODICE", "DESCRIZIONE", "PREZZO", ""};
    list.aColSizes = {153, 200, 65, 0};
    list.aRight = {false, false, true, false};
    list.bLine = [] {
        return xbase::Array{Value::text(field("CODART")), Value::text(field("DESCRIZ")),
                            Value::text(lib::ENSTR(storage::FIELDGET(storage::FIELDPOS("PREZZO")))), Value::text("")};
    };
    list.bEdit = ARTICOLO;
    runArchiveList(list);
}

}  // namespace records

// Table creation, structure comparison, value conversion and the rebuild of a table.
#include "app/upgrade.h"

#include <functional>

#include "app/maintenance.h"
#include "app/restore.h"
#include "lib/files.h"
#include "lib/sign_in.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "lib/user_prompt.h"
#include "platform/file.h"
#include "platform/oserror.h"
#include "storage/commands.h"
#include "storage/settings.h"
#include "xbase/date.h"
#include "xbase/error.h"
#include "xbase/number_text.h"
#include "xbase/ascii_case.h"

namespace app {

using xbase::Value;

namespace {

constexpr const char* kCheckText = "Verifica archivi in corso...";
constexpr const char* kUpgradeText = "Aggiornamento archivi in corso...";

bool blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

// A number as a field of width w and d decimals would hold it: formatted, then read back; a
// number that does not fit formats as asterisks and so becomes 0.
Value fitted(double v, const FieldDef& f)
{
    return Value::number(xbase::VAL(xbase::STR(v, f.length, f.decimals)).value, f.length, f.decimals);
}

// The memo extension the driver uses, in upper case (".DBT").
std::string memoExtension()
{
    const std::string& ext = storage::settings().memoExtension;
    return xbase::upperAscii(ext.empty() ? ".DBT" : ext);
}

std::string folderOf(const std::string& table)
{
    std::string t = platform::nativePath(table);
    std::size_t slash = t.rfind('/');
    return slash == std::string::npos ? std::string() : t.substr(0, slash + 1);
}

// The table's file names, the aside names and the temporary table's names.
struct TableFiles {
    std::string dbf, dbt, dbfAside, dbtAside, tempDbf, tempDbt, temp;
    explicit TableFiles(const std::string& table)
    {
        const std::string base = platform::nativePath(table);
        dbf = base + ".DBF";
        dbt = base + memoExtension();
        dbfAside = dbf + kAsideSuffix;
        dbtAside = dbt + kAsideSuffix;
        temp = folderOf(table) + kTempTable;
        tempDbf = temp + ".DBF";
        tempDbt = temp + memoExtension();
    }
};

// Moves one file back where it came from: used only to undo, so failures cannot be reported
// any better than the failure that led here.
void putBack(const std::string& aside, const std::string& original)
{
    if (!platform::exists(aside)) return;
    platform::removeFile(original);
    platform::renameFile(aside, original);
}

// Puts the new file in place: a copy over the network share when the marker file says so, a
// move otherwise. Shows the step's message and fails when it cannot.
bool placeNewFile(const std::string& from, const std::string& to, const std::string& fromName,
                  const std::string& toName)
{
    if (!lib::markerFile().empty()) {
        if (lib::COPYFILE(from, to)) return true;
        lib::userPrompt().info("Impossibile copiare il file " + fromName + " in " + toName + ".", "Attenzione");
        return false;
    }
    if (lib::MOVEFILE(from, to)) return true;
    lib::userPrompt().info("Impossibile rinominare il file " + fromName + " in " + toName + ".", "Attenzione");
    return false;
}

// Step 7 and 8 of the rebuild: the old files aside, the new ones in, the aside ones deleted.
bool replaceFiles(const std::string& table, const TableFiles& f)
{
    const std::string memo = memoExtension();
    auto undo = [&] {
        recoverInterruptedUpgrade(table);
        return false;
    };
    // The table goes aside first, so that its aside file marks the replacement as unfinished
    // until the very end.
    if (platform::renameFile(f.dbf, f.dbfAside) != 0) {
        lib::userPrompt().info("Impossibile rinominare il file " + table + ".DBF.", "Attenzione");
        return false;
    }
    // Held while the files change places, so that another copy starting now does not take this
    // replacement for an interrupted one and put the old files back under it.
    int err = 0;
    auto guard = platform::File::open(f.dbfAside, platform::Access::ReadWrite, platform::Share::Exclusive,
                                      platform::Disposition::OpenExisting, err);
    auto release = [&] {
        guard.reset();
        return undo();
    };
    if (platform::exists(f.dbt) && platform::renameFile(f.dbt, f.dbtAside) != 0) {
        lib::userPrompt().info("Impossibile rinominare il file " + table + memo + ".", "Attenzione");
        return release();
    }
    if (!placeNewFile(f.tempDbf, f.dbf, f.temp + ".DBF", table + ".DBF")) return release();
    if (platform::exists(f.tempDbt) && !placeNewFile(f.tempDbt, f.dbt, f.temp + memo, table + memo)) {
        return release();
    }
    // Committed once the table's aside file is gone; a memo aside file left behind is only litter.
    guard.reset();
    if (platform::removeFile(f.dbfAside) != 0) return undo();
    platform::removeFile(f.dbtAside);
    return true;
}

// Saves the current work area and selects it again at the end.
class SavedArea {
public:
    SavedArea() : area_(storage::SELECT()) {}
    ~SavedArea() { storage::DBSELECTAREA(Value::number(area_)); }
    SavedArea(const SavedArea&) = delete;
    SavedArea& operator=(const SavedArea&) = delete;

private:
    int area_;
};

// The old table's structure.
std::vector<FieldDef> currentStructure()
{
    std::vector<FieldDef> fields;
    for (int i = 1; i <= storage::FCOUNT(); ++i) {
        fields.push_back({storage::FIELDNAME(i), storage::FIELDTYPE(i)[0], storage::FIELDLEN(i), storage::FIELDDEC(i)});
    }
    return fields;
}

// Copies every live record of OLD into NEW, converting each field that has a source.
void copyRecords(const std::vector<FieldDef>& structure)
{
    storage::DBSELECTAREA(Value::text("OLD"));
    const std::vector<FieldDef> old = currentStructure();
    // The source of a new field: the first old field whose name equals or begins with its name.
    std::vector<int> source;
    for (const FieldDef& f : structure) {
        int found = 0;
        for (std::size_t i = 0; i < old.size() && found == 0; ++i) {
            if (old[i].name.compare(0, f.name.size(), f.name) == 0) found = static_cast<int>(i) + 1;
        }
        source.push_back(found);
    }
    for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
        std::vector<Value> values;
        for (int s : source) values.push_back(s == 0 ? Value() : storage::FIELDGET(s));
        const bool deleted = storage::DELETED();
        storage::DBSELECTAREA(Value::text("NEW"));
        lib::DBAPP();
        for (std::size_t i = 0; i < structure.size(); ++i) {
            if (source[i] == 0) continue;
            storage::FIELDPUT(static_cast<int>(i) + 1,
                              CONVDATO(values[i], old[static_cast<std::size_t>(source[i] - 1)], structure[i]));
        }
        if (deleted) storage::DBDELETE();
        storage::DBSELECTAREA(Value::text("OLD"));
    }
}

void closeAlias(const char* alias)
{
    if (storage::SELECT(Value::text(alias)) == 0) return;
    storage::DBSELECTAREA(Value::text(alias));
    storage::DBCLOSEAREA();
}

}  // namespace

std::string ADJNUM(const std::string& text)
{
    if (text.find(',') == std::string::npos) return text;
    std::string out;
    for (char c : text) {
        if (c == '.') continue;
        out += c == ',' ? '.' : c;
    }
    return out;
}

Value CONVDATO(const Value& value, const FieldDef& oldField, const FieldDef& newField)
{
    const char from = oldField.type;
    const char to = newField.type;
    const bool textual = from == 'C' || from == 'M';
    if (from == 'C' && to == 'M') return Value::text(xbase::trimRight(value.asText()));
    if (textual && to == 'D') {
        std::int32_t day = xbase::CTOD(value.asText());
        if (day == xbase::kEmptyDate) day = xbase::STOD(xbase::trimBlanks(value.asText()).substr(0, 8));
        return Value::date(day);
    }
    if (textual && to == 'N') return fitted(xbase::VAL(ADJNUM(value.asText())).value, newField);
    if (textual && to == 'L') {
        const std::string& t = value.asText();
        return Value::logical(!blank(t) && xbase::upperAscii(t.substr(0, 3)) != ".F.");
    }
    if (from == 'D' && to == 'N') return fitted(xbase::VAL(xbase::DTOS(value.asDate())).value, newField);
    if ((from == 'D' || from == 'N') && to == 'L') {
        return Value::logical(from == 'D' ? value.asDate() != xbase::kEmptyDate : value.asNumber() != 0);
    }
    if (from == 'N' && to == 'N') return fitted(value.asNumber(), newField);
    if (from == 'M' && to == 'C') {
        std::string t = value.asText();
        for (std::size_t at = t.find("\r\n"); at != std::string::npos; at = t.find("\r\n", at + 1)) t.replace(at, 2, " ");
        return Value::text(t);
    }
    const bool toText = to == 'C' || to == 'M';
    if (from == 'D' && toText) {
        return Value::text(value.asDate() == xbase::kEmptyDate ? std::string(8, ' ') : xbase::DTOC(value.asDate()));
    }
    if (from == 'N' && toText) {
        return Value::text(value.asNumber() == 0 ? std::string() : xbase::trimBlanks(xbase::defaultNumberText(value.numberInfo())));
    }
    if (from == 'L' && toText) return Value::text(value.asLogical() ? ".T." : "");
    if (from == 'N' && to == 'D') {
        return Value::date(xbase::STOD(xbase::trimBlanks(xbase::defaultNumberText(value.numberInfo())).substr(0, 8)));
    }
    if (from == 'L' && to == 'D') return Value::date(xbase::kEmptyDate);
    if (from == 'L' && to == 'N') return Value::number(value.asLogical() ? 1 : 0, newField.length, newField.decimals);
    return value;
}

bool NEEDUPD(const std::string& table, const std::vector<FieldDef>& structure)
{
    SavedArea saved;
    bool differs = false;
    xbase::protect([&] {
        storage::DBUSEAREA(Value::logical(true), Value(), Value::text(table), Value::text(lib::GETNEWALIAS()),
                           Value::logical(true), Value::logical(true));
        if (!storage::USED()) return;
        for (const FieldDef& f : structure) {
            const int pos = storage::FIELDPOS(f.name);
            if (pos == 0 || storage::FIELDTYPE(pos)[0] != f.type || storage::FIELDLEN(pos) != f.length ||
                storage::FIELDDEC(pos) != f.decimals) {
                differs = true;
                break;
            }
        }
        storage::DBCLOSEAREA();
    });
    return differs;
}

void recoverInterruptedUpgrade(const std::string& table)
{
    const TableFiles f(table);
    if (!platform::exists(f.dbfAside)) {
        // Committed: a memo file still aside is litter of the last step.
        platform::removeFile(f.dbtAside);
        return;
    }
    // Another copy holds the aside file while it is replacing this table: not interrupted.
    int err = 0;
    if (!platform::File::open(f.dbfAside, platform::Access::ReadWrite, platform::Share::Exclusive,
                              platform::Disposition::OpenExisting, err) &&
        err == platform::os::kSharingViolation) {
        return;
    }
    if (platform::exists(f.dbtAside)) {
        putBack(f.dbtAside, f.dbt);
    } else if (platform::exists(f.dbf)) {
        // The old table had no memo file: one in place came with the new table.
        platform::removeFile(f.dbt);
    }
    putBack(f.dbfAside, f.dbf);
}

bool MODITAB(const std::string& table, const std::vector<FieldDef>& structure)
{
    SavedArea saved;
    const TableFiles files(table);
    recoverInterruptedUpgrade(table);
    bool converted = false;
    std::optional<xbase::Error> failed = xbase::protect([&] {
        lib::DBGEN(files.temp, structureValue(structure), Value());
        lib::DBOPEN(true, Value(), files.temp, Value::text("NEW"), false, false);
        lib::DBOPEN(true, Value(), table, Value::text("OLD"), true, false);
        copyRecords(structure);
        converted = true;
    });
    // Closing writes what the engine still holds of the new table: a failure there spoils it too.
    const bool closed = !xbase::protect([] { closeAlias("NEW"); });
    xbase::protect([] { closeAlias("OLD"); });
    if (failed || !converted || !closed) return false;
    if (!replaceFiles(table, files)) return false;
    platform::removeFile(files.tempDbf);
    platform::removeFile(files.tempDbt);
    return true;
}

bool CREATEDB(const std::vector<ArchiveSchema>& archives, bool force)
{
    lib::userPrompt().openWait(kCheckText, "");
    bool ok = true;
    std::optional<xbase::Error> failed = xbase::protect([&] {
        for (const ArchiveSchema& a : archives) {
            if (a.table.empty()) continue;
            recoverInterruptedUpgrade(a.table);
            if (!platform::exists(a.table + ".DBF")) {
                lib::userPrompt().openWait(kUpgradeText, "");
                lib::DBGEN(a.table, structureValue(a.fields), Value());
                force = true;
            }
            if (lib::NETUSED(a.table)) continue;
            if (NEEDUPD(a.table, a.fields)) {
                lib::userPrompt().openWait(kUpgradeText, "");
                if (!MODITAB(a.table, a.fields)) {
                    ok = false;
                    return;
                }
                force = true;
            }
        }
        for (const ArchiveSchema& a : archives) {
            for (const IndexDef& i : a.indexes) {
                if (!platform::exists(i.file + ".NTX")) force = true;
            }
        }
    });
    lib::userPrompt().closeWait();
    if (failed || !ok) return false;
    return !force || MANUTENZIONE(false);
}

void AGGIORNADATABASE(bool force)
{
    recoverInterruptedRestore();
    CREATEDB(archiveSchemas(), force);
}

}  // namespace app

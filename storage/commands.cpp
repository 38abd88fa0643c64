// The table commands: argument checks, the work-area registry and aliases, then the call to the
// current work area's driver.
#include "storage/commands.h"

#include <cctype>

#include "storage/driver.h"
#include "storage/engine_error.h"
#include "storage/file_name.h"
#include "storage/settings.h"
#include "storage/workareas.h"
#include "xbase/ascii_case.h"

namespace storage {

namespace gen = xbase::gen;

namespace {

// Longest alias kept: DBUSEAREA cuts a longer name to 32 characters before trimming trailing
// blanks and checking it.
constexpr std::size_t kMaxAlias = 32;
// Only A to K are letter names, so "L" passes as an alias while "M" is reserved separately.
constexpr int kLetterAreas = 11;  // A to K select work areas 1 to 11

// Every command goes through this one registry, so they all share a single current work area and
// network-error flag.
Workareas& reg() { return Workareas::instance(); }

// Marks the error as coming from the commands rather than a driver, and hands back the handler's
// answer so callers such as DBSELECTAREA can act on Retry.
xbase::ErrorAnswer commandError(int genCode, int subCode, int flags = kNoFlags, const std::string& operation = {})
{
    xbase::Error e = engineError(genCode, subCode, {}, flags);
    e.subSystem = kCommandSubsystem;
    e.operation = operation;
    return xbase::raise(e);
}

// The current work area; raises "Workarea not in use" when it holds no table.
WorkArea* requireArea()
{
    WorkArea* a = reg().currentArea();
    // The error is raised but the null pointer is still returned, so every caller checks for null
    // whatever the handler answers.
    if (a == nullptr) commandError(gen::kNoTable, sub::kNoTable, kDefault);
    return a;
}


// Strips only trailing spaces; tabs and leading blanks stay.
std::string trimRight(std::string s)
{
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool allDigits(const std::string& s)
{
    // An empty string is not a number, so an empty alias falls through to the character check.
    if (s.empty()) return false;
    for (char c : s)
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

bool isReservedAreaLetter(const std::string& s)
{
    // Single letters A to K and M only; "k" counts because checkAlias uppercases the alias before
    // this test.
    return s.size() == 1 && ((s[0] >= 'A' && s[0] < 'A' + kLetterAreas) || s[0] == 'M');
}

bool aliasCharactersValid(const std::string& alias)
{
    // Trailing blanks are dropped first, so "_X1 " passes while the inner blank in "AB C" fails.
    const std::string s = trimRight(alias);
    if (s.empty()) return false;
    if (!xbase::isAsciiLetter(s[0]) && s[0] != '_') return false;
    for (char c : s)
        if (!xbase::isAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '_') return false;
    return true;
}

// Raises the alias errors; true when the alias may be bound.
bool checkAlias(const std::string& alias)
{
    // A number names a work area, so it is taken as an alias in use rather than a malformed one.
    const std::string s = xbase::upperAscii(trimRight(alias));
    // This check comes before the character check, so "12" reports the in-use error and not the
    // bad-characters one.
    if (allDigits(s)) {
        commandError(gen::kDupAlias, sub::kAliasInUse, kDefault, alias);
        return false;
    }
    if (!aliasCharactersValid(alias)) {
        commandError(gen::kAliasChars, sub::kAliasChars, kDefault, alias);
        return false;
    }
    // The uppercased alias is compared, so "clienti" clashes with an area already open as CLIENTI.
    if (isReservedAreaLetter(s) || reg().aliasArea(s) != 0) {
        commandError(gen::kDupAlias, sub::kAliasInUse, kDefault, alias);
        return false;
    }
    return true;
}

// The driver of that name, or the default; raises the argument error when it is unknown.
Driver* resolveDriver(const Value& name, int subCode)
{
    // A missing or empty name falls back to the current default driver.
    const std::string n = name.isText() && !name.asText().empty() ? name.asText() : defaultDriver();
    Driver* d = findDriver(n);
    // The unknown name goes into the error's operation, and the null result tells the caller to
    // stop.
    if (d == nullptr) commandError(gen::kArgument, subCode, kNoFlags, n);
    return d;
}

// Nil, numbers and text all take the fallback; only a logical Value overrides it.
bool optionalLogical(const Value& v, bool fallback) { return v.isLogical() ? v.asLogical() : fallback; }

}  // namespace

// ---------------------------------------------------------------- work areas

bool DBUSEAREA(const Value& newArea, const Value& driver, const Value& fileName, const Value& alias,
               const Value& shared, const Value& readOnly)
{
    // The flag is cleared before any step can fail, so NETERR afterwards reflects this call only.
    reg().setNetErr(false);
    // Without a new area, whatever is open in the current area is closed first; a later failure
    // leaves that area empty rather than restoring it.
    if (optionalLogical(newArea, false))
        reg().select(reg().lowestFree());
    else
        DBCLOSEAREA();
    // The driver is resolved after the area change, so a bad driver still leaves the chosen area
    // selected and empty.
    Driver* d = resolveDriver(driver, sub::kArgDriver);
    if (d == nullptr) return false;
    if (!fileName.isText() || fileName.asText().empty()) {
        commandError(gen::kArgument, sub::kArgUse);
        return false;
    }
    // Without an alias the uppercased base name of the file is used, so "clienti" gives CLIENTI.
    std::string name = alias.isText() && !alias.asText().empty() ? alias.asText()
                                                                 : xbase::upperAscii(fileBaseName(fileName.asText()));
    // Truncating before trimming means a name whose 32nd character is a blank loses it as well.
    if (name.size() > kMaxAlias) name.resize(kMaxAlias);
    name = trimRight(name);
    if (!checkAlias(name)) return false;

    // The area is built privately and reaches the registry only after a successful open; on
    // failure the unique_ptr destroys it.
    std::unique_ptr<WorkArea> area = d->make();
    OpenInfo info;
    info.fileName = fileName.asText();
    info.alias = xbase::upperAscii(name);
    // Without an explicit argument, sharing is the opposite of the exclusive setting.
    info.shared = optionalLogical(shared, !settings().exclusiveDefault);
    info.readOnly = optionalLogical(readOnly, false);
    if (!area->open(info)) return false;
    // Attached to whichever area is current now: the lowest free one or the one just emptied.
    reg().attach(std::move(area), info.alias);
    return true;
}

void DBSELECTAREA(const Value& area)
{
    if (area.isNumber()) {
        // Fractions are truncated; 0 or anything outside 1..kMaxArea becomes select(0), which the
        // tests show landing on the lowest free area.
        const auto n = static_cast<long>(area.asNumber());
        reg().select(n >= 1 && n <= kMaxArea ? static_cast<int>(n) : 0);
        return;
    }
    // Any other type is ignored without an error.
    if (!area.isText()) return;
    const std::string s = xbase::upperAscii(trimRight(area.asText()));
    // Digit strings go through the numeric path, so "7" selects area 7 and "0" behaves like the
    // number 0.
    if (allDigits(s)) {
        DBSELECTAREA(Value::number(std::stod(s)));
        return;
    }
    if (s.size() == 1 && s[0] >= 'A' && s[0] < 'A' + kLetterAreas) {
        // 'C' - 'A' + 1 = 3.
        reg().select(s[0] - 'A' + 1);
        return;
    }
    if (s == "M") {
        reg().select(kNeverOpenArea);
        return;
    }
    // On Retry the alias is looked up again; any other answer returns with the selection
    // unchanged.
    for (;;) {
        if (const int n = reg().aliasArea(s); n != 0) {
            reg().select(n);
            return;
        }
        if (commandError(gen::kNoAlias, sub::kAliasMissing, kRetry, s) != xbase::ErrorAnswer::Retry) return;
    }
}

int SELECT(const Value& alias)
{
    // Nil reports the current area; a non-text argument, even a number, gives 0.
    if (alias.isNil()) return reg().current();
    if (!alias.isText()) return 0;
    // The text is passed on as given, without trimming or uppercasing here.
    return reg().aliasArea(alias.asText());
}

std::string ALIAS(int area)
{
    // 0 means the current area; an empty area gives the empty string.
    WorkArea* a = reg().area(area == 0 ? reg().current() : area);
    return a != nullptr ? a->alias() : std::string();
}

bool USED() { return reg().currentArea() != nullptr; }

void DBCLOSEAREA()
{
    // The area is removed from the registry before it is closed, and destroyed when this function
    // returns; an empty area does nothing.
    std::unique_ptr<WorkArea> a = reg().detach();
    if (a) a->close();
}

void DBCLOSEALL()
{
    // highestUsed is asked again after every close, so areas close from the highest down until
    // none remain; area 1 is then selected.
    for (int n = reg().highestUsed(); n > 0; n = reg().highestUsed()) {
        reg().select(n);
        DBCLOSEAREA();
    }
    reg().select(1);
}

bool NETERR(const Value& newValue)
{
    // The old value is returned; only a logical argument changes the flag.
    const bool old = reg().netErr();
    if (newValue.isLogical()) reg().setNetErr(newValue.asLogical());
    return old;
}

std::string RDDSETDEFAULT(const Value& driver)
{
    std::string old = defaultDriver();
    // Nil or empty text only queries; an unknown name raises the error and keeps the old default.
    if (driver.isText() && !driver.asText().empty()) {
        if (findDriver(driver.asText()) == nullptr)
            commandError(gen::kArgument, sub::kArgDriver, kNoFlags, driver.asText());
        else
            setDefaultDriver(driver.asText());
    }
    return old;
}

// ---------------------------------------------------------------- navigation

bool DBGOTOP()
{
    WorkArea* a = requireArea();
    // The && keeps the driver from being called when no table is open.
    return a != nullptr && a->goTop();
}

bool DBGOBOTTOM()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->goBottom();
}

bool DBGOTO(const Value& recNo)
{
    WorkArea* a = requireArea();
    if (a == nullptr) return false;
    // A missing record number is an argument error from the commands.
    if (recNo.isNil()) {
        commandError(gen::kArgument, sub::kArgGoTo);
        return false;
    }
    if (!recNo.isNumber()) {
        // A wrong type is raised through the area, so it carries the driver's subsystem rather
        // than the command one.
        xbase::Error e = engineError(gen::kDataType, sub::kDataType, {}, kDefault);
        a->raiseError(e);
        return false;
    }
    return a->goTo(static_cast<long>(recNo.asNumber()));
}

bool DBSKIP(long count)
{
    WorkArea* a = requireArea();
    return a != nullptr && a->skip(count);
}

bool BOF()
{
    WorkArea* a = reg().currentArea();
    // With no table, BOF and EOF are both true and no error is raised.
    return a == nullptr || a->bof();
}

bool EOF_()
{
    WorkArea* a = reg().currentArea();
    return a == nullptr || a->eof();
}

bool FOUND()
{
    WorkArea* a = reg().currentArea();
    return a != nullptr && a->found();
}

long RECNO()
{
    WorkArea* a = reg().currentArea();
    return a == nullptr ? 0 : a->recordNumber();
}

long RECCOUNT()
{
    WorkArea* a = reg().currentArea();
    return a == nullptr ? 0 : a->recordCount();
}

// Same as RECCOUNT.
long LASTREC() { return RECCOUNT(); }

bool DBSEEK(const Value& key, const Value& softSeek, const Value& last)
{
    WorkArea* a = requireArea();
    if (a == nullptr) return false;
    if (key.isNil()) {
        commandError(gen::kArgument, sub::kArgSeek);
        return false;
    }
    // The soft-seek default comes from the settings; the result is read from found(), not from
    // seek itself.
    a->seek(key, optionalLogical(softSeek, settings().softSeek), optionalLogical(last, false));
    return a->found();
}

bool __DBLOCATE(const Block& condition, const Block& whileCond, long next, long record, bool rest)
{
    WorkArea* a = requireArea();
    // True only when the locate succeeds and also leaves the found flag set.
    return a != nullptr && a->locate(condition, whileCond, next, record, rest) && a->found();
}

// ---------------------------------------------------------------- records and fields

bool DBAPPEND(const Value& releaseLocks)
{
    reg().setNetErr(false);
    WorkArea* a = requireArea();
    // Locks are released by default unless a logical false is passed.
    return a != nullptr && a->append(optionalLogical(releaseLocks, true));
}

bool DBDELETE()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->deleteRecord();
}

bool DBRECALL()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->recall();
}

bool DELETED()
{
    WorkArea* a = reg().currentArea();
    return a != nullptr && a->isDeleted();
}

bool DBCOMMIT()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->flush();
}

Value FIELDGET(int pos)
{
    WorkArea* a = reg().currentArea();
    // Unlike FIELDPUT, an empty area raises nothing here; an empty area or an out-of-range
    // position gives nil.
    if (a == nullptr || pos < 1 || pos > a->fieldCount()) return {};
    return a->getValue(pos);
}

Value FIELDPUT(int pos, const Value& value)
{
    WorkArea* a = requireArea();
    if (a == nullptr || pos < 1 || pos > a->fieldCount()) return {};
    // Gives back the value written on success and nil on failure.
    return a->putValue(pos, value) ? value : Value();
}

int FIELDPOS(const std::string& name)
{
    WorkArea* a = reg().currentArea();
    return a == nullptr ? 0 : a->fieldPos(name);
}

namespace {
const Field* fieldAt(int pos)
{
    WorkArea* a = reg().currentArea();
    if (a == nullptr || pos < 1 || pos > a->fieldCount()) return nullptr;
    // The pointer refers into the area's own field list, so it is only good while that table stays
    // open.
    return &a->field(pos);
}
}  // namespace

std::string FIELDNAME(int pos)
{
    const Field* f = fieldAt(pos);
    return f != nullptr ? f->name : std::string();
}

int FCOUNT()
{
    WorkArea* a = reg().currentArea();
    return a == nullptr ? 0 : a->fieldCount();
}

std::string FIELDTYPE(int pos)
{
    const Field* f = fieldAt(pos);
    return f != nullptr ? std::string(1, f->type) : std::string();
}

int FIELDLEN(int pos)
{
    const Field* f = fieldAt(pos);
    return f != nullptr ? f->length : 0;
}

int FIELDDEC(int pos)
{
    const Field* f = fieldAt(pos);
    return f != nullptr ? f->decimals : 0;
}

Value DBSTRUCT()
{
    // With no table the result is an empty array; each entry is {name, type, length, decimals}.
    xbase::Array out;
    if (WorkArea* a = reg().currentArea()) {
        for (const Field& f : a->fields())
            out.push_back(Value::array({Value::text(f.name), Value::text(std::string(1, f.type)),
                                        Value::number(f.length), Value::number(f.decimals)}));
    }
    return Value::array(std::move(out));
}

bool DBCREATE(const Value& fileName, const Value& structure, const Value& driver)
{
    std::vector<Field> fields;
    for (const Value& item : structure.asArray()) {
        const xbase::Array& e = item.asArray();
        // Each entry needs at least four items: a text name, a non-empty text type and two
        // numbers; a two-item entry is rejected.
        if (!item.isArray() || e.size() < 4 || !e[0].isText() || !e[1].isText() || e[1].asText().empty() ||
            !e[2].isNumber() || !e[3].isNumber()) {
            commandError(gen::kArgument, sub::kArgStruct);
            return false;
        }
        Field f;
        f.name = e[0].asText();
        // Only the first character is kept, uppercased, so "d" becomes 'D'.
        f.type = xbase::upperAscii(e[1].asText()[0]);
        f.length = static_cast<int>(e[2].asNumber());
        f.decimals = static_cast<int>(e[3].asNumber());
        fields.push_back(std::move(f));
    }
    // An empty structure is rejected after the loop, since the loop adds nothing for it.
    if (!structure.isArray() || fields.empty()) {
        commandError(gen::kArgument, sub::kArgStruct);
        return false;
    }
    Driver* d = resolveDriver(driver, sub::kArgDriver);
    if (d == nullptr) return false;
    OpenInfo info;
    info.fileName = fileName.asText();
    // The area never enters the registry, so the current area and its position are untouched; it
    // is closed whether or not create worked.
    std::unique_ptr<WorkArea> area = d->make();
    const bool ok = area->create(info, fields);
    area->close();
    return ok;
}

// ---------------------------------------------------------------- filters

bool DBSETFILTER(const Block& condition, const std::string& text)
{
    WorkArea* a = requireArea();
    if (a == nullptr) return false;
    a->setFilter(condition, text);
    // Reports success whatever the driver does with the filter.
    return true;
}

bool DBCLEARFILTER()
{
    WorkArea* a = requireArea();
    if (a == nullptr) return false;
    a->clearFilter();
    return true;
}

std::string DBFILTER()
{
    WorkArea* a = reg().currentArea();
    return a == nullptr ? std::string() : a->filterText();
}

// ---------------------------------------------------------------- locks

bool RLOCK()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->lock(LockMethod::Record, 0);
}

bool FLOCK()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->lock(LockMethod::Table, 0);
}

bool DBUNLOCK()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->unlock(0);
}

// ---------------------------------------------------------------- information

Value DBINFO(const Value& code, const Value& newValue)
{
    WorkArea* a = requireArea();
    if (a == nullptr) return {};
    if (!code.isNumber()) {
        commandError(gen::kArgument, sub::kArgDbInfo);
        return {};
    }
    // The code must be numeric and is truncated to an int before the area interprets it.
    return a->info(static_cast<int>(code.asNumber()), newValue);
}

Value RDDINFO(const Value& code, const Value& newValue, const Value& driver)
{
    // No table is needed; an unknown driver raises before the code is checked, and both use the
    // same subcode.
    Driver* d = resolveDriver(driver, sub::kArgRddInfo);
    if (d == nullptr) return {};
    if (!code.isNumber()) {
        commandError(gen::kArgument, sub::kArgRddInfo);
        return {};
    }
    return driverInfo(*d, static_cast<int>(code.asNumber()), newValue);
}

// ---------------------------------------------------------------- maintenance

bool __DBPACK(const Block& progress, long step)
{
    WorkArea* a = requireArea();
    if (a == nullptr) return false;
    a->setPackProgress(progress, step);
    const bool ok = a->pack();
    // The progress block is installed for this pack only and cleared afterwards, whatever pack
    // returned.
    a->setPackProgress(nullptr, 0);
    return ok;
}

bool __DBZAP()
{
    WorkArea* a = requireArea();
    return a != nullptr && a->zap();
}

}  // namespace storage

// Order helpers over the engine's order commands.
#include "lib/orders.h"

#include "lib/files.h"
#include "storage/commands.h"
#include "storage/engine_codes.h"
#include "storage/order_commands.h"
#include "xbase/ascii_case.h"

namespace lib {

using xbase::Value;

namespace {

// The blanks on both sides are part of the match, so "FIELD->codart" written without blanks keeps
// its prefix.
constexpr const char* kFieldPrefix = "FIELD -> ";

// Compares paths by full name in upper case, so "a" and ".\b.ntx" can match "A.NTX" and "B.NTX".
std::string upperFullName(const std::string& path) { return xbase::upperAscii(FULLNAME(path)); }

}  // namespace

// An empty CFILEEXT means there is no extension: "A" becomes "A.NTX", and "b.ntx" is kept exactly
// as given.
std::string indexFileName(const std::string& name) { return CFILEEXT(name).empty() ? name + ".NTX" : name; }

void setBuildCondition(const std::string& text, const storage::Block& condition, bool useCurrent)
{
    storage::OrderCondition cond;
    cond.forText = text;
    cond.forBlock = condition;
    cond.useCurrent = useCurrent;
    storage::ORDCONDSET(cond);
}

void ORDBUILD(const std::string& file, const std::string& order, const std::string& keyText,
              const storage::Block& keyFunction, bool unique)
{
    std::string key = keyText;
    // The next search starts where the removed text was, because nothing before that point can
    // match any more.
    for (std::size_t at = key.find(kFieldPrefix); at != std::string::npos; at = key.find(kFieldPrefix, at)) {
        key.erase(at, std::string(kFieldPrefix).size());
    }
    // An empty order name is passed as nil, and the engine names the order; in the test, file "b"
    // gets the order name "B".
    storage::ORDCREATE(Value::text(indexFileName(file)), order.empty() ? Value() : Value::text(order), Value::text(key),
                       keyFunction, Value::logical(unique));
}

void ORDADD(const std::string& file) { storage::ORDLISTADD(Value::text(indexFileName(file))); }

std::string ORDBAGNAME(int n)
{
    // The order name is checked first, so asking past the last order gives an empty string instead
    // of running an order-info query on a missing order.
    if (storage::ORDNAME(Value::number(n)).empty()) return {};
    const Value path = storage::DBORDERINFO(Value::number(storage::oi::kFullPath), Value(), Value::number(n));
    return path.isText() ? FULLNAME(path.asText()) : std::string();
}

std::vector<std::string> ORDLIST()
{
    std::vector<std::string> files;
    // Counts up from order 1 until there is no order. Only a repeat of the entry just before it is
    // dropped, so two orders of one file collapse to a single entry only when they are next to
    // each other.
    for (int n = 1;; ++n) {
        std::string bag = ORDBAGNAME(n);
        if (bag.empty()) break;
        if (files.empty() || files.back() != bag) files.push_back(bag);
    }
    return files;
}

std::vector<std::string> ORDLIST(const std::string& without)
{
    const std::string excluded = upperFullName(indexFileName(without));
    std::vector<std::string> files;
    for (const std::string& f : ORDLIST()) {
        if (upperFullName(f) != excluded) files.push_back(f);
    }
    return files;
}

void ORDLIST(const std::vector<std::string>& files)
{
    for (const std::string& f : files) ORDADD(f);
}

Scope currentScope() { return {storage::ORDSCOPE(0), storage::ORDSCOPE(1)}; }

void applyScope(const Scope& scope)
{
    // Nil bounds are skipped, so applying a scope can set a bound but never clears one that is
    // already set.
    if (!scope.top.isNil()) storage::ORDSCOPE(0, scope.top);
    if (!scope.bottom.isNil()) storage::ORDSCOPE(1, scope.bottom);
}

long TOTREC(bool firstOrder)
{
    // The scope is read from the current order before the focus moves, then applied to the order
    // being counted; with firstOrder, order 1 is counted under the current order's scope.
    const Scope scope = currentScope();
    const std::string previous = storage::ORDSETFOCUS();
    if (firstOrder) storage::ORDSETFOCUS(Value::number(1));
    applyScope(scope);
    const long count = storage::ORDKEYCOUNT();
    // An empty name means that no order had focus, and focus 0 restores that state.
    storage::ORDSETFOCUS(previous.empty() ? Value::number(0) : Value::text(previous));
    return count;
}

void _DBZAP()
{
    // File list, focus and scope are all saved first, because the order list is cleared and
    // rebuilt after the zap.
    const std::vector<std::string> files = ORDLIST();
    const std::string order = storage::ORDSETFOCUS();
    const Scope scope = currentScope();
    storage::__DBZAP();
    storage::ORDLISTCLEAR();
    ORDLIST(files);
    storage::ORDSETFOCUS(order.empty() ? Value::number(0) : Value::text(order));
    applyScope(scope);
    // After the zap this top is end of file.
    storage::DBGOTOP();
}

bool ISDUP(const Value& key, const Value& order)
{
    const long recNo = storage::RECNO();
    const std::string previous = storage::ORDSETFOCUS(order);
    const Scope scope = currentScope();
    // Both bounds are cleared, so a key outside the scope is still found, like code 5 in the test
    // against a scope of 2 to 4.
    storage::ORDSCOPE(0, Value(), true);
    storage::ORDSCOPE(1, Value(), true);
    // Text keys are upper-cased before the seek, so "dado" finds "Dado" in an order keyed on
    // UPPER( codart ).
    const bool found = storage::DBSEEK(key.isText() ? Value::text(xbase::upperAscii(key.asText())) : key);
    applyScope(scope);
    storage::ORDSETFOCUS(previous.empty() ? Value::number(0) : Value::text(previous));
    // The seek moved the record pointer; going back to the saved record number undoes that.
    storage::DBGOTO(Value::number(static_cast<double>(recNo)));
    return found;
}

}  // namespace lib

// The default driver: visible-record navigation, filters, locate, errors, and the natural-order
// answers of the order operations.
#include "storage/workarea.h"

#include <cstdlib>

#include "storage/engine_error.h"
#include "storage/settings.h"
#include "storage/workareas.h"
#include "xbase/ascii_case.h"

namespace storage {

using xbase::Value;

namespace {

// Order information codes answered here for the natural order.
}  // namespace

// Only a logical true holds. A nil or any other result counts as false.
bool holds(const Block& b)
{
    Value v = b();
    return v.isLogical() && v.asLogical();
}

WorkArea::WorkArea(std::string driverName) : driverName_(std::move(driverName)) {}

WorkArea::~WorkArea() = default;

// Only text values have a length; every other type gives 0.
long WorkArea::getValueLength(int pos)
{
    Value v = getValue(pos);
    return v.isText() ? static_cast<long>(v.asText().size()) : 0;
}

// The default driver knows no table information and answers nil to every code.
Value WorkArea::info(int, const Value&) { return {}; }

// Without a memo driver, these seams succeed without touching any file.
bool WorkArea::createMemoFile(const OpenInfo&) { return true; }
bool WorkArea::openMemoFile(const OpenInfo&) { return true; }
bool WorkArea::closeMemoFile() { return true; }

// Deletion is tested first. A filter that returns anything but logical true hides the record.
bool WorkArea::isHidden()
{
    if (settings().hideDeleted && isDeleted()) return true;
    return filter_ && !holds(filter_);
}

// Stops at either end. Stepping backward past the first visible record lands on the top record
// with bof_ set, unless the move began at the bottom. In that case every record is hidden, so the
// area goes to the phantom record instead.
bool WorkArea::skipFilter(int direction)
{
    if (!settings().hideDeleted && !filter_) return true;
    const bool startedAtBottom = bottom_;
    while (!bof_ && !eof_ && isHidden())
        if (!skipRaw(direction)) return false;
    if (direction < 0 && bof_) {
        if (startedAtBottom) return goTo(0);
        if (!goTop()) return false;
        bof_ = true;
    }
    return true;
}

// With hiding on, the area moves one record at a time and skips hidden records after each step, so
// only visible ones count. For example, from record 1 with records 2 and 4 deleted, skip(3) passes
// 3 and 5 and stops on 6.
bool WorkArea::skip(long count)
{
    top_ = bottom_ = false;
    if (count == 0) return skipRaw(0);
    if (settings().hideDeleted || filter_) {
        const int dir = count > 0 ? 1 : -1;
        for (long n = count > 0 ? count : -count; n > 0; --n) {
            if (!skipRaw(dir) || !skipFilter(dir)) return false;
            if (dir < 0 ? bof_ : eof_) break;
        }
    } else {
        if (!skipRaw(count)) return false;
        if (count < 0 && bof_) {
            if (!goTop()) return false;
            bof_ = true;
        }
    }
    // A forward move can no longer be at the beginning, and a backward move can no longer be past
    // the end.
    if (count > 0)
        bof_ = false;
    else
        eof_ = false;
    return true;
}

void WorkArea::setFilter(Block condition, std::string text)
{
    filter_ = std::move(condition);
    filterText_ = std::move(text);
}

void WorkArea::clearFilter()
{
    filter_ = nullptr;
    filterText_.clear();
}

// The scope decides the start. A record number examines that record alone. Next, while or rest
// start from the current record, with next capping the count. Otherwise the search covers every
// record from the top.
bool WorkArea::locate(const Block& condition, const Block& whileCond, long next, long record, bool rest)
{
    found_ = false;
    long limit = -1;  // records still to examine; -1: no limit
    if (record > 0) {
        if (!goTo(record)) return false;
        limit = 1;
    } else if (next > 0 || whileCond || rest) {
        if (next > 0) limit = next;
    } else if (!goTop()) {
        return false;
    }
    while (!eof_ && limit != 0) {
        if (whileCond && !holds(whileCond)) break;
        if (!condition || holds(condition)) {
            found_ = true;
            return true;
        }
        if (limit > 0) --limit;
        if (!skip(1)) return false;
    }
    // Nothing found: the work area ends at the phantom record.
    return eof_ ? true : goTo(0);
}

// Without orders, seeking raises "no order" and never finds, whatever the handler answers.
bool WorkArea::seek(const Value&, bool, bool)
{
    xbase::Error e = engineError(xbase::gen::kNoOrder, sub::kNoOrder, {}, kDefault);
    raiseError(e);
    found_ = false;
    return false;
}

// Clearing and rebuilding have nothing to act on and succeed. Adding, creating and destroying
// raise "Operation not supported".
bool WorkArea::orderListAdd(const std::string&, const std::string&) { return unsupported("ORDLISTADD"); }
bool WorkArea::orderListClear() { return true; }
bool WorkArea::orderListDelete(const std::string&) { return unsupported("ORDLISTDELETE"); }
std::string WorkArea::orderListFocus(const Value&, const std::string&) { return {}; }
bool WorkArea::orderListRebuild() { return true; }

// Keeps a copy, replacing any earlier condition, until ORDCREATE clears it.
bool WorkArea::orderCondition(const OrderCondition& cond)
{
    orderCond_ = std::make_unique<OrderCondition>(cond);
    return true;
}

bool WorkArea::orderCreate(const OrderCreateInfo&) { return unsupported("ORDCREATE"); }
bool WorkArea::orderDestroy(const Value&, const std::string&) { return unsupported("ORDDESTROY"); }
bool WorkArea::hasOrder() const { return false; }
bool WorkArea::walkOrderKeys(const OrderKeyVisitor&) { return false; }

Value WorkArea::orderInfo(int code, const std::string&, const Value&, const Value& newValue)
{
    switch (code) {
    case oi::kCondition:
    case oi::kExpression:
    case oi::kName:
    case oi::kBagName: return Value::text({});
    case oi::kNumber: return Value::number(0);
    // Without a filter this is the table's record count, deleted records included. With a filter
    // the visible records are counted from the top, and the area then returns to its record.
    case oi::kKeyCount: {
        if (!filter_) return Value::number(static_cast<double>(recordCount()));
        const long saved = recordNumber();
        long n = 0;
        for (goTop(); !eof_; skip(1)) ++n;
        goTo(saved);
        return Value::number(static_cast<double>(n));
    }
    case oi::kPosition: {
        // A number moves the area. With a filter it means the nth visible record: target 3 goes to
        // the top, then skips 2. The move fails when it runs past the end.
        if (newValue.isNumber()) {
            const long target = static_cast<long>(newValue.asNumber());
            if (!filter_ || target <= 0) return Value::logical(goTo(target));
            goTop();
            if (target > 1) skip(target - 1);
            return Value::logical(!eof_);
        }
        // Read with a filter, the position is 1 plus the visible records before the current one,
        // or 0 when the current record is hidden or past the end.
        if (!filter_) return Value::number(static_cast<double>(eof_ ? 0 : recordNumber()));
        if (eof_ || isHidden()) return Value::number(0);
        const long saved = recordNumber();
        long n = 0;
        for (goTop(); !eof_ && recordNumber() != saved; skip(1)) ++n;
        goTo(saved);
        return Value::number(static_cast<double>(n + 1));
    }
    default: return {};
    }
}

// Leading blanks are skipped but trailing ones are kept. Names compare ignoring ASCII case.
int WorkArea::fieldPos(std::string_view name) const
{
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        if (xbase::equalIgnoringAsciiCase(fields_[i].name, name)) return static_cast<int>(i) + 1;
    return 0;
}

void WorkArea::setPackProgress(Block progress, long step)
{
    packProgress_ = std::move(progress);
    packStep_ = step;
}

xbase::ErrorAnswer WorkArea::raiseError(xbase::Error& e)
{
    // A driver without a name still gets a subsystem.
    e.subSystem = driverName_.empty() ? "???DRIVER" : driverName_;
    return xbase::raise(e);
}

// This always returns false, so a seam can return its result directly.
bool WorkArea::unsupported(const char* operation)
{
    xbase::Error e = engineError(xbase::gen::kUnsupported, 0, {}, kDefault);
    e.operation = operation;
    raiseError(e);
    return false;
}

// This is 0-based for expressions, so an absent field gives -1.
int WorkArea::fieldIndex(std::string_view name) const { return fieldPos(name) - 1; }

Value WorkArea::fieldValue(int index) { return getValue(index + 1); }

// Unknown aliases give nullptr.
xbase::RecordContext* WorkArea::aliasContext(std::string_view alias)
{
    Workareas& reg = Workareas::instance();
    const int n = reg.aliasArea(alias);
    return n > 0 ? reg.area(n) : nullptr;
}

}  // namespace storage

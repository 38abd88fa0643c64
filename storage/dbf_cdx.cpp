// DBFCDX: index files of a work area, navigation in key order, key maintenance on every write,
// order creation and rebuilding.
#include "storage/dbf_cdx.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "storage/cdx_integrity.h"
#include "storage/cdx_key.h"
#include "storage/engine_error.h"
#include "storage/file_name.h"
#include "storage/settings.h"
#include "xbase/ascii_case.h"

namespace storage {

using xbase::Value;
namespace gen = xbase::gen;

namespace {

// Used whenever the driver settings leave the index extension empty; registerDriver reports it as
// the current extension in that case too.
constexpr const char* kDefaultIndexExt = ".cdx";

// Order names are compared on their first n characters in upper case, so "clienteOrderX" and
// "CLIENTEORD" both become "CLIENTEORD" and name the same order.
std::string upperName(const std::string& s, std::size_t n = 10)
{
    return xbase::upperAscii(s.substr(0, n));
}

// Evaluates a compiled text on a record; nil when it breaks.
Value evalQuietly(xbase::CompiledExpr& e, xbase::RecordContext& ctx)
{
    Value v;
    // A true answer from protect means the evaluation broke; whatever v holds then is dropped and
    // nil comes back instead.
    if (xbase::protect([&] { v = e.eval(ctx); })) return {};
    return v;
}

// The name a key callable is kept under.
std::string blockName(const cdx::IndexFile& file, const std::string& order) { return file.path() + '\0' + order; }

}  // namespace

DbfCdx::DbfCdx(std::string driverName) : DbfFpt(std::move(driverName)) {}

DbfCdx::~DbfCdx()
{
    // As the table's own destructor: a failure while closing has already been reported and
    // must not unwind a destructor.
    try {
        // In a destructor this resolves to DbfCdx::close, so a hot record's keys still reach the
        // orders through goCold before the index files are closed.
        close();
    } catch (const xbase::BreakError&) {
    }
}

// ---- files and the order list ----

std::string DbfCdx::indexFileName(const std::string& bagName) const
{
    // Every comparison of index paths in this class (orderListAdd, orderListDelete, slot,
    // orderCreate) goes through this completion, so a bag name is matched against open files by
    // the path it completes to.
    const std::string& ext = driverSettings().indexExt;
    return completeFileName(bagName, ext.empty() ? kDefaultIndexExt : ext);
}

// Index files take the table's sharing and access modes and its full name, so a read-only or
// shared table opens its index files the same way.
cdx::FileOptions DbfCdx::fileOptions() const
{
    cdx::FileOptions o;
    o.share = shared() ? platform::Share::Shared : platform::Share::Exclusive;
    o.access = readOnly() ? platform::Access::ReadOnly : platform::Access::ReadWrite;
    o.tableName = fullName();
    return o;
}

// The resolver lets IndexFile::open learn each stored order's key type by evaluating its key text
// on the current record of this work area; it answers 0 when the key text does not compile, or
// when a FOR text is given that does not compile or does not give a logical. It captures this, and
// the files given it are kept in bags_ of this same object.
cdx::KeyTypeResolver DbfCdx::resolver()
{
    return [this](const std::string& keyText, const std::string& forText) -> char {
        auto key = xbase::compileExpr(keyText);
        if (!key) return 0;
        char type = cdx::keyTypeOf(evalQuietly(*key.expr, *this));
        if (!forText.empty()) {
            auto cond = xbase::compileExpr(forText);
            if (!cond || !evalQuietly(*cond.expr, *this).isLogical()) return 0;
        }
        return type;
    };
}

// Key and FOR texts are compiled anew for every slot. Only when the key text does not compile is a
// callable looked up in keyBlocks_ under file path plus order name; with neither, recordKey passes
// nil to keyFromValue.
DbfCdx::Slot DbfCdx::slotFor(cdx::IndexFile* file, cdx::Order* order, const cdx::OrderProperties& props) const
{
    Slot s;
    s.file = file;
    s.order = order;
    s.props = props;
    s.key = xbase::compileExpr(props.keyExpr).expr;
    if (!s.key) {
        auto block = keyBlocks_.find(blockName(*file, props.name));
        if (block != keyBlocks_.end()) s.keyBlock = block->second;
    }
    if (!props.forExpr.empty()) s.condition = xbase::compileExpr(props.forExpr).expr;
    return s;
}

// Slots follow bag order, then each file's own order list, so a slot's 1-based index (current_,
// ORDNUMBER) follows that sequence; the structural bag's orders come first because addBag puts it
// at the front. Fields such as given scopes and hot keys start empty in the new list.
void DbfCdx::rebuildSlots()
{
    std::vector<Slot> slots;
    for (Bag& b : bags_) {
        for (auto& o : b.file->orders()) {
            slots.push_back(slotFor(b.file.get(), o.get(), o->properties()));
        }
    }
    slots_ = std::move(slots);
    // current_ keeps its number and is reset only when it points past the new list: with current_
    // at 3 and a rebuild leaving 2 slots, the work area returns to natural order.
    if (current_ > static_cast<int>(slots_.size())) current_ = 0;
}

bool DbfCdx::addBag(std::unique_ptr<cdx::IndexFile> file, bool structural)
{
    // A null file, as from a failed open or create, adds nothing and answers false.
    if (!file) return false;
    Bag b{std::move(file), structural};
    if (structural)
        bags_.insert(bags_.begin(), std::move(b));
    else
        bags_.push_back(std::move(b));
    rebuildSlots();
    return true;
}

void DbfCdx::closeBag(std::size_t i)
{
    // The slot list is not rebuilt here although its slots point into this file; callers rebuild
    // or clear slots_ right after.
    bags_[i].file->close();
    bags_.erase(bags_.begin() + static_cast<long>(i));
}

bool DbfCdx::open(const OpenInfo& info)
{
    if (!DbfFpt::open(info)) return false;
    // Without the table's structural flag no index file is opened, even when one exists on disk.
    if (!structuralIndex()) return true;
    // The structural index opens with its table.
    std::string name = indexFileName(stripExtension(fullName()));
    // A missing structural file is not an error: the table stays open with no orders.
    if (!std::filesystem::exists(name)) return true;
    // The answer of addBag is not checked, so a structural file that fails to open leaves the
    // table open in natural order.
    addBag(cdx::IndexFile::open(name, fileOptions(), resolver()), true);
    return true;
}

bool DbfCdx::close()
{
    if (!isOpen()) return true;
    // goCold runs first so pending key changes of the current record are written while the files
    // are still open; its result is combined with the table's close. Bags close from the last so
    // no erase shifts a bag still to be closed.
    bool ok = goCold();
    while (!bags_.empty()) closeBag(bags_.size() - 1);
    slots_.clear();
    current_ = 0;
    return DbfFpt::close() && ok;
}

bool DbfCdx::flush()
{
    // A failed table flush returns before any index file is flushed; the index files' own results
    // are not checked.
    if (!DbfFpt::flush()) return false;
    // Index pages held back in exclusive use reach the disk with the table's commit.
    for (Bag& b : bags_) b.file->flush();
    return true;
}

bool DbfCdx::orderListAdd(const std::string& bagName, const std::string& orderName)
{
    std::string name = indexFileName(bagName);
    // A file already open under the same path is accepted as is, leaving the focus untouched.
    for (Bag& b : bags_)
        if (b.file->path() == name) return true;
    // before marks where the new file's slots start in the rebuilt list.
    std::size_t before = slots_.size();
    if (!addBag(cdx::IndexFile::open(name, fileOptions(), resolver()), false)) return false;
    // Focus moves only when none was set and the new file brought orders: to its first order, or
    // to the one matching orderName. Example: two slots open, a file with orders A and B added
    // gives before 2 and current_ 3 (A), or 4 when orderName names B; goTop then positions on it.
    if (current_ == 0 && slots_.size() > before) {
        current_ = static_cast<int>(before) + 1;
        if (!orderName.empty())
            for (std::size_t i = before; i < slots_.size(); ++i)
                if (upperName(slots_[i].order->name()) == upperName(orderName)) current_ = static_cast<int>(i) + 1;
        goTop();
    }
    return true;
}

bool DbfCdx::orderListClear()
{
    // Keys of a changed record reach every order before any file closes.
    goCold();
    // Walking backward lets closeBag erase index i without shifting bags not yet visited; the
    // structural file stays open.
    for (std::size_t i = bags_.size(); i-- > 0;)
        if (!bags_[i].structural) closeBag(i);
    rebuildSlots();
    // Focus returns to natural order even when structural orders remain.
    current_ = 0;
    return true;
}

bool DbfCdx::orderListDelete(const std::string& bagName)
{
    std::string name = indexFileName(bagName);
    for (std::size_t i = 0; i < bags_.size(); ++i) {
        if (bags_[i].file->path() != name) continue;
        // The focused order is remembered by name and looked up again after the rebuild with an
        // exact comparison; if no remaining order bears it, natural order follows, and with two of
        // that name the later one wins.
        std::string focused = current_ ? currentSlot()->order->name() : std::string();
        closeBag(i);
        rebuildSlots();
        current_ = 0;
        for (std::size_t j = 0; j < slots_.size(); ++j)
            if (slots_[j].order->name() == focused) current_ = static_cast<int>(j) + 1;
        return true;
    }
    // False when no open file has the completed path.
    return false;
}

DbfCdx::Slot* DbfCdx::slot(const Value& order, const std::string& bagName)
{
    // Nil gives the current slot (null in natural order); a number is a 1-based position where 0
    // or anything past the list gives null; text matches names through upperName, restricted to
    // the bag's path when a bag is named, first match winning; any other value type gives null.
    if (order.isNil()) return currentSlot();
    if (order.isNumber()) {
        long n = static_cast<long>(order.asNumber());
        return n >= 1 && n <= static_cast<long>(slots_.size()) ? &slots_[static_cast<std::size_t>(n - 1)] : nullptr;
    }
    if (!order.isText()) return nullptr;
    std::string want = upperName(order.asText());
    std::string bag = bagName.empty() ? std::string() : indexFileName(bagName);
    for (Slot& s : slots_)
        if (upperName(s.order->name()) == want && (bag.empty() || s.file->path() == bag)) return &s;
    return nullptr;
}

std::string DbfCdx::orderListFocus(const Value& order, const std::string& bagName)
{
    // The previous name is returned in every case (empty in natural order); a nil order only asks.
    std::string previous = current_ ? currentSlot()->order->name() : std::string();
    if (order.isNil()) return previous;
    goCold();
    Slot* s = slot(order, bagName);
    // An order not found, such as number 0, sets natural order; otherwise the pointer difference
    // gives the 1-based index, index 2 giving current_ 3.
    current_ = s ? static_cast<int>(s - slots_.data()) + 1 : 0;
    return previous;
}

// ---- navigation ----

bool DbfCdx::recordKey(Slot& s, std::string& key)
{
    const cdx::OrderProperties& p = s.props;
    // The compiled key is used first, then the callable, else nil; keyFromValue shapes the value
    // to the order's type and length, with upper-casing per the order's properties.
    Value v = s.key ? s.key->eval(*this) : s.keyBlock ? s.keyBlock() : Value();
    auto k = cdx::keyFromValue(v, p.keyType, p.keyLength, p.upper);
    if (!k) return false;
    key = std::move(*k);
    return true;
}

bool DbfCdx::storedKey(Slot& s, std::string& key)
{
    if (recordKey(s, key)) return true;
    // A key the order cannot hold is told, never left out quietly; with a default answer the
    // record goes without a key in this order.
    xbase::Error e = engineError(gen::kDataType, sub::kKeyType, fullName(), kDefault);
    e.operation = s.props.keyExpr;
    // The error carries kDefault and the key text as its operation; whatever the answer, false is
    // returned and the caller stores no key for this order.
    raiseError(e);
    return false;
}

bool DbfCdx::recordCondition(Slot& s)
{
    if (!s.condition) return true;
    Value v = s.condition->eval(*this);
    // A FOR result that is not logical counts as false and leaves the record out.
    return v.isLogical() && v.asLogical();
}

std::string DbfCdx::keyOfCurrent(Slot& s)
{
    std::string key;
    // Empty when off a record, such as on the phantom record after goTo(0), or when the key fails;
    // seek reads an empty key as not found.
    if (!positioned() || !recordKey(s, key)) return {};
    return key;
}

bool DbfCdx::applyScope(Slot& s, bool top, const Value& value)
{
    const cdx::OrderProperties& p = s.order->properties();
    // A scope must have the keys' type; a date is also accepted for 'T' keys. A text scope on a
    // numeric order gives false and the order's scope bytes stay as they were.
    bool fits = cdx::keyTypeOf(value) == p.keyType || (value.isDate() && p.keyType == 'T');
    if (!fits) return false;
    std::string bytes = cdx::searchKeyFromValue(value, p.keyLength, p.upper);
    // An unchanged scope keeps the order's cached count and position.
    if (s.order->scope(top) != bytes) s.order->setScope(top, std::move(bytes));
    return true;
}

void DbfCdx::refreshScopes(Slot& s)
{
    // Index 0 holds the top scope, 1 the bottom; only callables are asked again, value scopes
    // having been set into the order when given. An answer of the wrong type leaves the last bytes
    // in force.
    for (bool top : {true, false}) {
        const Value& given = s.scopes[top ? 0 : 1];
        if (given.isCallable()) applyScope(s, top, given.asCallable()->call({}));
    }
}

bool DbfCdx::positionOnOrder(bool ok, int direction)
{
    // Without an entry the table goes to record 0, its phantom record; otherwise skipFilter runs
    // in the direction of travel, +1 from the top and -1 from the bottom.
    if (!goTo(ok ? static_cast<long>(currentSlot()->order->current().rec) : 0)) return false;
    return ok ? skipFilter(direction) : true;
}

bool DbfCdx::goTop()
{
    if (!current_) return DbfFpt::goTop();
    // The record just changed must have its keys in the order before the order is read.
    if (!goCold()) return false;
    refreshScopes(*currentSlot());
    bool ok = currentSlot()->order->goTop();
    if (!positionOnOrder(ok, 1)) return false;
    // The top and bottom flags change only after positioning succeeded.
    top_ = true;
    bottom_ = false;
    return true;
}

bool DbfCdx::goBottom()
{
    if (!current_) return DbfFpt::goBottom();
    if (!goCold()) return false;
    refreshScopes(*currentSlot());
    bool ok = currentSlot()->order->goBottom();
    if (!positionOnOrder(ok, -1)) return false;
    bottom_ = true;
    top_ = false;
    return true;
}

void DbfCdx::refreshCurrentKey(Slot& s)
{
    // Moves start from the current record's own key, wherever the order last stood. One
    // exception: when the order stands on an entry of this very record under another key, the
    // record's key fields were changed behind the index (by another program, or a crash left the
    // index behind). Starting from the record's key could then send a move back over keys
    // already passed, and a walk to the end would never end; going on from the entry keeps every
    // walk moving through the order, so it ends after the keys the order holds.
    cdx::Order& o = *s.order;
    // rec is 0 off a record, which can never match an entry, so the key from keyOfCurrent (empty
    // then) is always set.
    const std::uint32_t rec = positioned() ? static_cast<std::uint32_t>(recordNumber()) : 0;
    std::string key = keyOfCurrent(s);
    const bool staleEntry = rec != 0 && o.current().rec == rec && o.current().key != key && o.holdsCurrent();
    if (!staleEntry) o.setCurrentKey(key, rec);
}

bool DbfCdx::skipRaw(long count)
{
    // A zero count goes to the table's own skip even with an order current.
    if (!current_ || count == 0) return DbfFpt::skipRaw(count);
    if (!goCold()) return false;
    Slot& s = *currentSlot();
    refreshScopes(s);
    cdx::Order& o = *s.order;
    refreshCurrentKey(s);
    // On success the table follows to the entry's record.
    if (o.skip(count)) return goTo(static_cast<long>(o.current().rec));
    // Running past the last key, or past the bottom scope, ends on the phantom record.
    if (count > 0) return goTo(0);
    // Running before the first key stays on the record of the entry the order stopped at and sets
    // bof_.
    if (!goTo(static_cast<long>(o.current().rec))) return false;
    bof_ = true;
    return true;
}

bool DbfCdx::walkOrderKeys(const OrderKeyVisitor& visit)
{
    // False in natural order, where there are no keys to walk.
    if (!current_ || !goCold()) return false;
    Slot& s = *currentSlot();
    refreshScopes(s);
    const long saved = recordNumber();
    const long count = recordCount();
    std::string key;
    s.order->forEachKey([&](std::string_view entryKey, std::uint32_t rec) {
        const long r = static_cast<long>(rec);
        // An entry matches only with a record number in 1..count, a readable record, a recomputed
        // key equal to the entry's key and a passing FOR condition; the chain stops early, so a
        // record out of range is never read. visit's answer goes back to forEachKey.
        const bool matches = r >= 1 && r <= count && goTo(r) && positioned() && recordKey(s, key) &&
                             key == entryKey && recordCondition(s);
        return visit({entryKey, r, matches});
    });
    // The record current before the walk is restored and its result returned.
    return goTo(saved);
}

bool DbfCdx::seek(const Value& key, bool softSeek, bool findLast)
{
    if (!current_) return DbfFpt::seek(key, softSeek, findLast);
    if (!goCold()) return false;
    Slot& s = *currentSlot();
    refreshScopes(s);
    const cdx::OrderProperties& p = s.order->properties();
    std::string search = cdx::searchKeyFromValue(key, p.keyLength, p.upper);
    s.order->seek(search, findLast);
    // findLast positions from the last matching key and filters backward.
    if (!positionOnOrder(s.order->current().rec != 0, findLast ? -1 : 1)) return false;
    std::string reached = keyOfCurrent(s);
    // compareKeys with true lets a shorter search match longer keys: in the seek test "BIANC"
    // finds record 2, and with findLast record 4, the last key with that start.
    bool found = positioned() && !reached.empty() && cdx::compareKeys(reached, search, true) == 0;
    // A failed hard seek ends on the phantom record; a soft one stays where the order landed, so
    // "S" lands on record 3, whose key is the next one.
    if (!found && !softSeek) goTo(0);
    found_ = found;
    return true;
}

// ---- key maintenance ----

bool DbfCdx::append(bool releaseLocks)
{
    // The previous record's key changes go in before the new record is made.
    if (!goCold()) return false;
    // inAppend_ marks goCold calls made from inside the table's append, which in shared use defer
    // the new record's keys.
    inAppend_ = true;
    bool ok = DbfFpt::append(releaseLocks);
    inAppend_ = false;
    // In exclusive use the new record has no old keys: goHot takes none and goCold adds keys
    // without deleting any.
    if (ok && !shared()) newRecord_ = true;
    return ok;
}

bool DbfCdx::goHot()
{
    // Being made hot twice without going cold stops through integrityStop as corrupt.
    if (hot()) cdx::integrityStop(cdx::fail::kCorrupt, "qx_cdxGoHot: multiple marking buffer as hot.");
    if (!DbfFpt::goHot()) return false;
    // A record not yet keyed has no old keys to remember.
    if (appendPending_ || newRecord_) return true;
    for (Slot& s : slots_) {
        // Custom orders are skipped: their keys change only through kKeyAdd and kKeyDelete in
        // orderInfo.
        if (s.props.custom) continue;
        // The old key and whether the old record was in the order are kept; updateKeys deletes
        // hotKey only when both held.
        s.hotKeyValid = recordKey(s, s.hotKey);
        s.hotCondition = s.hotKeyValid && recordCondition(s);
    }
    return true;
}

bool DbfCdx::goCold()
{
    // Read before the table goes cold and clears its hot state.
    bool wasHot = hot();
    if (!DbfFpt::goCold()) return false;
    if (inAppend_ && shared()) {
        // The blank record is on disk; its keys go in when its fields are written.
        appendPending_ = true;
        return true;
    }
    // Nothing written and nothing pending leaves every order as it is.
    if (!wasHot && !appendPending_) return true;
    // Both flags are cleared before the update, so the next record starts fresh.
    bool isNew = newRecord_ || appendPending_;
    newRecord_ = appendPending_ = false;
    updateKeys(isNew);
    return true;
}

void DbfCdx::updateKeys(bool isNew)
{
    // Every order of this record uses its current number.
    const auto rec = static_cast<std::uint32_t>(recordNumber());
    for (Bag& b : bags_) {
        // One write lock per file, taken only when a key of that file actually changes and
        // released when the file's loop ends.
        std::optional<cdx::WriteLock> lock;  // taken at the file's first change
        for (Slot& s : slots_) {
            if (s.file != b.file.get() || s.props.custom) continue;
            std::string key;
            // The condition is tested first, so a record outside the FOR raises no type error for
            // its key.
            bool in = recordCondition(s) && storedKey(s, key);
            bool wasIn = !isNew && s.hotKeyValid && s.hotCondition;
            // Cases: in before and after with the same key, nothing; in before only, delete; in
            // after only, add; in both with different keys, delete the old then add the new.
            if (wasIn && in && key == s.hotKey) continue;
            if (!wasIn && !in) continue;
            if (!lock) lock.emplace(*b.file);
            if (wasIn) s.order->deleteKey(s.hotKey, rec);
            if (in) s.order->addKey(key, rec);
        }
    }
}

// ---- building ----

cdx::BuildOptions DbfCdx::buildOptions() const
{
    cdx::BuildOptions b;
    // recordCount is not const, hence the cast; maxRec is the record count at build time.
    b.maxRec = static_cast<std::uint32_t>(const_cast<DbfCdx*>(this)->recordCount());
    return b;
}

void DbfCdx::buildKeys(Slot& s, cdx::KeySorter& sorter, const OrderCondition* cond)
{
    const long saved = recordNumber();
    // Starting at 0, with step 3 the progress block runs before the 4th, 7th, 10th record taken,
    // and a false answer ends the build.
    long sinceProgress = 0;
    auto take = [&]() -> bool {  // false ends the build
        if (cond && cond->evalBlock && (sinceProgress++ >= cond->step)) {
            sinceProgress = 1;
            if (!holds(cond->evalBlock)) return false;
        }
        // A false WHILE answer ends the build at the first record failing it.
        if (cond && cond->whileBlock && !holds(cond->whileBlock)) return false;
        // A FOR callable given with the condition replaces the order's compiled FOR.
        bool in = cond && cond->forBlock ? holds(cond->forBlock) : recordCondition(s);
        std::string key;
        if (in && storedKey(s, key)) sorter.add(key, static_cast<std::uint32_t>(recordNumber()));
        return true;
    };
    const long count = recordCount();
    // A record number builds from that single record.
    if (cond && cond->record > 0) {
        goTo(cond->record);
        if (positioned()) take();
    } else if (cond && cond->useCurrent && current_) {
        for (goTop(); !eof(); skip(1))
            if (!take()) break;
    } else if (cond && (cond->rest || cond->next > 0)) {
        // From startRecord, else from the record current on entry, in record-number order; next
        // limits the count, so saved 4 with next 3 takes records 4, 5 and 6.
        long from = cond->startRecord > 0 ? cond->startRecord : saved;
        long left = cond->next > 0 ? cond->next : count;
        for (long r = from; r <= count && left > 0; ++r, --left) {
            goTo(r);
            if (!take()) break;
        }
    } else if (cond && cond->useFilter) {
        // goTop and skip in the current order or natural order, honouring the filter.
        for (goTop(); !eof(); skip(1))
            if (!take()) break;
    } else {
        // By default every record 1..count is taken in physical order, hidden ones included.
        for (long r = 1; r <= count; ++r) {
            goTo(r);
            if (!take()) break;
        }
    }
    // A last progress call when records were taken since the previous one.
    if (cond && cond->evalBlock && sinceProgress > 1) holds(cond->evalBlock);
    goTo(saved);
}

bool DbfCdx::orderCreate(const OrderCreateInfo& info)
{
    if (!goCold()) return false;
    // The condition set beforehand by ORDCONDSET; it is cleared only on success, since every
    // failure returns before the clear.
    const OrderCondition* cond = orderConditionSet();
    std::string forText = cond ? cond->forText : std::string();
    auto fail = [&](int genCode, int subCode, int flags = kNoFlags) {
        xbase::Error e = engineError(genCode, subCode, fullName(), flags);
        raiseError(e);
        return false;
    };
    if (!cdx::expressionsFit(info.keyText, forText)) return fail(gen::kDataWidth, sub::kExpressionsTooLong);
    // probe first serves to evaluate the key and later builds the order.
    Slot probe;
    probe.key = xbase::compileExpr(info.keyText).expr;
    // A key text that does not compile is served by the callable given with it, which then
    // builds the order and keeps its keys up to date.
    if (!probe.key) probe.keyBlock = info.keyBlock;
    if (!probe.key && !probe.keyBlock) return fail(gen::kDataType, sub::kKeyType);
    // The key is evaluated on the current record to learn its type and length: CLIENTE C 20 gives
    // 'C' and 20.
    Value keyValue = probe.key ? probe.key->eval(*this) : probe.keyBlock();
    cdx::OrderProperties p;
    p.keyType = cdx::keyTypeOf(keyValue);
    switch (p.keyType) {
    case 'C':
        p.keyLength = static_cast<int>(keyValue.asText().size());
        // An empty text key cannot be ordered and is refused.
        if (p.keyLength == 0) return fail(gen::kDataWidth, sub::kKeyType);
        // A longer key is reported with a default answer and cut to kMaxKeyLength; the build goes
        // on.
        if (p.keyLength > cdx::kMaxKeyLength) {
            xbase::Error e = engineError(gen::kDataWidth, sub::kKeyType, fullName(), kDefault);
            raiseError(e);
            p.keyLength = cdx::kMaxKeyLength;
        }
        break;
    case 'N':
    // Numbers and dates take 8 bytes, logicals 1; any other type is refused.
    case 'D': p.keyLength = 8; break;
    case 'L': p.keyLength = 1; break;
    default: return fail(gen::kDataType, sub::kKeyType);
    }
    if (!forText.empty()) {
        probe.condition = xbase::compileExpr(forText).expr;
        // The FOR text must compile and give a logical on the current record.
        if (!probe.condition || !probe.condition->eval(*this).isLogical())
            return fail(gen::kDataType, sub::kBadCondition);
    }
    std::string base = stripExtension(fullName());
    std::string file = indexFileName(info.bagName.empty() ? base : info.bagName);
    // Without an order name the file's base name is used: ORDCREATE("MULTI",{},DATA) gives order
    // MULTI.
    p.name = upperName(info.orderName.empty() ? fileBaseName(file) : info.orderName);
    p.keyExpr = info.keyText;
    p.forExpr = forText;
    p.unique = info.unique;
    p.descending = cond && cond->descending;
    p.custom = cond && cond->custom;
    p.temporary = cond && cond->temporary;
    // Structural only with the table's base name and the default extension while no extension is
    // set: bag "" for table INTERV qualifies, bag "MULTI" does not.
    bool structural = stripExtension(file) == base && file.substr(base.size()) == indexFileName(base).substr(base.size()) &&
                      driverSettings().indexExt.empty();
    // The other index files close before the build, or after it when a subset is read through
    // the current order, which may be in one of them.
    const bool closeOthers = !(cond && cond->additive);
    // Files close before the build without a condition or with one covering all records; a subset
    // build closes them after, unless additive.
    const bool closeBeforeBuild = closeOthers && (!cond || cond->all);
    auto closeOtherFiles = [&] {
        for (std::size_t i = bags_.size(); i-- > 0;)
            if (!bags_[i].structural && bags_[i].file->path() != file) closeBag(i);
        rebuildSlots();
        current_ = 0;
    };
    if (closeBeforeBuild) closeOtherFiles();
    cdx::IndexFile* target = nullptr;
    // An open file of this path is closed and made anew without an order name; with one, its other
    // orders are kept and it becomes the target.
    for (std::size_t i = 0; i < bags_.size(); ++i) {
        if (bags_[i].file->path() != file) continue;
        if (info.orderName.empty()) {
            closeBag(i);
            rebuildSlots();
            current_ = 0;
        } else {
            target = bags_[i].file.get();
        }
        break;
    }
    if (!target) {
        std::unique_ptr<cdx::IndexFile> ix;
        // With an order name an existing file is reopened with errors answered by default; if it
        // fails, a new file is created, as also happens without an order name.
        if (!info.orderName.empty() && std::filesystem::exists(file)) {
            // An existing file whose directory cannot be read is made anew.
            xbase::ScopedErrorHandler quiet([](const xbase::Error&) { return xbase::ErrorAnswer::Default; });
            ix = cdx::IndexFile::open(file, fileOptions(), resolver());
        }
        if (!ix) ix = cdx::IndexFile::create(file, fileOptions());
        if (!ix) return false;
        target = ix.get();
        addBag(std::move(ix), structural);
    }
    probe.file = target;
    probe.props = p;
    // The callable is stored under file and order so slotFor finds it after every rebuild; a
    // compiling key drops a stale callable of that name.
    if (probe.keyBlock)
        keyBlocks_[blockName(*target, p.name)] = probe.keyBlock;
    else
        keyBlocks_.erase(blockName(*target, p.name));
    cdx::Order* created =
        target->createOrder(p, buildOptions(), [&](cdx::KeySorter& sorter) { buildKeys(probe, sorter, cond); });
    if (closeOthers && !closeBeforeBuild) closeOtherFiles();
    rebuildSlots();
    if (!created) return false;
    // The first structural order sets the table's flag and header, so open finds the file next
    // time.
    if (structural && !structuralIndex()) {
        setStructuralIndex(true);
        writeHeader();
    }
    // Focus moves to the new order, and the result of goTop is returned.
    for (std::size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].order == created) current_ = static_cast<int>(i) + 1;
    clearOrderCondition();
    return goTop();
}

bool DbfCdx::orderListRebuild()
{
    // Rebuilding needs exclusive, writable use; either refusal raises an error and changes
    // nothing.
    if (shared()) {
        xbase::Error e = engineError(gen::kShared, sub::kShared, fullName());
        raiseError(e);
        return false;
    }
    if (readOnly()) {
        xbase::Error e = engineError(gen::kReadOnly, sub::kReadOnly, fullName());
        raiseError(e);
        return false;
    }
    if (!goCold()) return false;
    for (Bag& b : bags_) {
        // Each order is rebuilt from a slot made of its stored properties with a null order;
        // custom orders get no keys from the table.
        b.file->rebuild(buildOptions(), [&](const cdx::OrderProperties& p, cdx::KeySorter& sorter) {
            Slot s = slotFor(b.file.get(), nullptr, p);
            if (!p.custom) buildKeys(s, sorter, nullptr);
        });
    }
    rebuildSlots();
    clearOrderCondition();
    return goTop();
}

bool DbfCdx::orderDestroy(const Value& order, const std::string& bagName)
{
    Slot* s = slot(order, bagName);
    if (!s) return false;
    // Focus is kept by name: destroying the focused order leaves natural order.
    std::string focused = current_ ? currentSlot()->order->name() : std::string();
    s->file->deleteOrder(s->order->name());
    rebuildSlots();
    current_ = 0;
    for (std::size_t j = 0; j < slots_.size(); ++j)
        if (slots_[j].order->name() == focused) current_ = static_cast<int>(j) + 1;
    return true;
}

bool DbfCdx::pack()
{
    if (!DbfFpt::pack()) return false;
    // Every open index file is rebuilt after the table is packed or zapped; with none open the
    // table's result stands.
    return bags_.empty() ? true : orderListRebuild();
}

bool DbfCdx::zap()
{
    if (!DbfFpt::zap()) return false;
    return bags_.empty() ? true : orderListRebuild();
}

// ---- order information ----

Value DbfCdx::orderInfo(int code, const std::string& bagName, const Value& order, const Value& newValue)
{
    Slot* s = slot(order, bagName);
    // An order not found falls back to DbfFpt's answer for the same request.
    if (!s) return DbfFpt::orderInfo(code, bagName, order, newValue);
    cdx::Order& o = *s->order;
    const cdx::OrderProperties& p = o.properties();
    auto number = [](double v) { return Value::number(v); };
    switch (code) {
    case oi::kCondition: return Value::text(p.forExpr);
    case oi::kExpression: return Value::text(p.keyExpr);
    case oi::kName: return Value::text(p.name);
    // The 1-based position in the slot list.
    case oi::kNumber: return number(static_cast<double>(s - slots_.data() + 1));
    case oi::kBagName: return Value::text(fileBaseName(s->file->path()));
    case oi::kFullPath: return Value::text(s->file->path());
    case oi::kIsCond: return Value::logical(!p.forExpr.empty());
    case oi::kDescending: return Value::logical(p.descending);
    case oi::kUnique: return Value::logical(p.unique);
    case oi::kKeyType: return Value::text(std::string(1, p.keyType));
    case oi::kKeySize: return number(p.keyLength);
    // Only a compiled key gives a value; an order kept by a callable answers nil.
    case oi::kKeyValue: return positioned() && s->key ? s->key->eval(*this) : Value();
    case oi::kKeyCount: {
        refreshScopes(*s);
        // With a filter the count falls through to the walk below, counting visible records only.
        if (!hasFilter()) return number(static_cast<double>(o.keyCount()));
        break;
    }
    case oi::kPosition: {
        refreshScopes(*s);
        if (newValue.isNumber()) {
            long n = static_cast<long>(newValue.asNumber());
            // Without a filter the order jumps to key number n and the table follows; a failed
            // jump ends on the phantom record.
            if (!hasFilter()) return Value::logical(o.goToKeyNo(n) ? goTo(static_cast<long>(o.current().rec)) : goTo(0));
            break;
        }
        if (!hasFilter()) {
            // The key number is taken from the current record's key.
            refreshCurrentKey(*s);
            return number(static_cast<double>(o.keyNo()));
        }
        break;
    }
    case oi::kKeyAdd:
    case oi::kKeyDelete: {
        std::string key;
        // Only custom orders accept keys added or deleted by hand, and only on a record whose key
        // fits.
        if (!p.custom || !positioned() || !recordKey(*s, key)) return Value::logical(false);
        auto rec = static_cast<std::uint32_t>(recordNumber());
        return Value::logical(code == oi::kKeyAdd ? o.addKey(key, rec) : o.deleteKey(key, rec));
    }
    case oi::kScopeTop:
    case oi::kScopeBottom: {
        bool top = code == oi::kScopeTop;
        Value& given = s->scopes[top ? 0 : 1];
        // The scope as last given is returned; a callable replaces it and is asked at once; a
        // value is kept only when applyScope accepts it; nil changes nothing.
        Value previous = given;
        if (newValue.isCallable()) {
            given = newValue;
            refreshScopes(*s);
        } else if (!newValue.isNil() && applyScope(*s, top, newValue)) {
            given = newValue;
        }
        return previous;
    }
    case oi::kScopeTopClear:
    case oi::kScopeBottomClear: {
        bool top = code == oi::kScopeTopClear;
        s->scopes[top ? 0 : 1] = Value();
        // Clearing drops both the given value and the order's scope bytes.
        o.setScope(top, std::nullopt);
        return {};
    }
    default: return {};
    }
    // Counting and positioning over visible records only, with a filter set.
    const long saved = recordNumber();
    // Positioning with a filter: goTop, then n-1 visible skips; n 3 goes top and skips 2. The
    // record reached stays current, and n below 1 answers false.
    if (code == oi::kPosition && newValue.isNumber()) {
        long n = static_cast<long>(newValue.asNumber());
        goTop();
        if (n > 1) skip(n - 1);
        return Value::logical(n > 0 && !eof());
    }
    // A record off the list or hidden has no visible position.
    if (code == oi::kPosition && (!positioned() || isHidden())) return number(0);
    long n = 0;
    // Counts visible records; for a position it stops at the saved record, so with visible records
    // 1, 3, 5 and record 5 current the answer is 3.
    for (goTop(); !eof(); skip(1)) {
        ++n;
        if (code == oi::kPosition && recordNumber() == saved) break;
    }
    goTo(saved);
    return number(static_cast<double>(n));
}

void DbfCdx::registerDriver()
{
    Driver d;
    d.name = "DBFCDX";
    d.parent = "DBFFPT";
    d.make = [] { return std::make_unique<DbfCdx>(); };
    d.info = [](Driver& self, int code, const Value& v) -> std::optional<Value> {
        // Every code of the extension range answers the extension in force (.cdx when unset) and
        // hands v to extensionSetting.
        if (code >= rddi::kIndexExt && code <= rddi::kIndexExtLast) {
            Value old = Value::text(self.settings.indexExt.empty() ? kDefaultIndexExt : self.settings.indexExt);
            extensionSetting(self.settings.indexExt, v);
            return old;
        }
        // Structural and multi-order features are answered true; any other code gives no answer
        // here.
        if (code == rddi::kStructural || (code >= rddi::kMultiOrder && code <= rddi::kRepeatedKeys)) return Value::logical(true);
        return std::nullopt;
    };
    storage::registerDriver(std::move(d));
}

}  // namespace storage

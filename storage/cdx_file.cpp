// Index file: orders, pages, free list, locks and change counter.
#include "storage/cdx_file.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>
#include <random>
#include <thread>

#include "platform/oserror.h"
#include "storage/cdx_integrity.h"
#include "storage/engine_codes.h"
#include "storage/cdx_key.h"
#include "storage/cdx_tree_writer.h"
#include "xbase/error.h"

namespace storage::cdx {

namespace {

// Order names are compared only through directoryKey at this length, both in the directory and in
// findOrder, so two names that give the same key count as the same order.
constexpr int kDirectoryKeyLength = 10;
// Encoded pages held back in exclusive use before they are written out (512 KB), and the longest
// run of them written at once (64 KB).
constexpr std::size_t kHeldPagesLimit = 1024;
// Both writeHeld and writeChangedPages end a run when it reaches this many pages, even if the next
// page follows on directly.
constexpr std::size_t kRunPages = 128;

// Fills an xbase::Error for the DBFCDX subsystem and returns the handler's answer. open and create
// loop while the answer is Retry. Any other answer makes them return nullptr.
xbase::ErrorAnswer raiseError(int genCode, int subCode, int osCode, const std::string& file, bool canRetry)
{
    xbase::Error e;
    e.genCode = genCode;
    e.subCode = subCode;
    e.osCode = osCode;
    e.subSystem = "DBFCDX";
    e.fileName = file;
    e.canRetry = canRetry;
    e.canDefault = true;
    return xbase::raise(e);
}

// While an index file is opened, damage found in its pages is reported as "Corruption
// detected" instead of stopping the program.
struct DamagedOnOpen {};

// For its lifetime, it swaps in an integrity stop that throws DamagedOnOpen, which open catches.
// The destructor puts the previous stop back even while that exception unwinds, so failures after
// the open go to the usual stop again.
class OpenGuard {
public:
    OpenGuard() : previous_(setIntegrityStop([](const IntegrityFailure&) { throw DamagedOnOpen{}; })) {}
    ~OpenGuard() { setIntegrityStop(std::move(previous_)); }

private:
    IntegrityStop previous_;
};

// Rounds up to a whole page so that new pages start on a page boundary. With 512-byte pages, a
// size of 1300 gives (1300 + 511) / 512 = 3 pages, which is 1536. A size of 1024 stays at 1024.
std::uint32_t roundUpToPage(std::int64_t size)
{
    return static_cast<std::uint32_t>((size + kPageSize - 1) / kPageSize * kPageSize);
}

// The directory is itself an order, with character keys of the directory key length. Its header is
// the one at offset 0.
OrderProperties directoryProperties()
{
    OrderProperties p;
    p.keyType = keytype::kCharacter;
    p.keyLength = kDirectoryKeyLength;
    return p;
}

}  // namespace

std::string directoryKey(std::string_view name) { return characterKey(name, kDirectoryKeyLength, true); }

IndexFile::IndexFile(std::unique_ptr<platform::File> file, std::string path, const FileOptions& options)
    : file_(std::move(file)), path_(std::move(path)), tableName_(options.tableName),
      heldBytesLimit_(options.heldBytesLimit)
{
    // Fresh pages are appended from the end of the file, rounded up past any trailing partial
    // page.
    nextPage_ = roundUpToPage(file_->size());
}

IndexFile::~IndexFile()
{
    // What is held back is what direct writes would already have put on the disk. A destructor
    // cannot report, so a failed write here is lost as it would be on a crash.
    if (closed_) return;
    if (readLocks_ == 0 && writeLocks_ == 0) writeChangedPages();
    writeHeld();
    // close is skipped while an exception unwinds or a lock is still counted, because close fails
    // on a locked file and its flush may report an error.
    if (std::uncaught_exceptions() == 0 && readLocks_ == 0 && writeLocks_ == 0) close();
}

void IndexFile::fail(int number, const char* message)
{
    // The stop may end the program: the pages of finished operations must not go with it. Under
    // a write lock the cached pages may be half changed, so only those encoded before are kept.
    // (Shared use has written everything at the last unlock.) Write failures here are not
    // reported again: the stop is on its way.
    if (file_ && holdsWrites()) {
        if (writeLocks_ == 0) writeChangedPages();
        writeHeld();
    }
    // During open, the OpenGuard stop installed there turns this into a DamagedOnOpen exception
    // instead of a stop.
    integrityStop(number, message, path_, tableName_);
}

// Retries the platform open for as long as the handler answers Retry. A file no larger than the
// header is damaged without being read. Otherwise, any integrity failure while loading the orders
// marks it damaged.
std::unique_ptr<IndexFile> IndexFile::open(const std::string& path, const FileOptions& options,
                                           const KeyTypeResolver& resolver)
{
    std::unique_ptr<platform::File> f;
    for (;;) {
        int err = 0;
        f = platform::File::open(path, options.access, options.share, platform::Disposition::OpenExisting, err);
        if (f) break;
        if (raiseError(xbase::gen::kOpen, sub::kOpenIndex, err, path, true) != xbase::ErrorAnswer::Retry) return nullptr;
    }
    std::unique_ptr<IndexFile> ix(new IndexFile(std::move(f), path, options));
    bool damaged = ix->file_->size() <= kHeaderSize;
    if (!damaged) {
        try {
            OpenGuard guard;
            ix->loadOrders(resolver);
        } catch (const DamagedOnOpen&) {
            damaged = true;
        }
    }
    if (damaged) {
        // Marked closed so that the destructor, run when ix goes out of scope, neither writes
        // pages nor calls close on the damaged file.
        ix->closed_ = true;
        raiseError(xbase::gen::kCorruption, sub::kCorruption, 0, path, false);
        return nullptr;
    }
    return ix;
}

std::unique_ptr<IndexFile> IndexFile::create(const std::string& path, const FileOptions& options)
{
    std::unique_ptr<platform::File> f;
    for (;;) {
        int err = 0;
        // The file is always opened read-write with CreateAlways, whatever access the options ask
        // for.
        f = platform::File::open(path, platform::Access::ReadWrite, options.share, platform::Disposition::CreateAlways,
                                 err);
        if (f) break;
        if (raiseError(xbase::gen::kCreate, sub::kCreateIndex, err, path, true) != xbase::ErrorAnswer::Retry) return nullptr;
    }
    std::unique_ptr<IndexFile> ix(new IndexFile(std::move(f), path, options));
    // In shared use, writePages refuses to write without a write lock. Releasing this lock also
    // flushes the new header and, in shared use, advances the change counter.
    WriteLock lock(*ix);
    ix->resetFile();
    return ix;
}

void IndexFile::close()
{
    if (closed_) return;
    if (readLocks_ || writeLocks_) fail(fail::kStillLocked, "qx_cdxIndexFree: index file still locked.");
    // Everything must be on disk before the orders and their caches are dropped, since the changed
    // pages live only in those caches.
    flush();
    closed_ = true;
    orders_.clear();
    dir_.reset();
    file_.reset();
}

// ---- orders ----

void IndexFile::loadOrders(const KeyTypeResolver& resolver)
{
    // If a DamagedOnOpen is thrown below, this lock's destructor sees the exception and abandons
    // the lock rather than unlocking and writing.
    ReadLock lock(*this);
    std::int64_t size = file_->size();
    std::array<std::uint8_t, kHeaderSize> buf;
    if (file_->readAt(0, buf.data(), kHeaderSize) != kHeaderSize) throw DamagedOnOpen{};
    OrderHeader fh;
    // The file header must decode and carry the directory's key length, or the whole file counts
    // as damaged.
    if (!decodeHeader(buf.data(), size, fh) || fh.keyLength != kDirectoryKeyLength) throw DamagedOnOpen{};
    // Both start equal, so writeHeldHead has nothing to write until the free list changes.
    freeHead_ = freeHeadOnDisk_ = fh.freeHead;
    counter_ = fh.counter;
    // The free list is checked before any order is built, so a broken list rejects the file at
    // open rather than at a later takePage.
    checkFreeList();
    dir_ = std::make_unique<Order>(*this, directoryProperties(), 0, fh.root);
    // The directory: names with the offsets of their headers.
    std::vector<std::pair<std::uint32_t, std::string>> found;
    for (bool more = dir_->goTop(); more; more = dir_->skip(1)) {
        std::string name = dir_->current().key;
        name.erase(name.find_last_not_of(' ') + 1);
        // The record number of a directory entry holds the offset of that order's header, as
        // buildOrder stores it.
        found.emplace_back(dir_->current().rec, name);
    }
    // Pairs sort by offset first. takeHeader always appends, so this puts the orders back in the
    // sequence in which their headers were taken.
    std::sort(found.begin(), found.end());
    for (auto& [offset, name] : found) {
        // A header offset must be page-aligned and past the file header, and both of its pages
        // must lie inside the file.
        if (offset % kPageSize || offset < kHeaderSize || offset + kHeaderSize > size) throw DamagedOnOpen{};
        OrderHeader h;
        if (file_->readAt(offset, buf.data(), kHeaderSize) != kHeaderSize || !decodeHeader(buf.data(), size, h))
            throw DamagedOnOpen{};
        OrderProperties p;
        p.name = name;
        p.keyExpr = h.keyExpr;
        p.forExpr = h.forExpr;
        p.keyLength = h.keyLength;
        p.unique = h.options & opt::kUnique;
        p.temporary = h.options & opt::kTemporary;
        p.custom = h.options & opt::kCustom;
        p.descending = h.descending;
        // Without a resolver, the key type is 0. That matches no type in the length rule below, so
        // such an order makes the file count as damaged.
        p.keyType = resolver ? resolver(h.keyExpr, h.forExpr) : 0;
        p.upper = h.upper && p.keyType == keytype::kCharacter;
        bool eight = p.keyType == keytype::kNumeric || p.keyType == keytype::kDate || p.keyType == keytype::kTimeStamp;
        // Character keys need a nonzero length. Numeric, date and timestamp keys must be exactly 8
        // bytes, and logical keys exactly 1. Any other key type is refused.
        bool lengthOk = p.keyType == keytype::kCharacter ? h.keyLength > 0
                        : eight                          ? h.keyLength == 8
                                                         : p.keyType == keytype::kLogical && h.keyLength == 1;
        if (!lengthOk) throw DamagedOnOpen{};
        auto order = std::make_unique<Order>(*this, std::move(p), offset, h.root);
        // Damage in the root page surfaces here as DamagedOnOpen, through the guard installed by
        // open.
        order->loadRoot();
        orders_.push_back(std::move(order));
    }
}

// Each link must be page-aligned, past the header and inside the file. The walk is bounded by
// pageCountLimit so that a cycle ends as damage. With nextPage_ at 4096, the limit is 4096 / 512 +
// 2 = 10 steps.
void IndexFile::checkFreeList()
{
    std::int64_t size = file_->size();
    std::size_t steps = 0;
    for (std::uint32_t at = freeHead_; at != 0;) {
        std::array<std::uint8_t, 4> link;
        if (at % kPageSize || at < kHeaderSize || at >= size || ++steps > pageCountLimit() ||
            file_->readAt(at, link.data(), 4) != 4)
            throw DamagedOnOpen{};
        at = get32(link.data());
    }
}

// A linear search over the orders, comparing directory keys rather than raw names.
Order* IndexFile::findOrder(std::string_view name) const
{
    std::string key = directoryKey(name);
    for (const auto& o : orders_)
        if (directoryKey(o->name()) == key) return o.get();
    return nullptr;
}

void IndexFile::writeHeader(std::uint32_t offset, const OrderHeader& h)
{
    std::array<std::uint8_t, kHeaderSize> buf;
    encodeHeader(h, buf.data());
    // The header is written one page at a time through writePage, so in exclusive use it can be
    // held back like any other page.
    for (std::uint32_t half = 0; half < kHeaderSize; half += kPageSize) writePage(offset + half, buf.data() + half);
}

// Header space never comes from the free list. The zeroed pages are written first so that the
// space exists, on disk or held, before the header is encoded.
std::uint32_t IndexFile::takeHeader()
{
    // A header always takes two new pages at the end of the file.
    std::uint32_t offset = nextPage_;
    nextPage_ += kHeaderSize;
    std::array<std::uint8_t, kPageSize> zero{};
    writePage(offset, zero.data());
    writePage(offset + kPageSize, zero.data());
    return offset;
}

void IndexFile::resetFile()
{
    held_.clear();  // whatever was held back belongs to the old content
    // Truncation happens before the state is cleared. A failure stops here with the old orders
    // still in place.
    if (!file_->truncate(0)) fail(fail::kWrite, "Write in index page failed.");
    orders_.clear();
    released_.clear();
    nextPage_ = 0;
    freeHead_ = 0;
    freeHeadOnDisk_ = 0;
    // nextPage_ is 0 at this point, so the directory header lands at offset 0.
    takeHeader();
    TreeWriter empty(*this, {kDirectoryKeyLength, 0x20}, 0);
    OrderHeader h;
    h.root = empty.finish();
    // The change counter is carried over rather than reset, so the new header continues the count.
    h.counter = counter_;
    h.keyLength = kDirectoryKeyLength;
    h.options = opt::kDirectory;
    writeHeader(0, h);
    dir_ = std::make_unique<Order>(*this, directoryProperties(), 0, h.root);
}

// Any order of the same name is removed first. When no orders are left, the file is reset, which
// discards the free list and pending releases. The header is taken before the tree pages, and
// custom orders or a missing feed get an empty tree.
Order* IndexFile::buildOrder(const OrderProperties& props, const BuildOptions& build, const KeyFeed& feed)
{
    if (Order* old = findOrder(props.name)) removeOrder(old);
    if (orders_.empty()) resetFile();
    std::uint32_t headerOffset = takeHeader();
    KeyShape shape{props.keyLength, padByte(props.keyType)};
    TreeWriter writer(*this, shape, build.maxRec);
    if (!props.custom && feed) {
        KeySorter sorter(props.keyLength, static_cast<long>(build.maxRec), build.runCapacity);
        feed(sorter);
        // The sorter receives the unique flag, and the sorted keys go to the writer in order.
        sorter.finish(props.unique, [&](std::string_view key, std::uint32_t rec) { writer.add(key, rec); });
    }
    OrderHeader h;
    h.root = writer.finish();
    h.keyLength = props.keyLength;
    h.options = static_cast<std::uint8_t>(opt::kOrder | (props.unique ? opt::kUnique : 0) |
                                          (props.temporary ? opt::kTemporary : 0) |
                                          (props.custom ? opt::kCustom : 0) |
                                          (props.forExpr.empty() ? 0 : opt::kForCondition));
    h.upper = props.upper;
    h.descending = props.descending;
    h.keyExpr = props.keyExpr;
    h.forExpr = props.forExpr;
    writeHeader(headerOffset, h);
    // The directory entry maps the name's key to the header offset, which loadOrders reads back as
    // the record number.
    dir_->addKey(directoryKey(props.name), headerOffset);
    orders_.push_back(std::make_unique<Order>(*this, props, headerOffset, h.root));
    return orders_.back().get();
}

Order* IndexFile::createOrder(const OrderProperties& props, const BuildOptions& build, const KeyFeed& feed)
{
    // The width check runs before the lock is taken, so a refused order costs no lock and no
    // write.
    if (!expressionsFit(props.keyExpr, props.forExpr)) {
        raiseError(xbase::gen::kDataWidth, sub::kExpressionsTooLong, 0, path_, false);
        return nullptr;
    }
    WriteLock lock(*this);
    return buildOrder(props, build, feed);
}

void IndexFile::removeOrder(Order* order)
{
    // Pages only go onto the pending release list here. They join the free list when flushChanges
    // runs at the outermost write unlock.
    for (std::uint32_t page : order->allPages()) releasePage(page);
    releasePage(order->headerOffset());
    releasePage(order->headerOffset() + kPageSize);
    // The entry is deleted by both key and header offset.
    dir_->deleteKey(directoryKey(order->name()), order->headerOffset());
    orders_.erase(std::find_if(orders_.begin(), orders_.end(), [&](auto& o) { return o.get() == order; }));
}

void IndexFile::deleteOrder(std::string_view name)
{
    WriteLock lock(*this);
    if (Order* o = findOrder(name)) removeOrder(o);
}

void IndexFile::rebuild(const BuildOptions& build,
                        const std::function<void(const OrderProperties&, KeySorter&)>& feed)
{
    WriteLock lock(*this);
    std::vector<OrderProperties> sequence;
    // The properties are copied before resetFile clears orders_, so each order is rebuilt in its
    // old sequence.
    for (auto& o : orders_) sequence.push_back(o->properties());
    resetFile();
    for (const OrderProperties& p : sequence) buildOrder(p, build, [&](KeySorter& s) { feed(p, s); });
}

// ---- pages ----

void IndexFile::readPage(std::uint32_t offset, std::uint8_t* buf)
{
    // In shared use, reads need a lock, because only placing one checks the change counter and
    // drops stale caches.
    if (shared() && readLocks_ == 0 && writeLocks_ == 0)
        fail(fail::kReadNotLocked, "qx_cdxIndexPageRead on not locked index file.");
    // Offsets inside the file header are refused. Headers are not read through this method.
    if (offset % kPageSize != 0 || offset < kHeaderSize) fail(fail::kRead, "qx_cdxIndexPageRead: Read index page failed.");
    // Held pages are served from memory, so reads see writes that have not yet reached the disk.
    if (auto it = held_.find(offset); it != held_.end()) {
        std::copy(it->second.begin(), it->second.end(), buf);
        return;
    }
    if (file_->readAt(offset, buf, kPageSize) != static_cast<std::int64_t>(kPageSize))
        fail(fail::kRead, "qx_cdxIndexPageRead: Read index page failed.");
}

void IndexFile::writePage(std::uint32_t offset, const std::uint8_t* buf) { writePages(offset, buf, 1); }

void IndexFile::writePages(std::uint32_t offset, const std::uint8_t* buf, std::size_t count)
{
    if (readOnly()) fail(fail::kReadOnly, "qx_cdxIndexPageWrite on readonly database.");
    if (shared() && writeLocks_ == 0) fail(fail::kNotLocked, "qx_cdxIndexPageWrite on not locked index file.");
    // written_ tells flushChanges that this lock changed the file, so the change counter must
    // advance.
    written_ = true;
    if (holdsWrites()) {
        for (std::size_t i = 0; i < count; ++i)
            std::copy_n(buf + i * kPageSize, kPageSize, held_[offset + static_cast<std::uint32_t>(i * kPageSize)].begin());
        // Past the page limit, everything held is written out at once, and not just the newest
        // page.
        if (held_.size() > kHeldPagesLimit && !writeHeld()) fail(fail::kWrite, "Write in index page failed.");
        return;
    }
    std::size_t bytes = count * kPageSize;
    if (file_->writeAt(offset, buf, bytes) != static_cast<std::int64_t>(bytes))
        fail(fail::kWrite, "Write in index page failed.");
}

// The head is written first, then held pages in offset order. Held pages at 1024, 1536, 2048 and
// 3072 go out as one three-page run at 1024 and a single page at 3072. held_ is cleared even when
// a write failed.
bool IndexFile::writeHeld()
{
    bool ok = writeHeldHead();
    // Runs of consecutive pages go out together, 64 KB at a time.
    std::vector<std::uint8_t> run;
    for (auto it = held_.begin(); it != held_.end();) {
        std::uint32_t start = it->first;
        run.clear();
        for (std::uint32_t next = start; it != held_.end() && it->first == next && run.size() < kRunPages * kPageSize;
             ++it, next += kPageSize)
            run.insert(run.end(), it->second.begin(), it->second.end());
        if (file_->writeAt(start, run.data(), run.size()) != static_cast<std::int64_t>(run.size())) ok = false;
    }
    held_.clear();
    return ok;
}

bool IndexFile::writeHeldHead()
{
    // Alone, the free-list head goes out with the pages it leads to.
    if (!holdsWrites() || freeHead_ == freeHeadOnDisk_) return true;
    std::array<std::uint8_t, 4> head;
    put32(head.data(), freeHead_);
    return writeFreeHead(head.size(), head.data());
}

bool IndexFile::writeChangedPages()
{
    bool ok = writeHeld();
    std::vector<ChangedPage> pages;
    // Changed pages are gathered from the directory and every order.
    forEachOrder([&pages](Order& o) { o.takeChanged(pages); });
    // Writing restarts the budget checks of heldOverBudget from the first step.
    nextHeldCheck_ = kHeldCheckStep;
    if (pages.empty()) return ok;
    if (readOnly()) fail(fail::kReadOnly, "qx_cdxIndexPageWrite on readonly database.");
    if (shared() && writeLocks_ == 0) fail(fail::kNotLocked, "qx_cdxIndexPageWrite on not locked index file.");
    written_ = true;
    std::sort(pages.begin(), pages.end(), [](const ChangedPage& a, const ChangedPage& b) { return a.offset < b.offset; });
    std::vector<std::uint8_t> run;
    std::uint32_t start = 0;
    auto writeRun = [&] {
        if (!run.empty() && file_->writeAt(start, run.data(), run.size()) != static_cast<std::int64_t>(run.size())) ok = false;
        run.clear();
    };
    for (const ChangedPage& c : pages) {
        // A run ends when the next page does not follow directly or the run is full. Changed pages
        // at 2048, 2560 and 4096 give two runs: 2048 to 3072, and 4096.
        if (!run.empty() && (c.offset != start + run.size() || run.size() >= kRunPages * kPageSize)) writeRun();
        if (run.empty()) start = c.offset;
        run.resize(run.size() + kPageSize);
        encodePage(*c.page, *c.shape, run.data() + run.size() - kPageSize);
    }
    writeRun();
    return ok;
}

void IndexFile::flush()
{
    // The head is written first so that its failure gets its own message.
    if (!writeHeldHead()) fail(fail::kWrite, "Write in index page failed (ver.ex)");
    if (!writeChangedPages()) fail(fail::kWrite, "Write in index page failed.");
}

void IndexFile::readLink(std::uint32_t offset, std::uint8_t* link)
{
    // The link is the first 4 bytes of a free page. The held copy wins, since the link may not be
    // on disk yet.
    if (auto it = held_.find(offset); it != held_.end()) {
        std::copy_n(it->second.begin(), 4, link);
        return;
    }
    if (file_->readAt(offset, link, 4) != 4) fail(fail::kRead, "qx_cdxIndexGetAvailPage: Read index page failed.");
}

bool IndexFile::writeFreeHead(std::size_t length, const std::uint8_t* buf)
{
    // This is recorded before the write, so a failed write is not retried by writeHeldHead.
    freeHeadOnDisk_ = freeHead_;
    // The free-list head lives in the first header page, which may be held back itself.
    if (auto it = held_.find(hdr::kFreeHead / kPageSize * kPageSize); it != held_.end()) {
        // Only the bytes of the head, or of the head and counter, are patched into the held header
        // page.
        std::copy_n(buf, length, it->second.begin() + hdr::kFreeHead % kPageSize);
        return true;
    }
    return file_->writeAt(hdr::kFreeHead, buf, length) == static_cast<std::int64_t>(length);
}

std::size_t IndexFile::heldChanges()
{
    std::size_t n = 0;
    forEachOrder([&n](Order& o) { n += o.changedCount(); });
    return n;
}

// Example: with nextHeldCheck_ at 16 and 40 changed pages, the bytes are summed. If they are under
// the limit, the next sum waits until 40 + max(16, 10) = 56 pages. At 200 pages, it waits until
// 250.
bool IndexFile::heldOverBudget()
{
    const std::size_t pages = heldChanges();
    if (pages < nextHeldCheck_) return false;
    std::size_t bytes = 0;
    forEachOrder([&bytes](Order& o) { bytes += o.changedBytes(); });
    if (bytes > heldBytesLimit_) return true;
    nextHeldCheck_ = pages + std::max(kHeldCheckStep, pages / 4);
    return false;
}

void IndexFile::trimCaches()
{
    // Shared use must reread what others may change, so it keeps few pages. Alone, a larger
    // working set pays off; it is cut back to three quarters so that trimming stays rare.
    std::size_t limit = file_->shared() ? 8 : 2048, keep = file_->shared() ? 8 : 1536;
    forEachOrder([=](Order& o) { o.trimCache(limit, keep); });
}

// An empty free list appends a page at nextPage_. Otherwise, the head is popped after checking
// that it lies inside the known file. A head that links to itself would loop forever, so it is
// refused.
std::uint32_t IndexFile::takePage()
{
    if (readOnly()) fail(fail::kReadOnly, "qx_cdxIndexGetAvailPage on readonly database.");
    if (shared() && writeLocks_ == 0) fail(fail::kNotLocked, "qx_cdxIndexGetAvailPage on not locked index file.");
    if (freeHead_ == 0) {
        std::uint32_t offset = nextPage_;
        nextPage_ += kPageSize;
        return offset;
    }
    std::uint32_t offset = freeHead_;
    std::array<std::uint8_t, 4> link;
    if (offset % kPageSize || offset < kHeaderSize || offset >= nextPage_)
        fail(fail::kRead, "qx_cdxIndexGetAvailPage: Read index page failed.");
    readLink(offset, link.data());
    // In exclusive use, the new head only reaches the disk through writeHeldHead.
    freeHead_ = get32(link.data());
    if (freeHead_ == offset) fail(fail::kRead, "qx_cdxIndexGetAvailPage: Read index page failed.");
    // Whoever takes a page writes it; its free-page image held back need not go out first.
    held_.erase(offset);
    return offset;
}

void IndexFile::releasePage(std::uint32_t offset)
{
    if (readOnly()) fail(fail::kReadOnly, "qx_cdxIndexPutAvailPage on readonly database.");
    if (shared() && writeLocks_ == 0) fail(fail::kNotLocked, "qx_cdxIndexPutAvailPage on not locked index file.");
    // Release is deferred, so a page freed during an operation cannot be taken again before the
    // outermost write unlock.
    released_.push_back(offset);
}

// ---- locks and change counter ----

void IndexFile::placeLock(bool write)
{
    // The file lock is placed only by the outermost lock, so finding it already placed means the
    // counts are broken.
    if (fileLocked_)
        fail(fail::kLockFailure, write ? "qx_cdxIndexLockWrite: lock failure (*)" : "qx_cdxIndexLockRead: lock failure (*)");
    // One generator is shared by every index file in the program.
    static std::mt19937 random(std::random_device{}());
    std::int64_t offset = lock::kPosition, length = lock::kWriteLength;
    if (!write) {
        // A read lock takes one randomly chosen byte after the lock position. A write lock takes
        // the write length from that position.
        offset += std::uniform_int_distribution<std::int64_t>(1, lock::kReadPool)(random);
        length = 1;
    }
    auto kind = write ? platform::LockKind::Exclusive : platform::LockKind::Shared;
    // Only a lock violation is waited out. Any other refusal is reported, and the caller goes on
    // with its count raised but no file lock, since fileLocked_ stays false.
    while (!file_->lock(offset, length, kind)) {
        if (file_->lastError() != platform::os::kLockViolation) {
            // Refused outright: report it and go on without the lock.
            raiseError(xbase::gen::kLock, sub::kLock, file_->lastError(), path_, false);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(lock::kRetryMs));
    }
    fileLocked_ = true;
    // An offset of 0 marks the write lock. A read lock's offset is past the lock position.
    readLockOffset_ = write ? 0 : offset;
}

void IndexFile::releaseLock()
{
    if (!fileLocked_) return;
    // The flag is cleared before unlocking so that a failed unlock does not leave it set.
    fileLocked_ = false;
    bool ok = readLockOffset_ ? file_->unlock(readLockOffset_, 1) : file_->unlock(lock::kPosition, lock::kWriteLength);
    if (!ok)
        fail(fail::kUnlockError,
             readLockOffset_ ? "qx_cdxIndexUnLockRead: unlock error." : "qx_cdxIndexUnLockWrite: unlock error.");
}

void IndexFile::checkCounter()
{
    std::array<std::uint8_t, 8> buf{};
    // The 4-byte head is followed by the change counter, which is stored big-endian. A read of
    // zero bytes is accepted and leaves both as zero.
    std::int64_t got = file_->readAt(hdr::kFreeHead, buf.data(), buf.size());
    if (got != 0 && got != static_cast<std::int64_t>(buf.size()))
        fail(fail::kReadHeader, "qx_cdxIndexCheckVersion: Read error on index heading page.");
    std::uint32_t head = get32(buf.data()), counter = get32be(buf.data() + 4);
    // Any difference means another copy changed the file. Every cache is dropped, including the
    // directory's, because cached pages may be stale.
    if (head != freeHead_ || counter != counter_) {
        freeHead_ = head;
        counter_ = counter;
        // Another copy may have added pages: walks are bounded by the file as it is now.
        nextPage_ = std::max(nextPage_, roundUpToPage(file_->size()));
        forEachOrder([](Order& o) { o.dropCache(); });
    }
}

void IndexFile::lockRead()
{
    if (readLocks_ < 0 || writeLocks_ < 0) fail(fail::kLockNesting, "qx_cdxIndexLockRead: bad count of locks.");
    // Only the outermost lock in shared use places a file lock. A read lock inside a write lock
    // just counts.
    if (readLocks_ == 0 && writeLocks_ == 0 && shared()) {
        placeLock(false);
        checkCounter();
    }
    ++readLocks_;
}

void IndexFile::lockWrite()
{
    if (readOnly()) fail(fail::kReadOnly, "qx_cdxIndexLockWrite: readonly index.");
    // Upgrading from a read lock is refused. Write locks must be taken outermost.
    if (readLocks_ > 0) fail(fail::kLockNesting, "qx_cdxIndexLockWrite: writeLock after readLock.");
    if (writeLocks_ < 0) fail(fail::kLockNesting, "qx_cdxIndexLockWrite: bad count of locks.");
    if (writeLocks_ == 0) {
        if (shared()) {
            placeLock(true);
            checkCounter();
            // Another copy may have appended pages, so new pages start after the file as it is
            // now.
            nextPage_ = roundUpToPage(file_->size());
        }
        // Each outermost write lock starts with nothing written, so the counter advances only if
        // this lock writes.
        written_ = false;
    }
    ++writeLocks_;
}

void IndexFile::unlockRead()
{
    if (readLocks_ <= 0) fail(fail::kUnlockCount, "qx_cdxIndexUnLockRead: bad count of locks.");
    if (--readLocks_ == 0 && writeLocks_ == 0) {
        releaseLock();
        trimCaches();
    }
}

void IndexFile::unlockWrite()
{
    if (writeLocks_ <= 0) fail(fail::kUnlockCount, "qx_cdxIndexUnLockWrite: bad count of locks.");
    if (readLocks_ > 0) fail(fail::kLockNesting, "qx_cdxIndexUnLockWrite: writeUnLock before readUnLock.");
    // Changes are flushed while the lock is still counted, since writePages and releasePage refuse
    // to run without it in shared use.
    if (writeLocks_ == 1) flushChanges();
    if (--writeLocks_ == 0) {
        releaseLock();
        trimCaches();
    }
}

void IndexFile::abandonLock(bool write)
{
    int& count = write ? writeLocks_ : readLocks_;
    if (count > 0) --count;
    // When the last lock goes, the cached pages, which may be half-changed, and the pending
    // releases are dropped. The unlock result is ignored, because an exception is already
    // unwinding.
    if (readLocks_ == 0 && writeLocks_ == 0) {
        forEachOrder([](Order& o) { o.dropCache(); });
        released_.clear();
        if (fileLocked_) {
            fileLocked_ = false;
            if (readLockOffset_)
                file_->unlock(readLockOffset_, 1);
            else
                file_->unlock(lock::kPosition, lock::kWriteLength);
        }
    }
}

// Released pages are pushed onto the free list. With head H and releases A then B, A links to H, B
// links to A, and the head becomes B. In exclusive use, a page write goes to held_.
void IndexFile::flushChanges()
{
    // In shared use, changed pages are written before the freed pages are linked.
    if (!holdsWrites() && !writeChangedPages()) fail(fail::kWrite, "Write in index page failed.");
    std::array<std::uint8_t, kPageSize> page{};
    for (std::uint32_t offset : released_) {
        put32(page.data(), freeHead_);
        writePage(offset, page.data());
        freeHead_ = offset;
    }
    released_.clear();
    // Alone, changed pages stay in the caches until a flush, or until they take too much memory;
    // then they go out with the free pages, so that the file on disk is whole.
    if (holdsWrites() && heldOverBudget() && !writeChangedPages()) fail(fail::kWrite, "Write in index page failed.");
    std::array<std::uint8_t, 8> buf;
    put32(buf.data(), freeHead_);
    if (shared()) {
        // With nothing written under this lock, the counter stays the same, so other copies keep
        // their caches.
        if (!written_) return;
        ++counter_;
        put32be(buf.data() + 4, counter_);
        // Head and counter go out together as 8 bytes, which is the pair that checkCounter reads.
        if (!writeFreeHead(8, buf.data())) fail(fail::kWrite, "Write in index page failed (ver)");
    }
    written_ = false;
}

// The count of in-flight exceptions is recorded at construction. A scope ended by an exception
// then abandons the lock instead of unlocking, since unlocking would write half-finished pages.
ReadLock::ReadLock(IndexFile& f) : f_(f), exceptions_(std::uncaught_exceptions()) { f_.lockRead(); }
ReadLock::~ReadLock() noexcept(false)
{
    if (std::uncaught_exceptions() > exceptions_)
        f_.abandonLock(false);
    else
        f_.unlockRead();
}

// Works like ReadLock. Abandoning a write lock also drops the changed pages and the pending
// releases.
WriteLock::WriteLock(IndexFile& f) : f_(f), exceptions_(std::uncaught_exceptions()) { f_.lockWrite(); }
WriteLock::~WriteLock() noexcept(false)
{
    if (std::uncaught_exceptions() > exceptions_)
        f_.abandonLock(true);
    else
        f_.unlockWrite();
}

}  // namespace storage::cdx

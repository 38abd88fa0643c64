// Memo file: header recognition, chain reads, the free-space list and its two list blocks,
// allocation of the smallest adequate range, the memo lock, pack and zap.
#include "storage/memo_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "platform/oserror.h"
#include "storage/engine_error.h"
#include "xbase/byte_order.h"
#include "xbase/error.h"

namespace storage {

using namespace memo;

namespace {

unsigned char* bytes(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

int genericFor(int subCode)
{
    switch (subCode) {
    case sub::kOpenMemo: return xbase::gen::kOpen;
    case sub::kCreateMemo: return xbase::gen::kCreate;
    case sub::kRead: return xbase::gen::kRead;
    case sub::kWrite: return xbase::gen::kWrite;
    case sub::kCorruption: return xbase::gen::kCorruption;
    case sub::kShared: return xbase::gen::kShared;
    case sub::kReadOnly: return xbase::gen::kReadOnly;
    case sub::kLock: return xbase::gen::kLock;
    case sub::kDataWidth: return xbase::gen::kDataWidth;
    default: return xbase::gen::kUnsupported;
    }
}

// Hands a memo error to the process handler; true when it asked to retry.
bool raiseMemoError(const std::string& path, const std::string& subsystem, int subCode, int osCode, bool canRetry,
                    bool canDefault, const std::string& operation)
{
    xbase::Error e = engineError(genericFor(subCode), subCode, path, (canRetry ? kRetry : 0) | (canDefault ? kDefault : 0),
                                 osCode);
    e.subSystem = subsystem;
    e.operation = operation;
    return xbase::raise(e) == xbase::ErrorAnswer::Retry;
}

// Free ranges are kept smallest first; equal sizes by position so the order is reproducible.
bool bySize(const FreeRange& a, const FreeRange& b)
{
    return a.count != b.count ? a.count < b.count : a.block < b.block;
}
bool byBlock(const FreeRange& a, const FreeRange& b) { return a.block < b.block; }

std::string freshHeader(std::uint32_t blockSize)
{
    std::string h(kHeaderSize, '\0');
    xbase::put32be(bytes(h) + kOffNextFree, (kHeaderSize + blockSize - 1) / blockSize);
    xbase::put32be(bytes(h) + kOffBlockSize, blockSize);
    std::memcpy(h.data() + kOffSignature, kVorlund, sizeof kVorlund);
    std::memcpy(h.data() + kOffFlexSignature, kFlexFile3, sizeof kFlexFile3);
    return h;
}

constexpr std::int64_t kSmallRead = 4096;  // one read usually brings header and text
constexpr std::uint32_t kCheckedLength = 1 << 20;  // longer texts are checked against the file size first
constexpr auto kLockRetry = std::chrono::milliseconds(20);
constexpr std::uint64_t kMaxZeroFill = 1 << 16;

}  // namespace

// Holds the memo lock (first byte of the file) in shared use; nothing in exclusive use.
class MemoFile::LockGuard {
public:
    LockGuard(MemoFile& memo, platform::LockKind kind) : memo_(memo) { held_ = memo_.lockMemo(kind); }
    ~LockGuard()
    {
        if (held_ && memo_.shared()) memo_.file_->unlock(0, 1);
    }
    LockGuard(const LockGuard&) = delete;
    LockGuard& operator=(const LockGuard&) = delete;
    bool held() const { return held_; }

private:
    MemoFile& memo_;
    bool held_ = false;
};

MemoFile::MemoFile(std::unique_ptr<platform::File> file, std::string subsystem)
    : file_(std::move(file)), io_(*file_, !file_->shared()), subsystem_(std::move(subsystem))
{
}

MemoFile::~MemoFile()
{
    // Whatever is still pending goes out now; a failure has been reported and must not unwind.
    try {
        commit();
    } catch (const xbase::BreakError&) {
    }
}

bool MemoFile::fail(int subCode, int osCode, bool canRetry, bool canDefault, const std::string& operation) const
{
    return raiseMemoError(path(), subsystem_, subCode, osCode, canRetry, canDefault, operation);
}

bool MemoFile::failRead(std::int64_t got, const char* operation) const
{
    return fail(sub::kRead, got < 0 ? io_.lastError() : platform::os::kHandleEof, true, true, operation);
}

std::unique_ptr<MemoFile> MemoFile::create(const std::string& path, std::uint32_t blockSize,
                                           const std::string& subsystem)
{
    for (;;) {
        int err = 0;
        auto file = platform::File::open(path, platform::Access::ReadWrite, platform::Share::Exclusive,
                                         platform::Disposition::CreateAlways, err);
        if (file) {
            std::unique_ptr<MemoFile> memo(new MemoFile(std::move(file), subsystem));
            if (memo->writeFreshHeader(blockSize)) return memo;
            err = memo->io_.lastError();
        }
        if (!raiseMemoError(path, subsystem, sub::kCreateMemo, err, true, false, "create")) return nullptr;
    }
}

std::unique_ptr<MemoFile> MemoFile::open(const std::string& path, bool shared, bool readOnly,
                                         const std::string& subsystem)
{
    std::unique_ptr<platform::File> file;
    for (;;) {
        int err = 0;
        file = platform::File::open(path, readOnly ? platform::Access::ReadOnly : platform::Access::ReadWrite,
                                    shared ? platform::Share::Shared : platform::Share::Exclusive,
                                    platform::Disposition::OpenExisting, err);
        if (file) break;
        if (!raiseMemoError(path, subsystem, sub::kOpenMemo, err, true, true, "open")) return nullptr;
    }
    std::unique_ptr<MemoFile> memo(new MemoFile(std::move(file), subsystem));
    LockGuard lock(*memo, platform::LockKind::Shared);
    if (!lock.held() || !memo->readHeader()) return nullptr;
    return memo;
}

bool MemoFile::writeFreshHeader(std::uint32_t blockSize)
{
    io_.discard();
    headerDirty_ = false;
    std::string h = freshHeader(blockSize);
    if (!io_.writeAt(0, h.data(), h.size()) || !io_.truncate(kHeaderSize)) return false;
    parseHeader(h);
    free_.clear();
    stateLoaded_ = false;
    return true;
}

bool MemoFile::readHeader()
{
    for (;;) {
        std::string h(kHeaderSize, '\0');
        std::int64_t got = io_.readAt(0, h.data(), h.size());
        if (got >= kMinHeaderSize) {
            h.resize(static_cast<std::size_t>(got));
            if (parseHeader(h)) return true;
        } else if (got < 0) {
            if (failRead(got, "header")) continue;
            return false;
        }
        if (!fail(sub::kCorruption, 0, true, true, "header")) return false;
    }
}

bool MemoFile::parseHeader(std::string h)
{
    h.resize(kHeaderSize, '\0');
    const unsigned char* p = bytes(h);
    std::uint32_t blockSize = xbase::get32be(p + kOffBlockSize);
    if (std::memcmp(p + kOffSignature, kSixMemo.data(), kSixMemo.size()) == 0) {
        version_ = 2;
    } else if (std::memcmp(p + kOffSignature, kClipMemo.data(), kClipMemo.size()) == 0) {
        version_ = 4;
    } else if (std::memcmp(p + kOffFlexSignature, kFlexFile3, sizeof kFlexFile3) == 0) {
        version_ = 3;
        std::uint32_t flexBlockSize = p[kOffFlexBlockSize] | std::uint32_t(p[kOffFlexBlockSize + 1]) << 8;
        if (blockSize == 0) blockSize = flexBlockSize;
    } else {
        version_ = 1;
    }
    if (blockSize == 0) return false;
    blockSize_ = blockSize;
    nextFree_ = xbase::get32be(p + kOffNextFree);
    if (version_ == 3) {
        secondList_ = xbase::get32(p + kOffSecondList);
        firstList_ = xbase::get32(p + kOffFirstList);
        counter_ = xbase::get32(p + kOffListCounter);
    } else {
        secondList_ = firstList_ = counter_ = 0;
    }
    header_ = std::move(h);
    return true;
}

std::uint32_t MemoFile::headerBlocks() const
{
    std::uint32_t headerSize = version_ == 3 ? kHeaderSize : kMinHeaderSize;
    return (headerSize + blockSize_ - 1) / blockSize_;
}

std::uint64_t MemoFile::blocksFor(std::uint64_t dataLength) const
{
    return (dataLength + kChainHeaderSize + blockSize_ - 1) / blockSize_;
}

std::uint32_t MemoFile::listBlocks() const { return static_cast<std::uint32_t>(blocksFor(kListDataSize)); }

std::optional<MemoValue> MemoFile::read(std::uint32_t block)
{
    if (block == 0) return MemoValue{};
    for (;;) {
        if (block < headerBlocks()) {
            if (fail(sub::kCorruption, 0, true, true, "read")) continue;
            return std::nullopt;
        }
        std::uint64_t offset = byteOffset(block);
        unsigned char first[kSmallRead];
        std::int64_t got = io_.readAt(static_cast<std::int64_t>(offset), first, sizeof first);
        if (got < std::int64_t(kChainHeaderSize)) {
            if (failRead(got, "read")) continue;
            return std::nullopt;
        }
        MemoValue value{xbase::get32be(first), {}};
        std::uint32_t length = xbase::get32be(first + 4);
        std::uint64_t inFirst = static_cast<std::uint64_t>(got) - kChainHeaderSize;
        if (length <= inFirst) {
            value.data.assign(reinterpret_cast<const char*>(first) + kChainHeaderSize, length);
            return value;
        }
        // A long text: make sure the file really holds it before reserving memory for it.
        if (length > kCheckedLength) {
            std::int64_t size = io_.size();
            if (size < 0 || offset + kChainHeaderSize + length > static_cast<std::uint64_t>(size)) {
                if (failRead(size < 0 ? -1 : 0, "read")) continue;
                return std::nullopt;
            }
        }
        value.data.resize(length);
        std::memcpy(value.data.data(), first + kChainHeaderSize, inFirst);
        std::size_t rest = length - inFirst;
        std::int64_t more = io_.readAt(static_cast<std::int64_t>(offset + kChainHeaderSize + inFirst),
                                          value.data.data() + inFirst, rest);
        if (more == std::int64_t(rest)) return value;
        if (failRead(more, "read")) continue;
        return std::nullopt;
    }
}

std::optional<std::uint32_t> MemoFile::length(std::uint32_t block)
{
    if (block == 0) return 0;
    for (;;) {
        unsigned char head[kChainHeaderSize];
        if (block < headerBlocks()) {
            if (fail(sub::kCorruption, 0, true, true, "length")) continue;
            return std::nullopt;
        }
        std::int64_t got = io_.readAt(static_cast<std::int64_t>(byteOffset(block)), head, sizeof head);
        if (got == sizeof head) return xbase::get32be(head + 4);
        if (!failRead(got, "length")) return std::nullopt;
    }
}

bool MemoFile::lockMemo(platform::LockKind kind)
{
    if (!shared()) return true;
    for (;;) {
        if (file_->lock(0, 1, kind)) return true;
        if (file_->lastError() == platform::os::kLockViolation) {
            std::this_thread::sleep_for(kLockRetry);
            continue;
        }
        if (!fail(sub::kLock, file_->lastError(), true, true, "lock")) return false;
    }
}

// Loads the next free block and the free-space list: once in exclusive use, under the memo lock
// before every change in shared use (another copy of the program may have changed them).
bool MemoFile::loadState()
{
    if (stateLoaded_) return true;
    for (;;) {
        // In exclusive use the header in memory is the true one (its write may be pending).
        if (shared() ? !readHeader() : !parseHeader(header_)) return false;
        std::string problem = checkState();
        if (problem.empty()) break;
        if (!fail(sub::kCorruption, 0, true, true, problem)) return false;
    }
    stateLoaded_ = !shared();
    return true;
}

// Reads and checks the free-space list; returns what is wrong with the file, empty when sound.
std::string MemoFile::checkState()
{
    free_.clear();
    std::int64_t size = io_.size();
    std::uint64_t sizeInBlocks = size < 0 ? 0 : (static_cast<std::uint64_t>(size) + blockSize_ - 1) / blockSize_;
    if (nextFree_ < headerBlocks() || nextFree_ > sizeInBlocks) return "next free block";
    if (version_ != 3) return {};
    if ((firstList_ == 0) != (secondList_ == 0)) return "free list";
    if (firstList_ == 0) return {};
    std::string first;
    for (std::uint32_t offset : {firstList_, secondList_}) {
        if (offset % blockSize_ != 0 || offset / blockSize_ < headerBlocks() ||
            std::uint64_t(offset / blockSize_) + listBlocks() > nextFree_) {
            return "free list";
        }
        std::string data(kChainHeaderSize + kListDataSize, '\0');
        std::int64_t got = io_.readAt(offset, data.data(), data.size());
        if (got != std::int64_t(data.size())) return "free list";
        if (xbase::get32be(bytes(data)) != kTypeFreeList || xbase::get32be(bytes(data) + 4) < 2) return "free list";
        if (first.empty()) first = std::move(data);
    }
    const unsigned char* list = bytes(first) + kChainHeaderSize;
    std::uint32_t word = list[0] | std::uint32_t(list[1]) << 8;
    std::uint32_t n = (word - 3) / 4;
    if (word < 3 || (word - 3) % 4 != 0 || n > kMaxFreeRanges || 2 + 8 * n > xbase::get32be(bytes(first) + 4)) {
        return "free list";
    }
    std::vector<FreeRange> ranges{{firstList_ / blockSize_, listBlocks()}, {secondList_ / blockSize_, listBlocks()}};
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t offset = xbase::get32(list + 2 + 8 * i);
        std::uint32_t size = xbase::get32(list + 6 + 8 * i);
        if (offset % blockSize_ != 0 || size % blockSize_ != 0 || size == 0 || offset / blockSize_ < headerBlocks() ||
            std::uint64_t(offset / blockSize_) + size / blockSize_ > nextFree_) {
            return "free list";
        }
        FreeRange r{offset / blockSize_, size / blockSize_};
        free_.push_back(r);
        ranges.push_back(r);
    }
    std::sort(ranges.begin(), ranges.end(), byBlock);
    for (std::size_t i = 1; i < ranges.size(); ++i) {
        if (ranges[i - 1].block + ranges[i - 1].count > ranges[i].block) {
            free_.clear();
            return "free list";
        }
    }
    std::sort(free_.begin(), free_.end(), bySize);
    return {};
}

bool MemoFile::overlapsKnownSpace(FreeRange r) const
{
    auto overlaps = [&](std::uint32_t block, std::uint32_t count) {
        return r.block < block + count && block < r.block + r.count;
    };
    for (const FreeRange& f : free_) {
        if (overlaps(f.block, f.count)) return true;
    }
    return (firstList_ != 0 && overlaps(firstList_ / blockSize_, listBlocks())) ||
           (secondList_ != 0 && overlaps(secondList_ / blockSize_, listBlocks()));
}

// The chain at block as a range, after checking that it is a stored value lying inside the used
// part of the file and outside every free range and list block.
std::optional<FreeRange> MemoFile::usedChain(std::uint32_t block, std::string& problem)
{
    unsigned char head[kChainHeaderSize];
    if (block < headerBlocks() || block >= nextFree_ ||
        io_.readAt(static_cast<std::int64_t>(byteOffset(block)), head, sizeof head) != sizeof head) {
        problem = "chain outside the file";
        return std::nullopt;
    }
    std::uint32_t type = xbase::get32be(head);
    std::uint64_t blocks = blocksFor(xbase::get32be(head + 4));
    FreeRange r{block, static_cast<std::uint32_t>(std::min<std::uint64_t>(blocks, nextFree_))};
    if (type == kTypeFreeList || type == kTypeFreeRange || block + blocks > nextFree_ || overlapsKnownSpace(r)) {
        problem = "chain overlaps free space";
        return std::nullopt;
    }
    return r;
}

std::optional<std::uint32_t> MemoFile::write(std::uint32_t oldBlock, const MemoValue& value)
{
    return store({oldBlock}, &value);
}

bool MemoFile::releaseChains(std::vector<std::uint32_t> blocks)
{
    std::sort(blocks.begin(), blocks.end());
    blocks.erase(std::unique(blocks.begin(), blocks.end()), blocks.end());
    std::erase(blocks, 0u);
    return blocks.empty() || store(blocks, nullptr).has_value();
}

// Stores value (when given) and frees the chains at oldBlocks in one change of the free list.
// The new chain is allocated before the old ones are freed, so it never lands on them: a reader
// that still follows an old block (a record not yet rewritten, another copy of the program, or
// this one after a crash) finds the old value whole. The older layouts have no free list, so
// their rewrites always go to the end of the file; packing gives the space back.
std::optional<std::uint32_t> MemoFile::store(const std::vector<std::uint32_t>& oldBlocks, const MemoValue* value)
{
    if (readOnly()) {
        fail(sub::kReadOnly, 0, false, true, "write");
        return std::nullopt;
    }
    if (value && value->data.size() > 0xFFFFFFFFull - kChainHeaderSize) {
        fail(sub::kDataWidth, 0, false, true, "write");
        return std::nullopt;
    }
    LockGuard lock(*this, platform::LockKind::Exclusive);
    if (!lock.held()) return std::nullopt;
    for (;;) {
        if (!loadState()) return std::nullopt;
        // Whatever happens below, a failure leaves the in-memory state to be read again.
        stateLoaded_ = false;
        std::vector<FreeRange> before = free_;
        std::uint32_t nextFreeBefore = nextFree_;
        std::string problem;
        std::vector<FreeRange> old;
        for (std::uint32_t b : oldBlocks) {
            if (b == 0) continue;
            std::optional<FreeRange> chain = usedChain(b, problem);
            if (!chain) break;
            old.push_back(*chain);
        }
        if (!problem.empty()) {
            if (fail(sub::kCorruption, 0, true, true, problem)) continue;
            return std::nullopt;
        }
        std::uint64_t needed = !value || value->data.empty() ? 0 : blocksFor(value->data.size());
        std::uint32_t block = 0;
        if (needed != 0) {
            std::optional<std::uint32_t> at = allocate(needed);
            if (!at) {
                fail(sub::kDataWidth, 0, false, true, "write");  // the file would pass 4 GiB
                return std::nullopt;
            }
            block = *at;
        }
        for (const FreeRange& r : old) release(r);
        // The free list stops naming the new chain's space before the chain is written there.
        if (!saveState(before, nextFreeBefore)) return std::nullopt;
        if (needed != 0 && !writeChain(block, static_cast<std::uint32_t>(needed), *value)) return std::nullopt;
        stateLoaded_ = !shared();
        return block;
    }
}

void MemoFile::release(FreeRange range)
{
    if (version_ != 3) {
        if (range.block + range.count == nextFree_) nextFree_ = range.block;
        return;
    }
    if (range.block + range.count == nextFree_) {
        nextFree_ = range.block;
        normalise();
        return;
    }
    bool merged = false;
    for (auto it = free_.begin(); it != free_.end();) {
        if (it->block + it->count == range.block || range.block + range.count == it->block) {
            range = {std::min(range.block, it->block), range.count + it->count};
            it = free_.erase(it);
            merged = true;
        } else {
            ++it;
        }
    }
    if (merged || free_.size() < kMaxFreeRanges) {
        free_.push_back(range);
    } else if (range.count > free_.front().count) {
        free_.front() = range;  // a full list keeps the larger ranges
    }
    normalise();
}

std::optional<std::uint32_t> MemoFile::allocate(std::uint64_t blocks)
{
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->count < blocks) continue;
        std::uint32_t start = it->block;
        it->block += static_cast<std::uint32_t>(blocks);
        it->count -= static_cast<std::uint32_t>(blocks);
        if (it->count == 0) free_.erase(it);
        std::sort(free_.begin(), free_.end(), bySize);
        return start;
    }
    // The free list stores byte offsets in 32 bits, so a version-3 file ends below 4 GiB.
    std::uint64_t limit = version_ == 3 ? 0xFFFFFFFFull / blockSize_ : 0xFFFFFFFFull;
    if (nextFree_ + blocks > limit) return std::nullopt;
    std::uint32_t start = nextFree_;
    nextFree_ += static_cast<std::uint32_t>(blocks);
    return start;
}

// Gives ranges at the end of the file back to it and sorts the list by size. (Freed ranges are
// merged with their neighbours as they are released, so no two ranges touch here.)
void MemoFile::normalise()
{
    std::sort(free_.begin(), free_.end(), byBlock);
    while (!free_.empty() && free_.back().block + free_.back().count == nextFree_) {
        nextFree_ = free_.back().block;
        free_.pop_back();
    }
    std::sort(free_.begin(), free_.end(), bySize);
}

bool MemoFile::writeChain(std::uint32_t block, std::uint32_t blocks, const MemoValue& value)
{
    scratch_.assign(kChainHeaderSize + value.data.size(), '\0');
    xbase::put32be(bytes(scratch_), value.type);
    xbase::put32be(bytes(scratch_) + 4, static_cast<std::uint32_t>(value.data.size()));
    std::memcpy(scratch_.data() + kChainHeaderSize, value.data.data(), value.data.size());
    return writePadded(block, blocks, scratch_);
}

// Writes a chain's bytes at block; version 3 fills the chain with zeros to its last byte, so the
// file always ends on a block boundary. (With an absurd block size from a foreign file only the
// last byte is written, rather than gigabytes of zeros.)
bool MemoFile::writePadded(std::uint32_t block, std::uint64_t blocks, std::string& chain)
{
    std::uint64_t chainBytes = blocks * blockSize_;
    bool pad = version_ == 3 && chain.size() % blockSize_ != 0;
    bool fill = pad && chainBytes - chain.size() <= kMaxZeroFill;
    if (fill) chain.resize(static_cast<std::size_t>(chainBytes), '\0');
    if (!writeBytes(byteOffset(block), chain.data(), chain.size())) return false;
    const char zero = 0;
    return !pad || fill || writeBytes(byteOffset(block) + chainBytes - 1, &zero, 1);
}

bool MemoFile::writeBytes(std::uint64_t offset, const void* data, std::size_t n)
{
    if (io_.writeAt(static_cast<std::int64_t>(offset), data, n)) return true;
    fail(sub::kWrite, io_.lastError(), false, true, "write");
    return false;
}

// Writes what changed: the list blocks, the markers of new free ranges and the header; cuts the
// file when its end moved back.
bool MemoFile::saveState(const std::vector<FreeRange>& before, std::uint32_t nextFreeBefore)
{
    if (free_ == before && nextFree_ == nextFreeBefore) return true;
    if (version_ != 3) {
        if (!extendTo(nextFree_)) return false;
        xbase::put32be(bytes(header_) + kOffNextFree, nextFree_);
        headerDirty_ = true;
        return writeStateEnd(nextFreeBefore);
    }
    ++counter_;
    if (!free_.empty() && firstList_ == 0) {
        // The list blocks are allocated like any value; taking them may use up a free range.
        std::optional<std::uint32_t> first = allocate(listBlocks());
        std::optional<std::uint32_t> second = allocate(listBlocks());
        if (!first || !second) {
            fail(sub::kDataWidth, 0, false, true, "free list");
            return false;
        }
        firstList_ = *first * blockSize_;
        secondList_ = *second * blockSize_;
    } else if (free_.empty() && firstList_ != 0) {
        std::uint32_t low = std::min(firstList_, secondList_) / blockSize_;
        std::uint32_t high = std::max(firstList_, secondList_) / blockSize_;
        if (low + listBlocks() == high && high + listBlocks() == nextFree_) {
            nextFree_ = low;
            firstList_ = secondList_ = 0;
        }
    }
    if (!extendTo(nextFree_)) return false;
    // Markers go into space that nothing points to any more, before the list names it.
    for (const FreeRange& r : free_) {
        if (std::find(before.begin(), before.end(), r) != before.end()) continue;
        unsigned char marker[kChainHeaderSize];
        xbase::put32be(marker, kTypeFreeRange);
        xbase::put32be(marker + 4, r.count * blockSize_ - kChainHeaderSize);
        if (!writeBytes(byteOffset(r.block), marker, sizeof marker)) return false;
    }
    if (firstList_ != 0 && !writeListBlocks()) return false;
    // A marker and the list that names its range leave together, even in exclusive use.
    if (!io_.flush()) {
        fail(sub::kWrite, io_.lastError(), false, true, "write");
        return false;
    }
    unsigned char* h = bytes(header_);
    xbase::put32be(h + kOffNextFree, nextFree_);
    xbase::put32(h + kOffSecondList, secondList_);
    xbase::put32(h + kOffFirstList, firstList_);
    xbase::put32(h + kOffListCounter, counter_);
    headerDirty_ = true;
    return writeStateEnd(nextFreeBefore);
}

// In shared use the header is written at once, so a grown file is made long enough first: the
// header never names a next free block past the end, whenever the program stops. (A stop before
// the header is written leaves bytes after the next free block, which the next write covers.)
// In exclusive use the header goes out last, at commit, after everything before it.
bool MemoFile::extendTo(std::uint32_t blocks)
{
    if (!shared()) return true;
    std::int64_t size = io_.size();
    if (size >= 0 && static_cast<std::uint64_t>(size) >= byteOffset(blocks)) return true;
    return truncateTo(blocks);
}

// The header leaves at once in shared use, and before the file is cut in any use, so that it
// never names a next free block past the end of the file.
bool MemoFile::writeStateEnd(std::uint32_t nextFreeBefore)
{
    const bool cut = nextFree_ < nextFreeBefore;
    if ((shared() || cut) && !commit()) return false;
    return !cut || truncateTo(nextFree_);
}

bool MemoFile::truncateTo(std::uint32_t blocks)
{
    if (io_.truncate(static_cast<std::int64_t>(byteOffset(blocks)))) return true;
    fail(sub::kWrite, io_.lastError(), false, true, "truncate");
    return false;
}

bool MemoFile::writeListBlocks()
{
    std::vector<FreeRange> byPosition = free_;
    std::sort(byPosition.begin(), byPosition.end(), byBlock);
    std::string firstData, secondData;
    for (bool first : {true, false}) {
        const std::vector<FreeRange>& ranges = first ? byPosition : free_;
        std::string data(kChainHeaderSize + kListDataSize, static_cast<char>(kListFill));
        unsigned char* p = bytes(data);
        xbase::put32be(p, kTypeFreeList);
        xbase::put32be(p + 4, kListDataSize);
        unsigned char* list = p + kChainHeaderSize;
        std::uint32_t word = 4 * static_cast<std::uint32_t>(ranges.size()) + 3;
        list[0] = static_cast<unsigned char>(word);
        list[1] = static_cast<unsigned char>(word >> 8);
        for (std::size_t i = 0; i < ranges.size(); ++i) {
            std::uint32_t offset = ranges[i].block * blockSize_;
            std::uint32_t size = ranges[i].count * blockSize_;
            xbase::put32(list + 2 + 8 * i, first ? offset : size);
            xbase::put32(list + 6 + 8 * i, first ? size : offset);
        }
        (first ? firstData : secondData) = std::move(data);
    }
    // Side by side (as they usually are) both blocks leave in one write, so that a stop between
    // two writes cannot leave two lists that disagree.
    const std::uint64_t span = std::uint64_t(listBlocks()) * blockSize_;
    const std::uint32_t low = std::min(firstList_, secondList_);
    if (span <= kMaxZeroFill && std::max(firstList_, secondList_) - low == span) {
        std::string both = low == firstList_ ? firstData : secondData;
        both.resize(static_cast<std::size_t>(span), '\0');
        both += low == firstList_ ? secondData : firstData;
        return writePadded(low / blockSize_, 2 * std::uint64_t(listBlocks()), both);
    }
    return writePadded(firstList_ / blockSize_, listBlocks(), firstData) &&
           writePadded(secondList_ / blockSize_, listBlocks(), secondData);
}

// The older layouts' headers may be shorter than a block: only their next free block is written.
bool MemoFile::commit()
{
    if (headerDirty_) {
        headerDirty_ = false;
        std::size_t n = version_ == 3 ? kHeaderSize : 4;
        if (!writeBytes(0, header_.data(), n)) return false;
    }
    if (io_.flush()) return true;
    fail(sub::kWrite, io_.lastError(), false, true, "write");
    return false;
}

bool MemoFile::flush()
{
    if (!commit()) return false;
    if (file_->flush()) return true;
    fail(sub::kWrite, file_->lastError(), false, true, "flush");
    return false;
}

bool MemoFile::zap()
{
    if (shared()) {
        fail(sub::kShared, 0, false, true, "zap");
        return false;
    }
    for (;;) {
        if (writeFreshHeader(blockSize_)) return true;
        if (!fail(sub::kCreateMemo, io_.lastError(), true, false, "zap")) return false;
    }
}

std::unique_ptr<MemoFile::Pack> MemoFile::Pack::begin(MemoFile& memo)
{
    if (memo.shared() || memo.readOnly()) {
        memo.fail(memo.shared() ? sub::kShared : sub::kReadOnly, 0, false, true, "pack");
        return nullptr;
    }
    std::string tempPath = memo.path() + ".PCK";
    auto temp = MemoFile::create(tempPath, memo.blockSize_, memo.subsystem_);
    if (!temp) return nullptr;
    return std::unique_ptr<Pack>(new Pack(memo, std::move(tempPath), std::move(temp)));
}

MemoFile::Pack::Pack(MemoFile& memo, std::string tempPath, std::unique_ptr<MemoFile> temp)
    : memo_(memo), tempPath_(std::move(tempPath)), temp_(std::move(temp))
{
}

MemoFile::Pack::~Pack()
{
    temp_.reset();
    platform::removeFile(tempPath_);
}

std::optional<std::uint32_t> MemoFile::Pack::copy(std::uint32_t block)
{
    if (block == 0) return 0;
    std::optional<MemoValue> value = memo_.read(block);
    if (!value) return std::nullopt;
    return temp_->write(0, *value);
}

bool MemoFile::Pack::finish()
{
    if (!temp_->commit()) return false;
    std::string chunk(1 << 16, '\0');
    std::int64_t size = std::int64_t(temp_->byteOffset(temp_->nextFree_));
    for (std::int64_t offset = 0; offset < size;) {
        std::size_t n = static_cast<std::size_t>(std::min<std::int64_t>(size - offset, std::int64_t(chunk.size())));
        std::int64_t got = temp_->io_.readAt(offset, chunk.data(), n);
        if (got != std::int64_t(n)) {
            temp_->failRead(got, "pack");
            return false;
        }
        if (!memo_.writeBytes(static_cast<std::uint64_t>(offset), chunk.data(), n)) return false;
        offset += got;
    }
    if (!memo_.truncateTo(temp_->nextFree_)) return false;
    memo_.parseHeader(temp_->header_);
    memo_.headerDirty_ = false;
    memo_.free_.clear();
    memo_.stateLoaded_ = false;
    return true;
}

}  // namespace storage

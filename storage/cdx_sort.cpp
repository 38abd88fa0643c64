// Run sorting and the external merge of an order build.
#include "storage/cdx_sort.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "storage/cdx_integrity.h"

namespace storage::cdx {

namespace {

constexpr long kRunBytes = 1048576;   // a run normally holds at least 1 MiB of entries
constexpr int kTempAttempts = 998;

// Reads the record number that add() stores right after the key bytes, least significant byte
// first.
std::uint32_t recOf(const char* e, int keyLength)
{
    const auto* p = reinterpret_cast<const std::uint8_t*>(e + keyLength);
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Compares raw key bytes as unsigned, then record numbers. Equal keys therefore come out lowest
// record first, which the unique filters in finish() and merge() rely on to keep the lowest
// record.
bool entryLess(const char* a, const char* b, int keyLength)
{
    int c = std::memcmp(a, b, static_cast<std::size_t>(keyLength));
    return c < 0 || (c == 0 && recOf(a, keyLength) < recOf(b, keyLength));
}

// Uses TMPDIR when it is set and not empty, otherwise /tmp.
std::string tempFolder()
{
    const char* t = std::getenv("TMPDIR");
    return t && *t ? t : "/tmp";
}

}  // namespace

// Example: keyLength 12 and 10000 records. The entry is 16 bytes and root is 100. d doubles until
// it reaches 65536 entries (1048576 / 16), stopping at 102400, and is then capped at 10000. The
// memory probe asks for twice the buffer and halves d only while d is still above root.
KeySorter::KeySorter(int keyLength, long recordCount, long runCapacity) : keyLength_(keyLength)
{
    // A record count of zero or less still yields a run of one entry.
    long n = std::max(1L, recordCount);
    long root = static_cast<long>(std::ceil(std::sqrt(static_cast<double>(n))));
    long d = root;
    while (d < kRunBytes / (keyLength + 4)) d *= 2;
    d = std::min(d, n);
    // Halve while the memory cannot be had, but never below the square root of the count.
    while (d > root) {
        void* probe = ::operator new(4 * static_cast<std::size_t>(d) * entrySize(), std::nothrow);
        if (probe) {
            ::operator delete(probe);
            break;
        }
        d /= 2;
    }
    // An explicit capacity bypasses the memory probe but is still capped by the record count.
    if (runCapacity > 0) d = std::min(runCapacity, n);
    capacity_ = std::max(1L, d);
    // Twice the capacity: the first half collects entries, and writeRun() fills the second half in
    // sorted order.
    buffer_.resize(2 * static_cast<std::size_t>(capacity_) * entrySize());
}

KeySorter::~KeySorter()
{
    // The file is closed before its path is removed.
    if (temp_) {
        temp_.reset();
        platform::removeFile(tempPath_);
    }
}

void KeySorter::add(std::string_view key, std::uint32_t rec)
{
    // A full buffer becomes a run before the new entry is placed, so used_ never exceeds
    // capacity_. The key must supply keyLength bytes.
    if (used_ == capacity_) writeRun();
    char* e = buffer_.data() + static_cast<std::size_t>(used_) * entrySize();
    std::memcpy(e, key.data(), static_cast<std::size_t>(keyLength_));
    for (int i = 0; i < 4; ++i) e[keyLength_ + i] = static_cast<char>(rec >> (8 * i));
    ++used_;
    ++total_;
}

// Sorts indices rather than entries, so the buffer stays in place until writeRun() copies it in
// order.
void KeySorter::sortBuffer(std::vector<long>& order) const
{
    order.resize(static_cast<std::size_t>(used_));
    for (long i = 0; i < used_; ++i) order[static_cast<std::size_t>(i)] = i;
    std::sort(order.begin(), order.end(), [&](long a, long b) { return entryLess(entry(a), entry(b), keyLength_); });
}

void KeySorter::writeRun()
{
    // The temporary file is created on the first run only. CreateNew fails on an existing name, so
    // each attempt tries a new serial. The serial is shared by all sorters of the process, and the
    // pid in the name keeps processes apart.
    if (!temp_) {
        static unsigned serial = 0;
        for (int attempt = 0; attempt < kTempAttempts && !temp_; ++attempt) {
            tempPath_ = tempFolder() + "/cdx" + std::to_string(::getpid()) + "_" + std::to_string(++serial) + ".tmp";
            int err = 0;
            temp_ = platform::File::open(tempPath_, platform::Access::ReadWrite, platform::Share::Exclusive,
                                         platform::Disposition::CreateNew, err);
        }
        if (!temp_) integrityStop(fail::kSortCreate, "qx_cdxSortWritePage: Can't create temporary file.");
    }
    std::vector<long> order;
    sortBuffer(order);
    // The second half of the buffer receives the run in order, then goes to the file at once.
    char* out = buffer_.data() + static_cast<std::size_t>(capacity_) * entrySize();
    for (std::size_t i = 0; i < order.size(); ++i) std::memcpy(out + i * entrySize(), entry(order[i]), entrySize());
    std::size_t bytes = order.size() * entrySize();
    // A short write stops the build, because a partial run would break the offsets of the runs
    // that follow.
    if (temp_->writeAt(tempEnd_, out, bytes) != static_cast<std::int64_t>(bytes))
        integrityStop(fail::kSortWrite, "qx_cdxSortWritePage: Write error in temporary file.");
    // Runs lie back to back in the file. Each run is known by its start offset and its entry
    // count.
    runs_.push_back({tempEnd_, used_});
    tempEnd_ += static_cast<std::int64_t>(bytes);
    // Only the buffer is emptied; total_ keeps counting every added entry for merge()'s checks.
    used_ = 0;
}

void KeySorter::finish(bool unique, const Sink& sink)
{
    // Once any run has gone to disk, the entries still in the buffer become the last run and all
    // runs are merged. Otherwise the buffer is sorted in memory and no file is used.
    if (!runs_.empty()) {
        if (used_) writeRun();
        merge(unique, sink);
        return;
    }
    std::vector<long> order;
    sortBuffer(order);
    const char* prev = nullptr;
    for (long i : order) {
        const char* e = entry(i);
        // Only key bytes are compared. Because of the sort order, the first entry of each key kept
        // is the one with the lowest record.
        if (unique && prev && std::memcmp(prev, e, static_cast<std::size_t>(keyLength_)) == 0) continue;
        sink(std::string_view(e, static_cast<std::size_t>(keyLength_)), recOf(e, keyLength_));
        prev = e;
    }
}

void KeySorter::merge(bool unique, const Sink& sink)
{
    // The whole buffer is shared out equally as read buffers, one per run.
    struct Reader {
        std::int64_t next;  // file offset of the next entry to load
        long left;          // entries not yet loaded
        char* buf;
        long loaded = 0;
        long at = 0;
    };
    const std::size_t es = entrySize();
    // Example: capacity 1000 gives 2000 buffer entries. With 5 runs, each reader gets 400 entries.
    // With more runs than entries, per becomes 1.
    long per = std::max(1L, static_cast<long>(buffer_.size() / es) / static_cast<long>(runs_.size()));
    std::vector<char> extra;
    // A separate area is allocated only when one entry per run does not fit in the buffer.
    if (static_cast<std::size_t>(per) * runs_.size() * es > buffer_.size()) {
        extra.resize(static_cast<std::size_t>(per) * runs_.size() * es);
    }
    char* base = extra.empty() ? buffer_.data() : extra.data();
    std::vector<Reader> readers;
    for (std::size_t r = 0; r < runs_.size(); ++r)
        readers.push_back({runs_[r].offset, runs_[r].count, base + r * static_cast<std::size_t>(per) * es});
    auto refill = [&](Reader& rd) {
        // Loads the run's next block, at most per entries. A short read stops the build.
        long n = std::min(per, rd.left);
        std::size_t bytes = static_cast<std::size_t>(n) * es;
        if (temp_->readAt(rd.next, rd.buf, bytes) != static_cast<std::int64_t>(bytes))
            integrityStop(fail::kSortRead, "qx_cdxSortGetPageKey: Read error from temporary file.");
        rd.next += static_cast<std::int64_t>(bytes);
        rd.left -= n;
        rd.loaded = n;
        rd.at = 0;
    };
    auto current = [&](const Reader& rd) { return rd.buf + static_cast<std::size_t>(rd.at) * es; };
    // Runs with entries left, kept sorted by their current entry.
    std::vector<Reader*> live;
    auto insert = [&](Reader* rd) {
        // upper_bound puts an equal entry after those already present. The front of live is always
        // the smallest current entry.
        auto pos = std::upper_bound(live.begin(), live.end(), rd, [&](Reader* a, Reader* b) {
            return entryLess(current(*a), current(*b), keyLength_);
        });
        live.insert(pos, rd);
    };
    for (Reader& rd : readers) {
        refill(rd);
        if (rd.loaded) insert(&rd);
    }
    long emitted = 0;
    std::string prev;
    bool havePrev = false;
    while (!live.empty()) {
        Reader* rd = live.front();
        live.erase(live.begin());
        const char* e = current(*rd);
        // Emitting more entries than were added means the run bookkeeping is wrong, so the merge
        // stops at once.
        if (++emitted > total_) integrityStop(fail::kSortCorrupt2, "qx_cdxSortOut: memory structure corrupted(2).");
        std::string_view key(e, static_cast<std::size_t>(keyLength_));
        if (!(unique && havePrev && key == prev)) sink(key, recOf(e, keyLength_));
        prev.assign(key);
        havePrev = true;
        // A reader is refilled only when its block is used up and its run still has entries. It
        // goes back into live only while it holds a current entry.
        if (++rd->at == rd->loaded && rd->left > 0) refill(*rd);
        if (rd->at < rd->loaded) insert(rd);
    }
    if (emitted != total_) integrityStop(fail::kSortCorrupt, "qx_cdxSortOut: memory structure corrupted.");
}

}  // namespace storage::cdx

// Sorting the keys of an order being built: entries collect in a run buffer; a full run is
// sorted and appended to a temporary file; at the end the runs are merged (or the single run
// is sorted in memory) into one stream in (key, record number) order.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file.h"

namespace storage::cdx {

class KeySorter {
public:
    // keyLength bytes per key; recordCount sizes the runs. runCapacity, when positive, sets the
    // entries of one run instead of the memory budget (still at most recordCount).
    KeySorter(int keyLength, long recordCount, long runCapacity = 0);
    ~KeySorter();
    KeySorter(const KeySorter&) = delete;
    KeySorter& operator=(const KeySorter&) = delete;

    // Adds a key of exactly keyLength bytes.
    void add(std::string_view key, std::uint32_t rec);
    // Streams every entry in order. With unique, an entry whose key equals the previous one is
    // dropped, so the lowest record number keeps the key.
    using Sink = std::function<void(std::string_view key, std::uint32_t rec)>;
    void finish(bool unique, const Sink& sink);

    long total() const { return total_; }
    int runsWritten() const { return static_cast<int>(runs_.size()); }
    long runCapacity() const { return capacity_; }

private:
    struct Run {
        std::int64_t offset;
        long count;
    };
    std::size_t entrySize() const { return static_cast<std::size_t>(keyLength_) + 4; }
    const char* entry(long i) const { return buffer_.data() + static_cast<std::size_t>(i) * entrySize(); }
    void sortBuffer(std::vector<long>& order) const;
    void writeRun();
    void merge(bool unique, const Sink& sink);

    int keyLength_;
    long capacity_;
    std::vector<char> buffer_;  // 2 x capacity entries: a run and the merge's work space
    long used_ = 0;
    long total_ = 0;
    std::unique_ptr<platform::File> temp_;
    std::string tempPath_;
    std::int64_t tempEnd_ = 0;
    std::vector<Run> runs_;
};

}  // namespace storage::cdx

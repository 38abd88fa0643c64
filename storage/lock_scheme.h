// Where the locks of a table file lie under each lock scheme: the record lock of record n, the
// table lock range and the header (and append) byte. They all lie far beyond the data, so a lock
// never blocks reading or writing a record.
#pragma once

#include <cstdint>

namespace storage {

struct LockRange {
    std::int64_t offset;
    std::int64_t length;
};

class LockScheme {
public:
    // scheme 1..5 (0 is taken as 1); the header and record lengths matter to scheme 3 only.
    LockScheme(int scheme, bool structuralIndex, long headerLength, long recordLength);
    int scheme() const { return scheme_; }
    std::int64_t base() const { return base_; }
    LockRange record(long recNo) const;
    LockRange table() const { return table_; }
    LockRange header() const { return {base_, 1}; }

private:
    int scheme_;
    bool descending_;  // scheme 3 with a structural index counts records downwards
    bool byOffset_;    // scheme 3 without one locks the record's first byte above the base
    std::int64_t base_;
    LockRange table_;
    long headerLength_;
    long recordLength_;
};

}  // namespace storage

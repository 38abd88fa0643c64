// Where the locks of a table file lie under each lock scheme: the record lock of record n, the
// table lock range and the header (and append) byte. They all lie far beyond the data, so a lock
// never blocks reading or writing a record. Offsets in the file, each lock one byte unless a
// length is given:
//
//   scheme         header byte     record n                      table lock
//   1 (and 0, 2)   1000000000      1000000000 + n                1000000001, 1000000000 bytes
//   3, indexed     0x7FFFFFFE      0x7FFFFFFE - n                0x77FFFFFF, 0x7FFFFFF bytes
//   3, plain       0x40000000      0x40000000 + header length    0x40000001, 0x3FFFFFFD bytes
//                                  + (n - 1) x record length
//   4              4000000000      4000000000 + n                4000000001, 294967295 bytes
//   5              0x7FFFFFFF      0x7FFFFFFF00000001 + n        0x7FFFFFFF00000002,
//                  00000001                                      0x7FFFFFFE bytes
//
// "Indexed" is a table with a structural index; scheme 4 is the program's own.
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

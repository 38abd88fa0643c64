// Byte layout of the compound index files (.cdx, and the program's own .NTX files, which share
// it): the order header (the file header at offset 0 has the same shape), the page header of
// interior and leaf pages, the leaf's compression fields, and the lock positions. Every magic
// number of the format is named here; multi-byte integers are little-endian unless marked BE.
//
//   file                  offset 0: the file header, 1024 bytes: the header of the order
//                         directory, an order whose keys are the order names and whose record
//                         numbers are the offsets of the orders' headers; then pages of 512 bytes
//
//   order header          1024 bytes (two pages)
//     0      4            offset of the root page
//     4      4            head of the free-page list (file header only)
//     8      4 BE         change counter (file header only)
//     12     2            key length
//     14     1            options (unique, temporary, custom, condition, compact, compound)
//     15     1            signature 1
//     499    1            1: keys upper-cased
//     502    2            1: descending
//     504    2, 506  2    position and length of the condition text in the expression area
//     508    2, 510  2    position and length of the key text in the expression area
//     512    512          expression area: key text, 0, condition text, 0
//
//   page                  512 bytes
//     0      2            attributes: 1 root, 2 leaf
//     2      2            number of keys
//     4      4, 8   4     left and right neighbour (0xFFFFFFFF: none)
//     interior page:
//     12     n x (L + 8)  entries: key bytes (L), record number (4 BE), child page offset (4 BE)
//     leaf page:
//     12     2            free space
//     14     4            record number mask
//     18     1, 19  1     duplicate count mask, trailing count mask
//     20     1, 21  1, 22  1  bits of record number, duplicate count and trailing count
//     23     1            bytes per entry
//     24     488          entries from the front (record number, duplicate and trailing counts
//                         packed in "bytes per entry"), key bytes from the back, each key stored
//                         without its duplicate prefix and trailing pad bytes
//
//   locks                 beyond the file: the read lock r (1..65536) at 0xFFFEFFFF + r,
//                         the write lock over all of them
#pragma once

#include <cstddef>
#include <cstdint>

#include "xbase/byte_order.h"

namespace storage::cdx {

inline constexpr std::uint32_t kPageSize = 512;
inline constexpr std::uint32_t kHeaderSize = 1024;  // an order header takes two pages
inline constexpr std::uint32_t kNone = 0xFFFFFFFFu;  // "no neighbour"
inline constexpr int kMaxKeyLength = 240;
inline constexpr int kMaxLevels = 63;  // no tree of a 4 GB file is deeper

// Order header (and file header) fields.
namespace hdr {
inline constexpr std::size_t kRoot = 0;
inline constexpr std::size_t kFreeHead = 4;  // file header only
inline constexpr std::size_t kCounter = 8;   // file header only, big-endian
inline constexpr std::size_t kKeyLength = 12;
inline constexpr std::size_t kOptions = 14;
inline constexpr std::size_t kSignature = 15;
inline constexpr std::size_t kUpper = 499;
inline constexpr std::size_t kDescending = 502;
inline constexpr std::size_t kForPos = 504;
inline constexpr std::size_t kForLen = 506;
inline constexpr std::size_t kKeyPos = 508;
inline constexpr std::size_t kKeyLen = 510;
inline constexpr std::size_t kExprArea = 512;
inline constexpr std::size_t kExprAreaSize = 512;
inline constexpr std::size_t kMaxExprText = 510;  // key + condition, each followed by a zero byte
inline constexpr std::uint8_t kSignatureValue = 1;
}  // namespace hdr

// Option bits of the order header.
namespace opt {
inline constexpr std::uint8_t kUnique = 0x01;
inline constexpr std::uint8_t kTemporary = 0x02;
inline constexpr std::uint8_t kCustom = 0x04;
inline constexpr std::uint8_t kForCondition = 0x08;
inline constexpr std::uint8_t kOrder = 0x60;      // compact + compound: every order we write
inline constexpr std::uint8_t kDirectory = 0xE0;  // the same plus "order directory"
}  // namespace opt

// Page header, common to interior and leaf pages.
namespace page {
inline constexpr std::size_t kAttributes = 0;
inline constexpr std::size_t kKeyCount = 2;
inline constexpr std::size_t kLeft = 4;
inline constexpr std::size_t kRight = 8;
inline constexpr std::size_t kEntries = 12;  // interior entries start here
inline constexpr std::uint16_t kRoot = 0x01;
inline constexpr std::uint16_t kLeaf = 0x02;
inline constexpr int kInteriorSpace = 500;  // bytes available for interior entries
}  // namespace page

// Leaf page fields after the page header.
namespace leaf {
inline constexpr std::size_t kFreeSpace = 12;
inline constexpr std::size_t kRecMask = 14;
inline constexpr std::size_t kDupMask = 18;
inline constexpr std::size_t kTrailMask = 19;
inline constexpr std::size_t kRecBits = 20;
inline constexpr std::size_t kDupBits = 21;
inline constexpr std::size_t kTrailBits = 22;
inline constexpr std::size_t kEntryBytes = 23;
inline constexpr std::size_t kData = 24;
inline constexpr int kSpace = 488;  // bytes for entries and key bytes
inline constexpr int kNewEntryBytes = 3;
}  // namespace leaf

// Index file locks (scheme 4): a read lock is one shared byte at kLockPos + r, r in 1..65536; the
// write lock covers all of them.
namespace lock {
inline constexpr std::int64_t kPosition = 0xFFFEFFFFLL;
inline constexpr std::int64_t kReadPool = 65536;
inline constexpr std::int64_t kWriteLength = 65537;
inline constexpr int kRetryMs = 20;
}  // namespace lock

// The layout's integers (little-endian but for the key bytes of numbers).
using xbase::get16;
using xbase::get32;
using xbase::get32be;
using xbase::put16;
using xbase::put32;
using xbase::put32be;

// Interior entries that fit in one page for a key length.
inline int interiorCapacity(int keyLength) { return page::kInteriorSpace / (keyLength + 8); }

}  // namespace storage::cdx

// Byte layout of the compound index files (.cdx, and the program's own .NTX files, which share
// it): the order header (the file header at offset 0 has the same shape), the page header of
// interior and leaf pages, the leaf's compression fields, and the lock positions. Every magic
// number of the format is named here; multi-byte integers are little-endian unless a helper
// says big-endian.
#pragma once

#include <cstddef>
#include <cstdint>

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

inline std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
inline std::uint32_t get32(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
inline std::uint32_t get32be(const std::uint8_t* p)
{
    return static_cast<std::uint32_t>(p[3]) | static_cast<std::uint32_t>(p[2]) << 8 |
           static_cast<std::uint32_t>(p[1]) << 16 | static_cast<std::uint32_t>(p[0]) << 24;
}
inline void put16(std::uint8_t* p, std::uint32_t v)
{
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void put32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void put32be(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[3 - i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Interior entries that fit in one page for a key length.
inline int interiorCapacity(int keyLength) { return page::kInteriorSpace / (keyLength + 8); }

}  // namespace storage::cdx

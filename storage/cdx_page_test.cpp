// Leaf formats, key compression and the page codec, byte for byte.
#include "storage/cdx_page.h"

#include <gtest/gtest.h>

#include <array>

#include "storage/cdx_testing.h"

namespace storage::cdx {
namespace {

// An empty leaf for keys of the given length at offset, with the given attributes.
Page emptyLeaf(std::uint32_t offset, std::uint16_t attributes, int keyLength)
{
    // A new Page starts unmeasured (keyBytes -1), so the first leafFreeSpace or encodePage
    // measures its entries.
    Page p(keyLength);
    p.offset = offset;
    p.attributes = attributes;
    p.format = LeafFormat::forKeyLength(keyLength);
    return p;
}

TEST(CdxPage, NewLeafFormatFollowsTheKeyLength)
{
    // countBits is both the duplicate and trailing width; keyLength 16 needs 5 count bits because
    // 16 itself must fit, leaving 24 - 10 = 14 record bits, while 0 needs none and leaves 24.
    struct Case {
        int keyLength, countBits, recBits;
        std::uint32_t recMask;
    } cases[] = {
        {10, 4, 16, 0xFFFF}, {8, 4, 16, 0xFFFF}, {1, 1, 22, 0x3FFFFF}, {15, 4, 16, 0xFFFF},
        {16, 5, 14, 0x3FFF}, {240, 8, 8, 0xFF},  {0, 0, 24, 0xFFFFFF},
    };
    for (const Case& c : cases) {
        LeafFormat f = LeafFormat::forKeyLength(c.keyLength);
        EXPECT_EQ(f.dupBits, c.countBits) << c.keyLength;
        EXPECT_EQ(f.trailBits, c.countBits) << c.keyLength;
        EXPECT_EQ(f.recBits, c.recBits) << c.keyLength;
        EXPECT_EQ(f.recMask, c.recMask) << c.keyLength;
        EXPECT_EQ(f.entryBytes, 3);
    }
}

TEST(CdxPage, RecordAboveTheMaskWidensEveryEntry)
{
    KeyShape shape{10, 0x20};
    Page p = emptyLeaf(1536, page::kLeaf | page::kRoot, 10);
    p.insert(0, "AAAAAAAAAA", 1);
    p.insert(1, "BBBBBBBBBB", 65535);
    // This call also measures the page, so the insertLeafEntry below updates keyBytes
    // incrementally: two 3-byte entries and two unshared 10-byte keys.
    EXPECT_EQ(leafFreeSpace(p, shape), 488 - 2 * 3 - 20);
    // Record 65536 exceeds mask 0xFFFF, so the format must widen before encoding or encodeLeaf
    // would stop.
    insertLeafEntry(p, 2, "CCCCCCCCCC", 65536, shape);
    p.format.widenFor(65536);
    EXPECT_EQ(p.format.entryBytes, 4);
    EXPECT_EQ(p.format.recBits, 24);
    EXPECT_EQ(p.format.recMask, 0xFFFFFFu);
    // Every entry now takes 4 bytes: 3 × 4, plus 30 key bytes since the keys share nothing.
    EXPECT_EQ(leafFreeSpace(p, shape), 488 - 3 * 4 - 30);
    std::array<std::uint8_t, 512> buf;
    encodePage(p, shape, buf.data());
    EXPECT_EQ(buf[leaf::kEntryBytes], 4);
    EXPECT_EQ(buf[leaf::kRecBits], 24);
    Page back;
    decodePage(buf.data(), 1536, shape, back);
    ASSERT_EQ(back.size(), 3u);
    EXPECT_EQ(back.rec(2), 65536u);
    EXPECT_EQ(back.key(1), "BBBBBBBBBB");
}

TEST(CdxPage, SmithsonSharesFiveBytesWithSmithAndStoresThreeLetters)
{
    KeyShape shape{10, 0x20};
    Page p = emptyLeaf(2048, page::kLeaf, 10);
    p.left = 1536;
    p.insert(0, "SMITH     ", 7);
    p.insert(1, "SMITHSON  ", 9);
    std::array<std::uint8_t, 512> buf;
    encodePage(p, shape, buf.data());
    // Entry 1: record 9 in the low 16 bits, duplicate count 5 above, trailing count 2 on top.
    std::uint32_t e1 = buf[27] | buf[28] << 8 | buf[29] << 16;
    EXPECT_EQ(e1 & 0xFFFF, 9u);
    EXPECT_EQ((e1 >> 16) & 0xF, 5u);
    EXPECT_EQ(e1 >> 20, 2u);
    std::uint32_t e0 = buf[24] | buf[25] << 8 | buf[26] << 16;
    // "SMITH     " as first key: no duplicate bytes and 5 trailing spaces.
    EXPECT_EQ(e0, 7u | 0u << 16 | 5u << 20);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[507]), 5), "SMITH");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&buf[504]), 3), "SON");
    // Two entries of 3 bytes and 5 + 3 stored key bytes.
    EXPECT_EQ(testing::le16({buf.begin(), buf.end()}, leaf::kFreeSpace), 488u - 6 - 8);
    EXPECT_EQ(testing::le32({buf.begin(), buf.end()}, page::kLeft), 1536u);
    EXPECT_EQ(testing::le32({buf.begin(), buf.end()}, page::kRight), kNone);
    Page back;
    decodePage(buf.data(), 2048, shape, back);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back.key(1), "SMITHSON  ");
    EXPECT_EQ(back.key(0), "SMITH     ");
}

TEST(CdxPage, InteriorEntriesAreKeyThenBigEndianRecordAndChild)
{
    KeyShape shape{8, 0};
    Page p(8);
    p.offset = 1024;
    p.attributes = page::kRoot;
    // Interior keys are copied whole, so the embedded zero bytes survive unchanged.
    const std::string key("\x80\0\0\0\0\0\0\1", 8);
    p.insert(0, key, 0x01020304, 0x00000600);
    std::array<std::uint8_t, 512> buf;
    encodePage(p, shape, buf.data());
    // Low bytes of the attributes (the root flag) and of the key count.
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[2], 1);
    // Entries begin at byte 12; record and child follow the 8-byte key big-endian.
    EXPECT_EQ(testing::be32({buf.begin(), buf.end()}, 12 + 8), 0x01020304u);
    EXPECT_EQ(testing::be32({buf.begin(), buf.end()}, 12 + 12), 0x600u);
    while (p.size() <= static_cast<std::size_t>(interiorCapacity(8))) p.insert(p.size(), key, 0x01020304, 0x00000600);
    // CatchStops makes the stop arrive as a testing::Stopped exception that the handler below
    // inspects.
    testing::CatchStops stops;
    try {
        encodePage(p, shape, buf.data());
        FAIL() << "an overfull interior page was stored";
    } catch (const testing::Stopped& s) {
        EXPECT_EQ(s.failure.number, 9201);
        EXPECT_EQ(s.failure.message, "qx_cdxPageStore: number of keys exceed!.");
    }
}

TEST(CdxPage, DamagedLeavesStopWithIndexCorrupted)
{
    KeyShape shape{10, 0x20};
    Page p = emptyLeaf(2048, page::kLeaf, 10);
    p.insert(0, "SMITH     ", 7);
    p.insert(1, "SMITHSON  ", 9);
    std::array<std::uint8_t, 512> good;
    encodePage(p, shape, good.data());
    struct Case {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } cases[] = {
        {"trailing count beyond the key", 29, 0xF5},  // dup 5 + trail 15 > 10
        {"first key with a duplicate count", 26, 0x51},
        {"free space disagrees", leaf::kFreeSpace, 0},
        {"entry width", leaf::kEntryBytes, 9},
        {"record bits", leaf::kRecBits, 15},
        {"key count beyond the page", page::kKeyCount + 1, 1},
        {"unknown attribute", page::kAttributes, 6},
    };
    // Byte 29 is entry 1's top byte and 26 entry 0's, trail in the high nibble and dup in the low,
    // so 0x51 gives the first key dup 1; a key count high byte of 1 makes 258 three-byte entries,
    // beyond the space.
    testing::CatchStops stops;
    for (const Case& c : cases) {
        // Each case edits a fresh copy of the good page, so exactly one byte differs.
        auto buf = good;
        buf[c.at] = c.value;
        Page out;
        try {
            decodePage(buf.data(), 2048, shape, out);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const testing::Stopped& s) {
            EXPECT_EQ(s.failure.number, 9201) << c.what;
        }
    }
}

TEST(CdxPage, ALeafStoringPadBytesIsMeasuredAsThisProgramStoresIt)
{
    // Another writer may store "AB  " with a trailing count of 6 where this program stores "AB"
    // with 8. Free space must be reckoned the canonical way, or writing the page back would
    // disagree with it.
    KeyShape shape{10, 0x20};
    Page p = emptyLeaf(1536, page::kLeaf | page::kRoot, 10);
    // keyBytes is -1 here, so these inserts skip measuring and encodePage measures later.
    insertLeafEntry(p, 0, "AB        ", 1, shape);
    insertLeafEntry(p, 1, "ABC       ", 2, shape);
    std::array<std::uint8_t, 512> canonical;
    encodePage(p, shape, canonical.data());
    // Entries are 3 bytes: 16 record bits, 4 duplicate bits, 4 trailing bits. The first key's
    // bytes are the last two of the page.
    auto foreign = canonical;
    // Keys fill down from the page end: "AB" at 510..511, then "C" at 509.
    const std::uint8_t secondKeyByte = canonical[509];  // "C", stored below "AB"
    // Entry 0's top byte holds trail in the high nibble and dup in the low; its record bytes stay
    // as they were.
    foreign[leaf::kData + 2] = 6 << 4;  // trail 6, dup 0
    // Four bytes ending at the page end start at 508.
    std::copy_n(reinterpret_cast<const std::uint8_t*>("AB  "), 4, foreign.begin() + 508);
    // 479: two 3-byte entries, then "AB" and "C".
    const int canonicalFree = 488 - 2 * 3 - 2 - 1;  // "AB", then "C" after the shared "AB"
    ASSERT_EQ(canonical[leaf::kFreeSpace] | canonical[leaf::kFreeSpace + 1] << 8, canonicalFree);
    // The foreign page stores two more key bytes, so its real gap is two less, which decodeLeaf
    // insists on.
    foreign[leaf::kFreeSpace] = static_cast<std::uint8_t>((canonicalFree - 2) & 0xFF);
    foreign[leaf::kFreeSpace + 1] = static_cast<std::uint8_t>((canonicalFree - 2) >> 8);
    // The second key's byte moves down by the two extra bytes.
    foreign[507] = secondKeyByte;
    Page read;
    decodePage(foreign.data(), 1536, shape, read);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read.key(0), "AB        ");
    EXPECT_EQ(read.key(1), "ABC       ");
    // decodeLeaf measured the keys canonically, so free space matches the canonical page, not the
    // foreign header.
    EXPECT_EQ(leafFreeSpace(read, shape), canonicalFree);
    std::array<std::uint8_t, 512> again;
    encodePage(read, shape, again.data());
    // Writing back yields the canonical bytes exactly.
    EXPECT_TRUE(again == canonical);
}

}  // namespace
}  // namespace storage::cdx

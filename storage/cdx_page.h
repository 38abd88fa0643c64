// Pages of an index tree in memory and their 512-byte form: interior pages hold (key, record,
// child) entries uncompressed; leaves hold (key, record) entries with the leading bytes shared
// with the previous key and the trailing pad bytes left out, and record numbers packed with the
// two counts into a few bytes per entry.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/cdx_layout.h"

namespace storage::cdx {

struct Entry {
    std::string key;  // always the full key length
    std::uint32_t rec = 0;
    std::uint32_t child = 0;  // interior entries only
    // Leaves: the key's trailing pad bytes and its stored bytes after the entry before it in
    // its page, valid while the page is measured.
    mutable std::uint16_t trail = 0;
    mutable std::uint16_t stored = 0;
};

// Bit widths of a leaf's entries.
struct LeafFormat {
    int recBits = 0;
    int dupBits = 0;
    int trailBits = 0;
    int entryBytes = leaf::kNewEntryBytes;
    std::uint32_t recMask = 0;

    // The format of a new leaf for a key length.
    static LeafFormat forKeyLength(int keyLength);
    // Grows entries by one byte, adding eight record-number bits.
    void widen();
    // Widens until rec fits.
    void widenFor(std::uint32_t rec);
};

// The shape of keys in one order, which every page codec call needs.
struct KeyShape {
    int length = 0;
    std::uint8_t pad = 0x20;
};

struct Page {
    std::uint32_t offset = 0;
    std::uint16_t attributes = 0;
    std::uint32_t left = kNone;
    std::uint32_t right = kNone;
    std::vector<Entry> entries;
    LeafFormat format;  // leaves only
    // The sum of a leaf's stored key bytes, or -1 while its entries are not measured (their
    // trail and stored counts are valid only when it is not -1). Whoever replaces a leaf's
    // entries wholesale either measures them or sets -1; insertLeafEntry and eraseLeafEntry
    // keep both up to date.
    mutable int keyBytes = -1;
    bool measured() const { return keyBytes >= 0; }
    bool changed = false;
    std::uint64_t lastUse = 0;

    bool leaf() const { return attributes & page::kLeaf; }
    bool root() const { return attributes & page::kRoot; }
    const Entry& last() const { return entries.back(); }
};

// Stored bytes of a measured entry after prev (null for a page's first key).
int storedAfter(const Entry* prev, const Entry& e, const KeyShape& shape);
// Measures e after prev.
void measureEntry(const Entry* prev, const Entry& e, const KeyShape& shape);

// Free bytes of a leaf.
int leafFreeSpace(const Page& p, const KeyShape& shape);
// Adds entry e at index i of a leaf, or removes the entry at i, re-measuring only the keys whose
// compression changes.
void insertLeafEntry(Page& p, std::size_t i, Entry e, const KeyShape& shape);
void eraseLeafEntry(Page& p, std::size_t i, const KeyShape& shape);

// Decodes a page read from disk; a malformed page stops the program (9201).
void decodePage(const std::uint8_t* buf, std::uint32_t offset, const KeyShape& shape, Page& out);
// Encodes a page for writing; a page that cannot be stored stops the program (9201).
void encodePage(const Page& p, const KeyShape& shape, std::uint8_t* buf);

}  // namespace storage::cdx

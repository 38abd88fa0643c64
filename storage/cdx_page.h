// Pages of an index tree in memory and their 512-byte form: interior pages hold (key, record,
// child) entries uncompressed; leaves hold (key, record) entries with the leading bytes shared
// with the previous key and the trailing pad bytes left out, and record numbers packed with the
// two counts into a few bytes per entry.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "storage/cdx_layout.h"

namespace storage::cdx {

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

// What an entry holds besides its key.
struct Slot {
    std::uint32_t rec = 0;
    std::uint32_t child = 0;  // interior entries only
    // Leaves: the key's trailing pad bytes and its stored bytes after the entry before it in
    // its page, valid while the page is measured.
    std::uint16_t trail = 0;
    std::uint16_t stored = 0;
};

// A page's entries are kept by column: the keys side by side at the order's key length, and
// their slots, so that adding, removing and moving entries copies plain bytes.
class Page {
public:
    explicit Page(int keyLength = 0) : length_(static_cast<std::size_t>(keyLength)) {}

    std::uint32_t offset = 0;
    std::uint16_t attributes = 0;
    std::uint32_t left = kNone;
    std::uint32_t right = kNone;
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

    std::size_t size() const { return slots_.size(); }
    bool empty() const { return slots_.empty(); }
    std::size_t keyLength() const { return length_; }
    std::string_view key(std::size_t i) const { return {keys_.data() + i * length_, length_}; }
    char* keyData(std::size_t i) { return keys_.data() + i * length_; }
    // Measuring a leaf (which a const page allows) only fills its slots' counts.
    Slot& slot(std::size_t i) const { return slots_[i]; }
    std::uint32_t rec(std::size_t i) const { return slots_[i].rec; }
    std::uint32_t child(std::size_t i) const { return slots_[i].child; }
    std::string_view lastKey() const { return key(size() - 1); }
    std::uint32_t lastRec() const { return slots_.back().rec; }

    // Adds an entry at i (its counts unmeasured), replaces the one at i, removes [first, last).
    void insert(std::size_t i, std::string_view key, std::uint32_t rec, std::uint32_t child = 0);
    void set(std::size_t i, std::string_view key, std::uint32_t rec, std::uint32_t child = 0);
    void erase(std::size_t first, std::size_t last);
    // Makes the page hold n entries with unset keys and slots (to be filled by the caller).
    void resize(std::size_t n);
    // Makes room for n entries and at least one more, as a page that has just been filled is
    // often a page about to take a key; a page short of room gets an eighth more than n.
    void reserveFor(std::size_t n);
    // Moves the entries [first, last) of from to index at of this page, with their slots.
    void moveFrom(Page& from, std::size_t first, std::size_t last, std::size_t at);
    // Makes the page a new page for keys of keyLength, keeping the memory of its entries.
    void recycle(int keyLength);
    // Exchanges the entries of two pages of the same key length.
    void swapEntries(Page& other);
    // Memory the page takes, roughly.
    std::size_t memoryBytes() const { return sizeof(Page) + keys_.capacity() + slots_.capacity() * sizeof(Slot); }

private:
    std::size_t length_;
    std::vector<char> keys_;
    mutable std::vector<Slot> slots_;
};

// Stored bytes of a key with trail trailing pad bytes after the key prev (empty for a page's
// first key).
int storedAfter(std::string_view prev, std::string_view key, int trail, const KeyShape& shape);
// Measures the entry at i of a leaf after the entry before it.
void measureEntry(const Page& p, std::size_t i, const KeyShape& shape);

// Free bytes of a leaf.
int leafFreeSpace(const Page& p, const KeyShape& shape);
// Adds an entry at index i of a leaf, or removes the entry at i, re-measuring only the keys whose
// compression changes.
void insertLeafEntry(Page& p, std::size_t i, std::string_view key, std::uint32_t rec, const KeyShape& shape);
void eraseLeafEntry(Page& p, std::size_t i, const KeyShape& shape);

// Decodes a page read from disk; a malformed page stops the program (9201).
void decodePage(const std::uint8_t* buf, std::uint32_t offset, const KeyShape& shape, Page& out);
// Encodes a page for writing; a page that cannot be stored stops the program (9201).
void encodePage(const Page& p, const KeyShape& shape, std::uint8_t* buf);

}  // namespace storage::cdx

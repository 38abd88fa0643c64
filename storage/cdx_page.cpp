// Leaf compression and the page codec.
#include "storage/cdx_page.h"

#include <algorithm>
#include <cstring>

#include "storage/cdx_integrity.h"
#include "storage/cdx_key.h"

namespace storage::cdx {

namespace {

// Returns the fewest bits that hold every value from 0 to n, the smallest b with 2^b > n: n = 10
// gives 4, n = 16 gives 5 because 16 itself needs a fifth bit, and n = 0 gives 0.
int bitsFor(int n)
{
    int b = 0;
    while ((1 << b) <= n) ++b;
    return b;
}

// Never returns, so a check that calls it needs no path after it; every decode and encode error in
// this file goes through it as fail::kCorrupt.
[[noreturn]] void corrupt(const char* message) { integrityStop(fail::kCorrupt, message); }

}  // namespace

LeafFormat LeafFormat::forKeyLength(int keyLength)
{
    LeafFormat f;
    // Duplicate and trailing counts each range over 0..keyLength, so both get bitsFor(keyLength)
    // bits and the record number gets what is left of the 24 bits of a new entry: keyLength 10
    // gives 4, 4 and 16 bits with recMask 0xFFFF, while keyLength 240 leaves only 8 record bits.
    int b = bitsFor(keyLength);
    f.dupBits = f.trailBits = b;
    f.entryBytes = leaf::kNewEntryBytes;
    f.recBits = 24 - 2 * b;
    f.recMask = (1u << f.recBits) - 1;
    return f;
}

void LeafFormat::widen()
{
    // The added byte goes wholly to the record number, which sits in the low bits, so the counts
    // move up eight bits: 16 record bits with mask 0xFFFF become 24 bits with 0xFFFFFF.
    ++entryBytes;
    recBits += 8;
    recMask = recMask * 256 + 255;
}

// Each step adds eight bits, so a record of 65536 against mask 0xFFFF takes one step to four-byte
// entries; leafFreeSpace then charges the extra byte for every entry through entryBytes.
void LeafFormat::widenFor(std::uint32_t rec)
{
    while (rec > recMask) widen();
}

// Keys sit at i * length_ in one buffer, so key must be exactly the page's key length or every
// later key shifts; the new slot's counts are zero and keyBytes is left as it was, which is why
// measured leaves go through insertLeafEntry.
void Page::insert(std::size_t i, std::string_view key, std::uint32_t rec, std::uint32_t child)
{
    keys_.insert(keys_.begin() + static_cast<long>(i * length_), key.begin(), key.end());
    slots_.insert(slots_.begin() + static_cast<long>(i), Slot{rec, child, 0, 0});
}

// Overwrites in place under the same length rule; the slot's counts are cleared but keyBytes is
// not adjusted.
void Page::set(std::size_t i, std::string_view key, std::uint32_t rec, std::uint32_t child)
{
    std::copy(key.begin(), key.end(), keys_.begin() + static_cast<long>(i * length_));
    slots_[i] = Slot{rec, child, 0, 0};
}

// Removes the half-open range [first, last) from both columns together so keys and slots stay
// aligned by index.
void Page::erase(std::size_t first, std::size_t last)
{
    keys_.erase(keys_.begin() + static_cast<long>(first * length_), keys_.begin() + static_cast<long>(last * length_));
    slots_.erase(slots_.begin() + static_cast<long>(first), slots_.begin() + static_cast<long>(last));
}

void Page::resize(std::size_t n)
{
    // Reserving first lets reserveFor's growth rule pick the capacity rather than the vectors' own
    // growth.
    reserveFor(n);
    keys_.resize(n * length_);
    slots_.resize(n);
}

void Page::reserveFor(std::size_t n)
{
    if (slots_.capacity() > n) return;  // room for the next key already
    // For n = 40 this reserves 40 + 5 + 2 = 47 entries; the + 2 keeps capacity above n even when n
    // is 0 or 1.
    const std::size_t room = n + n / 8 + 2;
    keys_.reserve(room * length_);
    slots_.reserve(room);
}

void Page::moveFrom(Page& from, std::size_t first, std::size_t last, std::size_t at)
{
    // Both pages must share a key length, since indices into from are scaled by this page's
    // length_; this page gains the entries before from loses them, and neither page's keyBytes
    // changes.
    keys_.insert(keys_.begin() + static_cast<long>(at * length_), from.keys_.begin() + static_cast<long>(first * length_),
                 from.keys_.begin() + static_cast<long>(last * length_));
    slots_.insert(slots_.begin() + static_cast<long>(at), from.slots_.begin() + static_cast<long>(first),
                  from.slots_.begin() + static_cast<long>(last));
    from.erase(first, last);
}

void Page::recycle(int keyLength)
{
    std::vector<char> keys;
    std::vector<Slot> slots;
    // The vectors are moved out before the fresh Page is assigned, as that assignment would
    // otherwise free their buffers; every other field returns to its default, keyBytes to -1.
    keys.swap(keys_);
    slots.swap(slots_);
    *this = Page(keyLength);
    // Cleared rather than shrunk, so the capacity survives for the next decode into this page.
    keys.clear();
    slots.clear();
    keys_.swap(keys);
    slots_.swap(slots);
}

void Page::swapEntries(Page& other)
{
    // Only the two columns change hands; format, keyBytes and the header fields stay with each
    // page.
    keys_.swap(other.keys_);
    slots_.swap(other.slots_);
}

int storedAfter(std::string_view prev, std::string_view key, int trail, const KeyShape& shape)
{
    // limit is the key length less its trailing pad, and dup counts leading bytes shared with prev
    // within that limit: "SMITHSON  " after "SMITH     " at length 10 has trail 2, limit 8, dup 5,
    // so 3 bytes ("SON") are stored; a first key has dup 0.
    int limit = shape.length - trail, dup = 0;
    if (!prev.empty())
        while (dup < limit && prev[static_cast<std::size_t>(dup)] == key[static_cast<std::size_t>(dup)]) ++dup;
    return limit - dup;
}

namespace {

std::string_view keyBefore(const Page& p, std::size_t i) { return i ? p.key(i - 1) : std::string_view(); }

}  // namespace

void measureEntry(const Page& p, std::size_t i, const KeyShape& shape)
{
    Slot& s = p.slot(i);
    // trail depends on the key alone and stored on the key before it, so a later neighbour change
    // needs only stored redone; keyBytes is left to the caller.
    s.trail = static_cast<std::uint16_t>(trailingCount(p.key(i), shape.pad));
    s.stored = static_cast<std::uint16_t>(storedAfter(keyBefore(p, i), p.key(i), s.trail, shape));
}

int leafFreeSpace(const Page& p, const KeyShape& shape)
{
    // An unmeasured leaf is measured in full here and the sum cached in keyBytes, which is mutable
    // so a const page can be measured.
    if (!p.measured()) {
        int sum = 0;
        for (std::size_t i = 0; i < p.size(); ++i) {
            measureEntry(p, i, shape);
            sum += p.slot(i).stored;
        }
        p.keyBytes = sum;
    }
    // Two unshared 10-byte keys in 3-byte entries leave kSpace - 6 - 20; the result goes negative
    // once the entries outgrow the page.
    return leaf::kSpace - static_cast<int>(p.size()) * p.format.entryBytes - p.keyBytes;
}

namespace {

// Measures the entry at i again after the one now before it, keeping the page's sum.
void remeasureAfterNeighbour(Page& p, std::size_t i, const KeyShape& shape)
{
    // trail stays because the key itself is unchanged; only stored depends on the new predecessor,
    // and keyBytes moves by the difference.
    Slot& s = p.slot(i);
    p.keyBytes -= s.stored;
    s.stored = static_cast<std::uint16_t>(storedAfter(keyBefore(p, i), p.key(i), s.trail, shape));
    p.keyBytes += s.stored;
}

}  // namespace

void insertLeafEntry(Page& p, std::size_t i, std::string_view key, std::uint32_t rec, const KeyShape& shape)
{
    p.insert(i, key, rec);
    // An unmeasured leaf gets no counts here; leafFreeSpace measures all of it later.
    if (!p.measured()) return;
    measureEntry(p, i, shape);
    p.keyBytes += p.slot(i).stored;
    // The next entry now shares its prefix with the new key instead of its old predecessor;
    // entries beyond it keep their predecessors.
    if (i + 1 < p.size()) remeasureAfterNeighbour(p, i + 1, shape);
}

void eraseLeafEntry(Page& p, std::size_t i, const KeyShape& shape)
{
    // The stored count has to be read before erase removes the slot.
    if (p.measured()) p.keyBytes -= p.slot(i).stored;
    p.erase(i, i + 1);
    // The entry that slid into i now follows the erased one's predecessor; when i is past the end
    // there is none.
    if (p.measured() && i < p.size()) remeasureAfterNeighbour(p, i, shape);
}

namespace {

void decodeLeaf(const std::uint8_t* buf, const KeyShape& shape, int count, Page& out)
{
    LeafFormat& f = out.format;
    f.recMask = get32(buf + leaf::kRecMask);
    f.recBits = buf[leaf::kRecBits];
    f.dupBits = buf[leaf::kDupBits];
    f.trailBits = buf[leaf::kTrailBits];
    f.entryBytes = buf[leaf::kEntryBytes];
    int dupMask = buf[leaf::kDupMask], trailMask = buf[leaf::kTrailMask];
    // Record, duplicate and trailing bits must fill the entry exactly, each mask must match its
    // width (32 record bits apart, as 1u << 32 is undefined), entries of at most 8 bytes fit the
    // 64-bit value below, and count entries must fit the space.
    bool formatOk = f.entryBytes >= leaf::kNewEntryBytes && f.entryBytes <= 8 && f.recBits <= 32 &&
                    f.dupBits + f.trailBits <= 16 && f.recBits + f.dupBits + f.trailBits == f.entryBytes * 8 &&
                    f.recMask == (f.recBits == 32 ? 0xFFFFFFFFu : (1u << f.recBits) - 1) &&
                    dupMask == (1 << f.dupBits) - 1 && trailMask == (1 << f.trailBits) - 1 &&
                    count * f.entryBytes <= leaf::kSpace;
    if (!formatOk) corrupt("qx_cdxPageLeafDecode: index corrupted.");
    int keyEnd = kPageSize;  // stored key bytes grow downward from the end of the page
    // floor is the end of the entry table; key bytes may never reach below it.
    int floor = static_cast<int>(leaf::kData) + count * f.entryBytes;
    out.resize(static_cast<std::size_t>(count));
    const std::size_t length = static_cast<std::size_t>(shape.length);
    int measuredBytes = 0;  // as this program would store the keys, which a foreign file may not
    for (int i = 0; i < count; ++i) {
        std::uint64_t v = 0;
        const std::uint8_t* e = buf + leaf::kData + i * f.entryBytes;
        // Entries are little-endian: reading from the top byte down leaves the lowest byte lowest
        // in v.
        for (int b = f.entryBytes - 1; b >= 0; --b) v = v << 8 | e[b];
        std::uint32_t rec = static_cast<std::uint32_t>(v & f.recMask);
        int dup = static_cast<int>((v >> f.recBits) & static_cast<std::uint64_t>(dupMask));
        int trail = static_cast<int>((v >> (f.recBits + f.dupBits)) & static_cast<std::uint64_t>(trailMask));
        int stored = shape.length - dup - trail;
        // Rejected: dup plus trail above the key length, a first key claiming bytes from a
        // predecessor it lacks, record 0, and key bytes running into the entry table.
        if (stored < 0 || (i == 0 && dup != 0) || rec == 0 || keyEnd - stored < floor)
            corrupt("qx_cdxPageLeafDecode: index corrupted.");
        keyEnd -= stored;
        const std::size_t at = static_cast<std::size_t>(i);
        char* key = out.keyData(at);
        // The shared prefix is copied from the key decoded just before, so entries must be decoded
        // in order; a first key with dup is rejected above, so at - 1 exists.
        if (dup) std::memcpy(key, out.keyData(at - 1), static_cast<std::size_t>(dup));
        std::memcpy(key + dup, buf + keyEnd, static_cast<std::size_t>(stored));
        std::memset(key + dup + stored, shape.pad, static_cast<std::size_t>(trail));
        Slot& s = out.slot(at);
        s.rec = rec;
        s.child = 0;
        // The stored trail is the key's own unless the stored bytes end in pad bytes too.
        s.trail = static_cast<std::uint16_t>(
            stored > 0 && static_cast<std::uint8_t>(key[length - static_cast<std::size_t>(trail) - 1]) == shape.pad
                ? trailingCount(out.key(at), shape.pad)
                : trail);
        // stored is recomputed from the canonical trail and the real shared prefix, not taken from
        // the file: a key written as "AB  " with trail 6 at length 10 measures trail 8 and stored
        // 2.
        s.stored = static_cast<std::uint16_t>(storedAfter(keyBefore(out, at), out.key(at), s.trail, shape));
        measuredBytes += s.stored;
    }
    // Read as signed 16 bits, it must equal the gap the file actually left; keyBytes instead gets
    // the canonical sum, so later free space matches what encodeLeaf writes.
    int free = static_cast<std::int16_t>(get16(buf + leaf::kFreeSpace));
    if (free != keyEnd - floor) corrupt("qx_cdxPageLeafDecode: index corrupted.");
    out.keyBytes = measuredBytes;
}

void decodeInterior(const std::uint8_t* buf, const KeyShape& shape, int count, Page& out)
{
    // Each interior entry takes the key length plus 8 bytes, and count must fit interiorCapacity.
    if (count > interiorCapacity(shape.length)) corrupt("qx_cdxPageGetKeyVal: wrong iKey index.");
    out.resize(static_cast<std::size_t>(count));
    const std::uint8_t* p = buf + page::kEntries;
    for (std::size_t i = 0; i < out.size(); ++i) {
        std::memcpy(out.keyData(i), p, static_cast<std::size_t>(shape.length));
        Slot& s = out.slot(i);
        // Record and child follow the key big-endian, unlike the little-endian header fields.
        s = Slot{get32be(p + shape.length), get32be(p + shape.length + 4), 0, 0};
        // A child must be a page-aligned offset at or past the header and not kNone.
        if (s.child % kPageSize != 0 || s.child < kHeaderSize || s.child == kNone)
            corrupt("qx_cdxPageGetChild: index corrupted.");
        p += shape.length + 8;
    }
}

}  // namespace

void decodePage(const std::uint8_t* buf, std::uint32_t offset, const KeyShape& shape, Page& out)
{
    // Recycling resets every field, leaving keyBytes at -1 for interior pages, while keeping the
    // entry buffers.
    out.recycle(shape.length);
    out.offset = offset;
    out.attributes = get16(buf + page::kAttributes);
    out.left = get32(buf + page::kLeft);
    out.right = get32(buf + page::kRight);
    // Any value above kRoot | kLeaf is rejected, 6 among them.
    if (out.attributes > (page::kRoot | page::kLeaf)) corrupt("qx_cdxPageLeafDecode: index corrupted.");
    int count = get16(buf + page::kKeyCount);
    if (out.leaf())
        decodeLeaf(buf, shape, count, out);
    else
        decodeInterior(buf, shape, count, out);
}

namespace {

void encodeLeaf(const Page& p, const KeyShape& shape, std::uint8_t* buf)
{
    const LeafFormat& f = p.format;
    int free = leafFreeSpace(p, shape);  // measures the entries when they are not yet
    // A negative result means the entries no longer fit in one page.
    if (free < 0) corrupt("qx_cdxPageStore: FreeSpace calculated wrong!.");
    put16(buf + leaf::kFreeSpace, static_cast<std::uint32_t>(free));
    put32(buf + leaf::kRecMask, f.recMask);
    buf[leaf::kDupMask] = static_cast<std::uint8_t>((1 << f.dupBits) - 1);
    buf[leaf::kTrailMask] = static_cast<std::uint8_t>((1 << f.trailBits) - 1);
    buf[leaf::kRecBits] = static_cast<std::uint8_t>(f.recBits);
    buf[leaf::kDupBits] = static_cast<std::uint8_t>(f.dupBits);
    buf[leaf::kTrailBits] = static_cast<std::uint8_t>(f.trailBits);
    buf[leaf::kEntryBytes] = static_cast<std::uint8_t>(f.entryBytes);
    int keyEnd = kPageSize;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Slot& e = p.slot(i);
        // Records must fit the current format; a larger one needs widenFor first.
        if (e.rec > f.recMask) corrupt("qx_cdxPageLeafEncode: index corrupted.");
        // dup is derived back from the counts: length 10, trail 2 and stored 3 give 5.
        const int dup = shape.length - e.trail - e.stored;
        // Record in the low recBits, dup above it, trail on top: record 9, dup 5, trail 2 with 16
        // record bits packs to 9 | 5 << 16 | 2 << 20.
        std::uint64_t v = e.rec | static_cast<std::uint64_t>(dup) << f.recBits |
                          static_cast<std::uint64_t>(e.trail) << (f.recBits + f.dupBits);
        std::uint8_t* out = buf + leaf::kData + i * static_cast<std::size_t>(f.entryBytes);
        for (int b = 0; b < f.entryBytes; ++b) out[b] = static_cast<std::uint8_t>(v >> (8 * b));
        // Keys fill downward from the page end, first key highest: "SMITH" lands at 507..511 and
        // "SON" at 504..506.
        keyEnd -= e.stored;
        std::memcpy(buf + keyEnd, p.key(i).data() + dup, e.stored);
    }
    int written = keyEnd - static_cast<int>(leaf::kData) - static_cast<int>(p.size()) * f.entryBytes;
    // The gap actually left must equal the free space measured before writing; stale counts would
    // make them differ.
    if (written != free) corrupt("qx_cdxPageLeafEncode: FreeSpace calculated wrong!.");
}

void encodeInterior(const Page& p, const KeyShape& shape, std::uint8_t* buf)
{
    if (static_cast<int>(p.size()) > interiorCapacity(shape.length)) corrupt("qx_cdxPageStore: number of keys exceed!.");
    std::uint8_t* out = buf + page::kEntries;
    for (std::size_t i = 0; i < p.size(); ++i) {
        std::memcpy(out, p.key(i).data(), static_cast<std::size_t>(shape.length));
        put32be(out + shape.length, p.rec(i));
        put32be(out + shape.length + 4, p.child(i));
        out += shape.length + 8;
    }
}

}  // namespace

void encodePage(const Page& p, const KeyShape& shape, std::uint8_t* buf)
{
    // Offsets 0 and kNone are refused before anything is written.
    if (p.offset == 0 || p.offset == kNone) corrupt("qx_cdxPageStore: Page number wrong!.");
    // Zeroing first makes the unused gap identical on every write.
    std::memset(buf, 0, kPageSize);
    put16(buf + page::kAttributes, p.attributes);
    put16(buf + page::kKeyCount, static_cast<std::uint32_t>(p.size()));
    put32(buf + page::kLeft, p.left);
    put32(buf + page::kRight, p.right);
    if (p.leaf())
        encodeLeaf(p, shape, buf);
    else
        encodeInterior(p, shape, buf);
}

}  // namespace storage::cdx

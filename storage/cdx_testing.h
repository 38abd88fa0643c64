// Test support for the index engine: a fresh folder per test, integrity stops turned into
// exceptions, a key-type resolver for texts used in tests, and an independent walker that
// reads an index file byte by byte (without the engine's codec) and checks its invariants.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "storage/cdx_file.h"
#include "storage/cdx_integrity.h"
#include "tests/scratch_folder.h"
#include "xbase/byte_order.h"

namespace storage::cdx::testing {

// A fresh temporary folder, removed at the end.
struct TempDir : testing_support::ScratchFolder {
    TempDir() : ScratchFolder("cdx") {}
};

struct Stopped {
    IntegrityFailure failure;
};

// Integrity stops throw Stopped for the lifetime of the object.
class CatchStops {
public:
    // setIntegrityStop returns the handler it replaces. That handler is kept and restored by the
    // destructor, so nested objects unwind in order.
    CatchStops() : previous_(setIntegrityStop([](const IntegrityFailure& f) { throw Stopped{f}; })) {}
    ~CatchStops() { setIntegrityStop(std::move(previous_)); }

private:
    IntegrityStop previous_;
};

// Key texts used by the tests: the first letter of the key text tells the type.
inline char testResolver(const std::string& keyExpr, const std::string&)
{
    // Returns the first letter for N, D, L or C, and 0 for anything else, including an empty text.
    // The second argument is ignored.
    if (keyExpr.empty()) return 0;
    switch (keyExpr[0]) {
    case 'N': return 'N';
    case 'D': return 'D';
    case 'L': return 'L';
    case 'C': return 'C';
    default: return 0;
    }
}

using testing_support::fileBytes;
using testing_support::writeBytes;

// These helpers do not check bounds; callers must keep at + 4 (or at + 2) within the file.
inline std::uint32_t le32(const std::vector<std::uint8_t>& f, std::size_t at) { return xbase::get32(&f[at]); }
inline std::uint32_t be32(const std::vector<std::uint8_t>& f, std::size_t at) { return xbase::get32be(&f[at]); }
inline unsigned le16(const std::vector<std::uint8_t>& f, std::size_t at) { return xbase::get16(&f[at]); }

using KeyList = std::vector<std::pair<std::string, std::uint32_t>>;

// Reads one order's tree from raw bytes and reports every broken invariant.
class Walker {
public:
    // Keeps a reference to the bytes, so the vector must outlive the walker.
    Walker(const std::vector<std::uint8_t>& file, int keyLength, std::uint8_t pad)
        : f_(file), len_(keyLength), pad_(pad)
    {
    }

    // Only levels_ and leafDepth_ are reset here. pages_ and problems_ build up over repeated
    // calls.
    KeyList walk(std::uint32_t root)
    {
        KeyList keys;
        levels_.clear();
        leafDepth_ = -1;
        if (!pageOk(root)) return keys;
        if (!(le16(f_, root) & 1)) problem("root page without the root attribute", root);
        visit(root, 0, keys);
        // Pages of each depth are collected left to right. Neighbours must link to each other, and
        // the outer ends must hold 0xFFFFFFFF.
        for (auto& [depth, pages] : levels_) {
            for (std::size_t i = 0; i < pages.size(); ++i) {
                std::uint32_t left = le32(f_, pages[i] + 4), right = le32(f_, pages[i] + 8);
                if (left != (i ? pages[i - 1] : 0xFFFFFFFFu)) problem("left link", pages[i]);
                if (right != (i + 1 < pages.size() ? pages[i + 1] : 0xFFFFFFFFu)) problem("right link", pages[i]);
            }
        }
        // Compares (key, record) pairs, so a repeated pair is reported too.
        for (std::size_t i = 1; i < keys.size(); ++i)
            if (!(keys[i - 1] < keys[i])) problem("keys out of order", 0);
        return keys;
    }

    // Free-list pages, with a problem for a bad link or a cycle.
    std::vector<std::uint32_t> freeList()
    {
        std::vector<std::uint32_t> out;
        std::set<std::uint32_t> seen;
        // The chain starts at the offset held in byte 4 of page 0. Each free page's first four
        // bytes name the next page, and 0 ends the chain. The seen set catches cycles.
        for (std::uint32_t at = le32(f_, 4); at != 0; at = le32(f_, at)) {
            if (!pageOk(at) || !seen.insert(at).second) {
                problem("free list", at);
                break;
            }
            out.push_back(at);
            for (std::size_t i = 4; i < 512; ++i)
                if (f_[at + i]) {
                    problem("free page not zeroed", at);
                    break;
                }
        }
        return out;
    }

    const std::set<std::uint32_t>& pages() const { return pages_; }
    const std::vector<std::string>& problems() const { return problems_; }

private:
    void problem(const std::string& what, std::uint32_t page)
    {
        problems_.push_back(what + " at page " + std::to_string(page));
    }
    bool pageOk(std::uint32_t at)
    {
        // A tree or free page must be 512-aligned, lie past the two file header pages, and end
        // within the file.
        if (at % 512 || at < 1024 || at + 512 > f_.size()) {
            problem("page offset", at);
            return false;
        }
        return true;
    }
    // Visits a page; returns its last (key, record) for the parent's check.
    void visit(std::uint32_t at, int depth, KeyList& keys)
    {
        if (!pages_.insert(at).second) {
            problem("page reached twice", at);
            return;
        }
        levels_[depth].push_back(at);
        // The page starts with attributes (bit 1 marks the root, bit 2 a leaf), an entry count,
        // and left and right links at bytes 4 and 8.
        unsigned attr = le16(f_, at), count = le16(f_, at + 2);
        if (depth > 0 && (attr & 1)) problem("root attribute below the root", at);
        if (depth > 0 && count == 0) problem("empty page below the root", at);
        if (attr & 2) {
            if (leafDepth_ >= 0 && leafDepth_ != depth) problem("leaves at different depths", at);
            leafDepth_ = depth;
            readLeaf(at, count, keys);
            return;
        }
        // Interior entries start at byte 12. Each holds the key, a big-endian record and a
        // big-endian child offset, so key length 12 allows 25 entries.
        if (count > static_cast<unsigned>(500 / (len_ + 8))) problem("interior page too full", at);
        for (unsigned i = 0; i < count; ++i) {
            std::size_t e = at + 12 + i * static_cast<std::size_t>(len_ + 8);
            std::string key(reinterpret_cast<const char*>(&f_[e]), static_cast<std::size_t>(len_));
            std::uint32_t rec = be32(f_, e + static_cast<std::size_t>(len_));
            std::uint32_t child = be32(f_, e + static_cast<std::size_t>(len_) + 4);
            if (!pageOk(child)) continue;
            std::size_t before = keys.size();
            visit(child, depth + 1, keys);
            // The separator must equal the last pair collected under its child. An empty subtree
            // fails this check too.
            if (keys.size() == before || keys.back() != std::make_pair(key, rec))
                problem("interior entry differs from its child's last key", at);
        }
    }
    void readLeaf(std::uint32_t at, unsigned count, KeyList& keys)
    {
        // The leaf header holds free space at byte 12, the record mask at 14, the duplicate and
        // trailing masks at 18 and 19, the three bit widths at 20 to 22, and the entry size at 23.
        std::uint32_t recMask = le32(f_, at + 14);
        int recBits = f_[at + 20], dupBits = f_[at + 21], trailBits = f_[at + 22], bytes = f_[at + 23];
        int b = 0;
        while ((1 << b) <= len_) ++b;
        if (dupBits != b || trailBits != b || f_[at + 18] != (1 << b) - 1 || f_[at + 19] != (1 << b) - 1)
            problem("count widths", at);
        // Example: 3-byte entries with b 4 leave 16 record bits and a mask of 0xFFFF.
        if (recBits + dupBits + trailBits != bytes * 8 || recMask != (recBits >= 32 ? 0xFFFFFFFFu : (1u << recBits) - 1))
            problem("record width", at);
        std::size_t keyEnd = at + 512;
        int stored = 0;
        std::string prev;
        for (unsigned i = 0; i < count; ++i) {
            std::uint64_t v = 0;
            // Each entry is read as a little-endian integer made of its fixed bytes.
            for (int k = bytes - 1; k >= 0; --k) v = v << 8 | f_[at + 24 + i * static_cast<unsigned>(bytes) + static_cast<unsigned>(k)];
            std::uint32_t rec = static_cast<std::uint32_t>(v & recMask);
            int dup = static_cast<int>(v >> recBits & ((1u << dupBits) - 1));
            int trail = static_cast<int>(v >> (recBits + dupBits) & ((1u << trailBits) - 1));
            // n is the number of key bytes actually stored. Key bytes fill the page from its end
            // backwards. A first key cannot share a prefix.
            int n = len_ - dup - trail;
            if (n < 0 || (i == 0 && dup)) {
                problem("counts", at);
                return;
            }
            keyEnd -= static_cast<std::size_t>(n);
            stored += n;
            std::string key = prev.substr(0, static_cast<std::size_t>(dup)) +
                              std::string(reinterpret_cast<const char*>(&f_[keyEnd]), static_cast<std::size_t>(n)) +
                              std::string(static_cast<std::size_t>(trail), static_cast<char>(pad_));
            // The counts must be the largest possible: compression is exact.
            int realTrail = 0;
            while (realTrail < len_ && static_cast<std::uint8_t>(key[static_cast<std::size_t>(len_ - 1 - realTrail)]) == pad_)
                ++realTrail;
            int realDup = 0;
            // The shared prefix is measured only within the part before the trailing pad, so pad
            // bytes are never counted twice.
            while (i && realDup < len_ - realTrail && prev[static_cast<std::size_t>(realDup)] == key[static_cast<std::size_t>(realDup)])
                ++realDup;
            if (realTrail != trail || realDup != dup) problem("counts not exact", at);
            keys.emplace_back(key, rec);
            prev = key;
        }
        int free = static_cast<std::int16_t>(le16(f_, at + 12));
        // 488 is the page minus its 24-byte header. Example: 10 entries of 3 bytes with 50 stored
        // key bytes leave 408.
        if (free != 488 - static_cast<int>(count) * bytes - stored || free < 0) problem("free space", at);
    }

    const std::vector<std::uint8_t>& f_;
    int len_;
    std::uint8_t pad_;
    std::map<int, std::vector<std::uint32_t>> levels_;
    int leafDepth_ = -1;
    std::set<std::uint32_t> pages_;
    std::vector<std::string> problems_;
};

// Walks every order of a file (directory included) and checks that each page of the file is a
// header page, a tree page or a free page exactly once. Returns the problems found.
inline std::vector<std::string> checkFile(const std::string& path, const std::vector<std::pair<std::uint32_t, std::pair<int, std::uint8_t>>>& orders)
{
    std::vector<std::uint8_t> f = fileBytes(path);
    std::vector<std::string> problems;
    // At least three pages are needed: the two header pages plus one more.
    if (f.size() % 512 || f.size() < 1536) return {"file size"};
    std::map<std::uint32_t, int> owner;
    auto claim = [&](std::uint32_t page) {
        if (++owner[page] > 1) problems.push_back("page used twice: " + std::to_string(page));
    };
    // Pages 0 and 512 are the file header. The directory tree's root offset is at byte 0, and its
    // keys are 10 bytes padded with spaces.
    claim(0);
    claim(512);
    Walker dir(f, 10, 0x20);
    KeyList names = dir.walk(le32(f, 0));
    for (std::uint32_t p : dir.pages()) claim(p);
    for (auto& [header, shape] : orders) {
        // Each order owns two header pages, and its root offset is at the first one's byte 0.
        claim(header);
        claim(header + 512);
        Walker w(f, shape.first, shape.second);
        w.walk(le32(f, header));
        for (std::uint32_t p : w.pages()) claim(p);
        for (auto& s : w.problems()) problems.push_back(s);
    }
    // Free pages are claimed last, so a page that is both in a tree and free shows up as used
    // twice.
    for (std::uint32_t p : dir.freeList()) claim(p);
    for (auto& s : dir.problems()) problems.push_back("directory: " + s);
    // Every page of the file must have been claimed by a header, a tree or the free list.
    for (std::uint32_t p = 0; p < f.size(); p += 512)
        if (!owner.count(p)) problems.push_back("page lost: " + std::to_string(p));
    // The directory must list exactly as many names as there are orders given.
    if (names.size() != orders.size()) problems.push_back("directory names");
    return problems;
}

// The order list of an open file in the shape checkFile() wants.
inline std::vector<std::pair<std::uint32_t, std::pair<int, std::uint8_t>>> layoutOf(const IndexFile& ix)
{
    std::vector<std::pair<std::uint32_t, std::pair<int, std::uint8_t>>> out;
    for (auto& o : ix.orders()) out.push_back({o->headerOffset(), {o->shape().length, o->shape().pad}});
    return out;
}

}  // namespace storage::cdx::testing

// Global atoms and global memory blocks.
#include "platform/gui/dde_exchange.h"

#include <map>
#include <vector>

namespace platform {
namespace {

// String atoms are numbered from here up to 0xFFFF, so 0 never names an atom and can mean "none"
// in every answer.
constexpr ATOM kFirstAtom = 0xC000;  // string atoms live above the integer ones

struct AtomEntry {
    std::string name;
    int uses = 0;
};

// Process-wide table behind every atom call, kept in atom order; the function-local static is
// built on first use.
std::map<ATOM, AtomEntry>& atoms() {
    static std::map<ATOM, AtomEntry> table;
    return table;
}

// Only 'a' to 'z' are folded to upper case, so any other byte, accented letters included, must
// match exactly.
bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto up = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
        if (up(a[i]) != up(b[i])) return false;
    }
    return true;
}

std::map<HGLOBAL, std::vector<char>>& blocks() {
    static std::map<HGLOBAL, std::vector<char>> table;
    return table;
}

}  // namespace

// A linear scan in atom order that answers the first entry whose name matches, or 0 when none
// does.
ATOM GlobalFindAtom(std::string_view name) {
    for (const auto& [atom, entry] : atoms())
        if (sameName(entry.name, name)) return atom;
    return 0;
}

ATOM GlobalAddAtom(std::string_view name) {
    if (name.empty()) return 0;
    if (ATOM found = GlobalFindAtom(name)) {
        ++atoms()[found].uses;
        return found;
    }
    // The search for a free number climbs from kFirstAtom; after 0xFFFF the WORD wraps to 0, which
    // is never taken, so the check below catches a full table.
    ATOM atom = kFirstAtom;
    while (atoms().count(atom)) ++atom;
    if (atom < kFirstAtom) return 0;  // every atom is taken
    atoms()[atom] = AtomEntry{std::string(name), 1};
    return atom;
}

ATOM GlobalDeleteAtom(ATOM atom) {
    auto it = atoms().find(atom);
    if (it == atoms().end()) return atom;
    if (--it->second.uses == 0) atoms().erase(it);
    return 0;
}

std::string GlobalGetAtomName(ATOM atom) {
    auto it = atoms().find(atom);
    return it == atoms().end() ? std::string() : it->second.name;
}

// The flags are ignored: every block is zero-filled. Handles start at 1 and take the lowest free
// number, which keeps them within 16 bits.
HGLOBAL GlobalAlloc(UINT, std::size_t bytes) {
    HGLOBAL handle = 1;
    while (blocks().count(handle)) ++handle;
    if (handle > 0xFFFF) return 0;
    blocks()[handle] = std::vector<char>(bytes, '\0');
    return handle;
}

// The returned bytes stay at the same address until GlobalFree erases the block; a lock pins
// nothing and needs no count.
void* GlobalLock(HGLOBAL block) {
    auto it = blocks().find(block);
    return it == blocks().end() ? nullptr : it->second.data();
}

// Only reports whether the block exists.
bool GlobalUnlock(HGLOBAL block) { return blocks().count(block) != 0; }

std::size_t GlobalSize(HGLOBAL block) {
    auto it = blocks().find(block);
    return it == blocks().end() ? 0 : it->second.size();
}

HGLOBAL GlobalFree(HGLOBAL block) { return blocks().erase(block) ? 0 : block; }

}  // namespace platform

// B-tree search, navigation and key maintenance of one order.
#include "storage/cdx_order.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <iterator>

#include "storage/cdx_file.h"
#include "storage/cdx_integrity.h"
#include "storage/cdx_key.h"

namespace storage::cdx {

namespace {

// Marked noreturn, so code after a failed check that calls it never runs.
[[noreturn]] void corrupt(const char* message) { integrityStop(fail::kCorrupt, message); }

// A chain of leaves that loops, links one way only, or goes back in key order.
constexpr const char* kBadChain = "qx_cdxPageKeyLeafBalance: index corrupted.";

// memcmp of eight bytes, the length of every numeric and date key, as one comparison.
int compareEightBytes(const char* a, const char* b)
{
    // The bytes are loaded as two integers and, on a little-endian host, byte-swapped so that the
    // first byte becomes the most significant. An unsigned comparison then gives the same sign as
    // memcmp over the eight bytes.
    std::uint64_t x, y;
    std::memcpy(&x, a, 8);
    std::memcpy(&y, b, 8);
    if constexpr (std::endian::native == std::endian::little) {
        x = __builtin_bswap64(x);
        y = __builtin_bswap64(y);
    }
    return x < y ? -1 : x > y ? 1 : 0;
}

bool sameEntry(const Page& p, std::size_t i, std::string_view key, std::uint32_t rec)
{
    // Record numbers are compared first because that test is cheaper; the key bytes are compared
    // only when they agree.
    return p.rec(i) == rec && p.key(i) == key;
}

}  // namespace

// The page shape is fixed here: the key length, and a pad byte that is a blank for character
// orders and zero otherwise. It is handed to every page decode and leaf edit of the order.
Order::Order(IndexFile& file, OrderProperties props, std::uint32_t headerOffset, std::uint32_t rootOffset)
    : file_(file), props_(std::move(props)), headerOffset_(headerOffset), root_(rootOffset)
{
    shape_.length = props_.keyLength;
    shape_.pad = padByte(props_.keyType);
}

// ---- page cache ----

Page* Order::load(std::uint32_t offset)
{
    // A cached page is returned as it is. Otherwise the 512 bytes are read and decoded into a page
    // taken from the spares. In both cases the use counter is bumped, so that trimCache can keep
    // the most recently used pages.
    Page* p = cache_.find(offset);
    if (!p) {
        std::array<std::uint8_t, kPageSize> buf;
        file_.readPage(offset, buf.data());
        auto page = blankPage();
        decodePage(buf.data(), offset, shape_, *page);
        p = cache_.insert(std::move(page));
    }
    p->lastUse = ++tick_;
    return p;
}

std::unique_ptr<Page> Order::blankPage()
{
    // Reuses a recycled page when one is kept, resetting it for this order's key length, so that
    // loads and splits need not allocate.
    if (spare_.empty()) return std::make_unique<Page>(shape_.length);
    std::unique_ptr<Page> p = std::move(spare_.back());
    spare_.pop_back();
    p->recycle(shape_.length);
    return p;
}

void Order::recycle(std::unique_ptr<Page> p)
{
    // At most kSparePages pages are kept; any further page, and a null one, is simply dropped.
    if (p && spare_.size() < kSparePages) spare_.push_back(std::move(p));
}

Page* Order::newPage(bool leafPage)
{
    auto page = blankPage();
    // The offset comes from the file's page allocation. The page is marked changed at once, so
    // that it is written even if nothing else touches it.
    page->offset = file_.takePage();
    page->attributes = leafPage ? page::kLeaf : 0;
    page->format = LeafFormat::forKeyLength(shape_.length);
    markChanged(page.get());
    page->lastUse = ++tick_;
    return cache_.insert(std::move(page));
}

void Order::forget(Page* p)
{
    // The offset goes back to the file and the page object goes to the spares, so p must not be
    // used afterwards.
    file_.releasePage(p->offset);
    recycle(cache_.take(p->offset));
}

// Only the first mark adds the offset, so the list holds each changed page once until takeChanged
// clears it.
void Order::markChanged(Page* p)
{
    // Remembered so that writing the changes need not look through the whole cache.
    if (!p->changed) changedPages_.push_back(p->offset);
    p->changed = true;
}

// Discards every cached page, written or not. path_ is cleared because its page pointers go with
// the cache, and -1 marks the key count and position as unknown.
void Order::dropCache()
{
    cache_.clear();
    changedPages_.clear();
    path_.clear();
    count_ = -1;
    position_ = -1;
}

void Order::takeChanged(std::vector<ChangedPage>& out)
{
    for (std::uint32_t offset : changedPages_) {
        Page* p = cache_.find(offset);
        if (!p || !p->changed) continue;  // forgotten since
        out.push_back({offset, p, &shape_});
        // Clearing the flag makes the page unchanged again, so trimCache may drop it later; the
        // pointer handed out is the cached page itself.
        p->changed = false;
    }
    changedPages_.clear();
}

// Sums the memory of changed pages still in the cache; offsets whose page has left the cache add
// nothing.
std::size_t Order::changedBytes() const
{
    std::size_t bytes = 0;
    for (std::uint32_t offset : changedPages_)
        if (const Page* p = cache_.find(offset)) bytes += p->memoryBytes();
    return bytes;
}

void Order::trimCache(std::size_t limit, std::size_t keep)
{
    // Changed pages are not counted: they stay until they are written.
    if (cache_.size() <= limit + changedPages_.size()) return;
    // Example: with limit 100 and 5 changed pages, nothing happens up to 105 cached pages. Past
    // that, the unchanged pages are listed by their last use.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> uses;
    cache_.forEach([&uses](const Page& p) {
        if (!p.changed) uses.emplace_back(p.lastUse, p.offset);
    });
    // Sorted newest first, so the first keep entries are the most recently used and survive; every
    // later one is recycled.
    std::sort(uses.begin(), uses.end(), std::greater<>());
    for (std::size_t i = keep; i < uses.size(); ++i) recycle(cache_.take(uses[i].second));
    // path_ may point at pages that were just recycled, so it can no longer be used.
    path_.clear();
}

// Loads the root under a read lock so that the first search finds it cached.
void Order::loadRoot()
{
    ReadLock lock(file_);
    load(root_);
}

std::vector<std::uint32_t> Order::allPages()
{
    ReadLock lock(file_);
    std::vector<std::uint32_t> out;
    // Depth-first over a stack of offset and depth pairs, root first. The depth check bounds a
    // walk whose child links loop back up, stopping it as corrupt instead of letting it run on.
    std::vector<std::pair<std::uint32_t, int>> todo{{root_, 0}};
    while (!todo.empty()) {
        auto [offset, depth] = todo.back();
        todo.pop_back();
        if (depth > kMaxLevels) corrupt("qx_cdxPageGetChild: index corrupted.");
        out.push_back(offset);
        const Page* p = load(offset);
        if (!p->leaf())
            for (std::size_t i = 0; i < p->size(); ++i) todo.emplace_back(p->child(i), depth + 1);
    }
    return out;
}

// ---- search ----

int Order::searchPage(const Page& p, const SearchKey& sk)
{
    // As compareKeys, with what depends only on the lengths worked out once for the page.
    const std::size_t length = p.keyLength(), n = std::min(length, sk.key.size());
    // tie is the result when the first n bytes agree. Example with key length 10: a 10-byte search
    // gives 0, a 3-byte partial search gives 0, a 3-byte full search gives 1 because the key is
    // longer, and a 12-byte search gives -1.
    const int tie = sk.key.size() == length || (sk.partial && sk.key.size() < length) ? 0 : length < sk.key.size() ? -1 : 1;
    auto less = [&](std::size_t i) {
        // Eight bytes is the length of numeric and date keys, which are compared as one integer.
        int c = n == 8 ? compareEightBytes(p.key(i).data(), sk.key.data())
                : n    ? std::memcmp(p.key(i).data(), sk.key.data(), n)
                       : 0;
        if (c == 0) c = tie;
        // An entry counts as less when its bytes are lower, or when they are equal and either the
        // search asks for the last of the equal keys or the entry's record number is lower. A
        // search with record 0 and last unset therefore stops at the first of the equal keys; with
        // last set it goes past all of them.
        return c < 0 || (c == 0 && (sk.last || p.rec(i) < sk.rec));
    };
    // Binary search for the first entry that is not less. The result runs from 0 to size, where
    // size means past every entry. Example: on a leaf of APPLE, BANANA, CHERRY, a partial search
    // for "B" gives 1, and with last set it gives 2.
    int lo = 0, hi = static_cast<int>(p.size());
    while (lo < hi) {
        int mid = (lo + hi) / 2;
        if (less(static_cast<std::size_t>(mid)))
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

// Each interior entry carries its child's last key and record, so the first entry not less than
// the search names the child that holds, or would hold, the key. Each page and index passed is
// kept in path_ for balanceUp, with the leaf last; the leaf's index may equal its size.
Order::Pos Order::descend(const SearchKey& sk)
{
    path_.clear();
    Page* p = load(root_);
    for (;;) {
        int i = searchPage(*p, sk);
        if (p->leaf()) {
            path_.push_back({p, i});
            return {p, i};
        }
        // An empty interior page, or a path deeper than kMaxLevels, cannot be followed.
        if (p->empty() || path_.size() >= static_cast<std::size_t>(kMaxLevels))
            corrupt("qx_cdxPageGetChild: index corrupted.");
        // A search past every entry follows the last child, landing at the end of the rightmost
        // leaf of that subtree.
        i = std::min(i, static_cast<int>(p->size()) - 1);
        path_.push_back({p, i});
        const std::size_t at = static_cast<std::size_t>(i);
        Page* child = load(p->child(at));
        // The child must be a non-root page whose last entry equals the parent's entry; otherwise
        // the tree does not match its own separators.
        if (child->root() || child->empty() || !sameEntry(*child, child->size() - 1, p->key(at), p->rec(at)))
            corrupt("qx_cdxPageSeekKey: wrong parent key.");
        p = child;
    }
}

bool Order::valid(Pos& p)
{
    // Moves right past the end of a leaf, skipping empty leaves, to index 0 of the next leaf that
    // has keys, and returns false at the end of the chain. LeafStep bounds and checks the walk
    // across leaves.
    LeafStep step(p);
    while (p.index >= static_cast<int>(p.leaf->size())) {
        if (!toNeighbour(p, true, step)) return false;
        p.index = 0;
    }
    return true;
}

bool Order::physNext(Pos& p)
{
    ++p.index;
    return valid(p);
}

bool Order::physPrev(Pos& p)
{
    LeafStep step(p);
    // Mirrors valid: from index 0 it moves to the end of the left leaf, skipping empty leaves,
    // then steps back one entry.
    while (p.index == 0) {
        if (!toNeighbour(p, false, step)) return false;
        p.index = static_cast<int>(p.leaf->size());
    }
    --p.index;
    return true;
}

bool Order::toNeighbour(Pos& p, bool rightward, LeafStep& step)
{
    const std::uint32_t next = rightward ? p.leaf->right : p.leaf->left;
    if (next == kNone) return false;
    // Taking more steps than the file can hold pages means the chain loops.
    if (++step.pages > file_.pageCountLimit()) corrupt(kBadChain);
    const Page* from = p.leaf;
    p.leaf = load(next);
    checkLink(*from, *p.leaf, rightward);
    // Empty leaves are passed without an order check. Once set, step.passed is the last leaf
    // passed that has keys; its edge key must lie below the new leaf's keys when moving right and
    // above them when moving left.
    if (!p.leaf->empty()) {
        if (step.passed) {
            if (rightward)
                checkEntryOrder(*step.passed, step.passed->size() - 1, *p.leaf, 0);
            else
                checkEntryOrder(*p.leaf, p.leaf->size() - 1, *step.passed, 0);
        }
        step.passed = p.leaf;
    }
    return true;
}

void Order::checkLink(const Page& from, const Page& to, bool rightward)
{
    // A neighbour must be a leaf that links back: a chain of leaves that does not could lead a
    // walk in a circle.
    if (!to.leaf()) corrupt("qx_cdxPageGetChild: index corrupted.");
    if ((rightward ? to.left : to.right) != from.offset) corrupt(kBadChain);
}

void Order::checkEntryOrder(const Page& a, std::size_t i, const Page& b, std::size_t j)
{
    // Across a link keys must rise, so that every walk along the leaves moves forward and ends.
    const int c = compareKeys(a.key(i), b.key(j), false);
    // Equal keys must have rising record numbers, so a repeat of the same key and record is
    // rejected as well.
    if (c > 0 || (c == 0 && a.rec(i) >= b.rec(j))) corrupt(kBadChain);
}

bool Order::logicalStep(Pos& p, bool forward)
{
    // In a descending order, a logical step forward is a physical step back. The step fails at the
    // end of the chain or when the new key leaves the scope.
    bool ok = forward != props_.descending ? physNext(p) : physPrev(p);
    return ok && inScope(p.leaf->key(static_cast<std::size_t>(p.index)));
}

bool Order::inScope(std::string_view key) const
{
    const auto& low = props_.descending ? bottomScope_ : topScope_;
    const auto& high = props_.descending ? topScope_ : bottomScope_;
    // Bounds are compared partially, so a bound of "B" admits every key that begins with B. In an
    // ascending order the top scope is the low bound and the bottom scope the high one; a
    // descending order swaps them.
    return (!low || compareKeys(key, *low, true) >= 0) && (!high || compareKeys(key, *high, true) <= 0);
}

void Order::setScope(bool top, std::optional<std::string> value)
{
    (top ? topScope_ : bottomScope_) = std::move(value);
    // A new scope changes which keys count, so the cached count and position are dropped.
    count_ = -1;
    position_ = -1;
}

// The first (or last) key of the scope in the order's direction.
std::optional<Order::Pos> Order::scopeEdge(bool logicalFirst)
{
    bool physFirst = logicalFirst != props_.descending;
    // physFirst tells whether the logical edge is the physical start. The top scope bounds the
    // logical first key and the bottom scope the logical last, whatever the direction.
    const auto& bound = physFirst == !props_.descending ? topScope_ : bottomScope_;
    Pos p;
    if (physFirst) {
        // At the physical start this finds the first key not less than the bound, searched
        // partially. Without a bound, the empty search matches everything and lands on the first
        // key.
        p = descend({bound ? std::string_view(*bound) : std::string_view(), 0, false, true});
        if (!valid(p)) return std::nullopt;
    } else {
        // At the physical end, last moves past every key that matches the bound, then one step
        // back. Without a bound everything matches, so this reaches the final key.
        p = descend({bound ? std::string_view(*bound) : std::string_view(), 0, true, true});
        if (!physPrev(p)) return std::nullopt;
    }
    // The edge key found from one bound can still lie outside the other bound, which leaves the
    // scope empty.
    if (!inScope(p.leaf->key(static_cast<std::size_t>(p.index)))) return std::nullopt;
    return p;
}

void Order::setCurrent(const Pos& p)
{
    const std::size_t at = static_cast<std::size_t>(p.index);
    cur_.key.assign(p.leaf->key(at));
    cur_.rec = p.leaf->rec(at);
    eof_ = bof_ = false;
    // The position is kept as a hint together with its page offset, so locateCurrent can reuse it
    // without a descent while that page stays cached.
    hint_ = p;
    hintOffset_ = p.leaf->offset;
}

// rec 0 is the mark of no current key that the other methods test; bof_ is left for the caller to
// set.
void Order::setNone()
{
    cur_.key.clear();
    cur_.rec = 0;
    eof_ = true;
    hintOffset_ = 0;
}

// The position of the current key in the tree (exact), or of the first key after it.
std::optional<Order::Pos> Order::locateCurrent(bool& exact)
{
    // The hint counts only when the page cached at that offset is still the same object and still
    // holds the current key and record at that index.
    if (hintOffset_ && cache_.find(hintOffset_) == hint_.leaf && hint_.index < static_cast<int>(hint_.leaf->size()) &&
        sameEntry(*hint_.leaf, static_cast<std::size_t>(hint_.index), cur_.key, cur_.rec)) {
        exact = true;
        return hint_;
    }
    // Otherwise the exact key and record are searched. When no key follows, the past-end position
    // comes back with exact false, so a position is returned on every path, which skip and keyNo
    // dereference.
    Pos p = descend({cur_.key, cur_.rec, false, false});
    Pos probe = p;
    if (!valid(probe)) {
        exact = false;
        return p;
    }
    exact = sameEntry(*probe.leaf, static_cast<std::size_t>(probe.index), cur_.key, cur_.rec);
    return probe;
}

void Order::setCurrentKey(const std::string& key, std::uint32_t rec)
{
    // A record number of 0 means there is no current key.
    if (rec == 0) {
        setNone();
        return;
    }
    cur_.key = key;
    cur_.rec = rec;
    eof_ = bof_ = false;
}

bool Order::holdsCurrent()
{
    // Tells whether the current key and record are still in the tree; it is false whenever there
    // is no current key.
    if (cur_.rec == 0) return false;
    ReadLock lock(file_);
    bool exact = false;
    locateCurrent(exact);
    return exact;
}

bool Order::goTop() { return goEdge(true); }

bool Order::goBottom() { return goEdge(false); }

bool Order::goEdge(bool top)
{
    ReadLock lock(file_);
    auto p = scopeEdge(top);
    // An empty scope sets both eof_ and bof_.
    if (!p) {
        setNone();
        bof_ = true;
        return false;
    }
    setCurrent(*p);
    bof_ = top;
    return true;
}

bool Order::walkSteps(Pos p, long steps, bool forward)
{
    // Walks on a copy of the position and makes it current only after every step succeeds. Running
    // off the end clears the current key (eof). Running off the start settles on the scope's first
    // key, or on none, with bof_ set.
    for (long i = 0; i < steps; ++i) {
        if (!logicalStep(p, forward)) {
            if (forward) {
                setNone();
                return false;
            }
            auto first = scopeEdge(true);
            if (first)
                setCurrent(*first);
            else
                setNone();
            bof_ = true;
            return false;
        }
    }
    setCurrent(p);
    return true;
}

bool Order::skip(long n)
{
    ReadLock lock(file_);
    bool forward = n > 0;
    long steps = forward ? n : -n;
    // Without a current key, as at eof, only a backward skip works: the last key in scope counts
    // as the first step, so skip(-1) lands on it.
    if (cur_.rec == 0) {
        if (forward) return false;
        auto last = scopeEdge(false);
        if (!last) {
            setNone();
            bof_ = true;
            return false;
        }
        return walkSteps(*last, steps - 1, false);
    }
    bool exact = false;
    Pos p = *locateCurrent(exact);
    bool physForward = forward != props_.descending;
    // When the current entry is gone, p is the first key after it. Moving physically forward, that
    // key is itself the first step, so one step is subtracted. Moving backward, physPrev from p
    // reaches the key before the gap as its first step, so nothing is subtracted.
    if (!exact && physForward) {
        // Not in the order: the first key after the record's key is the first step.
        if (!valid(p) || !inScope(p.leaf->key(static_cast<std::size_t>(p.index)))) {
            if (forward) {
                setNone();
                return false;
            }
            return walkSteps(p, 1, false);  // leaves at the beginning of the scope
        }
        --steps;
    }
    // With n of 0 no steps are walked, and the located position simply becomes current again.
    return walkSteps(p, steps, forward);
}

bool Order::goToKey(const std::string& key, std::uint32_t rec)
{
    ReadLock lock(file_);
    Pos p = descend({key, rec, false, false});
    // Lands on the first entry not less than the key and record, and makes it current even when it
    // differs. Only an exact match is reported as found, and the scope is not consulted.
    if (!valid(p)) {
        setNone();
        return false;
    }
    setCurrent(p);
    return cur_.key == key && cur_.rec == rec;
}

bool Order::seek(std::string_view search, bool findLast)
{
    ReadLock lock(file_);
    // A search shorter than the key length is partial: it matches every key that begins with it.
    bool partial = search.size() < static_cast<std::size_t>(shape_.length);
    // In a descending order the first key met is the physically last of the equal ones.
    bool physLast = findLast != props_.descending;
    Pos p = descend({search, 0, physLast, partial});
    auto keyAt = [&](const Pos& q) { return q.leaf->key(static_cast<std::size_t>(q.index)); };
    bool found = false;
    bool landed;
    // Example with ascending keys APPLE, BANANA, CHERRY: seeking "B" finds BANANA. Seeking "BZ"
    // finds nothing, lands on CHERRY as a soft seek, and returns false. In a descending order the
    // soft target is the physically previous key, which is the logically next one.
    if (physLast) {
        // p is past the equal keys: the one before it is the match, or the soft-seek target in a
        // descending order.
        Pos before = p;
        bool hasBefore = physPrev(before);
        if (hasBefore && compareKeys(keyAt(before), search, partial) == 0) {
            found = true;
            p = before;
            landed = true;
        } else if (props_.descending) {
            p = before;
            landed = hasBefore;
        } else {
            landed = valid(p);
        }
    } else {
        landed = valid(p);
        if (landed && compareKeys(keyAt(p), search, partial) == 0) {
            found = true;
        } else if (props_.descending) {
            landed = physPrev(p);
        }
    }
    // A search that found nothing but landed inside the scope still leaves the current key at the
    // landing place; only running out of keys or leaving the scope clears it.
    if (!landed || !inScope(keyAt(p))) {
        setNone();
        return false;
    }
    setCurrent(p);
    return found;
}

// Gives the zero-based position of p among all keys in physical order: its index plus the sizes of
// every leaf to its left. The leaves are walked through left links, with a bound against a looping
// chain.
long Order::physicalIndex(const Pos& p)
{
    long n = p.index;
    std::size_t guard = 0;
    for (std::uint32_t left = p.leaf->left; left != kNone;) {
        if (++guard > file_.pageCountLimit()) corrupt(kBadChain);
        Page* l = load(left);
        n += static_cast<long>(l->size());
        left = l->left;
    }
    return n;
}

long Order::keyCount()
{
    ReadLock lock(file_);  // in shared use this drops the cached count when another copy wrote
    // The cached count holds until a change, a new scope or dropCache sets it back to -1.
    if (count_ >= 0) return count_;
    long n = 0;
    // With a scope, every key is stepped over and compared. Without one, the leaf sizes are summed
    // along the right links, starting from the leftmost leaf that the empty partial search
    // reaches.
    if (topScope_ || bottomScope_) {
        auto p = scopeEdge(true);
        if (p) {
            n = 1;
            while (logicalStep(*p, true)) ++n;
        }
    } else {
        Pos p = descend({std::string_view(), 0, false, true});
        std::size_t guard = 0;
        for (Page* leafPage = p.leaf;;) {
            n += static_cast<long>(leafPage->size());
            if (leafPage->right == kNone) break;
            if (++guard > file_.pageCountLimit()) corrupt(kBadChain);
            leafPage = load(leafPage->right);
        }
    }
    count_ = n;
    return n;
}

void Order::forEachKey(const std::function<bool(std::string_view key, std::uint32_t rec)>& visit)
{
    ReadLock lock(file_);
    // Visits keys in logical order within the scope; the visitor returns false to stop early.
    std::optional<Pos> p = scopeEdge(true);
    if (!p) return;
    do {
        const std::size_t at = static_cast<std::size_t>(p->index);
        if (!visit(p->leaf->key(at), p->leaf->rec(at))) return;
    } while (logicalStep(*p, true));
}

long Order::keyNo()
{
    // Returns the one-based logical position of the current key. It is 0 when there is no current
    // key, or when that key is not in the tree or not in the scope.
    if (cur_.rec == 0) return 0;
    ReadLock lock(file_);
    // Reused while the current key and record are the ones it was computed for.
    if (position_ >= 0 && positionOf_.rec == cur_.rec && positionOf_.key == cur_.key) return position_;
    bool exact = false;
    Pos p = *locateCurrent(exact);
    long n = 0;
    if (exact && inScope(cur_.key)) {
        if (topScope_ || bottomScope_) {
            n = 1;
            while (logicalStep(p, false)) ++n;
        } else {
            // Example: with 10 keys and physical index 2, n is 3; in a descending order it becomes
            // 10 - 3 + 1 = 8.
            n = physicalIndex(p) + 1;
            if (props_.descending) n = keyCount() - n + 1;
        }
    }
    position_ = n;
    positionOf_ = cur_;
    return n;
}

bool Order::goToKeyNo(long n)
{
    ReadLock lock(file_);
    // An n of 0 or less positions nowhere; otherwise n - 1 logical steps are walked from the first
    // key in scope.
    auto p = n > 0 ? scopeEdge(true) : std::nullopt;
    if (!p || !walkSteps(*p, n - 1, true)) {
        setNone();
        return false;
    }
    // The position reached is known, so it is cached for keyNo.
    position_ = n;
    positionOf_ = cur_;
    return true;
}

// ---- maintenance ----

void Order::changed()
{
    // After any edit, pages may have been split, merged or moved, so the count, the position and
    // the hint are all dropped.
    count_ = -1;
    position_ = -1;
    hintOffset_ = 0;
}

bool Order::addKey(const std::string& key, std::uint32_t rec)
{
    WriteLock lock(file_);
    // A unique order searches with record 0, landing on the first entry with the key, and rejects
    // the key if any entry already has it. Otherwise only the same key with the same record counts
    // as a duplicate.
    Pos p = props_.unique ? descend({key, 0, false, false}) : descend({key, rec, false, false});
    Pos probe = p;
    if (valid(probe)) {
        const std::size_t at = static_cast<std::size_t>(probe.index);
        if (props_.unique ? probe.leaf->key(at) == key : sameEntry(*probe.leaf, at, key, rec)) return false;
    }
    Page* leafPage = p.leaf;
    // The new entry goes at the descent's position in that leaf, possibly past its last entry. The
    // record mask is widened if rec needs more bits.
    insertLeafEntry(*leafPage, static_cast<std::size_t>(p.index), key, rec, shape_);
    leafPage->format.widenFor(rec);
    markChanged(leafPage);
    // inserting_ lets balanceLeaves skip the repack while the leaf still has room.
    inserting_ = true;
    // Balancing starts at the leaf, which is the last entry of path_.
    balanceUp(path_.size() - 1);
    inserting_ = false;
    changed();
    // The new key becomes current; changed() has already dropped the hint.
    cur_.key.assign(key);
    cur_.rec = rec;
    eof_ = bof_ = false;
    return true;
}

bool Order::deleteKey(const std::string& key, std::uint32_t rec)
{
    WriteLock lock(file_);
    Pos p = descend({key, rec, false, false});
    // Every parent entry is its child's last key and record, so the leaf reached is the one that
    // would hold the entry, and no move across leaves is needed.
    if (p.index >= static_cast<int>(p.leaf->size()) || !sameEntry(*p.leaf, static_cast<std::size_t>(p.index), key, rec))
        return false;
    eraseLeafEntry(*p.leaf, static_cast<std::size_t>(p.index), shape_);
    markChanged(p.leaf);
    balanceUp(path_.size() - 1);
    changed();
    return true;
}

void Order::balanceUp(std::size_t level)
{
    // Goes up path_ from the given level, with level 0 being the root. At each level the parent
    // rebalances the changed page together with its neighbours. The walk stops as soon as a parent
    // is left unchanged.
    for (;; --level) {
        Page* p = path_[level].page;
        if (level == 0) {
            balanceRoot(p);
            return;
        }
        Page* parent = path_[level - 1].page;
        int index = path_[level - 1].index;
        bool parentChanged = p->leaf() ? balanceLeaves(parent, index) : balanceInterior(parent, index);
        if (!parentChanged) return;
    }
}

void Order::balanceRoot(Page* root)
{
    // A leaf root overflows when its free space is negative; an interior root overflows when it
    // holds more entries than fit.
    bool overflow = root->leaf() ? leafFreeSpace(*root, shape_) < 0
                                 : static_cast<int>(root->size()) > interiorCapacity(shape_.length);
    if (overflow) {
        // The root keeps its offset: its content moves to a new page below it.
        Page* child = newPage(root->leaf());
        child->swapEntries(*root);
        child->format = root->format;
        child->keyBytes = root->keyBytes;
        // The root gets a single entry for the child, and balancing that one-page group splits it.
        // Example: a leaf root 10 bytes over moves its keys to a new leaf and becomes interior;
        // the new leaf is then repacked into two.
        root->insert(0, child->lastKey(), child->lastRec(), child->offset);
        root->attributes = page::kRoot;
        root->keyBytes = -1;
        markChanged(root);
        if (child->leaf())
            balanceLeaves(root, 0);
        else
            balanceInterior(root, 0);
    } else if (!root->leaf() && root->empty()) {
        // An interior root left without entries turns back into an empty leaf root, meaning the
        // order has no keys.
        root->attributes = page::kRoot | page::kLeaf;
        root->keyBytes = -1;
        root->format = LeafFormat::forKeyLength(shape_.length);
        markChanged(root);
    }
}

void Order::linkNeighbour(std::uint32_t offset, bool setRight, std::uint32_t to)
{
    // kNone marks the end of a chain, so there is no neighbour to relink. A page is marked changed
    // only when its link really changes.
    if (offset == kNone) return;
    Page* p = load(offset);
    std::uint32_t& link = setRight ? p->right : p->left;
    if (link != to) {
        link = to;
        markChanged(p);
    }
}

// Reuses the group's pages in order for count pages, allocating or releasing the difference,
// and links the result into the neighbour chain of its level.
void Order::placePages(const PageList& group, std::size_t count, bool leafPages, PageList& pages)
{
    // The outer links are read before any page is released. With a count of 0, the two outer
    // neighbours end up linked to each other.
    std::uint32_t outerLeft = group.front()->left, outerRight = group.back()->right;
    pages.clear();
    for (std::size_t i = 0; i < count; ++i) pages.push_back(i < group.size() ? group[i] : newPage(leafPages));
    for (std::size_t i = count; i < group.size(); ++i) forget(group[i]);
    for (std::size_t i = 0; i < pages.size(); ++i) {
        pages[i]->left = i ? pages[i - 1]->offset : outerLeft;
        pages[i]->right = i + 1 < pages.size() ? pages[i + 1]->offset : outerRight;
        markChanged(pages[i]);
    }
    std::uint32_t first = pages.empty() ? outerRight : pages.front()->offset;
    std::uint32_t last = pages.empty() ? outerLeft : pages.back()->offset;
    linkNeighbour(outerLeft, true, first);
    linkNeighbour(outerRight, false, last);
}

// Returns whether the parent changed, which decides whether balanceUp goes on to the next level.
bool Order::setParentEntries(Page* parent, int first, int last, std::span<Page* const> kids)
{
    const std::size_t from = static_cast<std::size_t>(first), count = static_cast<std::size_t>(last - first + 1);
    auto matches = [&](std::size_t j) {
        const Page* k = kids[j];
        return parent->child(from + j) == k->offset && parent->rec(from + j) == k->lastRec() &&
               parent->key(from + j) == k->lastKey();
    };
    if (count == kids.size()) {
        // Same children: their entries are brought up to date where they stand.
        bool changedAny = false;
        for (std::size_t j = 0; j < count; ++j) {
            if (matches(j)) continue;
            parent->set(from + j, kids[j]->lastKey(), kids[j]->lastRec(), kids[j]->offset);
            changedAny = true;
        }
        if (!changedAny) return false;
    } else {
        // When the number of children differs, the old range of entries is replaced by one entry
        // per child.
        parent->erase(from, from + count);
        for (std::size_t j = 0; j < kids.size(); ++j)
            parent->insert(from + j, kids[j]->lastKey(), kids[j]->lastRec(), kids[j]->offset);
    }
    markChanged(parent);
    return true;
}

bool Order::balanceLeaves(Page* parent, int childIndex)
{
    if (inserting_) {
        // A key added to a leaf that still has room cannot make its group worth packing
        // tighter: only the parent's entry may change, and the neighbours need not be read.
        Page* kid = load(parent->child(static_cast<std::size_t>(childIndex)));
        if (leafFreeSpace(*kid, shape_) >= 0) return setParentEntries(parent, childIndex, childIndex, std::span<Page* const>(&kid, 1));
    }
    // The scratch lists live in this stack buffer through the monotonic resource, which falls back
    // to the default resource once the buffer is used up.
    std::array<std::byte, 2048> buffer;
    std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size());
    int n = static_cast<int>(parent->size());
    // The group is the child and its neighbours in the parent, up to three pages, which must be
    // leaves linked to each other in order.
    int first = std::max(0, childIndex - 1), last = std::min(n - 1, childIndex + 1);
    PageList group(&memory);
    for (int i = first; i <= last; ++i) {
        Page* kid = load(parent->child(static_cast<std::size_t>(i)));
        if (!kid->leaf() || kid->root() ||
            (!group.empty() && (group.back()->right != kid->offset || kid->left != group.back()->offset)))
            corrupt("qx_cdxPageKeyLeafBalance: index corrupted.");
        group.push_back(kid);
    }
    std::pmr::vector<int> free(&memory);
    for (Page* kid : group) free.push_back(leafFreeSpace(*kid, shape_));
    int oneEntry = group.front()->format.entryBytes + shape_.length;
    // oneEntry is the cost of an entry whose key is stored in full. A page with free space from 0
    // up to just below that cannot take another key, so it counts as full and need not move; such
    // pages are trimmed off both ends of the group.
    auto fullNotOver = [&](std::size_t i) { return free[i] >= 0 && free[i] < oneEntry; };
    std::size_t lo = 0, hi = group.size() - 1;
    while (lo < hi && fullNotOver(lo)) ++lo;
    while (hi > lo && fullNotOver(hi)) --hi;
    int total = 0;
    bool overflow = false;
    for (std::size_t i = lo; i <= hi; ++i) {
        total += free[i];
        overflow |= free[i] < 0;
    }
    // Removing a page needs its used bytes, kSpace minus its free space, to fit in the other
    // pages' free space, so the total free space must reach kSpace. Example: pages with 200 and
    // 287 bytes free total 487, too little to drop one, so only the parent's entries are updated.
    if (!overflow && total <= leaf::kSpace - 1) {
        // Nothing to repack; keep the parent's entries equal to the children's last keys.
        return setParentEntries(parent, first, last, group);
    }
    PageList sub(group.begin() + static_cast<long>(lo), group.begin() + static_cast<long>(hi) + 1, &memory);
    // Pack from the left, each page taking as many keys as fit. The keys are read where they
    // lie; the group's pages are measured (their free space was taken above), so only the
    // first key of each page has to be measured again against the key now before it.
    struct Target {
        std::size_t count = 0;
        LeafFormat format;
        int keyBytes = 0;
    };
    std::pmr::vector<Target> targets(&memory);
    {
        // Each target records one new page's key count, its leaf format and the stored key bytes
        // it will hold.
        Target t{0, LeafFormat::forKeyLength(shape_.length), 0};
        int used = 0;
        auto closeTarget = [&] {
            // keyBytes is the space used minus the entry bytes of the keys placed.
            t.keyBytes = used - static_cast<int>(t.count) * t.format.entryBytes;
            targets.push_back(t);
            t = Target{0, LeafFormat::forKeyLength(shape_.length), 0};
            used = 0;
        };
        std::string_view prev;
        for (Page* kid : sub) {
            // Stored bytes of the page's keys after its first, as the page measured them.
            const int restBytes = kid->empty() ? 0 : kid->keyBytes - kid->slot(0).stored;
            for (std::size_t k = 0; k < kid->size(); ++k) {
                if (k == 1 && t.format.recMask >= kid->format.recMask) {
                    // No key of the page widens the target: when the rest of the page fits, it
                    // joins at once, its keys stored as they are.
                    const int rest = static_cast<int>(kid->size() - 1);
                    const int need = used + rest * t.format.entryBytes + restBytes;
                    if (need <= leaf::kSpace) {
                        used = need;
                        t.count += static_cast<std::size_t>(rest);
                        prev = kid->lastKey();
                        break;
                    }
                }
                Slot& e = kid->slot(k);
                const std::string_view key = kid->key(k);
                for (;;) {
                    // The first key of a target is stored against nothing, so it is stored in full
                    // less its trailing pad. The first key of a source page is measured again
                    // against the key now before it. Any other key keeps the stored size its page
                    // measured.
                    int stored = t.count == 0 ? storedAfter({}, key, e.trail, shape_)
                                 : k == 0     ? storedAfter(prev, key, e.trail, shape_)
                                              : e.stored;
                    int need = used + t.format.entryBytes + stored;
                    if (e.rec > t.format.recMask) {
                        // A record number past the page's mask widens every entry of the page.
                        LeafFormat wider = t.format;
                        wider.widenFor(e.rec);
                        // Widening costs the new entry plus the extra bytes of every entry already
                        // in the target. Example: 100 entries growing from 3 to 4 bytes each add
                        // 101 bytes.
                        need += static_cast<int>(t.count + 1) * (wider.entryBytes - t.format.entryBytes);
                        // A target without keys takes the key whatever it costs, so the packing
                        // always advances.
                        if (need > leaf::kSpace && t.count > 0) {
                            closeTarget();
                            continue;  // the key opens the next page
                        }
                        t.format = wider;
                    } else if (need > leaf::kSpace && t.count > 0) {
                        closeTarget();
                        continue;
                    }
                    used = need;
                    ++t.count;
                    // The slot is given its stored size relative to its new predecessor.
                    e.stored = static_cast<std::uint16_t>(stored);
                    break;
                }
                prev = key;
            }
        }
        // The open target is closed when it has keys, so targets.size() is the number of pages the
        // keys need.
        if (t.count > 0) closeTarget();
    }
    // Move only the keys that change pages: page t gives its surplus to the front of the next
    // page, or takes its shortfall from the fronts of the pages after it.
    std::pmr::vector<std::unique_ptr<Page>> added(&memory);
    while (sub.size() + added.size() < targets.size()) added.push_back(blankPage());
    // Targets beyond the existing pages are filled in blank pages, which get their offsets from
    // placePages.
    auto target = [&](std::size_t t) -> Page& { return t < sub.size() ? *sub[t] : *added[t - sub.size()]; };
    for (std::size_t t = 0; t < targets.size(); ++t) target(t).reserveFor(targets[t].count);
    for (std::size_t t = 0; t < targets.size(); ++t) {
        Page& dst = target(t);
        const std::size_t want = targets[t].count;
        // A surplus can only go to the front of the next target; a surplus in the last target
        // means the counts do not match the pages.
        if (dst.size() > want) {
            if (t + 1 == targets.size()) corrupt("qx_cdxPageKeyLeafBalance: index corrupted.");
            target(t + 1).moveFrom(dst, want, dst.size(), 0);
        }
        // A shortfall is taken from the fronts of the following existing pages, whose keys come
        // next in order.
        for (std::size_t from = t + 1; dst.size() < want && from < sub.size(); ++from) {
            Page& src = *sub[from];
            dst.moveFrom(src, 0, std::min(want - dst.size(), src.size()), dst.size());
        }
        if (dst.size() != want) corrupt("qx_cdxPageKeyLeafBalance: index corrupted.");
    }
    // Existing pages beyond the targets must have given away every key, because placePages
    // releases them.
    for (std::size_t t = targets.size(); t < sub.size(); ++t)
        if (!sub[t]->empty()) corrupt("qx_cdxPageKeyLeafBalance: index corrupted.");
    PageList pages(&memory);
    placePages(sub, targets.size(), true, pages);
    for (std::size_t t = 0; t < pages.size(); ++t) {
        // The new pages from placePages take over the entries gathered in the blank pages.
        if (t >= sub.size()) pages[t]->swapEntries(*added[t - sub.size()]);
        pages[t]->format = targets[t].format;
        pages[t]->keyBytes = targets[t].keyBytes;
    }
    for (auto& p : added) recycle(std::move(p));
    // The parent's range gets the untouched pages before lo, then the packed pages, then the
    // untouched pages after hi.
    PageList kids(group.begin(), group.begin() + static_cast<long>(lo), &memory);
    kids.insert(kids.end(), pages.begin(), pages.end());
    kids.insert(kids.end(), group.begin() + static_cast<long>(hi) + 1, group.end());
    setParentEntries(parent, first, last, kids);
    return true;
}

bool Order::balanceInterior(Page* parent, int childIndex)
{
    std::array<std::byte, 512> buffer;
    std::pmr::monotonic_buffer_resource memory(buffer.data(), buffer.size());
    int n = static_cast<int>(parent->size());
    int first = std::max(0, childIndex - 1), last = std::min(n - 1, childIndex + 1);
    PageList group(&memory);
    for (int i = first; i <= last; ++i) {
        Page* kid = load(parent->child(static_cast<std::size_t>(i)));
        if (kid->leaf() || kid->root() ||
            (!group.empty() && (group.back()->right != kid->offset || kid->left != group.back()->offset)))
            corrupt("qx_cdxPageKeyIntBalance: index corrupted.");
        group.push_back(kid);
    }
    // cap is the number of interior entries per page.
    const std::size_t cap = static_cast<std::size_t>(interiorCapacity(shape_.length));
    std::size_t total = 0;
    bool overflow = false;
    for (Page* kid : group) {
        total += kid->size();
        overflow |= kid->size() > cap;
    }
    // needed is the page count rounded up. Example: key length 10 gives cap 500 / 18 = 27, and 60
    // entries need 3 pages.
    std::size_t needed = (total + cap - 1) / cap;
    // Nothing is done when no page is over capacity and the entries could not fit in fewer pages.
    if (!overflow && needed >= group.size()) return setParentEntries(parent, first, last, group);
    std::unique_ptr<Page> gathered = blankPage();
    Page& all = *gathered;
    // All entries are gathered, in order, into one scratch page before the group's pages are
    // reused or released.
    for (Page* kid : group) all.moveFrom(*kid, 0, kid->size(), all.size());
    PageList pages(&memory);
    // With no entries at all, needed is 0, so every page of the group is released and the
    // distribution loop does not run.
    placePages(group, needed, false, pages);
    for (std::size_t j = 0; j < pages.size(); ++j) {
        // Entries are spread evenly, with the remainder going to the first pages: 55 entries over
        // 3 pages give 19, 18 and 18.
        std::size_t take = total / needed + (j < total % needed ? 1 : 0);
        if (take > all.size()) corrupt("qx_cdxPageKeyIntBalance: iNodeKeys calculated wrong!.");
        pages[j]->moveFrom(all, 0, take, 0);
    }
    if (!all.empty()) corrupt("qx_cdxPageKeyIntBalance: iNodeKeys calculated wrong!.");
    recycle(std::move(gathered));
    setParentEntries(parent, first, last, pages);
    return true;
}

}  // namespace storage::cdx

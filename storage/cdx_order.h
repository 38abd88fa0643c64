// One order of an index file: a B-tree of pages kept sorted by (key, record number). It moves a
// current key through the tree within optional scopes, adds and removes keys keeping every page
// within its bounds (rebalancing neighbouring pages in groups of up to three and splitting the
// root in place), and caches the pages it has read. Every call takes the file's read or write
// lock for its duration.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <memory_resource>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "storage/cdx_header.h"
#include "storage/cdx_page.h"
#include "storage/cdx_page_map.h"

namespace storage::cdx {

class IndexFile;

struct OrderProperties {
    std::string name;  // upper case, at most 10 characters
    std::string keyExpr;
    std::string forExpr;
    char keyType = 'C';
    int keyLength = 0;
    bool unique = false;
    bool descending = false;
    bool custom = false;
    bool temporary = false;
    bool upper = false;
};

// A changed page on its way to the file.
struct ChangedPage {
    std::uint32_t offset;
    const Page* page;
    const KeyShape* shape;
};

struct KeyRef {
    std::string key;
    std::uint32_t rec = 0;  // 0: no current key
};

class Order {
public:
    Order(IndexFile& file, OrderProperties props, std::uint32_t headerOffset, std::uint32_t rootOffset);

    const OrderProperties& properties() const { return props_; }
    const std::string& name() const { return props_.name; }
    const KeyShape& shape() const { return shape_; }
    std::uint32_t headerOffset() const { return headerOffset_; }
    std::uint32_t rootOffset() const { return root_; }
    IndexFile& file() { return file_; }

    // Scopes in the order's own direction: the top scope bounds the first keys visited, the
    // bottom scope the last. Values are search bytes (a prefix for character keys).
    void setScope(bool top, std::optional<std::string> value);
    const std::optional<std::string>& scope(bool top) const { return top ? topScope_ : bottomScope_; }
    bool inScope(std::string_view key) const;

    // Navigation. The current key is current(); rec 0 means none (past the end).
    const KeyRef& current() const { return cur_; }
    bool atBegin() const { return bof_; }
    bool atEnd() const { return eof_; }
    bool goTop();
    bool goBottom();
    // Moves n keys (negative: backward) from the current key; false when the move left the order
    // or its scope (at the end nothing is current; at the beginning the first key is).
    bool skip(long n);
    // Takes (key, rec) as the current key without looking it up: the key of the work area's
    // record, which the order may not hold (rec 0: nothing current).
    void setCurrentKey(const std::string& key, std::uint32_t rec);
    // Whether the current key is an entry of the order, as it is after a move onto it.
    bool holdsCurrent();
    // Makes (key, rec) current when it is in the order; otherwise the first key after it.
    bool goToKey(const std::string& key, std::uint32_t rec);
    // Seeks search bytes (partial for shorter texts); findLast lands on the last equal key.
    // Returns whether a key equal to the search was reached; the current key is the one a soft
    // seek lands on, or none.
    bool seek(std::string_view search, bool findLast);
    long keyCount();
    // Hands every key within the scope to visit, in the order's direction, until visit returns
    // false; the current key stays as it was. visit must not change the order.
    void forEachKey(const std::function<bool(std::string_view key, std::uint32_t rec)>& visit);
    long keyNo();  // position of the current key within the scope, 0 when none
    bool goToKeyNo(long n);

    // Key maintenance; false when nothing changed (already there / not found).
    bool addKey(const std::string& key, std::uint32_t rec);
    bool deleteKey(const std::string& key, std::uint32_t rec);

    // Called by the file: drop every cached page, hand over changed pages, keep few pages.
    void dropCache();
    // Appends the changed pages to out and counts them unchanged: the caller encodes and writes
    // them before the next operation of the order.
    void takeChanged(std::vector<ChangedPage>& out);
    std::size_t changedCount() const { return changedPages_.size(); }
    // Memory taken by the changed pages.
    std::size_t changedBytes() const;
    // Past limit unchanged pages, keeps the keep most recently used (and every changed one).
    void trimCache(std::size_t limit, std::size_t keep);
    // Reads the root page (an unreadable root makes the order unusable).
    void loadRoot();
    // Every page offset of the tree (to free them when the order is deleted).
    std::vector<std::uint32_t> allPages();

private:
    struct SearchKey {
        std::string_view key;
        std::uint32_t rec = 0;
        bool last = false;
        bool partial = false;
    };
    struct Level {
        Page* page;
        int index;
    };
    struct Pos {
        Page* leaf = nullptr;
        int index = 0;
    };

    Page* load(std::uint32_t offset);
    Page* newPage(bool leafPage);
    // Pages taken out of the cache keep their memory for the next pages made or read.
    std::unique_ptr<Page> blankPage();
    void recycle(std::unique_ptr<Page> p);
    void forget(Page* p);
    static int searchPage(const Page& p, const SearchKey& sk);
    Pos descend(const SearchKey& sk);
    bool valid(Pos& p);  // moves a past-the-end position to the next leaf; false at the end
    bool physNext(Pos& p);
    bool physPrev(Pos& p);
    // One walk along the leaves: the pages passed, and the last of them that held keys.
    struct LeafStep {
        explicit LeafStep(const Pos& start) : passed(start.leaf->empty() ? nullptr : start.leaf) {}
        std::size_t pages = 0;
        const Page* passed;
    };
    // Moves p to the neighbouring leaf (false at the end of the chain), checking the step.
    bool toNeighbour(Pos& p, bool rightward, LeafStep& step);
    // Integrity of a step from one leaf to its neighbour (a failure stops the program).
    void checkLink(const Page& from, const Page& to, bool rightward);
    void checkEntryOrder(const Page& a, std::size_t i, const Page& b, std::size_t j);
    bool logicalStep(Pos& p, bool forward);
    std::optional<Pos> scopeEdge(bool logicalFirst);
    bool goEdge(bool top);
    std::optional<Pos> locateCurrent(bool& exact);
    void setCurrent(const Pos& p);
    void setNone();
    bool walkSteps(Pos p, long steps, bool forward);
    long physicalIndex(const Pos& p);

    void balanceUp(std::size_t level);
    void balanceRoot(Page* root);
    bool balanceLeaves(Page* parent, int childIndex);
    bool balanceInterior(Page* parent, int childIndex);
    void linkNeighbour(std::uint32_t offset, bool setRight, std::uint32_t to);
    // The few lists of pages a rebalance works with live in a buffer on its stack.
    using PageList = std::pmr::vector<Page*>;
    void placePages(const PageList& group, std::size_t count, bool leafPages, PageList& placed);
    bool setParentEntries(Page* parent, int first, int last, std::span<Page* const> kids);
    void changed();
    void markChanged(Page* p);

    IndexFile& file_;
    OrderProperties props_;
    KeyShape shape_;
    std::uint32_t headerOffset_;
    std::uint32_t root_;
    PageMap cache_;
    std::vector<std::unique_ptr<Page>> spare_;
    static constexpr std::size_t kSparePages = 64;
    std::uint64_t tick_ = 0;
    std::vector<std::uint32_t> changedPages_;  // offsets marked changed since the last write
    std::vector<Level> path_;
    bool inserting_ = false;  // the change being balanced is an added key

    KeyRef cur_;
    bool bof_ = false;
    bool eof_ = true;
    Pos hint_;  // where cur_ was last seen, valid while its page stays cached
    std::uint32_t hintOffset_ = 0;

    std::optional<std::string> topScope_;
    std::optional<std::string> bottomScope_;
    long count_ = -1;
    long position_ = -1;
    KeyRef positionOf_;
};

}  // namespace storage::cdx

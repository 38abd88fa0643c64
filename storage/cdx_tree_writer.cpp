// Bottom-up page writing of an order build.
#include "storage/cdx_tree_writer.h"

#include <string>

#include "storage/cdx_file.h"

namespace storage::cdx {

TreeWriter::TreeWriter(IndexFile& file, const KeyShape& shape, std::uint32_t maxRec)
    : file_(file), shape_(shape), leafFormat_(LeafFormat::forKeyLength(shape.length))
{
    // Widened for the largest record once, so leaves start wide enough for every record number.
    leafFormat_.widenFor(maxRec);
}

Page TreeWriter::startPage(bool leafPage, const Page* previous)
{
    Page p(shape_.length);
    // The right link stays unset until the next page of the level is started.
    p.offset = file_.takePage();
    p.attributes = leafPage ? page::kLeaf : 0;
    p.format = leafFormat_;
    if (leafPage) p.keyBytes = 0;  // measured as keys are added
    if (previous) p.left = previous->offset;
    return p;
}

namespace {
constexpr std::size_t kPendingPages = 64;
}

void TreeWriter::write(const Page& p)
{
    std::size_t count = pending_.size() / kPageSize;
    // Pages are flushed when the new page does not directly follow the buffered ones or when 64
    // pages are waiting. This keeps each write to a single contiguous stretch.
    if (count && (p.offset != pendingStart_ + count * kPageSize || count == kPendingPages)) flushPending();
    if (pending_.empty()) pendingStart_ = p.offset;
    pending_.resize(pending_.size() + kPageSize);
    encodePage(p, shape_, pending_.data() + pending_.size() - kPageSize);
}

void TreeWriter::flushPending()
{
    if (pending_.empty()) return;
    file_.writePages(pendingStart_, pending_.data(), pending_.size() / kPageSize);
    pending_.clear();
}

void TreeWriter::push(std::size_t level, std::string_view key, std::uint32_t rec, std::uint32_t child)
{
    bool leafLevel = level == 0;
    if (levels_.size() == level) levels_.push_back({startPage(leafLevel, nullptr), 0});
    Level& lv = levels_[level];
    Page& p = lv.page;
    if (leafLevel) {
        // Measured in place: added at the end, then taken out again when it opens the next page.
        p.insert(p.size(), key, rec);
        measureEntry(p, p.size() - 1, shape_);
        LeafFormat widened = p.format;
        widened.widenFor(rec);
        // If this record needs wider entries, every earlier entry on the page grows too. Example:
        // 10 earlier entries growing from 3 to 4 bytes cost 10 bytes on top of the new entry and
        // its stored key bytes.
        int widening = static_cast<int>(p.size() - 1) * (widened.entryBytes - p.format.entryBytes);
        int cost = widening + widened.entryBytes + p.slot(p.size() - 1).stored;
        // A page's first entry is always accepted, so an entry is never pushed on to an empty
        // page.
        if (lv.used + cost <= leaf::kSpace || p.size() == 1) {
            lv.used += cost;
            p.format = widened;
            p.keyBytes += p.slot(p.size() - 1).stored;
            return;
        }
        p.erase(p.size() - 1, p.size());
    } else if (static_cast<int>(p.size()) < interiorCapacity(shape_.length) || p.empty()) {
        p.insert(p.size(), key, rec, child);
        return;
    }
    // The page is full: it is written and the key opens the next page of its level.
    Page next = startPage(leafLevel, &p);
    p.right = next.offset;
    // The full page's last pair becomes the separator in the parent, with the page's offset as the
    // child.
    std::string upKey(p.lastKey());
    std::uint32_t upRec = p.lastRec(), upChild = p.offset;
    write(p);
    levels_[level].page = std::move(next);
    levels_[level].used = 0;
    push(level + 1, upKey, upRec, upChild);
    // The key that did not fit is retried on the fresh page of the same level.
    push(level, key, rec, child);
}

void TreeWriter::add(std::string_view key, std::uint32_t rec) { push(0, key, rec, 0); }

std::uint32_t TreeWriter::finish()
{
    // An empty input still yields a single empty leaf as the root.
    if (levels_.empty()) levels_.push_back({startPage(true, nullptr), 0});
    for (std::size_t level = 0;; ++level) {
        Page& p = levels_[level].page;
        if (level + 1 == levels_.size()) {
            p.attributes |= page::kRoot;
            write(p);
            flushPending();
            return p.offset;
        }
        std::string upKey(p.lastKey());
        std::uint32_t upRec = p.lastRec(), upChild = p.offset;
        write(p);
        // Pushing into the parent can split it or add a new level, so levels_ is checked again on
        // each pass until the topmost page is reached.
        push(level + 1, upKey, upRec, upChild);
    }
}

}  // namespace storage::cdx

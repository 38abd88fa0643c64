// Bottom-up page writing of an order build.
#include "storage/cdx_tree_writer.h"

#include <string>

#include "storage/cdx_file.h"

namespace storage::cdx {

TreeWriter::TreeWriter(IndexFile& file, const KeyShape& shape, std::uint32_t maxRec)
    : file_(file), shape_(shape), leafFormat_(LeafFormat::forKeyLength(shape.length))
{
    leafFormat_.widenFor(maxRec);
}

Page TreeWriter::startPage(bool leafPage, const Page* previous)
{
    Page p;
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

void TreeWriter::push(std::size_t level, Entry entry)
{
    bool leafLevel = level == 0;
    if (levels_.size() == level) levels_.push_back({startPage(leafLevel, nullptr), 0});
    Level& lv = levels_[level];
    Page& p = lv.page;
    int cost = 0;
    LeafFormat widened = p.format;
    if (leafLevel) {
        widened.widenFor(entry.rec);
        measureEntry(p.entries.empty() ? nullptr : &p.entries.back(), entry, shape_);
        int widening = static_cast<int>(p.entries.size()) * (widened.entryBytes - p.format.entryBytes);
        cost = widening + widened.entryBytes + entry.stored;
    }
    bool full = leafLevel ? lv.used + cost > leaf::kSpace
                          : static_cast<int>(p.entries.size()) >= interiorCapacity(shape_.length);
    if (full && !p.entries.empty()) {
        Page next = startPage(leafLevel, &p);
        p.right = next.offset;
        Entry up{p.last().key, p.last().rec, p.offset};
        write(p);
        levels_[level].page = std::move(next);
        levels_[level].used = 0;
        push(level + 1, std::move(up));
        Level& fresh = levels_[level];
        if (leafLevel) {
            widened = fresh.page.format;
            widened.widenFor(entry.rec);
            entry.stored = static_cast<std::uint16_t>(storedAfter(nullptr, entry, shape_));
            cost = widened.entryBytes + entry.stored;
            fresh.page.keyBytes += entry.stored;
        }
        fresh.used += cost;
        fresh.page.format = widened;
        fresh.page.entries.push_back(std::move(entry));
        return;
    }
    lv.used += cost;
    p.format = widened;
    if (leafLevel) p.keyBytes += entry.stored;
    p.entries.push_back(std::move(entry));
}

void TreeWriter::add(std::string_view key, std::uint32_t rec) { push(0, Entry{std::string(key), rec, 0}); }

std::uint32_t TreeWriter::finish()
{
    if (levels_.empty()) levels_.push_back({startPage(true, nullptr), 0});
    for (std::size_t level = 0;; ++level) {
        Page& p = levels_[level].page;
        if (level + 1 == levels_.size()) {
            p.attributes |= page::kRoot;
            write(p);
            flushPending();
            return p.offset;
        }
        Entry up{p.last().key, p.last().rec, p.offset};
        write(p);
        push(level + 1, std::move(up));
    }
}

}  // namespace storage::cdx

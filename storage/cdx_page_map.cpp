// Open-addressing page table with removal by shifting back, so no tombstones build up.
#include "storage/cdx_page_map.h"

#include <utility>

namespace storage::cdx {

std::size_t PageMap::home(std::uint32_t offset) const
{
    // Offsets are multiples of the page size; the multiplication spreads their page numbers.
    const std::uint64_t h = static_cast<std::uint64_t>(offset / kPageSize) * 0x9E3779B97F4A7C15ull;
    return static_cast<std::size_t>(h >> 32) & (cells_.size() - 1);
}

std::size_t PageMap::locate(std::uint32_t offset) const
{
    std::size_t i = home(offset);
    while (cells_[i].page && cells_[i].offset != offset) i = (i + 1) & (cells_.size() - 1);
    return i;
}

Page* PageMap::find(std::uint32_t offset) const
{
    if (cells_.empty()) return nullptr;
    return cells_[locate(offset)].page.get();
}

Page* PageMap::insert(std::unique_ptr<Page> page)
{
    if ((size_ + 1) * 2 > cells_.size()) grow();
    Cell& c = cells_[locate(page->offset)];
    if (!c.page) ++size_;
    c.offset = page->offset;
    c.page = std::move(page);
    return c.page.get();
}

std::unique_ptr<Page> PageMap::take(std::uint32_t offset)
{
    if (cells_.empty()) return nullptr;
    const std::size_t mask = cells_.size() - 1;
    std::size_t hole = locate(offset);
    std::unique_ptr<Page> page = std::move(cells_[hole].page);
    if (!page) return nullptr;
    --size_;
    // Entries after the hole that could live in it move back, so every lookup still finds its
    // page before reaching an empty cell.
    for (std::size_t i = (hole + 1) & mask; cells_[i].page; i = (i + 1) & mask) {
        const std::size_t want = home(cells_[i].offset);
        const bool reachable = hole <= i ? (want <= hole || want > i) : (want <= hole && want > i);
        if (!reachable) continue;
        cells_[hole] = std::move(cells_[i]);
        hole = i;
    }
    return page;
}

void PageMap::clear()
{
    cells_.clear();
    size_ = 0;
}

void PageMap::grow()
{
    std::vector<Cell> old = std::move(cells_);
    cells_ = std::vector<Cell>(old.empty() ? 16 : old.size() * 2);
    size_ = 0;
    for (Cell& c : old)
        if (c.page) insert(std::move(c.page));
}

}  // namespace storage::cdx

// The pages an order has in memory, by file offset: an open-addressing table with linear
// probing, as the page cache is asked on every step down the tree.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/cdx_page.h"

namespace storage::cdx {

class PageMap {
public:
    // The page at offset, or null.
    Page* find(std::uint32_t offset) const;
    // Adds a page under its offset (replacing one already there) and returns it.
    Page* insert(std::unique_ptr<Page> page);
    // Removes the page at offset and hands it over (null when there is none).
    std::unique_ptr<Page> take(std::uint32_t offset);
    void erase(std::uint32_t offset) { take(offset); }
    void clear();
    std::size_t size() const { return size_; }

    // Calls f(Page&) for every page, in no particular order; f must not change the map.
    template <class F>
    void forEach(F f) const
    {
        for (const Cell& c : cells_)
            if (c.page) f(*c.page);
    }

private:
    struct Cell {
        std::uint32_t offset = 0;
        std::unique_ptr<Page> page;  // null: the cell is empty
    };
    std::size_t home(std::uint32_t offset) const;
    std::size_t locate(std::uint32_t offset) const;  // the cell of offset, or the empty cell ending its run
    void grow();

    std::vector<Cell> cells_;  // a power of two long, at most half full
    std::size_t size_ = 0;
};

}  // namespace storage::cdx

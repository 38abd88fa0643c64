// Writes the pages of an order bottom-up from a sorted stream of keys: leaves and interior
// pages are filled as far as they go, linked to their neighbours and written as soon as the
// next page of their level starts; the topmost page becomes the root.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "storage/cdx_page.h"

namespace storage::cdx {

class IndexFile;

class TreeWriter {
public:
    // maxRec: the table's record count, so that leaves are widened once for every record number.
    TreeWriter(IndexFile& file, const KeyShape& shape, std::uint32_t maxRec);
    void add(std::string_view key, std::uint32_t rec);
    // Closes every level and returns the root page's offset.
    std::uint32_t finish();

private:
    struct Level {
        Page page;
        int used = 0;  // leaves: bytes of entries and key bytes
    };
    Page startPage(bool leafPage, const Page* previous);
    void push(std::size_t level, std::string_view key, std::uint32_t rec, std::uint32_t child);
    void write(const Page& p);
    void flushPending();

    IndexFile& file_;
    KeyShape shape_;
    LeafFormat leafFormat_;
    std::vector<Level> levels_;
    // Encoded pages waiting to go to the file in one write: they follow each other on disk.
    std::vector<std::uint8_t> pending_;
    std::uint32_t pendingStart_ = 0;
};

}  // namespace storage::cdx

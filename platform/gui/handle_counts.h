// How many objects of each kind of handle are alive, so that a test or a diagnostic can compare
// before and after a piece of work: a leak shows as a count that grew.
#pragma once

#include <cstddef>

namespace platform {

struct HandleCounts {
    std::size_t windows = 0;
    std::size_t menus = 0;
    std::size_t acceleratorTables = 0;
    std::size_t deviceContexts = 0;
    std::size_t graphicObjects = 0;  // pens, brushes, fonts, bitmaps and regions, stock ones too
    std::size_t icons = 0;
    std::size_t cursors = 0;
    friend bool operator==(const HandleCounts&, const HandleCounts&) = default;
};

HandleCounts liveHandleCounts();

}  // namespace platform

// The page table against a plain map, through growth and removals that shift entries back.
#include "storage/cdx_page_map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

namespace storage::cdx {
namespace {

std::unique_ptr<Page> pageAt(std::uint32_t offset)
{
    auto p = std::make_unique<Page>(4);
    p->offset = offset;
    return p;
}

TEST(CdxPageMap, AgreesWithAnOrderedMapThroughRandomInsertsAndRemovals)
{
    // Few distinct offsets make long probe runs and many removals inside them; many make the
    // table grow.
    for (std::uint32_t pages : {24u, 300u, 5000u}) {
        SCOPED_TRACE(pages);
        PageMap map;
        std::map<std::uint32_t, const Page*> model;
        std::mt19937 rnd(pages);
        for (int step = 0; step < 40000; ++step) {
            const std::uint32_t offset = (1 + rnd() % pages) * kPageSize;
            if (rnd() % 3 == 0) {
                map.erase(offset);
                model.erase(offset);
            } else {
                model[offset] = map.insert(pageAt(offset));
            }
            if (step % 997 == 0 || step == 39999) {
                ASSERT_EQ(map.size(), model.size());
                for (std::uint32_t o = kPageSize; o <= (pages + 1) * kPageSize; o += kPageSize) {
                    auto it = model.find(o);
                    ASSERT_EQ(map.find(o), it == model.end() ? nullptr : it->second) << o;
                }
                std::size_t seen = 0;
                map.forEach([&](const Page& p) {
                    ++seen;
                    EXPECT_EQ(model.at(p.offset), &p);
                });
                EXPECT_EQ(seen, model.size());
            }
        }
        map.clear();
        EXPECT_EQ(map.size(), 0u);
        EXPECT_EQ(map.find(kPageSize), nullptr);
    }
}

}  // namespace
}  // namespace storage::cdx

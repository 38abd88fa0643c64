// Handle values: a freed slot is taken again, but never under a value answered before.
#include "platform/gui/detail/handle_table.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(HandleTableTest, AFreedSlotIsReusedUnderANewValueAndTheOldValueFindsNothing) {
    HandleTable<int> table;
    int a = 1, b = 2, c = 3;
    const auto ha = table.add(&a);
    const auto hb = table.add(&b);
    EXPECT_EQ(table.find(ha), &a);
    EXPECT_EQ(table.find(hb), &b);
    table.remove(ha);
    EXPECT_EQ(table.find(ha), nullptr);
    const auto hc = table.add(&c);
    // The new object takes a's freed slot, yet its handle differs from ha, so ha cannot reach c.
    EXPECT_NE(hc, ha);
    EXPECT_EQ(table.find(hc), &c);
    EXPECT_EQ(table.find(ha), nullptr);
    EXPECT_EQ(table.slotCount(), 2u);  // c took a's slot
    EXPECT_EQ(table.liveCount(), 2u);
    table.remove(ha);  // a stale value frees nothing
    EXPECT_EQ(table.find(hc), &c);
    EXPECT_EQ(table.liveCount(), 2u);
}

TEST(HandleTableTest, ValuesAreNeverRepeatedAcrossManyReusesOfOneSlot) {
    HandleTable<int> table;
    int object = 0;
    std::set<std::uintptr_t> seen;
    // Ten thousand adds and removes all land in the same slot. Every value must still be new, and
    // none may be zero, the null handle.
    for (int i = 0; i < 10000; ++i) {
        const auto h = table.add(&object);
        ASSERT_NE(h, 0u);
        ASSERT_EQ(h % 16, 0u);  // handles look like aligned pointers
        ASSERT_TRUE(seen.insert(h).second) << "value repeated at round " << i;
        table.remove(h);
    }
    // After all those rounds the table still has one slot, because each removal frees it for the
    // next add.
    EXPECT_EQ(table.slotCount(), 1u);
    EXPECT_EQ(table.liveCount(), 0u);
}

TEST(HandleTableTest, ValuesThatNameNoSlotFindNothing) {
    HandleTable<int> table;
    int object = 0;
    const auto h = table.add(&object);
    // Each value is near h or extreme but is not h: zero, a small number, h plus one or sixteen, h
    // with one high bit flipped, and all bits set. None may find the object.
    for (std::uintptr_t bad : {std::uintptr_t(0), std::uintptr_t(0xFFFF), h + 1, h + 16,
                               h ^ (std::uintptr_t(1) << 40), ~std::uintptr_t(0)})
        EXPECT_EQ(table.find(bad), nullptr) << bad;
}

}  // namespace
}  // namespace platform

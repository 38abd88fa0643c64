// The list source: skips are kept within the list and answer the change of the current
// element; a list that shrank brings the current element back within it.
#include "ui/array_skipper.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

using xbase::Value;

TEST(ArraySkipperTest, SkipsStayWithinTheListAndAnswerTheChange)
{
    xbase::Array aList{Value::text("a"), Value::text("b"), Value::text("c"), Value::text("d")};
    ArraySkipper s(aList);
    struct Case {
        long nSkip;
        long nMoved;
        long nAt;
    };
    const Case aCases[] = {{1, 1, 2}, {5, 2, 4}, {0, 0, 4}, {-2, -2, 2}, {-9, -1, 1}, {-1, 0, 1}};
    for (const Case& c : aCases) {
        EXPECT_EQ(s.Skip(c.nSkip), c.nMoved) << "skip " << c.nSkip;
        EXPECT_EQ(s.nAt(), c.nAt);
    }
    EXPECT_EQ(s.Current()->asText(), "a");
    s.GoBottom();
    EXPECT_EQ(s.Current()->asText(), "d");
    s.GoToPosition(2, s.nAt());
    EXPECT_EQ(s.nAt(), 2);
    s.GoBottom();
    aList.resize(2);
    EXPECT_EQ(s.Resync(), 2);
    EXPECT_EQ(s.Current()->asText(), "b");
    aList.clear();
    EXPECT_EQ(s.Resync(), 0);
    EXPECT_EQ(s.Current(), nullptr);
    EXPECT_EQ(s.Skip(1), 0);
    EXPECT_EQ(s.LogicLen(), 0);
}

}  // namespace
}  // namespace ui

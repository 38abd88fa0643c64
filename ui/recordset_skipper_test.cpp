// The record-set source: moves past either end land on the first or last row whether the
// record set refuses them or stands before or after its rows, and the grid pages over it as
// over any other source.
#include "ui/recordset_skipper.h"

#include <gtest/gtest.h>

#include "ui/browse_test_support.h"

namespace ui {
namespace {

using browse_testing::GridHarness;

// A record set over n rows numbered 1..n, moving as a database cursor does: one step past
// either end is allowed and leaves it before the first (BOF) or after the last (EOF) row; a
// move further out fails and leaves it where it was.
class RowsRecordSet : public RecordSet {
public:
    explicit RowsRecordSet(long n) : n_(n), pos_(n > 0 ? 1 : 0) {}
    long RecordCount() override { return n_; }
    long AbsolutePosition() override { return pos_; }
    void MoveFirst() override { pos_ = n_ > 0 ? 1 : 0; }
    void MoveLast() override { pos_ = n_; }
    bool Move(long n) override
    {
        const long target = pos_ + n;
        if (target < 0 || target > n_ + 1) return false;
        pos_ = target;
        return true;
    }
    bool Bof() override { return pos_ < 1; }
    bool Eof() override { return pos_ > n_; }

private:
    long n_;
    long pos_;
};

TEST(RecordSetSkipperTest, SkipsLandOnTheFirstOrLastRowAndAnswerTheChange)
{
    struct Case {
        long nFrom;
        long nSkip;
        long nMoved;
        long nTo;
    };
    const Case aCases[] = {
        {5, 3, 3, 8},     {5, -4, -4, 1},  {5, -5, -4, 1},   // one step before the first: BOF
        {5, -50, -4, 1},                                     // refused: lands on the first row
        {8, 2, 2, 10},    {8, 3, 2, 10},   {8, 30, 2, 10},   // EOF, and refused: the last row
        {1, -1, 0, 1},    {10, 1, 0, 10},  {4, 0, 0, 4},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nFrom << " skip " << c.nSkip);
        RowsRecordSet rs(10);
        RecordSetSkipper skipper(rs);
        skipper.GoToPosition(c.nFrom, 1);
        ASSERT_EQ(rs.AbsolutePosition(), c.nFrom);
        EXPECT_EQ(skipper.Skip(c.nSkip), c.nMoved);
        EXPECT_EQ(rs.AbsolutePosition(), c.nTo);
        EXPECT_EQ(skipper.Resync(), c.nTo);
    }
    RowsRecordSet empty(0);
    RecordSetSkipper none(empty);
    EXPECT_EQ(none.Skip(1), 0);
    EXPECT_EQ(none.Resync(), 0);
    EXPECT_EQ(none.LogicLen(), 0);
}

TEST(RecordSetSkipperTest, TheGridPagesOverARecordSet)
{
    RowsRecordSet rs(25);
    RecordSetSkipper skipper(rs);
    GridHarness g;
    g.Start(&skipper, [&rs] { return "N" + std::to_string(rs.AbsolutePosition()); });
    auto name = [](long n) { return "N" + std::to_string(n); };
    const std::pair<long, int> aSteps[] = {{11, 1}, {21, 6}, {25, 10}};
    for (auto [nPos, nRowPos] : aSteps) {
        EXPECT_EQ(g.Do(g.nav.PageDown()), GridHarness::kRows);
        EXPECT_EQ(g.nav.nVPos(), nPos);
        EXPECT_EQ(g.nav.nRowPos, nRowPos);
        EXPECT_EQ(rs.AbsolutePosition(), nPos);
        EXPECT_EQ(g.screen.aRows, g.Expected(name));
    }
    EXPECT_TRUE(g.nav.GoDown().aPaint.empty());
    EXPECT_FALSE(rs.Eof());
}

}  // namespace
}  // namespace ui

// Navigation of the browse grid over a list: page moves, one-row moves that scroll by a line
// and read only the row entered, silent moves at the ends, the thumb, the mouse, the wheel
// and the keys, resynchronisation after the list changed, resizing, horizontal moves and a
// background picture; a random walk checks the invariants and the screen after every move.
#include "ui/browse_navigator.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/gui/win_constants.h"
#include "ui/array_skipper.h"
#include "ui/browse_test_support.h"

namespace ui {
namespace {

using browse_testing::Describe;
using browse_testing::GridHarness;
using xbase::Value;

// Each row's text is R followed by its logical position, so row 7 shows R7; Expected(Name) builds
// the screen the tests compare against from this same rule.
std::string Name(long nPos) { return "R" + std::to_string(nPos); }

// y of the middle of screen row r under the header band (lines of 16 pixels).
int RowY(int nRow) { return nRow * 16 + 8; }

// Each test starts a grid over a list of text values with Make, then checks the harness's screen,
// its read count and the navigator's positions after every move.
class ListGridTest : public ::testing::Test {
protected:
    // Calling Make again resets the list, the skipper and the harness, which lets one test rebuild
    // the grid for every case, as the keys test does.
    void Make(long nRows)
    {
        aList.clear();
        // The skipper goes back to the top before the harness starts, so every grid begins with
        // the source on the first element, whatever a previous Make left.
        oSkipper.GoTop();
        g = GridHarness();
        for (long i = 1; i <= nRows; ++i) aList.push_back(Value::text(Name(i)));
        // The row reader answers one value per row, the current element's text, so each screen row
        // compares as a single string.
        g.Start(&oSkipper, [this] { return oSkipper.Current()->asText(); });
    }
    void ExpectScreen() { EXPECT_EQ(g.screen.aRows, g.Expected(Name)); }

    xbase::Array aList;
    // aList is declared above oSkipper, so the list exists before the skipper is constructed from
    // it; swapping the two declarations would build the skipper from an unconstructed list.
    ArraySkipper oSkipper{aList};
    GridHarness g;
};

TEST_F(ListGridTest, PageDownThreeTimesOverTwentyFiveRowsEndsOnTheLastAtRowTen)
{
    Make(25);
    EXPECT_EQ(g.nav.nVMax(), 25);
    struct Step {
        long nPos;
        int nRowPos;
    };
    // Worked pages over ten visible rows: 1 to 11 puts R11 at the top; 11 to 21 would show rows
    // past 25, so R16 goes to the top and 21 lands on row 6; 21 to 25 is the last row, on row 10.
    const Step aSteps[] = {{11, 1}, {21, 6}, {25, 10}};
    for (const Step& s : aSteps) {
        const BrowseUpdate u = g.nav.PageDown();
        EXPECT_EQ(Describe(u), "all");
        EXPECT_TRUE(u.lChanged);
        EXPECT_EQ(g.Do(u), GridHarness::kRows) << "a page move reads the visible rows only";
        EXPECT_EQ(g.nav.nVPos(), s.nPos);
        EXPECT_EQ(g.nav.nRowPos, s.nRowPos);
        EXPECT_EQ(oSkipper.nAt(), s.nPos);
        ExpectScreen();
    }
    EXPECT_EQ(g.screen.aRows.front().cText, "R16");
    // A page down on the last row neither draws, reads nor runs bChange.
    const BrowseUpdate u = g.nav.PageDown();
    EXPECT_TRUE(u.aPaint.empty());
    EXPECT_FALSE(u.lChanged);
    EXPECT_EQ(g.Do(u), 0);

    // Back up: 25 to 15 keeps row 10 (R6 at the top); 15 to 5 cannot leave row 1 above R1, so 5
    // sits on row 5; then 1 on row 1.
    const Step aBack[] = {{15, 10}, {5, 5}, {1, 1}};
    for (const Step& s : aBack) {
        EXPECT_EQ(g.Do(g.nav.PageUp()), GridHarness::kRows);
        EXPECT_EQ(g.nav.nVPos(), s.nPos);
        EXPECT_EQ(g.nav.nRowPos, s.nRowPos);
        ExpectScreen();
    }
}

TEST_F(ListGridTest, OneRowMovesDrawTheRowLeftAndTheRowEnteredAndReadOnlyTheNewOne)
{
    Make(25);
    struct Step {
        const char* cMove;
        std::function<BrowseUpdate(BrowseNavigator&)> move;
        const char* cSteps;
        long nReads;
    };
    auto down = [](BrowseNavigator& n) { return n.GoDown(); };
    auto up = [](BrowseNavigator& n) { return n.GoUp(); };
    // The expectations read Describe's text as: n-Rx draws Rx unselected at screen row n, n*Rx
    // draws it selected, n#Rx only its active cell, ^ and v scroll by one line, all a full
    // repaint.
    const Step aSteps[] = {
        {"down from the top", down, "1-R1 2*R2", 1},
        {"up again", up, "2-R2 1*R1", 1},
        {"down", down, "1-R1 2*R2", 1},
    };
    for (const Step& s : aSteps) {
        SCOPED_TRACE(s.cMove);
        const BrowseUpdate u = s.move(g.nav);
        EXPECT_EQ(Describe(u), s.cSteps);
        EXPECT_TRUE(u.lChanged);
        EXPECT_EQ(g.Do(u), s.nReads);
        ExpectScreen();
    }
    // Eight more downs from row 2 bring the selection to row 10, the last visible one.
    for (int i = 0; i < 8; ++i) g.Do(g.nav.GoDown());
    EXPECT_EQ(g.nav.nRowPos, 10);
    // Past the last visible row the rows scroll up by one line and only R11 is read.
    BrowseUpdate u = g.nav.GoDown();
    EXPECT_EQ(Describe(u), "10-R10 ^ 10*R11");
    EXPECT_EQ(g.Do(u), 1);
    ExpectScreen();
    for (int i = 0; i < 9; ++i) g.Do(g.nav.GoUp());
    EXPECT_EQ(g.nav.nRowPos, 1);
    // Nine ups from 11 on row 10 reach 2 on row 1, so the next up must scroll down a line.
    EXPECT_EQ(g.nav.nVPos(), 2);
    u = g.nav.GoUp();
    EXPECT_EQ(Describe(u), "1-R2 v 1*R1");
    EXPECT_EQ(g.Do(u), 1);
    ExpectScreen();
}

TEST_F(ListGridTest, MovesPastEitherEndAreSilent)
{
    Make(25);
    struct Case {
        const char* cMove;
        std::function<BrowseUpdate(BrowseNavigator&)> move;
        bool lAtBottom;
    };
    const Case aCases[] = {
        {"GoUp on the first", [](BrowseNavigator& n) { return n.GoUp(); }, false},
        {"PageUp on the first", [](BrowseNavigator& n) { return n.PageUp(); }, false},
        {"GoTop on the first", [](BrowseNavigator& n) { return n.GoTop(); }, false},
        {"GoDown on the last", [](BrowseNavigator& n) { return n.GoDown(); }, true},
        {"PageDown on the last", [](BrowseNavigator& n) { return n.PageDown(); }, true},
        {"GoBottom on the last", [](BrowseNavigator& n) { return n.GoBottom(); }, true},
        {"wheel down on the last", [](BrowseNavigator& n) { return n.MouseWheel(0, -120); }, true},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cMove);
        // Each case first moves to the end it tests, so earlier cases cannot change the starting
        // point.
        g.Do(c.lAtBottom ? g.nav.GoBottom() : g.nav.GoTop());
        const long nPos = g.nav.nVPos();
        const int nRowPos = g.nav.nRowPos;
        const BrowseUpdate u = c.move(g.nav);
        EXPECT_TRUE(u.aPaint.empty());
        EXPECT_FALSE(u.lChanged) << "bChange must not run";
        EXPECT_EQ(g.Do(u), 0);
        EXPECT_EQ(g.nav.nVPos(), nPos);
        EXPECT_EQ(g.nav.nRowPos, nRowPos);
        // The source must not have moved either: nAt still equals the bar's position.
        EXPECT_EQ(oSkipper.nAt(), nPos);
    }
}

TEST_F(ListGridTest, TheThumbJumpsAndLeavesNoEmptyRowsBelowTheLast)
{
    Make(25);
    struct Step {
        long nTrack;
        long nPos;
        int nRowPos;
    };
    // 13 fits with R13 at the top; 24 would leave empty rows, so R16 stays at the top and 24 is on
    // row 9; 99 is held to the last row, 25; 0 is held to the first.
    const Step aSteps[] = {{13, 13, 1}, {24, 24, 9}, {99, 25, 10}, {3, 3, 3}, {0, 1, 1}};
    for (const Step& s : aSteps) {
        SCOPED_TRACE(s.nTrack);
        EXPECT_EQ(g.Do(g.nav.VScroll(platform::SB_THUMBTRACK, s.nTrack)), GridHarness::kRows);
        EXPECT_EQ(g.nav.nVPos(), s.nPos);
        EXPECT_EQ(g.nav.nRowPos, s.nRowPos);
        ExpectScreen();
    }
    EXPECT_EQ(Describe(g.nav.VScroll(platform::SB_THUMBTRACK, 1)), "") << "already there";
    // SB_ENDSCROLL is not one of the requests VScroll handles, so nothing is drawn.
    EXPECT_EQ(Describe(g.nav.VScroll(platform::SB_ENDSCROLL)), "");
}

TEST_F(ListGridTest, ClicksSelectTheRowUnderTheMouseAndTheHeaderBandRunsItsAction)
{
    Make(25);
    for (int i = 0; i < 3; ++i) g.Do(g.nav.GoDown());
    // y = 20 is row 1: three rows up.
    BrowseClick c = g.nav.LButtonDown(20, 10);
    EXPECT_EQ(c.nRow, 1);
    EXPECT_EQ(c.nCol, 1);
    EXPECT_TRUE(c.lOnData);
    EXPECT_FALSE(c.lHeader);
    EXPECT_EQ(Describe(c.oUpdate), "4-R4 1*R1");
    EXPECT_TRUE(c.oUpdate.lChanged);
    EXPECT_EQ(g.Do(c.oUpdate), 1);
    ExpectScreen();
    // y = 10 is the header band: the header action runs, nothing moves.
    c = g.nav.LButtonDown(10, 10);
    EXPECT_EQ(c.nRow, 0);
    EXPECT_TRUE(c.lHeader);
    EXPECT_FALSE(c.lOnData);
    EXPECT_TRUE(c.oUpdate.aPaint.empty());
    EXPECT_FALSE(g.nav.RButtonDown(10, 10).lHeader) << "the right button runs no header action";
    // A click on the selected row selects nothing new; one past the columns does nothing.
    EXPECT_EQ(Describe(g.nav.LButtonDown(20, 10).oUpdate), "");
    // At x 250 no column lies under the mouse in this harness, so nCol is 0 and the selection
    // stays on logical position 1.
    EXPECT_EQ(g.nav.LButtonDown(RowY(5), 250).nCol, 0);
    EXPECT_EQ(g.nav.nVPos(), 1);
    // The right button moves the selection like the left one, here from row 1 to row 7.
    c = g.nav.RButtonDown(RowY(7), 10);
    EXPECT_EQ(Describe(c.oUpdate), "1-R1 7*R7");
    g.Do(c.oUpdate);
    EXPECT_TRUE(g.nav.LDblClick(RowY(10), 10));
    EXPECT_FALSE(g.nav.LDblClick(10, 10)) << "the header band opens nothing";
    // Row 11 lies below the tenth, last whole row, so a double click there opens nothing.
    EXPECT_FALSE(g.nav.LDblClick(RowY(11), 10)) << "below the last whole row";
}

TEST_F(ListGridTest, AClickBelowTheLastRowOfAShortListOnlyFocuses)
{
    Make(3);
    // Only three rows hold data, so row 5 is empty: the click focuses but selects and draws
    // nothing.
    const BrowseClick c = g.nav.LButtonDown(RowY(5), 10);
    EXPECT_EQ(c.nRow, 5);
    EXPECT_FALSE(c.lOnData);
    EXPECT_TRUE(c.oUpdate.aPaint.empty());
    EXPECT_EQ(g.nav.nVPos(), 1);
    EXPECT_FALSE(g.nav.LDblClick(RowY(4), 10));
    EXPECT_TRUE(g.nav.LDblClick(RowY(3), 10));
}

TEST_F(ListGridTest, KeysAndTheWheelMoveAsTheirMethods)
{
    struct Case {
        const char* cInput;
        std::function<std::optional<BrowseUpdate>(BrowseNavigator&)> input;
        long nPos;
        int nRowPos;
    };
    auto key = [](int k) { return [k](BrowseNavigator& n) { return n.KeyDown(k); }; };
    auto wheel = [](unsigned keys, int delta) {
        return [keys, delta](BrowseNavigator& n) { return std::optional(n.MouseWheel(keys, delta)); };
    };
    // Each input starts from logical position 12 at screen row 5.
    const Case aCases[] = {
        {"Down", key(platform::VK_DOWN), 13, 6},
        {"Up", key(platform::VK_UP), 11, 4},
        {"Page Down", key(platform::VK_NEXT), 22, 7},
        {"Page Up", key(platform::VK_PRIOR), 2, 2},
        {"Home", key(platform::VK_HOME), 1, 1},
        {"End", key(platform::VK_END), 25, 10},
        {"wheel up", wheel(0, 120), 11, 4},
        {"wheel down, any delta", wheel(0, -360), 13, 6},
        {"wheel with the middle button", wheel(platform::MK_MBUTTON, -120), 22, 7},
        {"wheel up with the middle button", wheel(platform::MK_MBUTTON, 120), 2, 2},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cInput);
        Make(25);
        g.Do(g.nav.VScroll(platform::SB_THUMBTRACK, 8));
        for (int i = 0; i < 4; ++i) g.Do(g.nav.GoDown());
        ASSERT_EQ(g.nav.nVPos(), 12);
        ASSERT_EQ(g.nav.nRowPos, 5);
        // Every case in the table is a handled input, so each must answer an update.
        const auto u = c.input(g.nav);
        ASSERT_TRUE(u.has_value());
        EXPECT_TRUE(u->lChanged);
        g.Do(*u);
        EXPECT_EQ(g.nav.nVPos(), c.nPos);
        EXPECT_EQ(g.nav.nRowPos, c.nRowPos);
        ExpectScreen();
    }
    // Keys outside the handled set answer nothing, which leaves them to the control base.
    EXPECT_FALSE(g.nav.KeyDown(platform::VK_RETURN).has_value()) << "Enter belongs to the control base";
    EXPECT_FALSE(g.nav.KeyDown('A').has_value());
}

TEST_F(ListGridTest, StabilizeAndDisplayFollowTheListAfterItChanged)
{
    Make(25);
    g.Do(g.nav.GoBottom());
    // Five rows go: the selected element no longer exists.
    aList.resize(20);
    BrowseUpdate u = g.nav.Stabilize();
    EXPECT_TRUE(u.lChanged);
    EXPECT_EQ(g.Do(u), GridHarness::kRows);
    EXPECT_EQ(g.nav.nVMax(), 20);
    EXPECT_EQ(g.nav.nVPos(), 20);
    EXPECT_EQ(g.nav.nRowPos, 10);
    ExpectScreen();
    // Shrinking below one page: the selected row is its own position.
    aList.resize(4);
    g.Do(g.nav.Stabilize());
    EXPECT_EQ(g.nav.nVPos(), 4);
    EXPECT_EQ(g.nav.nRowPos, 4);
    ExpectScreen();
    // A paint sees a longer list through the bar's range without moving.
    for (long i = 5; i <= 30; ++i) aList.push_back(Value::text(Name(i)));
    // A paint only widens the bar's range to 30; the selection stays on 4.
    u = g.nav.Display();
    EXPECT_EQ(g.Do(u), GridHarness::kRows);
    EXPECT_EQ(g.nav.nVMax(), 30);
    EXPECT_EQ(g.nav.nVPos(), 4);
    ExpectScreen();
    // And a shorter one by going to its last row.
    g.Do(g.nav.GoBottom());
    aList.resize(12);
    // The selected element 30 no longer exists, so the paint moves to the new last row, 12, on row
    // 10 with R3 at the top.
    g.Do(g.nav.Display());
    EXPECT_EQ(g.nav.nVPos(), 12);
    EXPECT_EQ(g.nav.nRowPos, 10);
    ExpectScreen();
    // Emptied: nothing to draw, nothing to move.
    aList.clear();
    // With an empty list nothing is read, nRowPos stays 1, and moves and clicks have nothing to
    // act on.
    u = g.nav.Stabilize();
    EXPECT_EQ(g.Do(u), 0);
    EXPECT_EQ(g.nav.nRowPos, 1);
    EXPECT_TRUE(g.nav.GoDown().aPaint.empty());
    EXPECT_TRUE(g.nav.PageDown().aPaint.empty());
    EXPECT_FALSE(g.nav.LButtonDown(RowY(1), 10).lOnData);
}

TEST_F(ListGridTest, ResizingKeepsTheSelectedRowWithinTheRowsThatFit)
{
    Make(25);
    for (int i = 0; i < 7; ++i) g.Do(g.nav.GoDown());
    // A header of 17 pixels plus five lines of 16 fits exactly five rows; the selection on row 8
    // is held to row 5, so R4 to R8 are visible.
    g.nav.ReSize(300, 17 + 16 * 5);
    EXPECT_EQ(g.nav.nRowCount(), 5);
    EXPECT_EQ(g.nav.nRowPos, 5);
    g.Do(g.nav.Display());
    ExpectScreen();
    EXPECT_EQ(g.screen.aRows.back().cText, "R8");
    // A height of 10 fits no row, and nRowPos still does not fall below 1.
    g.nav.ReSize(300, 10);  // not even one row
    EXPECT_EQ(g.nav.nRowPos, 1);
}

TEST_F(ListGridTest, EveryMoveKeepsTheInvariantsAndTheScreenShowsTheRightRows)
{
    // The sizes cover an empty list, a single row, a short list, exactly one page, one row past a
    // page and several pages.
    const long aSizes[] = {0, 1, 3, 10, 11, 25, 100};
    for (long nSize : aSizes) {
        for (unsigned nSeed : {1u, 2u, 3u}) {
            SCOPED_TRACE(testing::Message() << "size " << nSize << " seed " << nSeed);
            Make(nSize);
            std::mt19937 rng(nSeed);
            for (int step = 0; step < 300; ++step) {
                BrowseUpdate u;
                const int nOp = static_cast<int>(rng() % 10);
                switch (nOp) {
                case 0: u = g.nav.GoDown(); break;
                case 1: u = g.nav.GoUp(); break;
                case 2: u = g.nav.PageDown(); break;
                case 3: u = g.nav.PageUp(); break;
                case 4: u = g.nav.GoTop(); break;
                case 5: u = g.nav.GoBottom(); break;
                // Positions up to 119 reach beyond every list size, so the clamp at the last row
                // is exercised too.
                case 6: u = g.nav.ThumbTo(static_cast<long>(rng() % 120)); break;
                // y up to 199 covers the header band, the data rows and the space below the last
                // row.
                case 7: u = g.nav.LButtonDown(static_cast<int>(rng() % 200), 10).oUpdate; break;
                case 8: u = g.nav.MouseWheel(rng() % 2 ? platform::MK_MBUTTON : 0, rng() % 2 ? 120 : -120); break;
                default: u = g.nav.Display(); break;
                }
                const long nReads = g.Do(u);
                const long nVisible = std::min<long>(GridHarness::kRows, nSize);
                // No single input may read more than one page; an update that reads a row reads at
                // least one, which the lower bound of 1 allows when the list is empty.
                EXPECT_LE(nReads, std::max(1L, nVisible)) << "op " << nOp;
                if (nSize > 0) {
                    EXPECT_GE(g.nav.nRowPos, 1);
                    EXPECT_LE(g.nav.nRowPos, GridHarness::kRows);
                    EXPECT_GE(g.nav.nVPos() - g.nav.nRowPos + 1, 1);
                    EXPECT_EQ(g.nav.nVPos(), oSkipper.nAt()) << "the source stands on the selected row";
                    // No empty rows under the last one while the list fills the grid.
                    if (nSize >= GridHarness::kRows) {
                        // The last visible row, nVPos - nRowPos + kRows, must not pass the list's
                        // end.
                        EXPECT_LE(g.nav.nVPos() - g.nav.nRowPos + GridHarness::kRows, nSize);
                    }
                }
                ExpectScreen();
                // The walk stops at the first failure, so one broken step is not followed by
                // hundreds of follow-on errors.
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

TEST_F(ListGridTest, ColumnsScrollOneAtATimeAndCellsMoveWithoutReadingRows)
{
    Make(25);
    g.nav.oGeom.aHeaders = {"A", "B", "C", "D", ""};
    g.nav.oGeom.aColSizes = {100, 100, 100, 100, 0};
    // Without horizontal scrolling or cell mode columns do not move.
    EXPECT_TRUE(g.nav.GoRight().aPaint.empty());
    g.nav.lHScroll = true;
    // Default drops the empty filler column of width 0, leaving four columns for the horizontal
    // bar.
    g.nav.Default();  // the filler goes: four columns
    g.Do(g.nav.Display());
    EXPECT_EQ(g.nav.nHMax(), 4);
    const int aColPos[] = {2, 3, 4, 4};
    for (int nColPos : aColPos) {
        const BrowseUpdate u = g.nav.GoRight();
        // Each column scroll repaints and reads every visible row; the fourth GoRight is already
        // on the last column and draws and reads nothing.
        EXPECT_EQ(g.Do(u), u.aPaint.empty() ? 0 : GridHarness::kRows);
        EXPECT_EQ(g.nav.oGeom.nColPos, nColPos);
        EXPECT_EQ(u.lColChanged, !u.aPaint.empty());
    }
    EXPECT_EQ(g.nav.nHPos(), 4);
    g.Do(g.nav.HScroll(platform::SB_THUMBTRACK, 2));
    EXPECT_EQ(g.nav.oGeom.nColPos, 2);
    g.Do(g.nav.KeyDown(platform::VK_LEFT).value());
    EXPECT_EQ(g.nav.oGeom.nColPos, 1);
    EXPECT_TRUE(g.nav.GoLeft().aPaint.empty());

    // Cell mode: a move within the visible columns redraws the row and the new cell from
    // what was read, a move onto a hidden column scrolls.
    g.nav.lCellStyle = true;
    g.nav.lHScroll = false;
    BrowseUpdate u = g.nav.GoRight();
    // Within the visible columns the row is drawn from what was read and then its new cell, so
    // nothing is read.
    EXPECT_EQ(Describe(u), "1-R1 1#R1");
    EXPECT_TRUE(u.lColChanged);
    EXPECT_EQ(g.Do(u), 0);
    EXPECT_EQ(g.nav.nColAct, 2);
    g.Do(g.nav.GoRight());
    EXPECT_EQ(g.nav.nColAct, 3);
    // With column 1 first, column 3 ends at 300, past the usable width of 279, so the first
    // visible column becomes 2.
    EXPECT_EQ(g.nav.oGeom.nColPos, 2) << "column 3 ends past the usable width 279";
    EXPECT_TRUE(g.nav.oGeom.IsColVisible(3));
    g.Do(g.nav.GoLeft());
    g.Do(g.nav.GoLeft());
    EXPECT_EQ(g.nav.nColAct, 1);
    EXPECT_EQ(g.nav.oGeom.nColPos, 1);
    const BrowseClick c = g.nav.LButtonDown(RowY(3), 150);
    // x 150 lies in column 2 while column 1 is first; the click moves the row, drawing R1 left and
    // R3's cell, then redraws R3 whole and its cell for the column move.
    EXPECT_EQ(Describe(c.oUpdate), "1-R1 3#R3 3-R3 3#R3");
    EXPECT_EQ(g.nav.nColAct, 2);
    // In cell mode a one-row move also repaints the entered row whole before its cell.
    for (int i = 0; i < 7; ++i) g.Do(g.nav.GoDown());
    // The entered row is drawn whole before its cell because, after the scroll, nothing of it is
    // on the screen yet.
    EXPECT_EQ(Describe(g.nav.GoDown()), "10-R10 ^ 10-R11 10#R11");
}

TEST_F(ListGridTest, WithABackgroundPictureEveryRedrawIsARepaint)
{
    Make(25);
    g.nav.lBkgPicture = true;
    BrowseUpdate u = g.nav.GoDown();
    // A one-row move that would draw two rows becomes a full repaint once a background picture is
    // set.
    EXPECT_EQ(Describe(u), "all");
    EXPECT_TRUE(u.lChanged);
    g.Do(u);
    u = g.nav.LButtonDown(RowY(6), 10).oUpdate;
    EXPECT_EQ(Describe(u), "all");
    g.Do(u);
    EXPECT_EQ(g.nav.nVPos(), 6);
    ExpectScreen();
}

}  // namespace
}  // namespace ui

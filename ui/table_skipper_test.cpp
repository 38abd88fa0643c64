// The browse grid over real tables: records walked in index order (which is not the order of
// the record numbers), page moves, silent moves at the end, clicks, resynchronisation after a
// delete with deleted records hidden, a scope, the work area given back after each move, and
// a table of 100,000 records where one-row and page moves read only the rows they show.
#include "ui/table_skipper.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/gui/win_constants.h"
#include "storage/order_commands.h"
#include "storage/table_test_support.h"
#include "ui/browse_test_support.h"
#include "ui/clients_table_test_support.h"

namespace ui {
namespace {

using browse_testing::GridHarness;
using xbase::Value;
using namespace storage;

using namespace ui::clients_testing;

// Each test runs with DBFCDX as the default driver and restores the previous driver afterwards.
class TableGridTest : public storage::testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        // RDDSETDEFAULT answers the driver that was the default before, which TearDown sets back.
        previousDriver_ = RDDSETDEFAULT(Value::text("DBFCDX"));
    }
    void TearDown() override
    {
        // Engine errors gathered during the test are reported as failures before the base fixture
        // tears down.
        for (const xbase::Error& e : errors) ADD_FAILURE() << "engine error: " << e.description << " " << e.operation;
        TableTest::TearDown();
        RDDSETDEFAULT(Value::text(previousDriver_));
    }

    // CLIENTI with n records (see clients_table_test_support.h), shown through the skipper.
    void MakeClients(long n)
    {
        ui::clients_testing::MakeClients(n);
        // A fatal failure while making the table means there is no work area, so the grid is not
        // started.
        if (::testing::Test::HasFatalFailure()) return;
        // The row reader selects the grid's work area, reads field 2 and gives the selection back,
        // so painting leaves the test's current area alone. Trailing spaces are trimmed: with an
        // all-space name, find_last_not_of answers npos, npos + 1 wraps to 0, and the text becomes
        // empty.
        g.Start(&oSkipper, [] {
            const int nPrevious = SELECT();
            DBSELECTAREA(Value::text(kAlias));
            std::string cName = FIELDGET(2).asText();
            DBSELECTAREA(Value::number(nPrevious));
            return cName.substr(0, cName.find_last_not_of(' ') + 1);
        });
    }
    void ExpectScreen() { EXPECT_EQ(g.screen.aRows, g.Expected(Name)); }
    // The key number of the grid's current record, read in its work area.
    long KeyNo()
    {
        // The key number is read the same way as the rows, restoring the selection so that checks
        // of the current area stay meaningful.
        const int nPrevious = SELECT();
        DBSELECTAREA(Value::text(kAlias));
        const long n = ORDKEYNO();
        DBSELECTAREA(Value::number(nPrevious));
        return n;
    }

    std::string previousDriver_;
    // oSkipper is declared before g so that the harness, which holds its address, is destroyed
    // first.
    TableSkipper oSkipper{kAlias};
    GridHarness g;
};

TEST_F(TableGridTest, PageDownThreeTimesOverTwentyFiveRecordsEndsOnRecordTwentyFiveAtRowTen)
{
    MakeClients(25);
    EXPECT_EQ(g.nav.nVMax(), 25);
    ExpectScreen();
    // Nothing lies above the first record: moves up are silent and leave it current.
    for (const BrowseUpdate& u : {g.nav.GoUp(), g.nav.PageUp(), g.nav.GoTop(), g.nav.MouseWheel(0, 120)}) {
        EXPECT_TRUE(u.aPaint.empty());
        EXPECT_FALSE(u.lChanged);
    }
    EXPECT_EQ(KeyNo(), 1);
    EXPECT_EQ(g.Do(g.nav.GoDown()), 1);
    EXPECT_EQ(g.Do(g.nav.GoUp()), 1);
    ExpectScreen();
    struct Step {
        long nPos;
        int nRowPos;
    };
    // With rows of 10: position 11 at row 1, then 21 at row 6 because the screen now shows 16..25,
    // then 25 at row 10 because the move is capped at the last key.
    const Step aSteps[] = {{11, 1}, {21, 6}, {25, 10}};
    for (const Step& s : aSteps) {
        EXPECT_EQ(g.Do(g.nav.PageDown()), GridHarness::kRows);
        EXPECT_EQ(g.nav.nVPos(), s.nPos);
        EXPECT_EQ(g.nav.nRowPos, s.nRowPos);
        EXPECT_EQ(KeyNo(), s.nPos);
        ExpectScreen();
    }
    EXPECT_EQ(RECNO(), 1) << "position 25 is the first record appended";
    const BrowseUpdate u = g.nav.GoDown();
    EXPECT_TRUE(u.aPaint.empty());
    EXPECT_FALSE(u.lChanged);
    // An empty update reads no rows.
    EXPECT_EQ(g.Do(u), 0);
    EXPECT_FALSE(EOF_()) << "the grid never stands on end-of-file";
    // One row up reads one row; clicks at y = 20 and y = 10.
    EXPECT_EQ(g.Do(g.nav.GoUp()), 1);
    ExpectScreen();
    // Header rows are 16 pixels high, so y = 20 falls on row 1. The screen shows keys 16..25, so
    // the click makes key 16 current. At y = 10 the click hits the header and leaves the record
    // where it is.
    BrowseClick c = g.nav.LButtonDown(20, 10);
    EXPECT_EQ(c.nRow, 1);
    EXPECT_EQ(g.Do(c.oUpdate), 1);
    EXPECT_EQ(KeyNo(), 16);
    c = g.nav.LButtonDown(10, 10);
    EXPECT_TRUE(c.lHeader);
    EXPECT_EQ(g.Do(c.oUpdate), 0);
    EXPECT_EQ(KeyNo(), 16);
    ExpectScreen();
}

TEST_F(TableGridTest, StabilizeAfterADeleteMovesToTheNextRecordOrToTheLast)
{
    MakeClients(25);
    // This test assumes deleted records are hidden, which makes Resync skip off the deleted key 13
    // onto the next record. That record is now key 13 and shows Name(14).
    g.Do(g.nav.ThumbTo(13));
    ASSERT_EQ(KeyNo(), 13);
    ASSERT_TRUE(DBDELETE());
    DBCOMMIT();
    BrowseUpdate u = g.nav.Stabilize();
    EXPECT_TRUE(u.lChanged);
    EXPECT_EQ(g.Do(u), GridHarness::kRows);
    EXPECT_EQ(g.nav.nVMax(), 24);
    EXPECT_EQ(g.nav.nVPos(), 13);
    EXPECT_EQ(g.screen.aRows[static_cast<std::size_t>(g.nav.nRowPos - 1)].cText, Name(14));
    EXPECT_TRUE(g.screen.aRows[static_cast<std::size_t>(g.nav.nRowPos - 1)].lSelected);

    // Deleting the last record makes the skip reach end-of-file, which falls back to the new last
    // record: key 23 of 23 at row 10, showing Name(24).
    g.Do(g.nav.GoBottom());
    ASSERT_TRUE(DBDELETE());
    DBCOMMIT();
    g.Do(g.nav.Stabilize());
    EXPECT_EQ(g.nav.nVMax(), 23);
    EXPECT_EQ(g.nav.nVPos(), 23);
    EXPECT_EQ(g.nav.nRowPos, 10);
    EXPECT_EQ(g.screen.aRows.back().cText, Name(24));
    EXPECT_TRUE(g.screen.aRows.back().lSelected);
    EXPECT_FALSE(EOF_());
}

TEST_F(TableGridTest, EveryMoveGivesTheSelectedWorkAreaBack)
{
    MakeClients(25);
    // A second table with one character field of width 1 becomes the selected area, so every move
    // must hand ALTRA back.
    const Value s = Value::array({Value::array({Value::text("X"), Value::text("C"), Value::number(1), Value::number(0)})});
    ASSERT_TRUE(DBCREATE(Value::text("ALTRA"), s));
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("ALTRA")));
    const int nOther = SELECT();
    ASSERT_NE(nOther, SELECT(Value::text(kAlias)));
    struct Case {
        const char* cMove;
        std::function<BrowseUpdate(BrowseNavigator&)> move;
    };
    const Case aCases[] = {
        {"PageDown", [](BrowseNavigator& n) { return n.PageDown(); }},
        {"GoDown", [](BrowseNavigator& n) { return n.GoDown(); }},
        {"GoBottom", [](BrowseNavigator& n) { return n.GoBottom(); }},
        {"thumb", [](BrowseNavigator& n) { return n.ThumbTo(7); }},
        {"Stabilize", [](BrowseNavigator& n) { return n.Stabilize(); }},
        {"paint", [](BrowseNavigator& n) { return n.Display(); }},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cMove);
        g.Do(c.move(g.nav));
        EXPECT_EQ(SELECT(), nOther);
        EXPECT_EQ(ALIAS(), "ALTRA");
        ExpectScreen();
    }
}

TEST_F(TableGridTest, AScopeLimitsTheRowsTheGridWalks)
{
    MakeClients(25);
    DBSELECTAREA(Value::text(kAlias));
    // The scope runs from Code(5) to Code(15) inclusive, which is 11 keys. DBGOTOP puts the record
    // inside it before Stabilize repaints.
    ORDSCOPE(0, Value::text(Code(5)));
    ORDSCOPE(1, Value::text(Code(15)));
    DBGOTOP();
    g.Do(g.nav.Stabilize());
    EXPECT_EQ(g.nav.nVMax(), 11);
    EXPECT_EQ(g.screen.aRows.front().cText, Name(5));
    g.Do(g.nav.GoBottom());
    EXPECT_EQ(g.nav.nVPos(), 11);
    EXPECT_EQ(g.nav.nRowPos, 10);
    EXPECT_EQ(g.screen.aRows.back().cText, Name(15));
    // At the scope's end a page down paints nothing. The screen keeps keys 2..11, so the top row
    // is Name(6).
    EXPECT_TRUE(g.nav.PageDown().aPaint.empty());
    EXPECT_EQ(g.screen.aRows.front().cText, Name(6));
}

TEST_F(TableGridTest, AHundredThousandRecordsAreWalkedReadingOnlyTheRowsShown)
{
    constexpr long kRecords = 100000;
    MakeClients(kRecords);
    EXPECT_EQ(g.nav.nVMax(), kRecords);
    struct Step {
        const char* cMove;
        std::function<BrowseUpdate(BrowseNavigator&)> move;
        long nReads;
        long nPos;
        int nRowPos;
    };
    // The expected reads trace one screen of 10 rows. Up from row 2 reaches row 1, and the next Up
    // scrolls by a single row. Wheel down reads one row, and Page Up from 49999 lands on 49989.
    // After End the screen holds 99991..100000, so row 3 (y = 3 * 16 + 8) is key 99993, which is
    // kRecords - 7.
    const Step aSteps[] = {
        {"Down", [](BrowseNavigator& n) { return n.GoDown(); }, 1, 2, 2},
        {"Page Down", [](BrowseNavigator& n) { return n.PageDown(); }, GridHarness::kRows, 12, 2},
        {"thumb to the middle", [](BrowseNavigator& n) { return n.VScroll(platform::SB_THUMBTRACK, 50000); },
         GridHarness::kRows, 50000, 2},
        {"Up", [](BrowseNavigator& n) { return n.GoUp(); }, 1, 49999, 1},
        {"Up past the top row", [](BrowseNavigator& n) { return n.GoUp(); }, 1, 49998, 1},
        {"wheel down", [](BrowseNavigator& n) { return n.MouseWheel(0, -120); }, 1, 49999, 2},
        {"Page Up", [](BrowseNavigator& n) { return n.PageUp(); }, GridHarness::kRows, 49989, 2},
        {"End", [](BrowseNavigator& n) { return *n.KeyDown(platform::VK_END); }, GridHarness::kRows, kRecords, 10},
        {"Down on the last", [](BrowseNavigator& n) { return n.GoDown(); }, 0, kRecords, 10},
        {"Up", [](BrowseNavigator& n) { return n.GoUp(); }, 1, kRecords - 1, 9},
        {"click on row 3", [](BrowseNavigator& n) { return n.LButtonDown(3 * 16 + 8, 10).oUpdate; }, 1,
         kRecords - 7, 3},
        {"Home", [](BrowseNavigator& n) { return *n.KeyDown(platform::VK_HOME); }, GridHarness::kRows, 1, 1},
    };
    for (const Step& s : aSteps) {
        SCOPED_TRACE(s.cMove);
        EXPECT_EQ(g.Do(s.move(g.nav)), s.nReads) << "rows read";
        EXPECT_EQ(g.nav.nVPos(), s.nPos);
        EXPECT_EQ(g.nav.nRowPos, s.nRowPos);
        EXPECT_EQ(KeyNo(), s.nPos);
        ExpectScreen();
    }
    // A random walk keeps the screen right over the large table too.
    std::mt19937 rng(7);
    // The seed is fixed, so the walk is the same on every run. It stops at the first failure to
    // avoid a flood of repeats.
    for (int step = 0; step < 200 && !HasFailure(); ++step) {
        switch (rng() % 5) {
        case 0: g.Do(g.nav.GoDown()); break;
        case 1: g.Do(g.nav.GoUp()); break;
        case 2: g.Do(g.nav.PageDown()); break;
        case 3: g.Do(g.nav.PageUp()); break;
        // A thumb target lies in 1..kRecords.
        default: g.Do(g.nav.ThumbTo(static_cast<long>(rng() % kRecords) + 1)); break;
        }
        EXPECT_EQ(KeyNo(), g.nav.nVPos());
        ExpectScreen();
    }
}

}  // namespace
}  // namespace ui

// Row and column arithmetic of the browse grid: rows that fit, rows under the mouse, column
// layout with the filler column, frozen and narrow columns, and the height fitted to rows.
#include "ui/browse_geometry.h"

#include <gtest/gtest.h>

namespace ui {
namespace {

BrowseGeometry Grid(std::vector<std::string> aHeaders, std::vector<int> aColSizes, int nWidth = 500,
                    int nClientHeight = 200)
{
    BrowseGeometry g;
    g.nTextHeight = 15;  // a line of 16 pixels
    g.aHeaders = std::move(aHeaders);
    g.aColSizes = std::move(aColSizes);
    g.nWidth = nWidth;
    g.nClientHeight = nClientHeight;
    return g;
}

TEST(BrowseGeometryTest, RowsFitBelowTheHeaderBandAndMouseRowsCountFromIt)
{
    struct Case {
        bool lHeaders;
        int nClientHeight;
        int nRows;
        std::vector<std::pair<int, int>> aYRow;  // mouse y -> screen row
        PixelSpan oRow1;
        PixelSpan oData;
    };
    const Case aCases[] = {
        // With headers a click at y = 20 is row 1 and at y = 10 the header band.
        {true, 200, 11, {{10, 0}, {15, 0}, {16, 1}, {20, 1}, {32, 2}}, {17, 32}, {17, 17 + 11 * 16 - 1}},
        {true, 177, 10, {{20, 1}, {176, 11}}, {17, 32}, {17, 176}},
        {true, 16, 0, {{0, 0}}, {17, 32}, {17, 16}},
        {false, 200, 12, {{10, 1}, {20, 2}, {0, 1}}, {0, 15}, {0, 191}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "headers " << c.lHeaders << " height " << c.nClientHeight);
        BrowseGeometry g = Grid(c.lHeaders ? std::vector<std::string>{"A"} : std::vector<std::string>{}, {0}, 300,
                                c.nClientHeight);
        EXPECT_EQ(g.nRowCount(), c.nRows);
        for (auto [y, nRow] : c.aYRow) EXPECT_EQ(g.nRowAt(y), nRow) << "y " << y;
        EXPECT_EQ(g.RowSpan(1), c.oRow1);
        EXPECT_EQ(g.DataArea(), c.oData);
    }
}

TEST(BrowseGeometryTest, TheFillerColumnGoesAndASingleZeroWidthTakesTheUsableWidth)
{
    BrowseGeometry g = Grid({"CODICE", "DESCRIZIONE", "PREZZO", ""}, {153, 200, 65, 0});
    g.DropFillerColumn();
    EXPECT_EQ(g.aColSizes, (std::vector<int>{153, 200, 65}));
    g.FitLastColumn();  // the last width is no longer 0: nothing to fit
    EXPECT_EQ(g.Columns(), (std::vector<BrowseColumn>{{1, 1, 153}, {2, 154, 353}, {3, 354, 418}}));

    BrowseGeometry one = Grid({"NOME"}, {0}, 300);
    one.DropFillerColumn();  // a named single column is no filler
    one.FitLastColumn();
    EXPECT_EQ(one.aColSizes, (std::vector<int>{300 - kScrollBarRoom}));
    EXPECT_EQ(one.Columns(), (std::vector<BrowseColumn>{{1, 1, 279}}));

    BrowseGeometry rest = Grid({"A", "B"}, {100, 0}, 300);
    rest.FitLastColumn();
    EXPECT_EQ(rest.aColSizes, (std::vector<int>{100, 179}));
}

TEST(BrowseGeometryTest, ColumnsAreLaidOutFromTheFirstShownOneUntilTheUsableWidth)
{
    struct Case {
        const char* cName;
        std::vector<int> aSizes;
        int nWidth;
        int nColPos;
        int nFreeze;
        std::vector<BrowseColumn> aDrawn;
    };
    const Case aCases[] = {
        {"stops after the column reaching the edge", {100, 100, 100, 100}, 250, 1, 0,
         {{1, 1, 100}, {2, 101, 200}, {3, 201, 300}}},
        {"scrolled by two", {100, 100, 100, 100}, 250, 3, 0, {{3, 1, 100}, {4, 101, 200}}},
        {"narrow columns are skipped", {50, 1, 0, 60}, 500, 1, 0, {{1, 1, 50}, {4, 51, 110}}},
        {"frozen first, then past nColPos", {50, 60, 70, 80}, 500, 2, 1, {{1, 1, 50}, {3, 51, 120}, {4, 121, 200}}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cName);
        BrowseGeometry g = Grid({}, c.aSizes, c.nWidth);
        g.nColPos = c.nColPos;
        g.nFreeze = c.nFreeze;
        EXPECT_EQ(g.Columns(), c.aDrawn);
    }
}

TEST(BrowseGeometryTest, TheColumnUnderTheMouseAndWhetherAColumnIsShownWhole)
{
    BrowseGeometry g = Grid({"A", "B", "C"}, {100, 150, 200}, 300);  // usable width 279
    const std::pair<int, int> aXCol[] = {{0, 0}, {1, 1}, {98, 1}, {99, 2}, {248, 2}, {249, 3}, {448, 3}, {449, 0}};
    for (auto [x, nCol] : aXCol) EXPECT_EQ(g.nAtCol(x), nCol) << "x " << x;
    EXPECT_TRUE(g.IsColVisible(1));
    EXPECT_TRUE(g.IsColVisible(2));
    EXPECT_FALSE(g.IsColVisible(3));  // its right edge 450 lies past 279
    g.nColPos = 2;
    EXPECT_FALSE(g.IsColVisible(1));
    EXPECT_FALSE(g.IsColVisible(3));  // 150 + 200 = 350 > 279: still cut
    g.aColSizes = {100, 150, 120};
    EXPECT_TRUE(g.IsColVisible(3));
    g.nFreeze = 1;  // column 1 frozen, scrolling from column 3
    g.nColPos = 2;
    EXPECT_TRUE(g.IsColVisible(1));
    EXPECT_FALSE(g.IsColVisible(2));
    EXPECT_TRUE(g.IsColVisible(3));
    EXPECT_EQ(g.nAtCol(50), 1);
    EXPECT_EQ(g.nAtCol(150), 3);
}

TEST(BrowseGeometryTest, TheHeightIsFittedToWholeRows)
{
    struct Case {
        bool lHeaders;
        int nHeight;
        int nClientHeight;
        int nHScroll;
        int nFitted;
    };
    const Case aCases[] = {
        {true, 181, 177, 0, 181},   // 10 rows: 160 + 17 + 4
        {true, 183, 179, 0, 181},   // within 4 pixels: as computed
        {true, 190, 186, 0, 197},   // 9 pixels short: one row more
        {false, 200, 196, 0, 212},  // 12 rows take 192 + 4: 4 short, one row more
        {true, 198, 177, 17, 198},  // the horizontal bar's height counts too
        {true, 177, 177, 0, 165},   // 4 pixels over: one row less
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "height " << c.nHeight);
        BrowseGeometry g = Grid(c.lHeaders ? std::vector<std::string>{"A"} : std::vector<std::string>{}, {0}, 300,
                                c.nClientHeight);
        EXPECT_EQ(g.AdjustedHeight(c.nHeight, c.nHScroll), c.nFitted);
    }
}

}  // namespace
}  // namespace ui

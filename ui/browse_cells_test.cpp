// Placement of the grid's cells and headers, and the alignment of their texts.
#include "ui/browse_cells.h"

#include <gtest/gtest.h>

#include "platform/gui/gdi_defs.h"

namespace ui {
namespace {

using platform::POINT;
using platform::RECT;
using xbase::Value;

// Two columns of 153 and 200 pixels with 16-pixel lines: column 1 runs from x 1 to 153 and column
// 2 from 154 to 353. Headers add a band, so row 1 starts at y 17.
BrowseGeometry Grid(bool lHeaders)
{
    BrowseGeometry g;
    g.nTextHeight = 15;
    g.aHeaders = lHeaders ? std::vector<std::string>{"CODICE", "DESCRIZIONE"} : std::vector<std::string>{};
    g.aColSizes = {153, 200};
    g.nWidth = 500;
    g.nClientHeight = 200;
    return g;
}

TEST(BrowseCellsTest, JustificationAlignsAndTrimsTheText)
{
    struct Case {
        Value vJustify;
        Justify j;
        platform::UINT nAlign;
        const char* cDrawn;  // of "  12,50 "
    };
    // Lower-case "c" checks the case folding. False and a number fall back to Left and keep the
    // blanks.
    const Case aCases[] = {
        {Value(), Justify::Left, platform::DT_LEFT, "  12,50 "},
        {Value::logical(false), Justify::Left, platform::DT_LEFT, "  12,50 "},
        {Value::logical(true), Justify::Right, platform::DT_RIGHT, "12,50"},
        {Value::text("C"), Justify::Centre, platform::DT_CENTER, "12,50"},
        {Value::text("c"), Justify::Centre, platform::DT_CENTER, "12,50"},
        {Value::number(1), Justify::Left, platform::DT_LEFT, "  12,50 "},
    };
    for (const Case& c : aCases) {
        const Justify j = JustifyOf(c.vJustify);
        EXPECT_EQ(j, c.j);
        EXPECT_EQ(ALIGN(j), c.nAlign);
        EXPECT_EQ(TRIMDATA("  12,50 ", j), c.cDrawn);
        EXPECT_EQ(CellTextFormat(j),
                  c.nAlign | platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_NOPREFIX);
    }
}

TEST(BrowseCellsTest, CellsFollowTheRowLinesAndColumnEdges)
{
    struct Case {
        bool lHeaders;
        int nRow;
        RECT oBack;
        RECT oText;
        std::array<POINT, 3> aLines;
    };
    // Column 2 runs from x 154 to 353; lines are 16 pixels.
    const Case aCases[] = {
        {true, 1, {153, 17, 352, 32}, {155, 17, 350, 32}, {POINT{152, 17}, POINT{152, 32}, POINT{353, 32}}},
        {true, 3, {153, 49, 352, 64}, {155, 49, 350, 64}, {POINT{152, 49}, POINT{152, 64}, POINT{353, 64}}},
        {false, 1, {153, 0, 352, 15}, {155, 0, 350, 15}, {POINT{152, 0}, POINT{152, 15}, POINT{353, 15}}},
    };
    // Under headers, row 1 has its line at 16 and its band from 17 to 32, and row 3 has its line
    // at 48. Without headers, row 1's line is -1, so its band is 0 to 15.
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "headers " << c.lHeaders << " row " << c.nRow);
        const BrowseGeometry g = Grid(c.lHeaders);
        const BrowseColumn col = g.Columns()[1];
        // Every expected rectangle is derived from edges 154 and 353, so a different layout stops
        // the case here.
        ASSERT_EQ(col, (BrowseColumn{2, 154, 353}));
        EXPECT_EQ(CellBackground(g, c.nRow, col), c.oBack);
        RECT oNoLines = c.oBack;
        // Without grid lines the background reaches one pixel further right.
        oNoLines.right += 1;
        EXPECT_EQ(CellBackground(g, c.nRow, col, false), oNoLines);
        EXPECT_EQ(CellTextBox(g, c.nRow, col), c.oText);
        EXPECT_EQ(CellLines(g, c.nRow, col), c.aLines);
    }
}

TEST(BrowseCellsTest, APictureIsPlacedByTheColumnsJustification)
{
    const BrowseGeometry g = Grid(true);
    const BrowseColumn col = g.Columns()[0];  // x 1 to 153
    // A 16 x 10 picture in row 2 (reference line 32): y = 32 + (16 - 10) / 2 + 1.
    EXPECT_EQ(CellBitmapOrigin(g, 2, col, Justify::Left, 16, 10), (POINT{1, 36}));
    // The free room is 152 - 16 = 136 pixels, so right-justified x is 1 + 136 - 2 and centred x is
    // 1 + 68 - 1.
    EXPECT_EQ(CellBitmapOrigin(g, 2, col, Justify::Right, 16, 10), (POINT{1 + (152 - 16) - 2, 36}));
    EXPECT_EQ(CellBitmapOrigin(g, 2, col, Justify::Centre, 16, 10), (POINT{1 + (152 - 16) / 2 - 1, 36}));
}

TEST(BrowseCellsTest, HeaderBoxesAndTheSortMark)
{
    const BrowseGeometry g = Grid(true);
    const HeaderBoxes h = HeaderLayout(g, g.Columns()[0]);
    // For column 1 to 153 with line height 16, the outer box lies one pixel outside the column on
    // the left and top, and the raised box one pixel inside the outer box.
    EXPECT_EQ(h.oOuter, (RECT{-1, -1, 152, 16}));
    EXPECT_EQ(h.oRaised, (RECT{0, 0, 151, 15}));
    EXPECT_EQ(h.oText, (RECT{2, 0, 150, 16}));
    // The mark is a triangle 6 pixels wide, 5 to 11 pixels left of the column's last pixel, with
    // its point down at y 10.
    EXPECT_EQ(h.aSortMark, (std::array<POINT, 3>{POINT{142, 4}, POINT{148, 4}, POINT{145, 10}}));
}

}  // namespace
}  // namespace ui

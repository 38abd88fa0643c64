// Placement of the grid's cell and header drawing.
#include "ui/browse_cells.h"

#include <algorithm>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/gdi_defs.h"

namespace ui {

namespace {

// Room an in-place edit leaves at the right of the window for the scroll bar.
constexpr int kEditRoom = 18;

}  // namespace

using platform::POINT;
using platform::RECT;

// Logical true gives Right; a text reading "C" once trimmed and upper-cased, " c " included, gives
// Centre; false, numbers, empty values and other texts give Left.
Justify JustifyOf(const xbase::Value& v)
{
    if (v.isLogical() && v.asLogical()) return Justify::Right;
    if (v.isText() && xbase::upperAscii(xbase::trimBlanks(v.asText())) == "C") return Justify::Centre;
    return Justify::Left;
}

platform::UINT ALIGN(Justify j)
{
    switch (j) {
    case Justify::Right: return platform::DT_RIGHT;
    case Justify::Centre: return platform::DT_CENTER;
    default: return platform::DT_LEFT;
    }
}

platform::UINT CellTextFormat(Justify j)
{
    return ALIGN(j) | platform::DT_SINGLELINE | platform::DT_VCENTER | platform::DT_NOPREFIX;
}

std::string TRIMDATA(std::string_view cText, Justify j)
{
    // Left keeps the text as given; right and centre drop the blanks around it, so "  12,50 " is
    // drawn as "12,50".
    return j == Justify::Left ? std::string(cText) : xbase::trimBlanks(std::string(cText));
}

RECT CellBackground(const BrowseGeometry& g, int nRow, const BrowseColumn& c, bool lCellLines)
{
    const PixelSpan s = g.RowSpan(nRow);
    // Starts one pixel left of the column, and with grid lines stops one pixel earlier on the
    // right. Column 154 to 353, row 1 under headers: {153, 17, 352, 32}.
    return {c.nLeft - 1, s.nTop, lCellLines ? c.nRight - 1 : c.nRight, s.nBottom};
}

RECT CellTextBox(const BrowseGeometry& g, int nRow, const BrowseColumn& c)
{
    const PixelSpan s = g.RowSpan(nRow);
    return {c.nLeft + 1, s.nTop, c.nRight - 3, s.nBottom};
}

POINT CellBitmapOrigin(const BrowseGeometry& g, int nRow, const BrowseColumn& c, Justify j, int nWidth, int nHeight)
{
    // For a 16-wide picture in column 1 to 153 the free room is 153 - 1 - 16 = 136, so right gives
    // x 135 and centre gives x 68.
    const int nFree = c.nRight - c.nLeft - nWidth;
    int x = c.nLeft;
    if (j == Justify::Right) x += nFree - 2;
    else if (j == Justify::Centre) x += nFree / 2 - 1;
    // Row 2 under headers has its line at 32; a picture 10 high gets y = 32 + 3 + 1 = 36.
    return {x, g.nRowLine(nRow) + (g.nLineHeight() - nHeight) / 2 + 1};
}

std::array<POINT, 3> CellLines(const BrowseGeometry& g, int nRow, const BrowseColumn& c)
{
    const PixelSpan s = g.RowSpan(nRow);
    return {POINT{c.nLeft - 2, s.nTop}, POINT{c.nLeft - 2, s.nBottom}, POINT{c.nRight, s.nBottom}};
}

RECT ABRWPOSRECT(const BrowseGeometry& g, int nRow, int nCol)
{
    // Only drawn columns are searched, so a column that is scrolled out, narrow or past the usable
    // width yields the empty rectangle.
    for (const BrowseColumn& c : g.Columns()) {
        if (c.nCol != nCol) continue;
        const PixelSpan s = g.RowSpan(nRow);
        return {c.nLeft, s.nTop, std::min(c.nRight, g.nWidth - kEditRoom), s.nBottom};
    }
    return {};
}

HeaderBoxes HeaderLayout(const BrowseGeometry& g, const BrowseColumn& c)
{
    const int L = g.nLineHeight();
    HeaderBoxes h;
    h.oOuter = {c.nLeft - 2, -1, c.nRight - 1, L};
    h.oRaised = {c.nLeft - 1, 0, c.nRight - 2, L - 1};
    h.oText = {c.nLeft + 1, 0, c.nRight - 3, L};
    h.aSortMark = {POINT{c.nRight - 11, 4}, POINT{c.nRight - 5, 4}, POINT{c.nRight - 8, 10}};
    return h;
}

}  // namespace ui

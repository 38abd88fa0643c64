// Where a browse grid's rows and columns lie, in pixels (y down, x right): the line height
// taken from the font, the header band, the rows that fit the client height, the row under a
// mouse point, and the columns laid out from the first shown one with the frozen ones first.
// Pure arithmetic: the widget feeds it the font's text height and its sizes.
#pragma once

#include <string>
#include <vector>

namespace ui {

// A column as drawn: its number (1-based) and its first and last pixel.
struct BrowseColumn {
    int nCol = 0;
    int nLeft = 0;
    int nRight = 0;
    friend bool operator==(const BrowseColumn&, const BrowseColumn&) = default;
};

// A band of pixel rows, both ends included.
struct PixelSpan {
    int nTop = 0;
    int nBottom = 0;
    friend bool operator==(const PixelSpan&, const PixelSpan&) = default;
};

// Room kept at the right of the window for the vertical scroll bar and the borders.
inline constexpr int kScrollBarRoom = 21;

class BrowseGeometry {
public:
    // The font's cell height; a line is one pixel more.
    int nTextHeight = 15;
    // Outer width of the window, and height of its client area.
    int nWidth = 200;
    int nClientHeight = 200;
    // One header text per column; empty: no header band.
    std::vector<std::string> aHeaders;
    // Column widths; a last width of 0 takes the rest of the usable width.
    std::vector<int> aColSizes{0};
    // First scrolled column shown, and the leading columns that never scroll.
    int nColPos = 1;
    int nFreeze = 0;

    bool lHeaders() const { return !aHeaders.empty(); }
    int nColumns() const { return static_cast<int>(aColSizes.size()); }
    int nLineHeight() const { return nTextHeight + 1; }
    // Rows that fit below the header band (NWROWS); never negative.
    int nRowCount() const;
    // Screen row under y (NWROW): 0 is the header band when there is one.
    int nRowAt(int y) const;
    // Reference line of row r (1-based); the row's cells run from y(r) + 1 to y(r) + L.
    int nRowLine(int nRow) const;
    PixelSpan RowSpan(int nRow) const;
    // The rows' area, from below the header band over whole rows only: what a one-row scroll
    // shifts.
    PixelSpan DataArea() const;
    int nUsableWidth() const { return nWidth - kScrollBarRoom; }

    // The columns drawn, in drawing order: the frozen ones, then from nColPos + nFreeze (from
    // nColPos without frozen ones); a width of 1 or less is skipped; the list ends with the
    // column after which the next left edge reaches the usable width.
    std::vector<BrowseColumn> Columns() const;
    // The column under x: 0 at x = 0 and past the last column.
    int nAtCol(int x) const;
    // Whether column c is shown whole: frozen columns always, columns scrolled out never,
    // others when their right edge lies within the usable width.
    bool IsColVisible(int nCol) const;

    // A last width of 0 under an empty last header is a filler, not a column: it goes.
    void DropFillerColumn();
    // A last width of 0 becomes the rest of the usable width (all of it for a single column).
    void FitLastColumn();
    // The outer height that shows whole rows only, from the current outer height: a height
    // that leaves part of a row grows or shrinks by one line (hScrollHeight: 0 without a
    // horizontal scroll bar).
    int AdjustedHeight(int nHeight, int nHScrollHeight) const;

private:
    // Column numbers in drawing order, narrow ones included.
    std::vector<int> ColumnOrder() const;
    int nWidthOf(int nCol) const { return aColSizes[static_cast<std::size_t>(nCol - 1)]; }
};

}  // namespace ui

// Row and column arithmetic of the browse grid.
#include "ui/browse_geometry.h"

#include <algorithm>
#include <numeric>

namespace ui {

int BrowseGeometry::nRowCount() const
{
    // The header band takes one line plus one pixel, and whole lines fill the rest. With headers
    // and 200 pixels: (200 - 17) / 16 = 11.
    const int nFree = nClientHeight - (lHeaders() ? nLineHeight() + 1 : 0);
    return std::max(0, nFree / nLineHeight());
}

// With headers, y 0 to 15 is row 0 and y 16 is already row 1; without headers, y 0 is row 1.
int BrowseGeometry::nRowAt(int y) const { return y / nLineHeight() + (lHeaders() ? 0 : 1); }

int BrowseGeometry::nRowLine(int nRow) const
{
    return lHeaders() ? nRow * nLineHeight() : (nRow - 1) * nLineHeight() - 1;
}

PixelSpan BrowseGeometry::RowSpan(int nRow) const
{
    const int y = nRowLine(nRow);
    return {y + 1, y + nLineHeight()};
}

PixelSpan BrowseGeometry::DataArea() const
{
    const int nTop = lHeaders() ? nLineHeight() + 1 : 0;
    return {nTop, nTop + nRowCount() * nLineHeight() - 1};
}

std::vector<int> BrowseGeometry::ColumnOrder() const
{
    std::vector<int> aOrder;
    const int nFrozen = std::clamp(nFreeze, 0, nColumns());
    for (int c = 1; c <= nFrozen; ++c) aOrder.push_back(c);
    // Scrolled columns start at nColPos + nFrozen, never below 1, so nFreeze 1 with nColPos 2
    // gives the order 1, 3, 4.
    for (int c = std::max(1, nColPos + nFrozen); c <= nColumns(); ++c) aOrder.push_back(c);
    return aOrder;
}

std::vector<BrowseColumn> BrowseGeometry::Columns() const
{
    std::vector<BrowseColumn> aDrawn;
    int x = 1;
    for (int c : ColumnOrder()) {
        const int w = nWidthOf(c);
        if (w <= 1) continue;
        aDrawn.push_back({c, x, x + w - 1});
        x += w;
        // The column that reaches the usable width is kept even if cut. Four widths of 100 in a
        // 250-pixel window (usable 229) stop after column 3, at x 301.
        if (x >= nUsableWidth()) break;
    }
    return aDrawn;
}

int BrowseGeometry::nAtCol(int x) const
{
    if (x <= 0) return 0;
    int nSum = 0;
    for (int c : ColumnOrder()) {
        const int w = nWidthOf(c);
        if (w <= 1) continue;
        nSum += w;
        // x must lie below the running width sum minus one, so widths 100 and 150 give column 1 up
        // to x 98 and column 2 from x 99.
        if (x < nSum - 1) return c;
    }
    return 0;
}

bool BrowseGeometry::IsColVisible(int nCol) const
{
    if (nCol <= nFreeze) return true;
    if (nCol < nColPos + nFreeze) return false;
    int nRight = 0;
    for (int c : ColumnOrder()) {
        if (nWidthOf(c) > 1) nRight += nWidthOf(c);
        if (c == nCol) return nRight <= nUsableWidth();
    }
    return false;
}

void BrowseGeometry::DropFillerColumn()
{
    if (aColSizes.size() > 1 && aColSizes.back() == 0 && !aHeaders.empty() && aHeaders.back().empty())
        aColSizes.pop_back();
}

void BrowseGeometry::FitLastColumn()
{
    if (aColSizes.empty() || aColSizes.back() != 0) return;
    const int nOthers = std::accumulate(aColSizes.begin(), aColSizes.end() - 1, 0);
    aColSizes.back() = nUsableWidth() - nOthers;
}

int BrowseGeometry::AdjustedHeight(int nHeight, int nHScrollHeight) const
{
    const int L = nLineHeight();
    int h = L * nRowCount() + (lHeaders() ? nTextHeight + 2 : 0) + nHScrollHeight + 4;
    // Under headers, 10 rows give 160 + 17 + 4 = 181. A current height 4 or more below that drops
    // a line (177 gives 165), and one 4 or more above it adds a line (190 gives 197).
    if (h - nHeight >= 4) h -= L;
    else if (nHeight - h >= 4) h += L;
    return h;
}

}  // namespace ui

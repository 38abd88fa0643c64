// Navigation of the browse grid: moves of the source, the selected row and the scroll bars,
// and the drawing each move asks of the window.
#include "ui/browse_navigator.h"

#include <algorithm>

#include "platform/gui/win_constants.h"

namespace ui {

namespace {

BrowsePaint RowPaint(int nRow, bool lSelected, bool lCellOnly, BrowseRow oRow)
{
    BrowsePaint p;
    p.eKind = BrowsePaint::Kind::Row;
    p.nRow = nRow;
    p.lSelected = lSelected;
    p.lCellOnly = lCellOnly;
    p.oRow = std::move(oRow);
    return p;
}

BrowsePaint Scroll(BrowsePaint::Kind eKind)
{
    BrowsePaint p;
    p.eKind = eKind;
    return p;
}

}  // namespace

// Positions return to the first row and record, and the cached selected row is dropped. With a
// null source, Skip returns 0, so row moves do nothing.
void BrowseNavigator::SetSource(BrowseSource* oSource)
{
    oSource_ = oSource;
    nRowPos = 1;
    nVPos_ = 1;
    oSelected_.reset();
}

// Reads the source's current record through bLine and its colours through bRowColors; a missing
// callback leaves that part empty. Every read is counted in nRowsRead_.
BrowseRow BrowseNavigator::ReadRow(int nRow)
{
    ++nRowsRead_;
    BrowseRow oRow;
    if (bLine) oRow.aValues = bLine();
    if (bRowColors) oRow.aColors = bRowColors(nRow);
    return oRow;
}

// Returns the rows the source actually moved. Any real move drops the cached selected row, since
// the current record is no longer the one it holds.
long BrowseNavigator::Skip(long n)
{
    if (n == 0 || !oSource_) return 0;
    const long k = oSource_->Skip(n);
    if (k != 0) oSelected_.reset();
    return k;
}

const BrowseRow& BrowseNavigator::SelectedRow()
{
    if (!oSelected_) oSelected_ = ReadRow(nRowPos);
    return *oSelected_;
}

void BrowseNavigator::AddRow(BrowseUpdate& u, bool lSelected)
{
    u.aPaint.push_back(RowPaint(nRowPos, lSelected, lSelected && lCellStyle, SelectedRow()));
}

void BrowseNavigator::AddAll(BrowseUpdate& u)
{
    BrowsePaint p;
    p.eKind = BrowsePaint::Kind::All;
    p.aRows = ReadVisibleRows();
    u.aPaint.push_back(std::move(p));
}

void BrowseNavigator::AddRedraw(BrowseUpdate& u)
{
    if (lBkgPicture) AddAll(u);
    else AddRow(u, true);
}

void BrowseNavigator::AddCellRedraw(BrowseUpdate& u)
{
    if (lBkgPicture) {
        AddAll(u);
    } else {
        // The whole row is painted unselected first, then the selected part over it, so the old
        // highlight is cleared before the new one is drawn.
        AddRow(u, false);
        AddRow(u, true);
    }
}

std::vector<BrowseRow> BrowseNavigator::ReadVisibleRows()
{
    std::vector<BrowseRow> aRows;
    const int R = nRowCount();
    if (!oSource_ || !bLine || R < 1 || oSource_->LogicLen() == 0) return aRows;
    // Up to the top visible row; when fewer rows lie above than nRowPos says (the data
    // changed meanwhile), the selected row moves up with them.
    nRowPos = 1 - static_cast<int>(Skip(-(nRowPos - 1)));
    int r = 1;
    for (;;) {
        aRows.push_back(ReadRow(r));
        // Stops after R rows or at the last record; r is then the number of rows read.
        if (r >= R || Skip(1) == 0) break;
        ++r;
    }
    // If the data ended above the selected row, that row moves to the last row read. The Skip then
    // returns to its record; for example, r 8 and nRowPos 5 skip back 3.
    nRowPos = std::min(nRowPos, r);
    (void)Skip(nRowPos - r);
    // Set after the final Skip, which would otherwise drop it again.
    oSelected_ = aRows[static_cast<std::size_t>(nRowPos - 1)];
    return aRows;
}

// Position nPos goes on row nPos when nPos is below the selected row or all records fit. Otherwise
// the row stays unless that would leave empty rows below the last record. E.g. R 10, nRowPos 8,
// 100 records: position 95 stays on row 8, while 99 goes to row 9.
void BrowseNavigator::PlaceRow(long nPos)
{
    const int R = nRowCount();
    if (nRowPos > nPos || nVMax_ <= R) nRowPos = static_cast<int>(nPos);
    else if (R - nRowPos > nVMax_ - nPos) nRowPos = static_cast<int>(R - (nVMax_ - nPos));
    nRowPos = std::clamp(nRowPos, 1, std::max(1, R));
}

void BrowseNavigator::SyncHorizontalBar()
{
    const int nCols = oGeom.nColumns();
    if (nHMax_ == nCols) return;
    // nHMax_ follows the column count. A bar position past that count pulls the current column
    // (cell style) or the first shown column back to the last one.
    nHMax_ = nCols;
    if (nHPos_ > nCols) {
        nHPos_ = nCols;
        (lCellStyle ? nColAct : oGeom.nColPos) = nCols;
    }
}

void BrowseNavigator::Default()
{
    lBars_ = true;
    oGeom.DropFillerColumn();
}

BrowseUpdate BrowseNavigator::Display()
{
    oGeom.FitLastColumn();
    if (oSource_) {
        const long n = oSource_->LogicLen();
        if (nVMax_ != n) {
            nVMax_ = n;
            // A count that shrank below the position sends the source to its last record and the
            // selected row to min(count, rows), never below 1.
            if (nVPos_ > n) {
                nVPos_ = std::max(1L, n);
                oSource_->GoBottom();
                oSelected_.reset();
                nRowPos = static_cast<int>(std::max(1L, std::min(n, static_cast<long>(nRowCount()))));
            }
        }
    }
    if (lHScroll) SyncHorizontalBar();
    BrowseUpdate u;
    AddAll(u);
    return u;
}

void BrowseNavigator::ReSize(int nWidth, int nClientHeight)
{
    oGeom.nWidth = nWidth;
    oGeom.nClientHeight = nClientHeight;
    // A smaller grid keeps the selected row on screen. In cell style the current column walks left
    // until it is shown, but not below nColPos.
    nRowPos = std::min(nRowPos, std::max(1, nRowCount()));
    if (lCellStyle)
        while (nColAct > oGeom.nColPos && !oGeom.IsColVisible(nColAct)) --nColAct;
}

BrowseUpdate BrowseNavigator::Stabilize()
{
    BrowseUpdate u;
    if (!oSource_ || !lBars_) return u;
    nVMax_ = oSource_->LogicLen();
    long nPos = oSource_->Resync();
    oSelected_.reset();
    if (nVMax_ > 0 && nPos < 1) {
        // The current record lies outside the rows shown (outside the scope, say): start
        // from the first row rather than show a row the bar cannot place.
        oSource_->GoTop();
        nPos = 1;
    }
    nVPos_ = std::max(1L, nPos);
    if (nVMax_ == 0) nRowPos = 1;
    else PlaceRow(nPos);
    if (lHScroll) SyncHorizontalBar();
    AddAll(u);
    u.lChanged = true;
    return u;
}

bool BrowseNavigator::MoveRows(BrowseUpdate& u, long n)
{
    // Copied before Skip, which drops the cache, so the old row can be painted unselected at its
    // old screen row.
    BrowseRow oLeft = SelectedRow();
    const long k = Skip(n);
    if (k == 0) return false;
    if (!lBkgPicture) u.aPaint.push_back(RowPaint(nRowPos, false, false, std::move(oLeft)));
    nVPos_ += k;
    nRowPos += static_cast<int>(k);
    u.lChanged = true;
    return true;
}

BrowseUpdate BrowseNavigator::StepRow(int nDir)
{
    BrowseUpdate u;
    // Stops at the first record going up and at the last going down, judged by nVPos_ and nVMax_.
    if (!oSource_ || (nDir < 0 ? nVPos_ <= 1 : nVPos_ >= nVMax_) || !MoveRows(u, nDir)) return u;
    const int R = std::max(1, nRowCount());
    if (nRowPos < 1 || nRowPos > R) {
        // The row entered was outside the grid: the rows shift by one line to show it.
        if (!lBkgPicture) u.aPaint.push_back(Scroll(nDir > 0 ? BrowsePaint::Kind::ScrollUp : BrowsePaint::Kind::ScrollDown));
        nRowPos = nDir > 0 ? R : 1;
        // In cell style the row entering the grid is first painted whole, since AddRedraw then
        // paints only its selected cell.
        if (lCellStyle) AddRow(u, false);
    }
    AddRedraw(u);
    return u;
}

BrowseUpdate BrowseNavigator::GoUp() { return StepRow(-1); }

BrowseUpdate BrowseNavigator::GoDown() { return StepRow(1); }

BrowseUpdate BrowseNavigator::PageUp()
{
    BrowseUpdate u;
    const int R = std::max(1, nRowCount());
    // k counts the rows actually moved back. Fewer than R means the top was reached, so record 1
    // goes on row 1. Otherwise a new position 3 with the selected row 5 gives row 3.
    const long k = -Skip(-R);
    if (k == 0) return u;
    if (k < R) {
        nVPos_ = 1;
        nRowPos = 1;
    } else {
        nVPos_ -= R;
        nRowPos = static_cast<int>(std::min(static_cast<long>(nRowPos), nVPos_));
    }
    AddAll(u);
    u.lChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::PageDown()
{
    BrowseUpdate u;
    const int R = std::max(1, nRowCount());
    const long k = Skip(R);
    if (k == 0) return u;
    // Fewer than R rows moved means the last record was reached, and it goes on row min(count, R).
    // Otherwise the row moves down, as in PlaceRow, so no rows stay empty below the last record.
    if (k < R) {
        nVPos_ += k;
        nRowPos = static_cast<int>(std::clamp(nVMax_, 1L, static_cast<long>(R)));
    } else {
        nVPos_ += R;
        if (R - nRowPos > nVMax_ - nVPos_) nRowPos = static_cast<int>(R - (nVMax_ - nVPos_));
    }
    AddAll(u);
    u.lChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::GoTop()
{
    BrowseUpdate u;
    // A failed one-row step back shows the source is already at the top; nothing is repainted.
    if (Skip(-1) == 0) return u;
    nVPos_ = 1;
    oSource_->GoTop();
    nRowPos = 1;
    AddAll(u);
    u.lChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::GoBottom()
{
    BrowseUpdate u;
    if (Skip(1) == 0) return u;
    nVPos_ = std::max(1L, nVMax_);
    oSource_->GoBottom();
    nRowPos = static_cast<int>(std::clamp(nVMax_, 1L, static_cast<long>(std::max(1, nRowCount()))));
    AddAll(u);
    u.lChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::ThumbTo(long nTrack)
{
    BrowseUpdate u;
    if (!oSource_ || nVMax_ < 1) return u;
    nTrack = std::clamp(nTrack, 1L, nVMax_);
    if (nTrack == nVPos_) return u;
    oSelected_.reset();
    oSource_->GoToPosition(nTrack, nVPos_);
    nVPos_ = nTrack;
    PlaceRow(nTrack);
    AddAll(u);
    u.lChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::VScroll(int nRequest, long nTrack)
{
    switch (nRequest) {
    case platform::SB_LINEUP: return GoUp();
    case platform::SB_LINEDOWN: return GoDown();
    case platform::SB_PAGEUP: return PageUp();
    case platform::SB_PAGEDOWN: return PageDown();
    case platform::SB_THUMBTRACK: return ThumbTo(nTrack);
    default: return {};
    }
}

// Without cell style, the first shown column scrolls left by one. In cell style, the current
// column moves, and the grid scrolls only when that column leaves view.
BrowseUpdate BrowseNavigator::GoLeft()
{
    BrowseUpdate u;
    if (!lCellStyle) {
        if (!lHScroll || oGeom.nColPos <= 1) return u;
        nHPos_ = std::max(1, nHPos_ - 1);
        --oGeom.nColPos;
        AddAll(u);
    } else {
        if (nColAct <= 1) return u;
        nHPos_ = std::max(1, nHPos_ - 1);
        --nColAct;
        if (oGeom.IsColVisible(nColAct)) {
            AddCellRedraw(u);
        } else {
            oGeom.nColPos = std::max(1, oGeom.nColPos - 1);
            AddAll(u);
        }
    }
    u.lColChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::GoRight()
{
    BrowseUpdate u;
    const int nLast = oGeom.nColumns();
    // A last width of 0 or less cannot be reached: with four columns and a last width of 0, the
    // limit is 3.
    const int nLimit = !oGeom.aColSizes.empty() && oGeom.aColSizes.back() <= 0 ? nLast - 1 : nLast;
    if (!lCellStyle) {
        if (!lHScroll || oGeom.nColPos >= nLimit) return u;
        ++nHPos_;
        ++oGeom.nColPos;
        AddAll(u);
    } else {
        if (nColAct >= nLimit) return u;
        ++nHPos_;
        ++nColAct;
        if (oGeom.IsColVisible(nColAct)) {
            AddCellRedraw(u);
        } else {
            while (!oGeom.IsColVisible(nColAct) && oGeom.nColPos < nColAct) ++oGeom.nColPos;
            AddAll(u);
        }
    }
    u.lColChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::HScroll(int nRequest, int nPos)
{
    if (!lHScroll && !lCellStyle) return {};
    switch (nRequest) {
    case platform::SB_LINEUP:
    case platform::SB_PAGEUP: return GoLeft();
    case platform::SB_LINEDOWN:
    case platform::SB_PAGEDOWN: return GoRight();
    case platform::SB_THUMBTRACK: break;
    default: return {};
    }
    BrowseUpdate u;
    nPos = std::clamp(nPos, 1, std::max(1, oGeom.nColumns()));
    nHPos_ = nPos;
    if (!lCellStyle) {
        oGeom.nColPos = nPos;
    } else {
        nColAct = nPos;
        // Scrolled columns start at nColPos + nFreeze, so this makes the column the first scrolled
        // one: nFreeze 1 with position 4 gives nColPos 3.
        if (!oGeom.IsColVisible(nColAct)) oGeom.nColPos = std::max(1, nPos - oGeom.nFreeze);
    }
    AddAll(u);
    u.lColChanged = true;
    return u;
}

BrowseUpdate BrowseNavigator::MouseWheel(unsigned nKeys, int nDelta)
{
    if (nDelta == 0) return {};
    // Only the sign of the delta counts: positive moves up. With the middle button held, it moves
    // a whole page.
    if (nKeys & platform::MK_MBUTTON) return nDelta > 0 ? PageUp() : PageDown();
    return nDelta > 0 ? GoUp() : GoDown();
}

std::optional<BrowseUpdate> BrowseNavigator::KeyDown(int nKey)
{
    switch (nKey) {
    case platform::VK_HOME: return GoTop();
    case platform::VK_END: return GoBottom();
    case platform::VK_UP: return GoUp();
    case platform::VK_DOWN: return GoDown();
    case platform::VK_PRIOR: return PageUp();
    case platform::VK_NEXT: return PageDown();
    case platform::VK_LEFT: return GoLeft();
    case platform::VK_RIGHT: return GoRight();
    default: return std::nullopt;
    }
}

bool BrowseNavigator::lRowHasData(int nRow) const
{
    // The record under screen row nRow is nVPos_ + (nRow - nRowPos), and it must not exceed the
    // count. At position 98 on row 5 of 100 records, rows up to 7 have data.
    return oSource_ && nRow >= 1 && nRow <= std::max(1, nRowCount()) && nVPos_ + (nRow - nRowPos) <= nVMax_;
}

BrowseClick BrowseNavigator::Click(int y, int x, bool lHeaderActions)
{
    BrowseClick c;
    c.nRow = oGeom.nRowAt(y);
    c.nCol = oGeom.nAtCol(x);
    if (c.nCol <= 0) return c;
    if (c.nRow == 0) {
        // Header clicks are reported only for the left button, and only when there is a header
        // band.
        c.lHeader = lHeaderActions && oGeom.lHeaders();
        return c;
    }
    if (!lRowHasData(c.nRow)) return c;
    c.lOnData = true;
    BrowseUpdate& u = c.oUpdate;
    // The row moves first, so the column change below paints on the new selected row.
    if (c.nRow != nRowPos && MoveRows(u, c.nRow - nRowPos)) AddRedraw(u);
    if (lCellStyle && c.nCol != nColAct) {
        nHPos_ = c.nCol;
        // The row is painted unselected while nColAct still names the old column, then painted
        // selected with the new one.
        AddRow(u, false);
        nColAct = c.nCol;
        AddRow(u, true);
    }
    return c;
}

BrowseClick BrowseNavigator::LButtonDown(int y, int x) { return Click(y, x, true); }

BrowseClick BrowseNavigator::RButtonDown(int y, int x) { return Click(y, x, false); }

bool BrowseNavigator::LDblClick(int y, int x) const
{
    const int nRow = oGeom.nRowAt(y);
    return oGeom.nAtCol(x) > 0 && lRowHasData(nRow);
}

}  // namespace ui

// The browse grid without its window: which row is selected (nRowPos on screen, the logical
// position on the vertical scroll bar), how every key, wheel turn, click and scroll request
// moves the source, and what the window must draw afterwards. The widget owns one navigator,
// forwards its input to it and carries out the answer: draw these rows, scroll the rows by one
// line, or repaint everything. Rows are read here, through the row reader, with the source
// standing on each row, so a one-row move reads the one row entered and a page move only the
// visible rows.
//
// Invariants kept by every method: 1 <= nRowPos <= nRowCount() while there are rows; the
// bar's position is the selected row's logical position; the top visible row
// nVPos - nRowPos + 1 is at least 1; the source's current row is the selected row.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "ui/browse_geometry.h"
#include "ui/browse_source.h"
#include "xbase/value.h"

namespace ui {

// What was read for one row while the source stood on it.
struct BrowseRow {
    xbase::Array aValues;  // from bLine: one value per column
    xbase::Array aColors;  // from bRowColors, when set: the row's colour answers
};

// One drawing step; the steps of an answer are carried out in order.
struct BrowsePaint {
    enum class Kind {
        Row,         // draw oRow at screen row nRow
        ScrollUp,    // shift the rows' area up by one line (the bottom row is drawn next)
        ScrollDown,  // shift it down by one line (the top row is drawn next)
        All,         // repaint everything: header, background and aRows from screen row 1
    };
    Kind eKind = Kind::All;
    int nRow = 0;
    bool lSelected = false;
    // A selected row in cell mode: only the active cell is painted.
    bool lCellOnly = false;
    BrowseRow oRow;
    std::vector<BrowseRow> aRows;
};

// The answer to an input: what to draw, and which actions the widget runs afterwards.
struct BrowseUpdate {
    std::vector<BrowsePaint> aPaint;
    bool lChanged = false;     // the selected row moved: run bChange
    bool lColChanged = false;  // the active or first column moved: run bColChange
};

// A mouse click: where it landed and what it moved.
struct BrowseClick {
    int nRow = 0;           // screen row; 0 is the header band
    int nCol = 0;           // column under the mouse; 0 outside the columns
    bool lHeader = false;   // a column header was clicked: run that column's header action
    bool lOnData = false;   // the click landed on a row with data: run bLClicked / bRClicked
    BrowseUpdate oUpdate;
};

class BrowseNavigator {
public:
    BrowseGeometry oGeom;
    // Row reader: the values of the source's current row, one per column.
    std::function<xbase::Array()> bLine;
    // Optional: the colours of the current row, given the screen row it is drawn at.
    std::function<xbase::Array(int nRow)> bRowColors;

    int nRowPos = 1;
    int nColAct = 1;
    bool lCellStyle = false;
    bool lHScroll = false;
    // With a background picture every redraw is a full repaint, never a one-row scroll.
    bool lBkgPicture = false;

    // The source the grid walks (owned by the caller); nullptr: no source yet.
    void SetSource(BrowseSource* oSource);
    BrowseSource* Source() const { return oSource_; }

    // The vertical bar: position (logical position of the selected row) and maximum (the
    // logical length as last seen); and the horizontal bar over the columns.
    long nVPos() const { return nVPos_; }
    long nVMax() const { return nVMax_; }
    int nHPos() const { return nHPos_; }
    int nHMax() const { return nHMax_; }
    int nRowCount() const { return oGeom.nRowCount(); }

    // After binding or creation: the scroll bars exist from now on and a filler column goes.
    // The widget then fits its height to whole rows and calls Stabilize(false), except over
    // a record set.
    void Default();
    // The paint message: the bars follow the source's length, a last width of 0 takes the
    // rest of the width, and everything is repainted.
    BrowseUpdate Display();
    // New sizes: the selected row stays within the rows that fit; in cell mode the active
    // column moves left until it is visible.
    void ReSize(int nWidth, int nClientHeight);
    // After something outside the grid moved or changed the source: the bar, the position
    // and nRowPos are read again, everything is repainted and bChange runs.
    BrowseUpdate Stabilize();

    BrowseUpdate GoUp();
    BrowseUpdate GoDown();
    BrowseUpdate PageUp();
    BrowseUpdate PageDown();
    BrowseUpdate GoTop();
    BrowseUpdate GoBottom();
    BrowseUpdate GoLeft();
    BrowseUpdate GoRight();
    // The thumb dragged to logical position nTrack.
    BrowseUpdate ThumbTo(long nTrack);
    // Scroll-bar requests: 0 line up, 1 line down, 2 page up, 3 page down, 5 thumb track
    // (with its position); the others do nothing.
    BrowseUpdate VScroll(int nRequest, long nTrack = 0);
    BrowseUpdate HScroll(int nRequest, int nPos = 0);
    // One row per wheel message whatever the delta; with the middle button held, one page.
    BrowseUpdate MouseWheel(unsigned nKeys, int nDelta);
    // Home, End, Up, Down, Page Up, Page Down, Left, Right; nothing for other keys, which the
    // widget passes to the control base.
    std::optional<BrowseUpdate> KeyDown(int nKey);
    BrowseClick LButtonDown(int y, int x);
    BrowseClick RButtonDown(int y, int x);
    // Whether a double click at (y, x) lands on a row with data and a column.
    bool LDblClick(int y, int x) const;

    // Everything visible, read now: the rows from screen row 1 (at most nRowCount()), the
    // source back on the selected row afterwards.
    std::vector<BrowseRow> ReadVisibleRows();
    // Forgets the selected row as last read, so that its next redraw reads it again (after
    // the data changed under the grid).
    void ForgetSelectedRow() { oSelected_.reset(); }
    // How many rows the row reader has read so far.
    long nRowsRead() const { return nRowsRead_; }

private:
    BrowseRow ReadRow(int nRow);
    // Moves the source; a move that went somewhere forgets the selected row as read.
    long Skip(long n);
    // The selected row's values: as last read while nothing moved, else read now.
    const BrowseRow& SelectedRow();
    void AddRow(BrowseUpdate& u, bool lSelected);
    void AddAll(BrowseUpdate& u);
    // The redraw of the selected row that closes a move.
    void AddRedraw(BrowseUpdate& u);
    // The redraw after the active cell moved within the visible columns: the row, then the cell.
    void AddCellRedraw(BrowseUpdate& u);
    // Moves the selection n rows from the selected one, drawing the row left unselected from
    // what was read; false when the source did not move.
    bool MoveRows(BrowseUpdate& u, long n);
    // One row up (-1) or down (1), scrolling by a line past the first or last visible row.
    BrowseUpdate StepRow(int nDir);
    // nRowPos for the selected row at logical position nPos: no empty rows below the last.
    void PlaceRow(long nPos);
    BrowseClick Click(int y, int x, bool lHeaderActions);
    // Whether screen row r holds a row of data.
    bool lRowHasData(int nRow) const;
    void SyncHorizontalBar();

    BrowseSource* oSource_ = nullptr;
    bool lBars_ = false;
    long nVPos_ = 1;
    long nVMax_ = 0;
    int nHPos_ = 1;
    int nHMax_ = 0;
    std::optional<BrowseRow> oSelected_;
    long nRowsRead_ = 0;
};

}  // namespace ui

// Where the parts of a grid's cells and headers are drawn and how their texts are aligned: the
// cell background, the text box, a picture's origin, the grid lines, the header's boxes, its
// text box and the sort mark. The window draws with these; they follow the row lines and
// column edges of BrowseGeometry.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/gui/handles.h"
#include "ui/browse_geometry.h"
#include "xbase/value.h"

namespace ui {

enum class Justify { Left, Right, Centre };

// A column's justification as aJustify holds it: true right, "C" centre, anything else left.
Justify JustifyOf(const xbase::Value& v);
// The DrawText alignment of a justification (ALIGN).
platform::UINT ALIGN(Justify j);
// Cell and header texts: one line, vertically centred, "&" drawn as itself.
platform::UINT CellTextFormat(Justify j);
// A cell's text as drawn (TRIMDATA): trimmed of blanks around it when right-aligned or centred.
std::string TRIMDATA(std::string_view cText, Justify j);

// The rectangle filled behind row nRow's cell in column c; the selected row's redraw without
// grid lines fills up to the column's last pixel.
platform::RECT CellBackground(const BrowseGeometry& g, int nRow, const BrowseColumn& c, bool lCellLines = true);
// The rectangle a cell's text is drawn in.
platform::RECT CellTextBox(const BrowseGeometry& g, int nRow, const BrowseColumn& c);
// Top-left corner of a picture of the given size drawn in a cell.
platform::POINT CellBitmapOrigin(const BrowseGeometry& g, int nRow, const BrowseColumn& c, Justify j, int nWidth,
                                 int nHeight);
// The grid lines of a cell: down its left side, then along its bottom to its right edge.
std::array<platform::POINT, 3> CellLines(const BrowseGeometry& g, int nRow, const BrowseColumn& c);

// The cell of row nRow in column nCol where an in-place edit goes (ABRWPOSRECT), in client
// coordinates: the row's cell band, from the column's left edge to its right one, kept clear of
// the vertical scroll bar. A column not drawn gives an empty rectangle.
platform::RECT ABRWPOSRECT(const BrowseGeometry& g, int nRow, int nCol);

// A column header: the black outer box, the raised box inside it, the text box, and the sort
// mark's corners (a small triangle pointing down at the right end).
struct HeaderBoxes {
    platform::RECT oOuter;
    platform::RECT oRaised;
    platform::RECT oText;
    std::array<platform::POINT, 3> aSortMark;
};
HeaderBoxes HeaderLayout(const BrowseGeometry& g, const BrowseColumn& c);

}  // namespace ui

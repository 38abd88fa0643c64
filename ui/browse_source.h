// The ordered data a browse grid walks: a table in its current order, a list, or a record set.
// The grid never holds rows; it moves the source and reads the current row when it draws.
// Every source answers the same few operations, so the grid's arithmetic is one piece of code.
#pragma once

namespace ui {

class BrowseSource {
public:
    virtual ~BrowseSource() = default;

    // Number of rows (for a table, the key count of the controlling order).
    virtual long LogicLen() = 0;
    virtual void GoTop() = 0;
    virtual void GoBottom() = 0;
    // Moves n rows (negative: backwards), stopping at the first or last row; answers how many
    // rows it actually moved, with the sign of the move.
    [[nodiscard]] virtual long Skip(long n) = 0;
    // Goes to the row at logical position nTarget (1-based) from the row at nCurrent; used when
    // the scroll-bar thumb is dragged. A table jumps by key number, other sources skip.
    virtual void GoToPosition(long nTarget, long nCurrent) = 0;
    // Brings the source onto a row the grid may show after something outside the grid moved or
    // changed it, and answers that row's logical position (0 when there is no row).
    virtual long Resync() = 0;
};

}  // namespace ui

// A record set as a browse grid's source. A record set is a cursor over rows that someone
// else produced: it knows its count and its absolute position, moves first, last or by n,
// and reports a move that went past either end by refusing it or by standing before the first
// or after the last row.
#pragma once

#include "ui/browse_source.h"

namespace ui {

class RecordSet {
public:
    virtual ~RecordSet() = default;
    virtual long RecordCount() = 0;
    // 1-based position of the current row.
    virtual long AbsolutePosition() = 0;
    virtual void MoveFirst() = 0;
    virtual void MoveLast() = 0;
    // false when the move failed; the cursor may then stand before the first or after the
    // last row.
    virtual bool Move(long n) = 0;
    virtual bool Bof() = 0;
    virtual bool Eof() = 0;
};

class RecordSetSkipper : public BrowseSource {
public:
    // The record set must outlive the skipper.
    explicit RecordSetSkipper(RecordSet& oRs) : oRs_(oRs) {}

    long LogicLen() override { return oRs_.RecordCount(); }
    void GoTop() override { oRs_.MoveFirst(); }
    void GoBottom() override { oRs_.MoveLast(); }
    // Moves n and lands on the last or first row when the move went past an end, whether the
    // record set refused it or stands beyond its rows; answers the change of absolute position.
    [[nodiscard]] long Skip(long n) override;
    void GoToPosition(long nTarget, long nCurrent) override;
    long Resync() override;

private:
    // Puts a cursor that stands past an end back on the nearest row.
    void Clamp();
    RecordSet& oRs_;
};

}  // namespace ui

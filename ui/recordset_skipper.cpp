// The record-set source of the browse grid (ADOSKIPPER).
#include "ui/recordset_skipper.h"

namespace ui {

void RecordSetSkipper::Clamp()
{
    if (oRs_.RecordCount() == 0) return;
    if (oRs_.Eof()) oRs_.MoveLast();
    else if (oRs_.Bof()) oRs_.MoveFirst();
}

long RecordSetSkipper::Skip(long n)
{
    if (n == 0 || oRs_.RecordCount() == 0) return 0;
    Clamp();
    const long nOld = oRs_.AbsolutePosition();
    // A move refused because it went too far lands on the row at that end: a page move near
    // the end must still reach the last row.
    if (!oRs_.Move(n)) {
        if (n > 0) oRs_.MoveLast();
        else oRs_.MoveFirst();
    }
    Clamp();
    return oRs_.AbsolutePosition() - nOld;
}

void RecordSetSkipper::GoToPosition(long nTarget, long nCurrent) { (void)Skip(nTarget - nCurrent); }

long RecordSetSkipper::Resync()
{
    if (oRs_.RecordCount() == 0) return 0;
    Clamp();
    return oRs_.AbsolutePosition();
}

}  // namespace ui

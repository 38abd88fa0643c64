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
    // A failed move is not an error here: the cursor is brought back within the rows below.
    (void)oRs_.Move(n);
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

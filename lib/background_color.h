// The background colour of the grids, edit fields and combo boxes: white on a workstation with
// the marker file, the system's colour elsewhere.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace lib {

// White when the marker file exists, else the system colour of that index.
platform::COLORREF GETSYSBGCOLOR(int nIndex);

}  // namespace lib

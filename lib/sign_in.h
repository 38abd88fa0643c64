// The sign-in lock table NET: a one-record table in the working folder whose record a copy of the
// program locks while it works on the archives, in the reserved work area 65534. On a
// workstation with the marker file (RUDO/NET under the folder named by $PALOMBRA_MARKER_ROOT,
// the stand-in for C:\RUDO\NET) that file is the sign-in lock table and no NET is made.
#pragma once

#include <string>

namespace lib {

inline constexpr int kSignInArea = 65534;

// The marker file's path when it exists, else empty.
std::string markerFile();

// Creates NET (field LOCK C 1, one blank record) when neither NET nor the marker file exists.
// Raises a break when the table cannot be made (the caller ends the program).
void SCREATE();
// Takes the sign-in lock, waiting as DBLOCK does; only once the private folder exists.
void SLOCK();
// Releases it by closing work area 65534; only once the private folder exists.
void SUNLOCK();

}  // namespace lib

// The pictures of the print preview's buttons and of the progress window (TOP, PREVIOUS, NEXT,
// BOTTOM, ZOOM, PRINT, SAVEPDF, SENDMAIL, EXIT), drawn here and registered among the program's
// bitmaps unless the program's resources already have one of that name.
#pragma once

namespace print {

// Registers the missing pictures; later calls do nothing.
void registerPrintBitmaps();

}  // namespace print

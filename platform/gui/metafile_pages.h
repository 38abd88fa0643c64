// Page recordings: a context that records what is drawn on it into a page file, and playback of
// a page file into any context, scaled from the area its drawing covers into a rectangle. Text
// stays text, so a page played into a PDF keeps selectable words.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace platform {

// A recording context; CloseMetaFile writes the page to `file` (nothing is written without one).
HDC CreateMetaFileA(const char* file);
// Ends the recording and answers the page (null when the file could not be written).
HMETAFILE CloseMetaFile(HDC hdc);
BOOL DeleteMetaFile(HMETAFILE page);

// Reads a page file; null when it is missing or is not a page file.
HENHMETAFILE GetEnhMetaFileA(const char* file);
// The header of a page: rclBounds is the area its drawing covers (right and bottom exclusive).
UINT GetEnhMetaFileHeader(HENHMETAFILE page, UINT size, ENHMETAHEADER* header);
// Plays the page so that its bounds fill `rect` (logical units of the target). Playing into the
// page's own bounds draws everything where it was recorded.
BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE page, const RECT* rect);
BOOL DeleteEnhMetaFile(HENHMETAFILE page);

}  // namespace platform

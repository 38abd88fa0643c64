// Raster operations on pages that hold vectors. A PDF or printer page and a page recording cannot
// combine pixels with what lies under them, so an operation that reads the destination (SRCAND,
// SRCPAINT, SRCINVERT, DSTINVERT ...) is done on pixels instead: the affected rectangle of the
// page so far is rendered into an image at device resolution on white paper, combined there,
// and drawn back over that rectangle, within the context's clip. The result: that rectangle
// becomes an image; everything outside it stays as it was drawn, text as real text. (What lay
// under the rectangle is still in the file beneath the image.)
#pragma once

#include <QRectF>
#include <functional>

class QPainter;

namespace platform {

class DeviceContext;

// Runs `combine` on a painter over the pixels of the page under `logical` (logical units of the
// context; the painter is set up so that they reach the right pixels) and puts the outcome on
// the page. Answers false, doing nothing, when the context draws on pixels itself.
bool combineOnPage(DeviceContext& dc, const QRectF& logical, const std::function<void(QPainter&)>& combine);

}  // namespace platform

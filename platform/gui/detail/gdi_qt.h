// Qt views of drawing handles, for the window layer: the font a control shows, the brush of a
// window background, the picture of a static control or button, cursors and icons.
#pragma once

#include <QBrush>
#include <QColor>
#include <QCursor>
#include <QFont>
#include <QIcon>
#include <QImage>

#include "platform/gui/gdi_defs.h"

class QPainter;

namespace platform {

// A context over a painter the caller has begun and keeps owning (a widget's paint event, an
// image). The painter's transform at this call is the device origin. Release with DeleteDC
// before the painter ends; the painter's state is restored then.
HDC createPainterDC(QPainter* painter);

// A context that measures text and answers device capabilities as the screen does, and draws
// nothing: for GetDC outside a paint cycle.
HDC createInfoDC();


QColor qtColor(COLORREF color);
COLORREF colorRef(QColor color);
QFont qtFont(HFONT font);      // the stock system font for a null or dead handle
QBrush qtBrush(HBRUSH brush);  // also a system colour index + 1; no brush for a bad handle
QImage qtImage(HBITMAP bitmap);
QCursor qtCursor(HCURSOR cursor);
QIcon qtIcon(HICON icon);

}  // namespace platform

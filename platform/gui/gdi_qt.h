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

namespace platform {

QColor qtColor(COLORREF color);
COLORREF colorRef(QColor color);
QFont qtFont(HFONT font);      // the stock system font for a null or dead handle
QBrush qtBrush(HBRUSH brush);  // also a system colour index + 1; no brush for a bad handle
QImage qtImage(HBITMAP bitmap);
QCursor qtCursor(HCURSOR cursor);
QIcon qtIcon(HICON icon);

}  // namespace platform

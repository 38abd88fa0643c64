// Qt views of drawing handles.
#include "platform/gui/gdi_qt.h"

#include <QPixmap>

#include "platform/gui/gdi_state.h"

namespace platform {

QFont qtFont(HFONT handle)
{
    auto* object = GdiObject::live(handle);
    return object && object->kind == GdiObject::Kind::Font ? static_cast<Font*>(object)->qfont
                                                           : stockFont(SYSTEM_FONT)->qfont;
}

QBrush qtBrush(HBRUSH handle)
{
    Brush* brush = resolveBrush(handle);
    return brush ? brush->qbrush : QBrush();
}

QImage qtImage(HBITMAP handle)
{
    auto* object = GdiObject::live(handle);
    return object && object->kind == GdiObject::Kind::Bitmap ? static_cast<Bitmap*>(object)->image : QImage();
}

QCursor qtCursor(HCURSOR cursor) { return cursor ? cursor->cursor : QCursor(Qt::ArrowCursor); }

QIcon qtIcon(HICON icon) { return icon ? QIcon(QPixmap::fromImage(icon->image)) : QIcon(); }

}  // namespace platform

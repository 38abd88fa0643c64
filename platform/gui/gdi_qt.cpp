// Qt views of drawing handles.
#include "platform/gui/detail/gdi_qt.h"

#include <QPixmap>

#include "platform/gui/detail/gdi_state.h"

namespace platform {

QFont qtFont(HFONT handle)
{
    const Font* font = GdiObject::liveAs<Font>(handle);
    return font ? font->qfont : stockFont(SYSTEM_FONT)->qfont;
}

QBrush qtBrush(HBRUSH handle)
{
    Brush* brush = resolveBrush(handle);
    return brush ? brush->qbrush : QBrush();
}

QImage qtImage(HBITMAP handle)
{
    // A dead handle, or one of another kind, gives a null image.
    const Bitmap* bitmap = GdiObject::liveAs<Bitmap>(handle);
    return bitmap ? bitmap->image : QImage();
}

QCursor qtCursor(HCURSOR handle)
{
    const Cursor* cursor = Cursor::live(handle);
    return cursor ? cursor->cursor : QCursor(Qt::ArrowCursor);
}

// Builds a fresh QIcon from a pixmap of the image on each call; a dead handle gives an empty icon.
QIcon qtIcon(HICON handle)
{
    const Icon* icon = Icon::live(handle);
    return icon ? QIcon(QPixmap::fromImage(icon->image)) : QIcon();
}

}  // namespace platform

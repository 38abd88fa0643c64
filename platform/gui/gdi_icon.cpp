// Icons and cursors. Standard cursors are Qt's cursor shapes; standard icons are drawn from the
// widget style when there is an application, else painted here. A .cur file is an .ico file with
// a hot spot where the colour planes and depth would be: it is read as an icon with that spot.
#include "platform/gui/gdi_icon.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QIcon>
#include <QImageReader>
#include <QStyle>

#include "platform/gui/detail/image_resources.h"
#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

// The side in pixels of each icon image this file hands out; cursors read from bytes keep the size
// they were stored at.
constexpr int kIconSize = 32;
constexpr int kIconDirSize = 6;     // reserved, type, count
constexpr int kIconEntrySize = 16;  // one directory entry
constexpr int kTypeIcon = 1;

// Recovers the number that a numeric resource name carries in its pointer value; it is only
// meaningful after IS_INTRESOURCE holds, and both callers check that first.
int numberOf(const char* name) { return int(reinterpret_cast<std::uintptr_t>(name)); }

// Converts to premultiplied ARGB, then returns an image already 32 x 32 unscaled and stretches any
// other to fill it, so a 48 x 16 image loses its proportions.
QImage iconImage(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return out.size() == QSize(kIconSize, kIconSize)
               ? out
               : out.scaled(kIconSize, kIconSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// An id not listed keeps the desktop pixmap and the blue colour.
QImage standardIconImage(int id)
{
    QStyle::StandardPixmap sp = QStyle::SP_DesktopIcon;
    QColor colour(0, 120, 215);
    switch (id) {
        case IDI_HAND: sp = QStyle::SP_MessageBoxCritical; colour = QColor(200, 30, 30); break;
        case IDI_QUESTION: sp = QStyle::SP_MessageBoxQuestion; break;
        case IDI_EXCLAMATION: sp = QStyle::SP_MessageBoxWarning; colour = QColor(230, 180, 0); break;
        case IDI_ASTERISK: sp = QStyle::SP_MessageBoxInformation; break;
        default: break;
    }
    // Only a QApplication has a widget style; with a bare QCoreApplication or none, the cast is
    // null and the disc below is painted instead.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QImage fromStyle = QApplication::style()->standardIcon(sp).pixmap(kIconSize).toImage();
        if (!fromStyle.isNull()) return iconImage(fromStyle);
    }
    QImage painted(kIconSize, kIconSize, QImage::Format_ARGB32_Premultiplied);
    painted.fill(Qt::transparent);
    QPainter p(&painted);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(colour);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, kIconSize - 4, kIconSize - 4));
    return painted;
}

Icon* standardIcon(int id)
{
    // Made once and kept for the life of the program, as the system's own icons are.
    static auto* made = new std::map<int, Icon*>;
    // operator[] adds a null entry for a new id, and the next line fills it, so each id is built
    // at most once.
    Icon*& icon = (*made)[id];
    if (!icon) icon = new Icon(standardIconImage(id), true);
    return icon;
}

// IDC_SIZE and IDC_SIZEALL both give the four-way cursor; any number not listed gives the arrow.
Qt::CursorShape cursorShape(int id)
{
    switch (id) {
        case IDC_IBEAM: return Qt::IBeamCursor;
        case IDC_WAIT: return Qt::WaitCursor;
        case IDC_CROSS: return Qt::CrossCursor;
        case IDC_UPARROW: return Qt::UpArrowCursor;
        case IDC_SIZE:
        case IDC_SIZEALL: return Qt::SizeAllCursor;
        case IDC_SIZENWSE: return Qt::SizeFDiagCursor;
        case IDC_SIZENESW: return Qt::SizeBDiagCursor;
        case IDC_SIZEWE: return Qt::SizeHorCursor;
        case IDC_SIZENS: return Qt::SizeVerCursor;
        case IDC_NO: return Qt::ForbiddenCursor;
        case IDC_HAND: return Qt::PointingHandCursor;
        default: return Qt::ArrowCursor;
    }
}

// Little-endian 16-bit read, for example bytes 0x20 0x00 give 32; the caller must make sure at + 1
// is inside the array.
int read16(const QByteArray& b, int at) { return (BYTE(b[at]) | (BYTE(b[at + 1]) << 8)); }

// Image `index` of icon-file bytes; for a cursor file also its hot spot.
QImage iconFromBytes(QByteArray bytes, int index, QPoint* hotSpot)
{
    // A cursor directory has type 2 in bytes 2 and 3; the 6-byte header and one whole 16-byte
    // entry must be present before the first entry's fields are read.
    const bool isCursor = bytes.size() >= kIconDirSize + kIconEntrySize && read16(bytes, 2) == 2;
    // `bytes` is a by-value copy, so the rewrites below leave the caller's array as it was.
    if (isCursor) {
        const int entry = kIconDirSize;
        // Only the first entry's hot spot is taken, whichever image `index` asks for.
        if (hotSpot) *hotSpot = QPoint(read16(bytes, entry + 4), read16(bytes, entry + 6));
        bytes[2] = char(kTypeIcon);  // the pixels are laid out as an icon's
        // Clears the fields that held the hot spot so they are not read as planes and depth when
        // the bytes are decoded as an icon.
        bytes[entry + 4] = bytes[entry + 5] = bytes[entry + 6] = bytes[entry + 7] = 0;
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    // Index 0 reads the first image without a jump; an index past the last image gives a null
    // image.
    if (index > 0 && !reader.jumpToImage(index)) return {};
    return reader.read();
}

QByteArray fileBytes(const char* file)
{
    // An empty array when the file cannot be opened, which decodes to a null image and so to a
    // null handle.
    QFile f(localPath(file));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

HCURSOR cursorFromBytes(const QByteArray& bytes)
{
    // Stays (-1, -1) for an .ico or any file with no hot spot, which QCursor takes as the image's
    // centre.
    QPoint hotSpot(-1, -1);
    const QImage image = iconFromBytes(bytes, 0, &hotSpot);
    if (image.isNull()) return nullptr;
    return (new Cursor(QCursor(QPixmap::fromImage(image), hotSpot.x(), hotSpot.y())))->handle;
}

}  // namespace

HICON LoadIconA(HINSTANCE instance, const char* name)
{
    // A standard icon needs both a null instance and a numeric name; a number given with an
    // instance is looked up among the resources instead.
    if (!instance && IS_INTRESOURCE(name)) return standardIcon(numberOf(name))->handle;
    const QImage image = iconFromBytes(findImageResource(ResourceKind::Icon, name), 0, nullptr);
    return image.isNull() ? nullptr : (new Icon(iconImage(image)))->handle;
}

HICON ExtractIconA(HINSTANCE, const char* file, UINT index)
{
    // The index goes to the image reader, so in a multi-image .ico it picks that entry.
    const QImage image = iconFromBytes(fileBytes(file), int(index), nullptr);
    return image.isNull() ? nullptr : (new Icon(iconImage(image)))->handle;
}

BOOL DrawIcon(HDC hdc, int x, int y, HICON handle)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    Icon* icon = Icon::live(handle);
    // A dead context or icon handle fails; a context with no drawing painter still reports success
    // without drawing.
    if (!dc || !icon) return false;
    if (QPainter* p = dc->drawingPainter()) {
        p->drawImage(QPointF(x, y), icon->image);
        // Reports the icon's whole rectangle, at the image's own size, as drawn.
        dc->noteDrawn(QRectF(QPointF(x, y), QSizeF(icon->image.size())));
    }
    return true;
}

BOOL DestroyIcon(HICON handle)
{
    Icon* icon = Icon::live(handle);
    if (!icon) return false;
    // DestroyIcon deletes only icons whose shared flag is clear, yet returns true for both kinds.
    if (!icon->shared) delete icon;
    return true;
}

HCURSOR LoadCursorA(HINSTANCE instance, const char* name)
{
    // The same rule as LoadIconA: a numeric name with an instance is looked up among the
    // resources.
    if (!instance && IS_INTRESOURCE(name)) {
        static auto* made = new std::map<int, Cursor*>;  // kept for the life of the program
        Cursor*& cursor = (*made)[numberOf(name)];
        if (!cursor) cursor = new Cursor(QCursor(cursorShape(numberOf(name))), true);
        return cursor->handle;
    }
    return cursorFromBytes(findImageResource(ResourceKind::Cursor, name));
}

HCURSOR LoadCursorFromFileA(const char* file) { return cursorFromBytes(fileBytes(file)); }

BOOL DestroyCursor(HCURSOR handle)
{
    Cursor* cursor = Cursor::live(handle);
    if (!cursor) return false;
    // Shared standard cursors survive; the call still returns true for them.
    if (!cursor->shared) delete cursor;
    return true;
}

}  // namespace platform

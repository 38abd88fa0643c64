// Page recordings over QPicture. A page file is:
//   offset  size  content
//   0       8     magic "PLBPAGE1"
//   8       16    bounds: left, top, right, bottom (32-bit little-endian, right/bottom exclusive)
//   24      ...   the recorded drawing, in QPicture's own serialisation
#include "platform/gui/metafile_pages.h"

#include <QDataStream>
#include <QFile>
#include <QtEndian>
#include <cstring>

#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

constexpr char kMagic[8] = {'P', 'L', 'B', 'P', 'A', 'G', 'E', '1'};
// The drawing starts after the 8-byte magic and four 4-byte bounds.
constexpr int kDrawingOffset = 24;

// Appends v as 4 little-endian bytes whatever the host's byte order is.
void putInt(QByteArray& out, qint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

}  // namespace

void playPicture(QPainter& painter, const QPicture& picture)
{
    painter.save();
    // Pictures scale themselves from their own resolution to the device's; ours are recorded in
    // device units already, so that scaling is undone.
    if (const QPaintDevice* device = painter.device())
        painter.scale(double(picture.logicalDpiX()) / device->logicalDpiX(),
                      double(picture.logicalDpiY()) / device->logicalDpiY());
    painter.drawPicture(0, 0, picture);
    painter.restore();
}

HDC CreateMetaFileA(const char* file)
{
    auto* dc = new DeviceContext(DeviceContext::Kind::Metafile);
    dc->caps.technology = DT_METAFILE;
    dc->recording = std::make_unique<MetaFile>();
    // A null file name means a memory-only recording: CloseMetaFile then writes nothing.
    dc->recordingFile = file ? file : "";
    dc->ownPainter = std::make_unique<QPainter>(&dc->recording->picture);
    dc->painter = dc->ownPainter.get();
    dc->syncPainter();
    return handleOf(dc);
}

HMETAFILE CloseMetaFile(HDC hdc)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || dc->kind != DeviceContext::Kind::Metafile) return nullptr;
    // The painter is ended before the picture's bounds and data are read.
    dc->ownPainter->end();
    dc->painter = nullptr;
    std::unique_ptr<MetaFile> page = std::move(dc->recording);
    // The bounds cover both what the picture records and what the DC noted as drawn.
    page->bounds = page->picture.boundingRect().united(dc->drawnBounds.toAlignedRect());
    // The name is copied because it belongs to dc, which is deleted on the next line.
    const std::string file = dc->recordingFile;
    delete dc;
    if (!file.empty()) {
        QByteArray bytes(kMagic, sizeof kMagic);
        // QRect's right and bottom are inclusive, but the file stores exclusive edges. For
        // example, QRect(0, 0, 100, 50) has right 99 and is written as 100.
        for (qint32 v : {page->bounds.left(), page->bounds.top(), page->bounds.right() + 1, page->bounds.bottom() + 1})
            putInt(bytes, v);
        bytes.append(page->picture.data(), qsizetype(page->picture.size()));
        QFile out(localPath(file.c_str()));
        // A failed open or a short write answers nullptr.
        if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(bytes) != bytes.size()) return nullptr;
    }
    return page.release();
}

BOOL DeleteMetaFile(HMETAFILE page)
{
    delete page;
    // Answers false only for a null handle.
    return page != nullptr;
}

BOOL DeleteEnhMetaFile(HENHMETAFILE page) { return DeleteMetaFile(page); }

HENHMETAFILE GetEnhMetaFileA(const char* file)
{
    QFile in(localPath(file));
    if (!in.open(QIODevice::ReadOnly)) return nullptr;
    const QByteArray bytes = in.readAll();
    if (bytes.size() < kDrawingOffset) return nullptr;
    QDataStream header(bytes);
    header.setByteOrder(QDataStream::LittleEndian);
    char magic[sizeof kMagic];
    qint32 left = 0, top = 0, right = 0, bottom = 0;
    header.readRawData(magic, sizeof magic);
    header >> left >> top >> right >> bottom;
    // Both the magic and the bounds must be valid. Equal edges are accepted and give an empty
    // rectangle.
    if (std::memcmp(magic, kMagic, sizeof kMagic) != 0 || right < left || bottom < top) return nullptr;
    auto page = std::make_unique<MetaFile>();
    // Turns the exclusive edges back into QRect's inclusive ones: a stored 100 becomes right 99.
    page->bounds = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    page->picture.setData(bytes.constData() + kDrawingOffset, uint(bytes.size() - kDrawingOffset));
    if (page->picture.isNull()) return nullptr;
    return page.release();
}

UINT GetEnhMetaFileHeader(HENHMETAFILE page, UINT size, ENHMETAHEADER* header)
{
    if (!page) return 0;
    // With no buffer, the call answers the size the caller must provide. nRecords is always
    // reported as 0.
    if (!header) return sizeof(ENHMETAHEADER);
    if (size < sizeof(ENHMETAHEADER)) return 0;
    const QRect& b = page->bounds;
    header->rclBounds = RECT{b.left(), b.top(), b.right() + 1, b.bottom() + 1};
    header->nRecords = 0;
    return sizeof(ENHMETAHEADER);
}

BOOL PlayEnhMetaFile(HDC hdc, HENHMETAFILE page, const RECT* rect)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !page || !rect) return false;
    QPainter* p = dc->drawingPainter();
    const QRect& b = page->bounds;
    // Nothing to draw still counts as success.
    if (!p || b.isEmpty()) return true;
    const QRectF target(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
    p->save();
    p->translate(target.topLeft());
    // The bounds are mapped onto rect. Example: bounds (10,10)-(110,60) onto a 200×100 target at
    // (0,0) scale by 2, and (10,10) lands at (0,0).
    p->scale(target.width() / b.width(), target.height() / b.height());
    p->translate(-QPointF(b.topLeft()));
    playPicture(*p, page->picture);
    p->restore();
    // After playback, the DC no longer relies on what it last knew of the painter's state.
    dc->forgetPainterState();
    dc->noteDrawn(target);
    return true;
}

}  // namespace platform

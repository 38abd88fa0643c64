// Raster operations on pages that hold vectors: the page so far is read back from its picture.
#include "platform/gui/detail/gdi_page_combine.h"

#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

bool drawsIntoPicture(const DeviceContext& dc)
{
    return dc.recording && dc.painter && dc.painter->device() == &dc.recording->picture;
}

// The device pixels an operation on `logical` may change: within the clip, when there is one.
QRect affectedArea(const DeviceContext& dc, const QRectF& logical)
{
    QRect area = (dc.mapping() * dc.deviceTransform).mapRect(logical).toAlignedRect();
    if (dc.baseClipped) area &= dc.baseClip.boundingRect();
    if (dc.a.clipped) area &= dc.a.clip.boundingRect();
    return area;
}

}  // namespace

bool combineOnPage(DeviceContext& dc, const QRectF& logical, const std::function<void(QPainter&)>& combine)
{
    if (!drawsIntoPicture(dc)) return false;
    const QRect area = affectedArea(dc, logical);
    if (area.isEmpty()) return true;
    QPainter& page = *dc.painter;
    page.end();
    const QPicture sofar = dc.recording->picture;

    QImage pixels(area.size(), QImage::Format_RGB32);
    pixels.fill(Qt::white);
    {
        QPainter p(&pixels);
        p.translate(-QPointF(area.topLeft()));
        playPicture(p, sofar);
        p.setTransform(dc.mapping() * dc.deviceTransform * QTransform::fromTranslate(-area.left(), -area.top()));
        combine(p);
    }

    // The page goes on in a fresh picture that starts with everything drawn so far.
    dc.recording->picture = QPicture();
    page.begin(&dc.recording->picture);
    page.setTransform(dc.deviceTransform);
    playPicture(page, sofar);
    dc.forgetPainterState();
    dc.syncPainter();
    page.setTransform(dc.deviceTransform);
    page.drawImage(area.topLeft(), pixels);
    dc.syncPainter();
    return true;
}

}  // namespace platform

// Pixel copies. The source is always an image (a memory context's bitmap or a painter on an
// image); the target is any context, so bitmaps also reach printers and page recordings, where
// operations that read the target go through the page's pixels (gdi_page_combine.h).
#include "platform/gui/gdi_blit.h"

#include <cmath>

#include "platform/gui/gdi_bitmap.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/detail/gdi_page_combine.h"
#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

// The source rectangle in the pixels of the source's image, with that image.
struct SourcePixels {
    const QImage* image = nullptr;
    QRectF rect;
    bool monochrome = false;  // the source context holds a monochrome bitmap
    COLORREF bkColor = 0;     // the source context's background colour
};

bool holdsMonochrome(const DeviceContext& dc)
{
    return dc.kind == DeviceContext::Kind::Memory && dc.bitmap && dc.bitmap->monochrome;
}

SourcePixels sourcePixels(HDC source, int sx, int sy, int sw, int sh)
{
    DeviceContext* dc = DeviceContext::live(source);
    if (!dc) return {};
    QImage* image = rasterOf(*dc);
    if (!image) return {};
    return {image, (dc->mapping() * dc->deviceTransform).mapRect(QRectF(sx, sy, sw, sh)), holdsMonochrome(*dc),
            dc->a.bkColor};
}

// Replaces every pixel of an image, after converting it to a 32-bit format.
template <class Change>
void mapPixels(QImage& image, QImage::Format format, Change change)
{
    image = image.convertToFormat(format);
    for (int row = 0; row < image.height(); ++row) {
        auto* px = reinterpret_cast<QRgb*>(image.scanLine(row));
        for (int col = 0; col < image.width(); ++col) px[col] = change(px[col]);
    }
}

// Colour pixels copied into monochrome: the source's background colour becomes white, every
// other colour black.
void blackAndWhite(QImage& part, COLORREF back)
{
    const QRgb white = qtColor(back).rgb();
    mapPixels(part, QImage::Format_RGB32, [&](QRgb px) { return (px | 0xFF000000) == white ? 0xFFFFFFFFu : 0xFF000000u; });
}

// The part of the source to draw, copied when source and target share their pixels.
QImage sourcePart(const SourcePixels& s, bool copy)
{
    return copy ? s.image->copy(s.rect.toAlignedRect()) : *s.image;
}

QPainter::CompositionMode compositionFor(DWORD rop)
{
    switch (rop) {
        case SRCPAINT: return QPainter::RasterOp_SourceOrDestination;
        case SRCAND: return QPainter::RasterOp_SourceAndDestination;
        case SRCINVERT: return QPainter::RasterOp_SourceXorDestination;
        default: return QPainter::CompositionMode_Source;
    }
}

// Draws `image` (its `from` part) into the target rectangle with a composition mode and opacity,
// putting the painter back as it was.
void drawPart(DeviceContext& dc, QPainter& p, const QRectF& to, const QImage& image, const QRectF& from,
              QPainter::CompositionMode mode, double opacity = 1.0)
{
    const bool smooth = dc.a.stretchMode == HALFTONE;
    p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
    p.setCompositionMode(mode);
    p.setOpacity(opacity);
    p.drawImage(to, image, from);
    p.setOpacity(1.0);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    dc.noteDrawn(to);
}

// Draws with an operation that reads what the target holds: straight on a context's pixels, or
// on the pixels of the page so far when the target holds vectors.
template <class Draw>
void onDestination(DeviceContext& dc, QPainter& p, const QRectF& r, Draw draw)
{
    if (!combineOnPage(dc, r, draw)) draw(p);
}

bool fillOnly(DeviceContext& dc, QPainter& p, const QRectF& r, DWORD rop)
{
    switch (rop) {
        case BLACKNESS: p.fillRect(r, Qt::black); break;
        case WHITENESS: p.fillRect(r, Qt::white); break;
        case PATCOPY: p.fillRect(r, dc.fillOf(*dc.a.brush)); break;
        case DSTINVERT:
            onDestination(dc, p, r, [&](QPainter& onto) {
                onto.setCompositionMode(QPainter::RasterOp_NotDestination);
                onto.fillRect(r, Qt::black);
                onto.setCompositionMode(QPainter::CompositionMode_SourceOver);
            });
            break;
        default: return false;
    }
    dc.noteDrawn(r);
    return true;
}

// Runs a copy from `source` to `target`: nothing is drawn (and it succeeds) when the target
// only measures; it fails when the source has no pixels to read.
template <class Copy>
BOOL withPixels(HDC target, HDC source, int sx, int sy, int sw, int sh, Copy copy)
{
    DeviceContext* dc = DeviceContext::live(target);
    if (!dc) return false;
    const SourcePixels s = sourcePixels(source, sx, sy, sw, sh);
    if (!s.image) return false;
    QPainter* p = dc->drawingPainter();
    if (!p) return true;
    const bool shared = rasterOf(*dc) == s.image;
    copy(*dc, *p, s, shared);
    return true;
}

}  // namespace

void colourMonochrome(QImage& pixels, COLORREF text, COLORREF back)
{
    const QRgb zero = qtColor(text).rgb(), one = qtColor(back).rgb();
    mapPixels(pixels, QImage::Format_RGB32, [&](QRgb px) { return qGray(px) < 128 ? zero : one; });
}

BOOL StretchBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                DWORD rop)
{
    const QRectF to(x, y, width, height);
    if (DeviceContext* dc = DeviceContext::live(target); dc && dc->drawingPainter() &&
                                                         fillOnly(*dc, *dc->painter, to, rop))
        return true;
    return withPixels(target, source, sx, sy, sw, sh, [&](DeviceContext& dc, QPainter& p, const SourcePixels& s, bool shared) {
        const bool recolour = s.monochrome != holdsMonochrome(dc);
        const bool copy = shared || rop == NOTSRCCOPY || recolour;
        QImage part = sourcePart(s, copy);
        QRectF from = copy ? QRectF(QPointF(0, 0), s.rect.size()) : s.rect;
        if (recolour && s.monochrome) colourMonochrome(part, dc.a.textColor, dc.a.bkColor);
        else if (recolour) blackAndWhite(part, s.bkColor);
        if (rop == NOTSRCCOPY) part.invertPixels();
        const QPainter::CompositionMode mode = compositionFor(rop);
        auto draw = [&](QPainter& onto) { drawPart(dc, onto, to, part, from, mode); };
        if (mode == QPainter::CompositionMode_Source) draw(p);
        else onDestination(dc, p, to, draw);
    });
}

BOOL BitBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop)
{
    return StretchBlt(target, x, y, width, height, source, sx, sy, width, height, rop);
}

BOOL PatBlt(HDC hdc, int x, int y, int width, int height, DWORD rop)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    QPainter* p = dc->drawingPainter();
    return !p || fillOnly(*dc, *p, QRectF(x, y, width, height), rop);
}

BOOL TransparentBlt(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                    UINT transparent)
{
    return withPixels(target, source, sx, sy, sw, sh, [&](DeviceContext& dc, QPainter& p, const SourcePixels& s, bool) {
        QImage part = s.image->copy(s.rect.toAlignedRect());
        const QRgb key = qRgb(GetRValue(transparent), GetGValue(transparent), GetBValue(transparent));
        mapPixels(part, QImage::Format_ARGB32, [&](QRgb px) { return (px | 0xFF000000) == key ? 0u : px; });
        drawPart(dc, p, QRectF(x, y, width, height), part, part.rect(), QPainter::CompositionMode_SourceOver);
    });
}

BOOL AlphaBlend(HDC target, int x, int y, int width, int height, HDC source, int sx, int sy, int sw, int sh,
                BLENDFUNCTION blend)
{
    return withPixels(target, source, sx, sy, sw, sh, [&](DeviceContext& dc, QPainter& p, const SourcePixels& s, bool shared) {
        QImage part = sourcePart(s, shared);
        QRectF from = shared ? QRectF(QPointF(0, 0), s.rect.size()) : s.rect;
        // Without per-pixel alpha the source counts as opaque whatever its alpha bytes hold.
        if (!(blend.AlphaFormat & AC_SRC_ALPHA) && part.hasAlphaChannel()) {
            part.detach();
            part.reinterpretAsFormat(QImage::Format_RGB32);
        }
        drawPart(dc, p, QRectF(x, y, width, height), part, from, QPainter::CompositionMode_SourceOver,
                 blend.SourceConstantAlpha / 255.0);
    });
}

BOOL drawGrayBitmap(HDC hdc, HBITMAP bitmap, int x, int y)
{
    HBITMAP grey = createGrayBitmap(bitmap);
    if (!grey) return false;
    HDC memory = CreateCompatibleDC(hdc);
    HGDIOBJ previous = SelectObject(memory, grey);
    const QImage& pixels = GdiObject::liveAs<Bitmap>(grey)->image;
    const QRgb key = pixels.pixel(0, 0);
    const BOOL done = TransparentBlt(hdc, x, y, pixels.width(), pixels.height(), memory, 0, 0, pixels.width(),
                                     pixels.height(), RGB(BYTE(qRed(key)), BYTE(qGreen(key)), BYTE(qBlue(key))));
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(grey);
    return done;
}

}  // namespace platform

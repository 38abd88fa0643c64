// Lines, shapes, fills, gradients and pixels. Thin lines leave out their end pixel and shapes
// leave out their right and bottom edges, so figures that share an edge do not overlap.
#include "platform/gui/gdi_draw.h"

#include <QLinearGradient>
#include <QPolygonF>
#include <cmath>

#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

// Shrinks the box by one on each axis so outlines stop short of the right and bottom edges:
// Rectangle(0, 0, 10, 10) draws QRectF(0, 0, 9, 9), whose outline covers pixels 0 to 9.
QRectF figure(int left, int top, int right, int bottom)
{
    // A one-pixel outline of QRectF(x, y, w, h) covers x .. x + w inclusive.
    return QRectF(left, top, right - left - 1, bottom - top - 1);
}

QPolygonF polygon(const POINT* points, int count)
{
    QPolygonF out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) out.append(QPointF(points[i].x, points[i].y));
    return out;
}

// Keeps the high byte of each 16-bit channel, so 0xFF00 gives 255 and 0x80FF gives 128; Alpha is
// ignored.
QColor vertexColour(const TRIVERTEX& v) { return QColor(v.Red >> 8, v.Green >> 8, v.Blue >> 8, 255); }

// Fills with a brush; the gaps between the lines of a hatched brush take the background colour
// when the background mode is opaque, and stay as they were when it is transparent.
template <class Fill>
void fillWith(const DeviceContext& dc, QPainter& p, const Brush& brush, Fill fill)
{
    // Only hatched brushes leave gaps, so other styles skip the background switch; afterwards the
    // painter returns to transparent mode.
    const bool opaque = brush.log.lbStyle == BS_HATCHED && dc.a.bkMode == OPAQUE;
    if (opaque) {
        p.setBackgroundMode(Qt::OpaqueMode);
        p.setBackground(qtColor(dc.a.bkColor));
    }
    fill();
    if (opaque) p.setBackgroundMode(Qt::TransparentMode);
}

// Draws a shape with the selected pen and brush; a null pen fills without the outline.
template <class Draw>
BOOL shape(HDC hdc, const QRectF& bounds, Draw draw)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    // A live context without a painter, such as an information context, succeeds without drawing;
    // only a dead handle fails.
    QPainter* p = dc->drawingPainter();
    if (!p) return true;
    dc->usePen();
    dc->useBrush();
    fillWith(*dc, *p, *dc->a.brush, [&] { draw(*p); });
    dc->noteDrawn(bounds);
    return true;
}

}  // namespace

QImage* rasterOf(DeviceContext& dc)
{
    // Memory contexts answer their selected bitmap's image even without a painter; other contexts
    // answer only when their painter draws into a QImage, so GetPixel fails on windows and
    // printers drawn through other devices.
    if (dc.kind == DeviceContext::Kind::Memory) return dc.bitmap ? &dc.bitmap->image : nullptr;
    if (dc.painter && dc.painter->device() && dc.painter->device()->devType() == QInternal::Image)
        return static_cast<QImage*>(dc.painter->device());
    return nullptr;
}

BOOL LineTo(HDC hdc, int x, int y)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    const QPointF from = dc->a.position, to(x, y);
    // The position moves before the painter check, so information contexts still track it and the
    // next LineTo starts here.
    dc->a.position = to;
    QPainter* p = dc->drawingPainter();
    if (!p) return true;
    dc->usePen();
    if (dc->a.pen->qpen.isCosmetic()) {
        // One device pixel short along the line's longer axis, whichever way it runs.
        const QTransform toDevice = p->transform();
        const QPointF a = toDevice.map(from), b = toDevice.map(to);
        // Trace with an identity transform from (0, 0) to (10, 0): steps is 10, the end becomes
        // (10, 0) - (1, 0) = (9, 0), and pixels 0 to 9 are drawn. A zero-length line draws nothing
        // and a one-pixel step draws only the start point.
        const double steps = std::max(std::fabs(b.x() - a.x()), std::fabs(b.y() - a.y()));
        if (steps < 0.5) return true;
        if (steps < 1.5) {
            p->drawPoint(from);
        } else {
            p->drawLine(from, toDevice.inverted().map(b - (b - a) / steps));
        }
    } else {
        p->drawLine(from, to);
    }
    dc->noteDrawn(QRectF(from, to).normalized().adjusted(0, 0, 1, 1));
    return true;
}

BOOL Polyline(HDC hdc, const POINT* points, int count)
{
    // Fewer than two points fails before the handle is even checked.
    if (!points || count < 2) return false;
    const QPolygonF poly = polygon(points, count);
    return shape(hdc, poly.boundingRect(), [&](QPainter& p) { p.drawPolyline(poly); });
}

BOOL Polygon(HDC hdc, const POINT* points, int count)
{
    if (!points || count < 2) return false;
    const QPolygonF poly = polygon(points, count);
    return shape(hdc, poly.boundingRect(), [&](QPainter& p) { p.drawPolygon(poly); });
}

BOOL Rectangle(HDC hdc, int left, int top, int right, int bottom)
{
    const QRectF r = figure(left, top, right, bottom);
    return shape(hdc, r, [&](QPainter& p) { p.drawRect(r); });
}

BOOL Ellipse(HDC hdc, int left, int top, int right, int bottom)
{
    const QRectF r = figure(left, top, right, bottom);
    return shape(hdc, r, [&](QPainter& p) { p.drawEllipse(r); });
}

int FillRect(HDC hdc, const RECT* rect, HBRUSH handle)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    Brush* brush = resolveBrush(handle);
    if (!dc || !rect || !brush) return 0;
    if (QPainter* p = dc->drawingPainter()) {
        // Right and bottom are exclusive here: RECT {0, 0, 10, 10} fills pixels 0 to 9. The
        // selected pen is not used.
        const QRectF r(rect->left, rect->top, rect->right - rect->left, rect->bottom - rect->top);
        fillWith(*dc, *p, *brush, [&] { p->fillRect(r, dc->fillOf(*brush)); });
        dc->noteDrawn(r);
    }
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH brush)
{
    if (!rect) return 0;
    const RECT& r = *rect;
    // Four strips one pixel thick inside the rectangle; for {0, 0, 10, 10} they are row 0, row 9,
    // column 0 and column 9, with the corners painted twice. The loop stops at the first failing
    // strip, leaving earlier strips drawn.
    const RECT edges[] = {{r.left, r.top, r.right, r.top + 1},
                          {r.left, r.bottom - 1, r.right, r.bottom},
                          {r.left, r.top, r.left + 1, r.bottom},
                          {r.right - 1, r.top, r.right, r.bottom}};
    for (const RECT& e : edges)
        if (!FillRect(hdc, &e, brush)) return 0;
    return 1;
}

BOOL GradientFill(HDC hdc, const TRIVERTEX* vertices, DWORD vertexCount, const void* mesh, DWORD meshCount,
                  DWORD mode)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !vertices || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return false;
    const auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    QPainter* p = dc->drawingPainter();
    for (DWORD i = 0; i < meshCount; ++i) {
        // An out-of-range index fails the whole call, though rectangles before it are already
        // painted; indices are checked even without a painter.
        if (rects[i].UpperLeft >= vertexCount || rects[i].LowerRight >= vertexCount) return false;
        const TRIVERTEX& a = vertices[rects[i].UpperLeft];
        const TRIVERTEX& b = vertices[rects[i].LowerRight];
        const QRectF r = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
        if (!p || r.isEmpty()) continue;
        const bool horizontal = mode == GRADIENT_FILL_RECT_H;
        // The gradient runs along one axis from vertex a to vertex b, so an upper-left vertex
        // placed to the right of the lower-right one reverses the colours.
        QLinearGradient g(horizontal ? QPointF(a.x, 0) : QPointF(0, a.y), horizontal ? QPointF(b.x, 0) : QPointF(0, b.y));
        g.setColorAt(0, vertexColour(a));
        g.setColorAt(1, vertexColour(b));
        p->fillRect(r, g);
        dc->noteDrawn(r);
    }
    return true;
}

COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return CLR_INVALID;
    if (QPainter* p = dc->drawingPainter()) {
        p->fillRect(QRectF(x, y, 1, 1), qtColor(color));
        dc->noteDrawn(QRectF(x, y, 1, 1));
    }
    // Answers the requested colour with its top byte cleared, not the pixel as drawn: 0x01FF0000
    // gives 0x00FF0000.
    return color & 0xFFFFFF;
}

COLORREF GetPixel(HDC hdc, int x, int y)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    QImage* image = dc ? rasterOf(*dc) : nullptr;
    if (!image) return CLR_INVALID;
    // Samples the centre of the logical pixel, then floors: with identity mapping (3, 4) becomes
    // (3.5, 4.5) and reads device pixel (3, 4); with a twofold scale it reads (7, 9).
    const QPointF d = (dc->mapping() * dc->deviceTransform).map(QPointF(x + 0.5, y + 0.5));
    const QPoint at(int(std::floor(d.x())), int(std::floor(d.y())));
    if (!image->valid(at)) return CLR_INVALID;
    return colorRef(QColor::fromRgb(image->pixel(at)));
}

}  // namespace platform

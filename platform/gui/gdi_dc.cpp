// Device contexts: creation over the different targets, the attributes drawing reads, the mapping
// from logical units to device pixels, clipping, saved states and device capabilities.
#include "platform/gui/gdi_dc.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPrinter>
#include <QScreen>
#include <cmath>

#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

// Capabilities start from the primary screen's size in pixels, falling back to 1024 by 768 when
// there is no application object or no primary screen. The physical size is set equal to the
// drawable size, and the resolution is left at the DeviceCaps defaults.
DeviceCaps screenCaps()
{
    DeviceCaps c;
    QSize size(1024, 768);
    if (qGuiApp && QGuiApplication::primaryScreen()) size = QGuiApplication::primaryScreen()->size();
    c.width = c.physicalWidth = size.width();
    c.height = c.physicalHeight = size.height();
    return c;
}

// Moves a context's reference from one object to another, keeping `selections` equal to the number
// of places that hold the object. Either pointer may be null. Passing the object already held
// lowers the count and then raises it again, so nothing changes.
template <class T>
void exchange(T*& slot, T* object)
{
    if (slot) --slot->selections;
    slot = object;
    if (slot) ++slot->selections;
}

// Logical units per inch of the fixed-scale mapping modes (0 for the others).
double unitsPerInch(int mode)
{
    // These are the logical units that make up one inch. MM_LOMETRIC counts tenths of a
    // millimetre, so an inch is 254 of them; MM_TWIPS counts twentieths of a point, so an inch is
    // 1440.
    switch (mode) {
        case MM_LOMETRIC: return 254.0;
        case MM_HIMETRIC: return 2540.0;
        case MM_LOENGLISH: return 100.0;
        case MM_HIENGLISH: return 1000.0;
        case MM_TWIPS: return 1440.0;
        default: return 0.0;
    }
}

// An isotropic mapping keeps one scale on both axes: the viewport extent shrinks on the axis
// that would scale more.
void keepIsotropic(DcAttributes& a)
{
    // A zero window extent would divide by zero, so the extents are left as they are.
    if (a.windowExt.cx == 0 || a.windowExt.cy == 0) return;
    const double sx = double(a.viewportExt.cx) / a.windowExt.cx;
    const double sy = double(a.viewportExt.cy) / a.windowExt.cy;
    // Example: window 100×100 and viewport 200×50 give sx = 2 and sy = 0.5, so s = 0.5 and the
    // viewport becomes 50×50. copysign keeps any axis flip the caller asked for.
    const double s = std::min(std::fabs(sx), std::fabs(sy));
    a.viewportExt.cx = LONG(std::lround(std::copysign(s, sx) * a.windowExt.cx));
    a.viewportExt.cy = LONG(std::lround(std::copysign(s, sy) * a.windowExt.cy));
}

int regionType(const QRegion& r) { return r.isEmpty() ? NULLREGION : r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION; }

}  // namespace

DeviceContext::DeviceContext(Kind k) : kind(k)
{
    // A new context holds the stock pen, brush and font through exchange, so they are counted like
    // any selection and later selections can release them.
    exchange(a.pen, stockPen(BLACK_PEN));
    exchange(a.brush, stockBrush(WHITE_BRUSH));
    exchange(a.font, stockFont(SYSTEM_FONT));
    caps = screenCaps();
}

DeviceContext::~DeviceContext()
{
    // This undoes the save() made in createPainterDC and hands the caller's painter back in the
    // state it had.
    if (kind == Kind::Painter && painter) painter->restore();
    pagePainter.reset();
    if (printer && inDocument && ownPainter) printer->abort();  // a document never ended is abandoned
    ownPainter.reset();  // before the device it paints on goes
    // Everything the context holds, in its saved states too, is free to be deleted afterwards.
    for (DcAttributes& state : saved) {
        exchange(state.pen, static_cast<Pen*>(nullptr));
        exchange(state.brush, static_cast<Brush*>(nullptr));
        exchange(state.font, static_cast<Font*>(nullptr));
    }
    // Releasing the current objects and each saved state's objects balances the counts taken in
    // the constructor, SelectObject and SaveDC.
    exchange(a.pen, static_cast<Pen*>(nullptr));
    exchange(a.brush, static_cast<Brush*>(nullptr));
    exchange(a.font, static_cast<Font*>(nullptr));
    // The selected bitmap, the shared default one included, gives up its selection so another
    // context may select it.
    if (bitmap) {
        bitmap->selectedIn = nullptr;
        --bitmap->selections;
    }
}


QPainter* DeviceContext::drawingPainter()
{
    // A painter is created lazily, and only for a memory context whose selected bitmap is real.
    // Other contexts answer the painter they were given or null, and callers take null to mean
    // nothing is drawn.
    if (painter || kind != Kind::Memory || !bitmap || bitmap == defaultBitmap()) return painter;
    ownPainter = std::make_unique<QPainter>(&bitmap->image);
    painter = ownPainter.get();
    // A fresh painter holds none of the context's state, so the remembered state is dropped and
    // the transform, clip and brush origin are applied again.
    forgetPainterState();
    syncPainter();
    return painter;
}

void DeviceContext::closePainter()
{
    // Only memory contexts own their painter here. SelectObject ends it before changing bitmaps,
    // because a QPainter must not outlive the image it paints on.
    if (kind != Kind::Memory) return;
    ownPainter.reset();
    painter = nullptr;
}

QTransform DeviceContext::mapping() const
{
    double sx = 1, sy = 1;
    // Example for MM_ANISOTROPIC: window extent 100, viewport extent 200 and window origin 10 give
    // sx = 2 and dx = 0 − 10·2 = −20, so logical 10 maps to device 0. Zero extents leave the scale
    // at 1.
    if (a.mapMode == MM_ISOTROPIC || a.mapMode == MM_ANISOTROPIC) {
        if (a.windowExt.cx && a.windowExt.cy) {
            sx = double(a.viewportExt.cx) / a.windowExt.cx;
            sy = double(a.viewportExt.cy) / a.windowExt.cy;
        }
    } else if (double upi = unitsPerInch(a.mapMode); upi > 0) {
        sx = caps.dpiX / upi;
        sy = -caps.dpiY / upi;  // y grows upwards in the metric modes
    }
    return QTransform(sx, 0, 0, sy, a.viewportOrg.x - a.windowOrg.x * sx, a.viewportOrg.y - a.windowOrg.y * sy);
}

void DeviceContext::syncPainter()
{
    if (!painter) return;
    // Both clips are stored in the space that deviceTransform maps from, so they are set while
    // only that transform is active. Qt keeps a clip where it was set, even after the transform
    // changes to add the mapping.
    painter->setTransform(deviceTransform);
    if (baseClipped)
        painter->setClipRegion(baseClip);
    else
        painter->setClipping(false);
    if (a.clipped) painter->setClipRegion(a.clip, Qt::IntersectClip);
    painter->setTransform(mapping() * deviceTransform);
    painter->setBrushOrigin(QPointF(a.brushOrg.x, a.brushOrg.y));
}

void DeviceContext::usePen()
{
    // Pens are compared by serial, so setPen runs only when a different pen object is selected.
    if (penKey_ == a.pen->serial) return;
    painter->setPen(a.pen->qpen);
    penKey_ = a.pen->serial;
}

void DeviceContext::useTextColor()
{
    // Text draws with the painter's pen; its key cannot meet an object serial.
    const std::uint64_t key = (std::uint64_t(1) << 63) | a.textColor;
    // Example: text colour 0x0000FF gives key 0x80000000000000FF. After text is drawn, the next
    // usePen always sets the pen again.
    if (penKey_ == key) return;
    painter->setPen(qtColor(a.textColor));
    penKey_ = key;
}

void DeviceContext::useBrush()
{
    // A monochrome pattern follows the colours, which may have changed since it was set.
    if (brushKey_ == a.brush->serial && !a.brush->monochrome) return;
    // Brushes are matched by serial the same way, except that monochrome ones are rebuilt on every
    // call.
    painter->setBrush(fillOf(*a.brush));
    brushKey_ = a.brush->serial;
}

void DeviceContext::useFont()
{
    if (fontKey_ == a.font->serial) return;
    painter->setFont(a.font->qfont);
    fontKey_ = a.font->serial;
}

Bitmap* defaultBitmap()
{
    // A single 1×1 black stock bitmap is built once, never deleted, and shared by every new memory
    // context. drawingPainter refuses to paint on it.
    static Bitmap* one = [] {
        auto* b = new Bitmap(QImage(1, 1, QImage::Format_RGB32));
        b->image.fill(Qt::black);
        b->stock = true;
        return b;
    }();
    return one;
}

HDC createPainterDC(QPainter* painter)
{
    // The painter must be active. Its current transform and clip become the fixed base under which
    // every mapping and clip of the context applies.
    if (!painter || !painter->isActive()) return nullptr;
    auto* dc = new DeviceContext(DeviceContext::Kind::Painter);
    dc->painter = painter;
    painter->save();
    dc->deviceTransform = painter->transform();
    dc->baseClipped = painter->hasClipping();
    if (dc->baseClipped) dc->baseClip = painter->clipRegion();
    // Size and resolution come from the painted device when the painter has one; otherwise the
    // screen values from the constructor stay.
    if (QPaintDevice* device = painter->device()) {
        dc->caps.width = dc->caps.physicalWidth = device->width();
        dc->caps.height = dc->caps.physicalHeight = device->height();
        dc->caps.dpiX = device->logicalDpiX();
        dc->caps.dpiY = device->logicalDpiY();
    }
    dc->syncPainter();
    return handleOf(dc);
}

// An information context never gets a painter, so drawing calls on it succeed without drawing
// anything.
HDC createInfoDC() { return handleOf(new DeviceContext(DeviceContext::Kind::Info)); }

HDC CreateCompatibleDC(HDC)
{
    // The handle given as argument is ignored. The default bitmap is counted as selected but does
    // not record this context, since many contexts share it.
    auto* dc = new DeviceContext(DeviceContext::Kind::Memory);
    dc->bitmap = defaultBitmap();
    ++dc->bitmap->selections;
    return handleOf(dc);
}

BOOL DeleteDC(HDC hdc)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    delete dc;
    return true;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ handle)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    GdiObject* object = GdiObject::live(handle);
    if (!dc || !object) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
        case GdiObject::Kind::Pen:
            previous = handleOf(dc->a.pen);
            exchange(dc->a.pen, static_cast<Pen*>(object));
            break;
        case GdiObject::Kind::Brush:
            previous = handleOf(dc->a.brush);
            exchange(dc->a.brush, static_cast<Brush*>(object));
            break;
        case GdiObject::Kind::Font:
            previous = handleOf(dc->a.font);
            exchange(dc->a.font, static_cast<Font*>(object));
            break;
        case GdiObject::Kind::Bitmap: {
            auto* bm = static_cast<Bitmap*>(object);
            // A bitmap is refused by non-memory contexts and by any context other than the one it
            // is already selected into. Reselecting it in the same context works.
            if (dc->kind != DeviceContext::Kind::Memory || (bm->selectedIn && bm->selectedIn != dc)) return nullptr;
            dc->closePainter();
            previous = handleOf(dc->bitmap);
            dc->bitmap->selectedIn = nullptr;
            --dc->bitmap->selections;
            dc->bitmap = bm;
            bm->selectedIn = dc;
            ++bm->selections;
            break;
        }
        // A region is not held by the context. It replaces the clip, and no previous object is
        // returned.
        case GdiObject::Kind::Region:
            SelectClipRgn(hdc, handleOf(static_cast<Region*>(object)));
            return nullptr;
    }
    return previous;
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_PEN: return handleOf(dc->a.pen);
        case OBJ_BRUSH: return handleOf(dc->a.brush);
        case OBJ_FONT: return handleOf(dc->a.font);
        case OBJ_BITMAP: return handleOf(dc->bitmap);
        default: return nullptr;
    }
}

int SaveDC(HDC hdc)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return 0;
    // Each saved copy holds its own selection of the pen, brush and font, so deleting them while
    // saved stays visible in their counts. The answer is the new depth, 1 after the first save.
    dc->saved.push_back(dc->a);
    for (GdiObject* o : {static_cast<GdiObject*>(dc->a.pen), static_cast<GdiObject*>(dc->a.brush),
                         static_cast<GdiObject*>(dc->a.font)})
        ++o->selections;
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int level)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    const int count = int(dc->saved.size());
    // Negative levels count back from the newest save. With three saves, −1 restores level 3 and
    // −3 restores level 1.
    if (level < 0) level = count + level + 1;
    if (level < 1 || level > count) return false;
    DcAttributes restored = dc->saved[std::size_t(level - 1)];
    // The chosen state and every state saved after it are discarded, and each releases its
    // selections, the restored one included.
    for (auto it = dc->saved.begin() + (level - 1); it != dc->saved.end(); ++it)
        for (GdiObject* o :
             {static_cast<GdiObject*>(it->pen), static_cast<GdiObject*>(it->brush), static_cast<GdiObject*>(it->font)})
            --o->selections;
    dc->saved.resize(std::size_t(level - 1));
    Pen* pen = restored.pen;
    Brush* brush = restored.brush;
    Font* font = restored.font;
    // The current objects are swapped in temporarily so that exchange releases them and counts the
    // restored objects once more as current selections.
    restored.pen = dc->a.pen;
    restored.brush = dc->a.brush;
    restored.font = dc->a.font;
    dc->a = restored;
    exchange(dc->a.pen, pen);
    exchange(dc->a.brush, brush);
    exchange(dc->a.font, font);
    // The mapping, clip and brush origin may all differ after the restore, so the painter is
    // brought up to date.
    dc->forgetPainterState();
    dc->syncPainter();
    return true;
}

// Setters answering the previous value, or the given failure value for a dead handle.
#define PLATFORM_DC_ATTRIBUTE(Type, Get, Set, member, failure)  \
    Type Get(HDC hdc)                                           \
    {                                                           \
        DeviceContext* dc = DeviceContext::live(hdc);           \
        return dc ? Type(dc->a.member) : failure;               \
    }                                                           \
    Type Set(HDC hdc, Type value)                               \
    {                                                           \
        DeviceContext* dc = DeviceContext::live(hdc);           \
        if (!dc) return failure;                                \
        Type previous = Type(dc->a.member);                     \
        dc->a.member = value;                                   \
        return previous;                                        \
    }

// Each Get answers the failure value for a dead handle. Each Set stores the value as given,
// without checking it.
PLATFORM_DC_ATTRIBUTE(COLORREF, GetTextColor, SetTextColor, textColor, CLR_INVALID)
PLATFORM_DC_ATTRIBUTE(COLORREF, GetBkColor, SetBkColor, bkColor, CLR_INVALID)
PLATFORM_DC_ATTRIBUTE(int, GetBkMode, SetBkMode, bkMode, 0)
PLATFORM_DC_ATTRIBUTE(UINT, GetTextAlign, SetTextAlign, textAlign, GDI_ERROR)
PLATFORM_DC_ATTRIBUTE(int, GetStretchBltMode, SetStretchBltMode, stretchMode, 0)
#undef PLATFORM_DC_ATTRIBUTE

BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    if (previous) *previous = dc->a.brushOrg;
    dc->a.brushOrg = POINT{x, y};
    // A live painter takes the origin at once, because syncPainter would only apply it on the next
    // sync.
    if (dc->painter) dc->painter->setBrushOrigin(QPointF(x, y));
    return true;
}

BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    if (previous) GetCurrentPositionEx(hdc, previous);
    // The position is kept as floating point; GetCurrentPositionEx rounds it to whole units.
    dc->a.position = QPointF(x, y);
    return true;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* position)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !position) return false;
    *position = POINT{LONG(std::lround(dc->a.position.x())), LONG(std::lround(dc->a.position.y()))};
    return true;
}

int SetMapMode(HDC hdc, int mode)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    // The valid range depends on the mode constants being consecutive from MM_TEXT to
    // MM_ANISOTROPIC.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    const int previous = dc->a.mapMode;
    dc->a.mapMode = mode;
    if (double upi = unitsPerInch(mode); upi > 0) {
        // The fixed modes report their scale as extents, as callers read them back.
        dc->a.windowExt = SIZE{LONG(upi), LONG(upi)};
        // Example: MM_LOMETRIC at 96 dpi reports window 254×254 and viewport 96×−96, the same
        // scale that mapping() derives. The two free modes keep whatever extents they had.
        dc->a.viewportExt = SIZE{dc->caps.dpiX, -dc->caps.dpiY};
    } else if (mode == MM_TEXT) {
        dc->a.windowExt = dc->a.viewportExt = SIZE{1, 1};
    }
    dc->syncPainter();
    return previous;
}

int GetMapMode(HDC hdc)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    return dc ? dc->a.mapMode : 0;
}

namespace {

// Extents change only in the two free modes; origins in every mode.
BOOL changeExtent(HDC hdc, SIZE DcAttributes::*member, int x, int y, SIZE* previous)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    // A zero window extent is refused because mapping() divides by it. A zero viewport extent is
    // accepted.
    if (!dc || (member == &DcAttributes::windowExt && (x == 0 || y == 0))) return false;
    if (previous) *previous = dc->a.*member;
    // In the fixed modes the old extent is still reported, and the call succeeds without changing
    // anything.
    if (dc->a.mapMode != MM_ISOTROPIC && dc->a.mapMode != MM_ANISOTROPIC) return true;
    dc->a.*member = SIZE{x, y};
    if (dc->a.mapMode == MM_ISOTROPIC) keepIsotropic(dc->a);
    dc->syncPainter();
    return true;
}

BOOL changeOrigin(HDC hdc, POINT DcAttributes::*member, int x, int y, POINT* previous)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return false;
    if (previous) *previous = dc->a.*member;
    dc->a.*member = POINT{x, y};
    dc->syncPainter();
    return true;
}

BOOL readExtent(HDC hdc, SIZE DcAttributes::*member, SIZE* out)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !out) return false;
    *out = dc->a.*member;
    return true;
}

BOOL mapPoints(HDC hdc, POINT* points, int count, bool toDevice)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc || !points) return false;
    bool invertible = true;
    // With a zero viewport extent the mapping cannot be inverted, so DPtoLP fails and leaves the
    // points alone. A count of zero or less changes nothing.
    const QTransform m = toDevice ? dc->mapping() : dc->mapping().inverted(&invertible);
    if (!invertible) return false;
    for (int i = 0; i < count; ++i) {
        const QPointF p = m.map(QPointF(points[i].x, points[i].y));
        points[i] = POINT{LONG(std::lround(p.x())), LONG(std::lround(p.y()))};
    }
    return true;
}

}  // namespace

BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous)
{
    return changeExtent(hdc, &DcAttributes::windowExt, x, y, previous);
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous)
{
    return changeExtent(hdc, &DcAttributes::viewportExt, x, y, previous);
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return changeOrigin(hdc, &DcAttributes::windowOrg, x, y, previous);
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous)
{
    return changeOrigin(hdc, &DcAttributes::viewportOrg, x, y, previous);
}
BOOL GetWindowExtEx(HDC hdc, SIZE* extent) { return readExtent(hdc, &DcAttributes::windowExt, extent); }
BOOL GetViewportExtEx(HDC hdc, SIZE* extent) { return readExtent(hdc, &DcAttributes::viewportExt, extent); }
BOOL LPtoDP(HDC hdc, POINT* points, int count) { return mapPoints(hdc, points, count, true); }
BOOL DPtoLP(HDC hdc, POINT* points, int count) { return mapPoints(hdc, points, count, false); }

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return RGN_ERROR;
    // The rectangle is given in logical units. toAlignedRect widens it to whole pixels, so a
    // partly covered pixel stays inside the clip.
    const QRect area = dc->mapping().mapRect(QRectF(left, top, right - left, bottom - top)).toAlignedRect();
    // The first call on an unclipped context replaces the whole surface with the rectangle. Later
    // calls narrow the clip further.
    dc->a.clip = dc->a.clipped ? dc->a.clip.intersected(area) : QRegion(area);
    dc->a.clipped = true;
    dc->syncPainter();
    return regionType(dc->a.clip);
}

int SelectClipRgn(HDC hdc, HRGN handle)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return RGN_ERROR;
    auto* region = GdiObject::liveAs<Region>(handle);
    // A null handle removes the clip and answers SIMPLEREGION. A non-null handle that is no longer
    // live fails without changing anything.
    if (handle && !region) return RGN_ERROR;
    dc->a.clipped = region != nullptr;
    dc->a.clip = region ? region->region : QRegion();
    dc->syncPainter();
    return region ? regionType(region->region) : SIMPLEREGION;
}

int GetDeviceCaps(HDC hdc, int index)
{
    DeviceContext* dc = DeviceContext::live(hdc);
    if (!dc) return 0;
    const DeviceCaps& c = dc->caps;
    // Example: 1024 pixels at 96 dpi give 1024·25.4/96 ≈ 270.9, which rounds to 271 mm.
    auto mm = [](int pixels, int dpi) { return int(std::lround(pixels * 25.4 / dpi)); };
    switch (index) {
        case TECHNOLOGY: return c.technology;
        case HORZSIZE: return mm(c.width, c.dpiX);
        case VERTSIZE: return mm(c.height, c.dpiY);
        case HORZRES: return c.width;
        case VERTRES: return c.height;
        // Colour depth, plane count and colour count are fixed answers. Any index not listed
        // answers 0.
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        case NUMCOLORS: return -1;
        case LOGPIXELSX: return c.dpiX;
        case LOGPIXELSY: return c.dpiY;
        case PHYSICALWIDTH: return c.physicalWidth;
        case PHYSICALHEIGHT: return c.physicalHeight;
        case PHYSICALOFFSETX: return c.offsetX;
        case PHYSICALOFFSETY: return c.offsetY;
        default: return 0;
    }
}

}  // namespace platform

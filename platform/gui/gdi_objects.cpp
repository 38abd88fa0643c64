// Pens, brushes and regions, the stock objects, and the bookkeeping every graphic object shares:
// which handles are alive, and that a selected or stock object outlives DeleteObject.
#include "platform/gui/gdi_objects.h"

#include <array>
#include <cstring>

#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

// Gives 1, 2, 3 and so on in creation order, so each GdiObject gets a distinct serial.
std::uint64_t nextSerial()
{
    static std::uint64_t n = 0;
    return ++n;
}

// Any style not listed draws solid.
Qt::PenStyle penStyle(int style)
{
    switch (style) {
        case PS_DASH: return Qt::DashLine;
        case PS_DOT: return Qt::DotLine;
        case PS_DASHDOT: return Qt::DashDotLine;
        case PS_DASHDOTDOT: return Qt::DashDotDotLine;
        case PS_NULL: return Qt::NoPen;
        default: return Qt::SolidLine;
    }
}

// Any hatch value outside the five listed, even one that names no hatch, gets the diagonal cross.
Qt::BrushStyle hatchStyle(int hatch)
{
    switch (hatch) {
        case HS_HORIZONTAL: return Qt::HorPattern;
        case HS_VERTICAL: return Qt::VerPattern;
        case HS_FDIAGONAL: return Qt::FDiagPattern;  // both run from top left down to bottom right
        case HS_BDIAGONAL: return Qt::BDiagPattern;
        case HS_CROSS: return Qt::CrossPattern;
        default: return Qt::DiagCrossPattern;
    }
}

// A stock object makes DeleteObject answer true without freeing it.
template <class T>
T* makeStock(T* object)
{
    object->stock = true;
    return object;
}

}  // namespace

QColor qtColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
COLORREF colorRef(QColor c) { return RGB(BYTE(c.red()), BYTE(c.green()), BYTE(c.blue())); }

GdiObject::GdiObject(Kind k) : kind(k), serial(nextSerial()) {}
GdiObject::~GdiObject() = default;

// Only lopnWidth.x affects drawing; the whole LOGPEN is kept so that GetObjectA can hand it back.
Pen::Pen(const LOGPEN& l) : GdiObject(Kind::Pen), log(l)
{
    qpen = QPen(qtColor(l.lopnColor));
    qpen.setStyle(penStyle(int(l.lopnStyle)));
    // Widths 0 and 1 are one device pixel whatever the mapping; wider pens scale with it. Thin
    // lines cover both end pixels here; LineTo shortens them so that the last one stays out.
    qpen.setWidth(l.lopnWidth.x <= 1 ? 0 : l.lopnWidth.x);
    // Pens wider than one pixel get round ends, for example width 3 gives a QPen of width 3 with
    // round caps; thin ones get square ends.
    qpen.setCapStyle(l.lopnWidth.x > 1 ? Qt::RoundCap : Qt::SquareCap);
    qpen.setJoinStyle(Qt::MiterJoin);
}

Brush::Brush(const LOGBRUSH& l, QBrush b) : GdiObject(Kind::Brush), log(l), qbrush(std::move(b)) {}

// A non-monochrome brush is returned as it is. A monochrome pattern is recoloured with the text
// and background colours and cached in coloured_; it is rebuilt on first use (a default QBrush has
// no style) and whenever either colour changes. The reference stays valid until a call with other
// colours.
const QBrush& Brush::paintedWith(COLORREF text, COLORREF back) const
{
    if (!monochrome) return qbrush;
    if (text != colouredText_ || back != colouredBack_ || coloured_.style() == Qt::NoBrush) {
        // The recolouring happens on a copy of the texture, so qbrush keeps its original bits for
        // the next pair of colours.
        QImage pattern = qbrush.textureImage();
        colourMonochrome(pattern, text, back);
        coloured_ = QBrush(pattern);
        colouredText_ = text;
        colouredBack_ = back;
    }
    return coloured_;
}

Region::Region(QRegion r) : GdiObject(Kind::Region), region(std::move(r)) {}

// Width 0 gives one-pixel lines. Any index other than WHITE_PEN and NULL_PEN gives the black pen.
Pen* stockPen(int index)
{
    static Pen* white = makeStock(new Pen(LOGPEN{PS_SOLID, {0, 0}, RGB(255, 255, 255)}));
    static Pen* black = makeStock(new Pen(LOGPEN{PS_SOLID, {0, 0}, 0}));
    static Pen* none = makeStock(new Pen(LOGPEN{PS_NULL, {0, 0}, 0}));
    switch (index) {
        case WHITE_PEN: return white;
        case NULL_PEN: return none;
        default: return black;
    }
}

// The first five slots hold greys from white (255) down to black (0). The index must fall inside
// the six-slot array; GetStockObject passes only WHITE_BRUSH through NULL_BRUSH.
Brush* stockBrush(int index)
{
    static const std::array<BYTE, 5> greys = {255, 192, 128, 64, 0};
    static std::array<Brush*, 6> brushes = [] {
        std::array<Brush*, 6> b{};
        for (int i = 0; i < 5; ++i) {
            COLORREF c = RGB(greys[i], greys[i], greys[i]);
            b[i] = makeStock(new Brush(LOGBRUSH{BS_SOLID, c, 0}, QBrush(qtColor(c))));
        }
        b[NULL_BRUSH] = makeStock(new Brush(LOGBRUSH{BS_NULL, 0, 0}, QBrush(Qt::NoBrush)));
        return b;
    }();
    return brushes[std::size_t(index)];
}

HGDIOBJ GetStockObject(int index)
{
    // Ranges are tried in the order brushes, pens, fonts; index 15 is excluded from the font
    // range, and anything outside all three gives null.
    if (index >= WHITE_BRUSH && index <= NULL_BRUSH) return handleOf(stockBrush(index));
    if (index >= WHITE_PEN && index <= NULL_PEN) return handleOf(stockPen(index));
    if (index >= OEM_FIXED_FONT && index <= DEFAULT_GUI_FONT && index != 15) return handleOf(stockFont(index));
    return nullptr;
}

BOOL DeleteObject(HGDIOBJ handle)
{
    GdiObject* object = GdiObject::live(handle);
    if (!object) return false;
    if (object->stock) return true;  // whatever holds it selected
    // An object still selected keeps living and false is returned, so the caller must select it
    // out first; a dead handle also gives false.
    if (object->selections > 0) return false;
    delete object;
    return true;
}

int GetObjectA(HGDIOBJ handle, int size, void* buffer)
{
    GdiObject* object = GdiObject::live(handle);
    if (!object) return 0;
    auto copyOut = [&](const auto& record) {
        const int need = int(sizeof(record));
        if (!buffer) return need;
        // A buffer smaller than the record gets nothing and 0 comes back.
        if (size < need) return 0;
        std::memcpy(buffer, &record, sizeof(record));
        return need;
    };
    switch (object->kind) {
        case GdiObject::Kind::Pen: return copyOut(static_cast<Pen*>(object)->log);
        case GdiObject::Kind::Brush: return copyOut(static_cast<Brush*>(object)->log);
        case GdiObject::Kind::Font: return copyOut(static_cast<Font*>(object)->log);
        case GdiObject::Kind::Bitmap: {
            auto* bm = static_cast<Bitmap*>(object);
            BITMAP info;
            info.bmWidth = bm->image.width();
            info.bmHeight = bm->image.height();
            // Monochrome rows are padded to whole 16-bit words: width 10 gives (10 + 15) / 16 * 2
            // = 2 bytes.
            info.bmWidthBytes = bm->monochrome ? LONG((info.bmWidth + 15) / 16 * 2) : LONG(bm->image.bytesPerLine());
            info.bmPlanes = 1;
            info.bmBitsPixel = WORD(bm->monochrome ? 1 : bm->image.depth());
            // Only DIB sections expose their pixel pointer.
            info.bmBits = bm->dibSection ? bm->image.bits() : nullptr;
            return copyOut(info);
        }
        // Regions have no record to copy.
        case GdiObject::Kind::Region: return 0;
    }
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color)
{
    // The width goes in lopnWidth.x; y stays 0.
    return handleOf(new Pen(LOGPEN{UINT(style), {width, 0}, color}));
}

HBRUSH CreateSolidBrush(COLORREF color) { return handleOf(new Brush(LOGBRUSH{BS_SOLID, color, 0}, QBrush(qtColor(color)))); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color)
{
    return handleOf(new Brush(LOGBRUSH{BS_HATCHED, color, std::uintptr_t(hatch)}, QBrush(qtColor(color), hatchStyle(hatch))));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap)
{
    auto* bm = static_cast<Bitmap*>(GdiObject::live(bitmap));
    // A live handle of another kind also gives null.
    if (!bm || bm->kind != GdiObject::Kind::Bitmap) return nullptr;
    // A deep copy, so the bitmap may be deleted right after the brush is made.
    QImage copy = bm->image.copy();
    auto* brush = new Brush(LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<std::uintptr_t>(bitmap)}, QBrush(copy));
    // Marks the brush for recolouring by paintedWith.
    brush->monochrome = bm->monochrome;
    return handleOf(brush);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush)
{
    if (!brush) return nullptr;
    switch (brush->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(brush->lbColor);
        case BS_HATCHED: return CreateHatchBrush(int(brush->lbHatch), brush->lbColor);
        // For pattern brushes lbHatch holds the bitmap handle, as CreatePatternBrush stores it.
        case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
        case BS_NULL: return handleOf(new Brush(LOGBRUSH{BS_NULL, 0, 0}, QBrush(Qt::NoBrush)));
        default: return nullptr;
    }
}

HRGN CreateRectRgn(int left, int top, int right, int bottom)
{
    // Right and bottom are exclusive, while QRect's two-point form is inclusive, hence the -1: (0,
    // 0, 10, 5) covers 10 x 5 pixels.
    return handleOf(new Region(QRegion(QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)))));
}

}  // namespace platform

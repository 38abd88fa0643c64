// What the drawing handles stand for: the graphic objects, the device context and its
// attributes. Only the drawing files of platform/gui include this; everybody else passes handles.
#pragma once

#include <QBrush>
#include <QCursor>
#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPicture>
#include <QRegion>
#include <QTransform>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/gdi_defs.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/handle_table.h"

class QPrinter;

namespace platform {

// Graphic objects share one kind of handle (HGDIOBJ), named by Handled::handle until deleted.
class GdiObject : public Handled<GdiObject, HGDIOBJ> {
public:
    enum class Kind { Pen, Brush, Font, Bitmap, Region };
    explicit GdiObject(Kind k);
    virtual ~GdiObject();

    const Kind kind;
    const std::uint64_t serial;  // never reused, so painter caches can tell objects apart
    bool stock = false;          // stock objects are never deleted
    int selections = 0;          // how many contexts hold it selected

    // The object of one kind behind a handle, or null when the handle names no live object of
    // that kind.
    template <class T>
    static T* liveAs(HGDIOBJ handle)
    {
        GdiObject* object = live(handle);
        return object && object->kind == T::kKind ? static_cast<T*>(object) : nullptr;
    }
};

class Pen : public GdiObject {
public:
    static constexpr Kind kKind = Kind::Pen;
    explicit Pen(const LOGPEN& l);
    LOGPEN log;
    QPen qpen;
};

class Brush : public GdiObject {
public:
    static constexpr Kind kKind = Kind::Brush;
    Brush(const LOGBRUSH& l, QBrush b);
    LOGBRUSH log;
    QBrush qbrush;
    // A pattern made from a monochrome bitmap: qbrush holds it in black and white, and a fill
    // paints its black (0) pixels in the context's text colour and its white (1) ones in the
    // background colour.
    bool monochrome = false;

    // What a fill with these text and background colours paints.
    const QBrush& paintedWith(COLORREF text, COLORREF back) const;

private:
    // The last colouring of a monochrome pattern, kept so that repeated fills share one image.
    mutable QBrush coloured_;
    mutable COLORREF colouredText_ = CLR_INVALID, colouredBack_ = CLR_INVALID;
};

class Font : public GdiObject {
public:
    static constexpr Kind kKind = Kind::Font;
    explicit Font(const LOGFONTA& l);
    LOGFONTA log;
    QFont qfont;
    QFontMetricsF metrics;
    int ascent = 0;  // whole pixels, as text metrics report them
    int descent = 0;
};

class Bitmap : public GdiObject {
public:
    static constexpr Kind kKind = Kind::Bitmap;
    explicit Bitmap(QImage img, bool dibSection = false);
    QImage image;
    bool dibSection;  // pixels addressable by the caller (top-down, 32 bits)
    // Made with one bit a pixel: kept as black and white pixels, and copied into a colour
    // target in its text and background colours.
    bool monochrome = false;
    DeviceContext* selectedIn = nullptr;
};

class Region : public GdiObject {
public:
    static constexpr Kind kKind = Kind::Region;
    explicit Region(QRegion r);
    QRegion region;
};

// The handle of an object, null for none.
inline HPEN handleOf(const Pen* o) { return o ? static_cast<HPEN>(o->handle) : nullptr; }
inline HBRUSH handleOf(const Brush* o) { return o ? static_cast<HBRUSH>(o->handle) : nullptr; }
inline HFONT handleOf(const Font* o) { return o ? static_cast<HFONT>(o->handle) : nullptr; }
inline HBITMAP handleOf(const Bitmap* o) { return o ? static_cast<HBITMAP>(o->handle) : nullptr; }
inline HRGN handleOf(const Region* o) { return o ? static_cast<HRGN>(o->handle) : nullptr; }

class Icon : public Handled<Icon, HICON> {
public:
    explicit Icon(QImage img, bool shared = false) : image(std::move(img)), shared(shared) {}
    QImage image;
    bool shared;  // a system icon: destroying it does nothing
};

class Cursor : public Handled<Cursor, HCURSOR> {
public:
    explicit Cursor(QCursor c, bool shared = false) : cursor(std::move(c)), shared(shared) {}
    QCursor cursor;
    bool shared;
};

class MetaFile {
public:
    QPicture picture;
    QRect bounds;  // the area the drawing covers, in recorded units
};

// Size and resolution of what a context draws on, in device pixels.
struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    int width = 0;
    int height = 0;
    int dpiX = 96;
    int dpiY = 96;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int offsetX = 0;
    int offsetY = 0;
};

// The attributes SaveDC keeps and RestoreDC brings back.
struct DcAttributes {
    Pen* pen = nullptr;
    Brush* brush = nullptr;
    Font* font = nullptr;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int stretchMode = BLACKONWHITE;
    POINT brushOrg;
    QPointF position;
    int mapMode = MM_TEXT;
    POINT windowOrg, viewportOrg;
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    int justifyExtra = 0;
    int justifyBreaks = 0;
    bool clipped = false;
    QRegion clip;  // device pixels, when clipped
};

class DeviceContext : public Handled<DeviceContext, HDC> {
public:
    enum class Kind { Painter, Info, Memory, Printer, Metafile };
    explicit DeviceContext(Kind k);
    ~DeviceContext();
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    const Kind kind;
    DcAttributes a;
    std::vector<DcAttributes> saved;
    DeviceCaps caps;
    Bitmap* bitmap = nullptr;  // memory contexts: the selected bitmap

    // Drawing goes to painter when there is one; null means the context only measures (an
    // information context, a printer outside a page).
    QPainter* painter = nullptr;
    std::unique_ptr<QPainter> ownPainter;
    QTransform deviceTransform;  // the painter's own transform when the context took it over
    bool baseClipped = false;    // ... and the clip it came with (a window's update region)
    QRegion baseClip;

    std::unique_ptr<QPrinter> printer;
    int pagesStarted = 0;
    bool inDocument = false;
    bool inPage = false;

    // What the page holds so far, as a picture: a page recording's drawing, and a printer's
    // current page, which pagePainter draws and EndPage plays onto the sheet. Raster operations
    // read the page back from it (see gdi_page_combine.h).
    std::unique_ptr<MetaFile> recording;
    std::string recordingFile;
    std::unique_ptr<QPainter> pagePainter;
    QRectF drawnBounds;  // recordings: device area text and fills covered
    void noteDrawn(const QRectF& logical);

    // Gets a painter ready: memory contexts open one on their bitmap on first use.
    QPainter* drawingPainter();
    // Gives up the painter of a memory context (before its bitmap changes hands).
    void closePainter();
    // Sets the painter's transform and clip from the attributes, after they change.
    void syncPainter();

    QTransform mapping() const;  // logical units to device pixels
    void usePen();               // the painter draws lines with the selected pen
    void useBrush();             // ... fills with the selected brush
    const QBrush& fillOf(const Brush& brush) const { return brush.paintedWith(a.textColor, a.bkColor); }
    void useTextColor();         // ... and text in the text colour
    void useFont();
    void forgetPainterState() { penKey_ = brushKey_ = fontKey_ = 0; }

private:
    std::uint64_t penKey_ = 0, brushKey_ = 0, fontKey_ = 0;
};

inline HDC handleOf(const DeviceContext* dc) { return dc ? dc->handle : nullptr; }

// A brush handle, or a system colour index + 1 given in its place; null when it is neither.
Brush* resolveBrush(HBRUSH handle);

// The pixels a context draws on, when they are an image (memory bitmaps, painters on images).
QImage* rasterOf(DeviceContext& dc);

// Monochrome pixels drawn in colour: black (0 bits) takes the text colour, white (1 bits) the
// background colour.
void colourMonochrome(QImage& pixels, COLORREF text, COLORREF back);

// Plays a picture recorded in device units into a painter, at the painter's transform.
void playPicture(QPainter& painter, const QPicture& picture);

// A file name as the program writes it (Windows-1252, backslashes or slashes) as Qt opens it.
QString localPath(const char* path);

// Selected-object defaults of a fresh context.
Pen* stockPen(int index);
Brush* stockBrush(int index);
Font* stockFont(int index);
Bitmap* defaultBitmap();

}  // namespace platform

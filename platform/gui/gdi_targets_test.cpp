// Drawing that must come out alike on every kind of context: raster operations that read the
// target, and pattern brushes made from monochrome bitmaps. Each scene is drawn on a memory
// bitmap, through a painter on an image (as a window's paint cycle hands one over), into a page
// recording played back into a bitmap, straight on the built-in PDF printer and through a page
// recording played into it; PDF pages are read back with pdftoppm (pixels) and pdftotext (text).
#include <gtest/gtest.h>

#include <QPainter>
#include <QTemporaryDir>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gdi_test_support.h"

namespace platform {
namespace {

using testing::Canvas;
using testing::run;

// The scenes take the top-left corner of the page, in device pixels.
constexpr int kWidth = 400, kHeight = 300;

enum class Target { Memory, Painter, RecordingIntoMemory, Pdf, RecordingIntoPdf };

struct TargetCase {
    Target target;
    const char* name;
    bool pdf;
};

const TargetCase kTargets[] = {
    {Target::Memory, "memory", false},
    {Target::Painter, "painter", false},
    {Target::RecordingIntoMemory, "recording_into_memory", false},
    {Target::Pdf, "pdf", true},
    {Target::RecordingIntoPdf, "recording_into_pdf", true},
};

// What a scene came to: its pixels, and for PDF targets the page's text.
struct Drawn {
    QImage pixels;
    QString text;
};

using Scene = std::function<void(HDC)>;

class EveryTarget : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing::ensureApplication();
        ASSERT_TRUE(dir.isValid());
    }

    std::string path(const char* name) const { return (dir.path() + "/" + name).toStdString(); }

    // Records the scene into a page file and reads it back.
    HENHMETAFILE recorded(const Scene& scene) const
    {
        const std::string file = path("pagina.wmf");
        HDC rec = CreateMetaFileA(file.c_str());
        scene(rec);
        DeleteMetaFile(CloseMetaFile(rec));
        return GetEnhMetaFileA(file.c_str());
    }

    // Prints one page drawn by `page` and renders its top-left corner at the printer's own
    // resolution, so that one pixel of the rendering is one pixel of the printer.
    Drawn printed(const Scene& page) const
    {
        const std::string pdf = path("stampa.pdf");
        HDC printer = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
        DOCINFOA doc;
        doc.lpszDocName = "Prova";
        doc.lpszOutput = pdf.c_str();
        EXPECT_GT(StartDocA(printer, &doc), 0);
        EXPECT_GT(StartPage(printer), 0);
        page(printer);
        EXPECT_GT(EndPage(printer), 0);
        EXPECT_GT(EndDoc(printer), 0);
        DeleteDC(printer);
        const std::string png = path("stampa");
        run("pdftoppm -r 600 -x 0 -y 0 -W " + std::to_string(kWidth) + " -H " + std::to_string(kHeight) +
            " -aa no -aaVector no -png -singlefile '" + pdf + "' '" + png + "'");
        return {QImage(QString::fromStdString(png + ".png")).convertToFormat(QImage::Format_RGB32),
                QString::fromUtf8(run("pdftotext '" + pdf + "' -").c_str())};
    }

    Drawn draw(const TargetCase& t, const char* sceneName, const Scene& scene) const
    {
        Drawn out;
        switch (t.target) {
            case Target::Memory: {
                Canvas canvas(kWidth, kHeight);
                scene(canvas.dc);
                out.pixels = canvas.image().copy();
                break;
            }
            case Target::Painter: {
                out.pixels = QImage(kWidth, kHeight, QImage::Format_RGB32);
                out.pixels.fill(Qt::white);
                QPainter painter(&out.pixels);
                HDC dc = createPainterDC(&painter);
                scene(dc);
                DeleteDC(dc);
                break;
            }
            case Target::RecordingIntoMemory:
            case Target::RecordingIntoPdf: {
                HENHMETAFILE page = recorded(scene);
                EXPECT_NE(page, nullptr);
                ENHMETAHEADER header;
                GetEnhMetaFileHeader(page, sizeof header, &header);
                const Scene play = [&](HDC dc) { EXPECT_TRUE(PlayEnhMetaFile(dc, page, &header.rclBounds)); };
                if (t.target == Target::RecordingIntoPdf) {
                    out = printed(play);
                } else {
                    Canvas canvas(kWidth, kHeight);
                    play(canvas.dc);
                    out.pixels = canvas.image().copy();
                }
                DeleteEnhMetaFile(page);
                break;
            }
            case Target::Pdf: out = printed(scene); break;
        }
        out.pixels.save(QString::fromStdString(testing::artefactDir() + "/" + sceneName + "_" + t.name + ".png"));
        return out;
    }

    QTemporaryDir dir;
};

// A PDF renderer may round a colour by a step; anything more is a different colour.
bool near(QRgb pixel, COLORREF expected)
{
    const QColor want = qtColor(expected);
    return std::abs(qRed(pixel) - want.red()) <= 2 && std::abs(qGreen(pixel) - want.green()) <= 2 &&
           std::abs(qBlue(pixel) - want.blue()) <= 2;
}

std::string describe(QRgb pixel)
{
    return "rgb(" + std::to_string(qRed(pixel)) + "," + std::to_string(qGreen(pixel)) + "," +
           std::to_string(qBlue(pixel)) + ")";
}

COLORREF inverted(COLORREF c) { return ~c & 0xFFFFFF; }

// A memory context holding a bitmap filled with one colour, and optionally a square of another.
struct Source {
    Canvas canvas;
    Source(int width, int height, COLORREF fill) : canvas(width, height, fill) {}
    void square(const RECT& r, COLORREF colour)
    {
        HBRUSH b = CreateSolidBrush(colour);
        FillRect(canvas.dc, &r, b);
        DeleteObject(b);
    }
};

void fill(HDC dc, const RECT& r, COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(dc, &r, b);
    DeleteObject(b);
}

// The page the raster operations land on: two colours split across every area the operations
// touch, and a line of text below them that no operation reaches.
constexpr COLORREF kTop = RGB(250, 230, 40), kBottom = RGB(40, 200, 230);
constexpr int kSplit = 150;
constexpr char kOutside[] = "Testo fuori dall'area";

void drawPage(HDC dc)
{
    fill(dc, RECT{0, 0, kWidth, kSplit}, kTop);
    fill(dc, RECT{0, kSplit, kWidth, kHeight}, kBottom);
    HFONT font = CreateFontA(-40, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial");
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 10, 230, kOutside, int(std::strlen(kOutside)));
    SelectObject(dc, old);
    DeleteObject(font);
}

// Where the operations go (each 100 pixels high, across the split) and what they use.
constexpr RECT kMasked{20, 100, 120, 200};      // mask with SRCAND, then picture with SRCPAINT
constexpr RECT kInvertedOnce{140, 100, 240, 200};  // SRCINVERT
constexpr RECT kInvertedTwice{260, 100, 320, 200};  // SRCINVERT twice, stretched from a small source
constexpr RECT kDstInverted{330, 100, 390, 200};    // DSTINVERT, clipped to its left half
constexpr RECT kMaskHole{25, 25, 75, 75};            // in the mask's and picture's own pixels
constexpr COLORREF kPicture = RGB(0, 160, 0);
constexpr COLORREF kXor = RGB(0x55, 0xAA, 0x0F);

int width(const RECT& r) { return r.right - r.left; }
int height(const RECT& r) { return r.bottom - r.top; }

void rasterOperations(HDC dc)
{
    drawPage(dc);
    // The transparent-picture idiom: the mask is black where the picture is and white around
    // it; the picture is black around what it shows.
    Source mask(100, 100, RGB(255, 255, 255)), picture(100, 100, RGB(0, 0, 0));
    mask.square(kMaskHole, RGB(0, 0, 0));
    picture.square(kMaskHole, kPicture);
    BitBlt(dc, kMasked.left, kMasked.top, 100, 100, mask.canvas.dc, 0, 0, SRCAND);
    BitBlt(dc, kMasked.left, kMasked.top, 100, 100, picture.canvas.dc, 0, 0, SRCPAINT);

    Source pattern(100, 100, kXor);
    BitBlt(dc, kInvertedOnce.left, kInvertedOnce.top, 100, 100, pattern.canvas.dc, 0, 0, SRCINVERT);
    for (int i = 0; i < 2; ++i)
        StretchBlt(dc, kInvertedTwice.left, kInvertedTwice.top, width(kInvertedTwice), height(kInvertedTwice),
                   pattern.canvas.dc, 0, 0, 10, 10, SRCINVERT);

    SaveDC(dc);
    IntersectClipRect(dc, kDstInverted.left, 0, kDstInverted.left + width(kDstInverted) / 2, kHeight);
    PatBlt(dc, kDstInverted.left, kDstInverted.top, width(kDstInverted), height(kDstInverted), DSTINVERT);
    RestoreDC(dc, -1);
}

struct Probe {
    int x, y;
    COLORREF expected;
    const char* what;
};

TEST_F(EveryTarget, RasterOperationsCombineWithWhatThePageAlreadyHolds)
{
    // Sample points stay clear of the areas' edges and of the split.
    const Probe probes[] = {
        {kMasked.left + 10, kMasked.top + 10, kTop, "around the mask's hole the page shows (top)"},
        {kMasked.left + 10, kMasked.top + 90, kBottom, "around the mask's hole the page shows (bottom)"},
        {kMasked.left + 40, kMasked.top + 40, kPicture, "in the mask's hole the picture shows (top)"},
        {kMasked.left + 60, kMasked.top + 60, kPicture, "in the mask's hole the picture shows (bottom)"},
        {kInvertedOnce.left + 50, kInvertedOnce.top + 10, kTop ^ kXor, "inverted once (top)"},
        {kInvertedOnce.left + 50, kInvertedOnce.top + 90, kBottom ^ kXor, "inverted once (bottom)"},
        {kInvertedTwice.left + 30, kInvertedTwice.top + 10, kTop, "inverted twice (top)"},
        {kInvertedTwice.left + 30, kInvertedTwice.top + 90, kBottom, "inverted twice (bottom)"},
        {kDstInverted.left + 10, kDstInverted.top + 10, inverted(kTop), "target inverted (top)"},
        {kDstInverted.left + 10, kDstInverted.top + 90, inverted(kBottom), "target inverted (bottom)"},
        {kDstInverted.right - 10, kDstInverted.top + 10, kTop, "outside the clip nothing changes"},
        {5, 5, kTop, "away from every area"},
        {395, 295, kBottom, "away from every area"},
    };
    QRect textInk;  // where the text is on the first target, a bitmap
    for (const TargetCase& t : kTargets) {
        const Drawn drawn = draw(t, "raster_operations", rasterOperations);
        ASSERT_EQ(drawn.pixels.size(), QSize(kWidth, kHeight)) << t.name;
        for (const Probe& p : probes) {
            const QRgb pixel = drawn.pixels.pixel(p.x, p.y);
            EXPECT_TRUE(near(pixel, p.expected)) << t.name << ": " << p.what << " at " << p.x << "," << p.y
                                                 << " is " << describe(pixel);
        }
        // The text below the areas is drawn where and as large as on a bitmap, and on PDF pages
        // it is still text.
        const QRect ink = testing::inkBounds(drawn.pixels, qtColor(kBottom).rgb(), QRect(0, 220, kWidth, 80));
        ASSERT_FALSE(ink.isEmpty()) << t.name;
        if (textInk.isNull()) textInk = ink;
        for (const auto& [got, want] : {std::pair{ink.left(), textInk.left()}, std::pair{ink.top(), textInk.top()},
                                        std::pair{ink.right(), textInk.right()}, std::pair{ink.bottom(), textInk.bottom()}})
            EXPECT_NEAR(got, want, 2) << t.name;
        if (t.pdf) {
            EXPECT_TRUE(drawn.text.contains(QLatin1String(kOutside))) << t.name << ": " << drawn.text.toStdString();
        }
    }
}

// An 8 x 8 monochrome pattern no shift of which looks like itself; a set bit is white.
constexpr unsigned char kRows[8] = {0x01, 0x03, 0x07, 0x0F, 0x1F, 0x3F, 0x7F, 0xE5};

bool bitSet(int x, int y) { return kRows[y % 8] & (0x80 >> (x % 8)); }

struct PatternArea {
    RECT where;
    COLORREF text, back;
    const char* how;
};

const PatternArea kPatternAreas[] = {
    {{0, 0, 64, 64}, RGB(200, 30, 30), RGB(30, 30, 200), "FillRect"},
    {{80, 0, 144, 64}, RGB(200, 30, 30), RGB(30, 30, 200), "PatBlt"},
    {{160, 0, 224, 64}, RGB(0, 150, 0), RGB(240, 240, 0), "FillRect in other colours"},
    {{240, 0, 304, 64}, RGB(0, 150, 0), RGB(240, 240, 0), "Rectangle"},
};

void patternFills(HDC dc)
{
    unsigned char bits[16] = {};  // rows padded to whole words
    for (int y = 0; y < 8; ++y) bits[2 * y] = kRows[y];
    HBITMAP mono = CreateBitmap(8, 8, 1, 1, bits);
    HBRUSH brush = CreatePatternBrush(mono);
    DeleteObject(mono);  // the brush keeps its own copy
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
    for (const PatternArea& a : kPatternAreas) {
        SetTextColor(dc, a.text);
        SetBkColor(dc, a.back);
        const RECT& r = a.where;
        if (std::strcmp(a.how, "PatBlt") == 0) {
            PatBlt(dc, r.left, r.top, width(r), height(r), PATCOPY);
        } else if (std::strcmp(a.how, "Rectangle") == 0) {
            // A figure without an outline leaves out its right and bottom edges; one more pixel
            // each way covers the area.
            Rectangle(dc, r.left, r.top, r.right + 1, r.bottom + 1);
        } else {
            FillRect(dc, &r, brush);
        }
    }
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(brush);
}

// Pixels of the area that do not show the pattern in the area's colours when its tiles start
// at (dx, dy).
int mismatches(const QImage& pixels, const PatternArea& a, int dx, int dy)
{
    int wrong = 0;
    for (int y = a.where.top; y < a.where.bottom; ++y)
        for (int x = a.where.left; x < a.where.right; ++x)
            wrong += !near(pixels.pixel(x, y), bitSet(x + dx, y + dy) ? a.back : a.text);
    return wrong;
}

// Whether the area shows the pattern in its colours with the tiles starting at the brush origin
// (the device's corner), or for a PDF page within a pixel of it: the file puts the pattern there,
// but pdftoppm rounds the tiles' place differently from one fill to the next.
bool showsPattern(const QImage& pixels, const PatternArea& a, bool pdf)
{
    const std::vector<int> shifts = pdf ? std::vector<int>{0, 1, 7} : std::vector<int>{0};
    for (int dy : shifts)
        for (int dx : shifts)
            if (mismatches(pixels, a, dx, dy) == 0) return true;
    return false;
}

TEST_F(EveryTarget, MonochromePatternBrushesPaintZeroBitsInTheTextColourAndOneBitsInTheBackground)
{
    for (const TargetCase& t : kTargets) {
        const Drawn drawn = draw(t, "pattern_brush", patternFills);
        ASSERT_EQ(drawn.pixels.size(), QSize(kWidth, kHeight)) << t.name;
        for (const PatternArea& a : kPatternAreas)
            EXPECT_TRUE(showsPattern(drawn.pixels, a, t.pdf))
                << t.name << ", " << a.how << ": " << mismatches(drawn.pixels, a, 0, 0) << " pixels differ";
        EXPECT_TRUE(near(drawn.pixels.pixel(70, 30), RGB(255, 255, 255))) << t.name << ": between the areas";
    }
}

}  // namespace
}  // namespace platform

// Lines, shapes, fills, gradients, pixels, mapping modes, clipping, saved states and object
// bookkeeping, drawn into memory bitmaps and checked pixel by pixel.
#include <gtest/gtest.h>

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gdi_test_support.h"

namespace platform {
namespace {

using testing::Canvas;
using testing::inkBounds;

// Colours compared with exact equality: white is the canvas's untouched colour, so any other value
// at a pixel means something was drawn there.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Pixels of colour c in the canvas.
std::vector<QPoint> pixelsOf(const Canvas& canvas, COLORREF c)
{
    // Collects every pixel whose RGB equals c. Alpha is masked off on both sides, and c goes
    // through qtColor, so the comparison uses the same conversion that drawing used.
    std::vector<QPoint> out;
    const QImage image = canvas.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (qtColor(c).rgb() & 0xFFFFFF)) out.emplace_back(x, y);
    return out;
}

// A line covers max(|dx|, |dy|) pixels because its end point is excluded. For example, (2,5) to
// (12,5) draws x 2..11, which is 10 pixels; the diagonal (2,2) to (12,12) also draws 10. A line
// one step long draws 1 pixel and a zero-length line draws none.
TEST(Lines, LeaveOutTheirLastPixelWhicheverWayTheyRun)
{
    struct Case {
        POINT from, to;
        int pixels;
    };
    // Each case is from, to and the expected pixel count. Every direction is tried both ways, so
    // the excluded pixel is always the 'to' end and never whichever end has the larger coordinate.
    const Case cases[] = {{{2, 5}, {12, 5}, 10}, {{12, 5}, {2, 5}, 10}, {{5, 2}, {5, 12}, 10},
                          {{5, 12}, {5, 2}, 10}, {{2, 2}, {12, 12}, 10}, {{12, 12}, {2, 2}, 10},
                          {{3, 3}, {4, 3}, 1},   {{3, 3}, {3, 3}, 0}};
    for (const Case& c : cases) {
        Canvas canvas(16, 16);
        HPEN pen = CreatePen(PS_SOLID, 1, kRed);
        // The previous pen is kept so it can be reselected before DeleteObject. A pen that is
        // still selected is not deleted (see SavedStates).
        HGDIOBJ old = SelectObject(canvas.dc, pen);
        MoveToEx(canvas.dc, c.from.x, c.from.y, nullptr);
        ASSERT_TRUE(LineTo(canvas.dc, c.to.x, c.to.y));
        const auto drawn = pixelsOf(canvas, kRed);
        EXPECT_EQ(int(drawn.size()), c.pixels) << c.from.x << "," << c.from.y << " -> " << c.to.x << "," << c.to.y;
        // The start pixel is checked only when something is drawn. The zero-length case leaves
        // (3,3) white even though it is the start.
        if (c.pixels > 0) {
            EXPECT_EQ(canvas.at(c.from.x, c.from.y), kRed);
        }
        // The end pixel stays white in every case, including the zero-length one.
        EXPECT_EQ(canvas.at(c.to.x, c.to.y), kWhite);
        POINT at;
        GetCurrentPositionEx(canvas.dc, &at);
        // The current position moves to the end point even when no pixel was drawn.
        EXPECT_EQ(at, c.to);
        SelectObject(canvas.dc, old);
        DeleteObject(pen);
    }
}

// Rectangle(4,4,14,12) with a pen inks x 4..13 and y 4..11, with the outline on the last column
// and row. With NULL_PEN nothing is outlined and the filled figure shrinks to x 4..12 and y 4..10.
TEST(Shapes, RectanglesCoverLeftTopUpToButNotIncludingRightBottom)
{
    struct Case {
        int pen;    // stock pen
        int brush;  // stock brush, or -1 for a blue brush
        COLORREF inside;
    };
    // Cases are pen and brush, solid outline with a hollow fill, and no outline with a fill.
    // 'inside' is the colour expected at (8,8).
    const Case cases[] = {{BLACK_PEN, -1, kBlue}, {BLACK_PEN, NULL_BRUSH, kWhite}, {NULL_PEN, -1, kBlue}};
    for (const Case& c : cases) {
        Canvas canvas(20, 20);
        HBRUSH blue = CreateSolidBrush(kBlue);
        SelectObject(canvas.dc, GetStockObject(c.pen));
        // A brush value of -1 selects the blue brush created for this case; any other value
        // selects a stock brush.
        SelectObject(canvas.dc, c.brush < 0 ? HGDIOBJ(blue) : GetStockObject(c.brush));
        ASSERT_TRUE(Rectangle(canvas.dc, 4, 4, 14, 12));
        const QRect ink = inkBounds(canvas.image(), 0xFFFFFFFF);
        if (c.pen == NULL_PEN) {
            EXPECT_EQ(ink, QRect(QPoint(4, 4), QPoint(12, 10)));  // the figure is one pixel smaller
        } else {
            EXPECT_EQ(ink, QRect(QPoint(4, 4), QPoint(13, 11)));
            // (13,11) is right-1 and bottom-1, the bottom-right corner of the outline. (4,8) lies
            // on the left edge.
            EXPECT_EQ(canvas.at(13, 11), RGB(0, 0, 0));
            EXPECT_EQ(canvas.at(4, 8), RGB(0, 0, 0));
        }
        EXPECT_EQ(canvas.at(8, 8), c.inside);
        // The stock white brush is reselected first, so the blue brush is no longer selected when
        // it is deleted.
        SelectObject(canvas.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(blue);
    }
}

// {3,4,9,15} spans columns 3..8 (6) and rows 4..14 (11), so the fill is 66 pixels with nothing
// touched at x 9 or y 15.
TEST(Fills, FillRectAndFrameRectTouchExactlyTheirPixels)
{
    Canvas canvas(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT r{3, 4, 9, 15};
    ASSERT_TRUE(FillRect(canvas.dc, &r, red));
    EXPECT_EQ(inkBounds(canvas.image(), 0xFFFFFFFF), QRect(QPoint(3, 4), QPoint(8, 14)));
    EXPECT_EQ(int(pixelsOf(canvas, kRed).size()), 6 * 11);

    Canvas framed(20, 20);
    ASSERT_TRUE(FrameRect(framed.dc, &r, red));
    // The frame is the top and bottom rows of 6 pixels each, plus the left and right columns over
    // the 9 rows between them: 12 + 18 = 30.
    EXPECT_EQ(int(pixelsOf(framed, kRed).size()), 2 * 6 + 2 * 9);
    // (5,8) is inside the frame, so it stays white because FrameRect paints only the border.
    EXPECT_EQ(framed.at(5, 8), kWhite);

    // A system colour index + 1 stands for its brush.
    Canvas system(10, 10);
    const RECT all{0, 0, 10, 10};
    // A system colour index plus one, cast to HBRUSH, stands for that colour's brush. The fill
    // must match GetSysColor for the same index.
    ASSERT_TRUE(FillRect(system.dc, &all, reinterpret_cast<HBRUSH>(std::uintptr_t(COLOR_HIGHLIGHT + 1))));
    EXPECT_EQ(system.at(5, 5), GetSysColor(COLOR_HIGHLIGHT));
    // A null brush draws nothing and returns zero.
    EXPECT_FALSE(FillRect(system.dc, &all, nullptr));
    DeleteObject(red);
}

// Each index has a fixed colour and a stock brush whose LOGBRUSH reports that same colour.
TEST(SystemColours, AnswerTheWindowsIndicesAndAStockBrushEach)
{
    struct Case {
        int index;
        COLORREF colour;
    };
    const Case cases[] = {{COLOR_WINDOW, RGB(255, 255, 255)},   {COLOR_WINDOWTEXT, RGB(0, 0, 0)},
                          {COLOR_BTNFACE, RGB(240, 240, 240)},  {COLOR_BTNSHADOW, RGB(160, 160, 160)},
                          {COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, {COLOR_HIGHLIGHT, RGB(0, 120, 215)}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
        HBRUSH b = GetSysColorBrush(c.index);
        ASSERT_NE(b, nullptr);
        LOGBRUSH lb;
        ASSERT_EQ(GetObjectA(b, sizeof lb, &lb), int(sizeof lb));
        EXPECT_EQ(lb.lbColor, c.colour);
        EXPECT_TRUE(DeleteObject(b));
        // DeleteObject answers TRUE for a system brush, yet the next request returns the identical
        // handle, still usable.
        EXPECT_EQ(GetSysColorBrush(c.index), b);  // the same brush, never deleted
    }
    // An index outside the known set has no brush.
    EXPECT_EQ(GetSysColorBrush(99), nullptr);
}

// A 256-pixel span runs from red at (0,0) to blue at (256,256). The 16-bit channel 0xFF00 has 255
// in its high byte. At offset i, red is about 255-i and blue about i, within 3; for example, i=128
// gives red near 127 and blue near 128.
TEST(Gradients, RunFromTheUpperLeftColourToTheLowerRightOne)
{
    for (DWORD mode : {GRADIENT_FILL_RECT_H, GRADIENT_FILL_RECT_V}) {
        Canvas canvas(256, 256);
        TRIVERTEX v[] = {{0, 0, 0xFF00, 0, 0, 0}, {256, 256, 0, 0, 0xFF00, 0}};
        GRADIENT_RECT one{0, 1};
        ASSERT_TRUE(GradientFill(canvas.dc, v, 2, &one, 1, mode));
        const bool h = mode == GRADIENT_FILL_RECT_H;
        for (int i : {0, 64, 128, 192, 255}) {
            const COLORREF c = h ? canvas.at(i, 100) : canvas.at(100, i);
            EXPECT_NEAR(GetRValue(c), 255 - i, 3) << i;
            EXPECT_NEAR(GetBValue(c), i, 3) << i;
            // The colour at row or column 10 matches the one at 100, so the shade changes along
            // one axis only.
            EXPECT_EQ(c, h ? canvas.at(i, 10) : canvas.at(10, i));  // constant across
        }
    }
    Canvas canvas(8, 8);
    TRIVERTEX v[] = {{0, 0, 0, 0, 0, 0}, {8, 8, 0, 0, 0, 0}};
    // Mesh index 5 points past the two vertices, so the call is rejected.
    GRADIENT_RECT bad{0, 5};
    EXPECT_FALSE(GradientFill(canvas.dc, v, 2, &bad, 1, GRADIENT_FILL_RECT_H));
}

TEST(Pixels, AreSetAndReadBackOnlyWhereThereArePixels)
{
    Canvas canvas(10, 10);
    // SetPixel answers the colour it actually set; here that is the requested colour exactly.
    EXPECT_EQ(SetPixel(canvas.dc, 3, 4, RGB(10, 20, 30)), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 3, 4), RGB(10, 20, 30));
    EXPECT_EQ(GetPixel(canvas.dc, 4, 4), kWhite);
    // x=-1, x=10 and y=10 fall just outside the 10x10 canvas.
    for (POINT outside : {POINT{-1, 0}, POINT{10, 0}, POINT{0, 10}}) EXPECT_EQ(GetPixel(canvas.dc, outside.x, outside.y), CLR_INVALID);
    // An information context has no pixels to read back.
    HDC info = createInfoDC();
    EXPECT_EQ(GetPixel(info, 0, 0), CLR_INVALID);
    DeleteDC(info);
}

// Device = (logical - window origin) × viewport extent / window extent + viewport origin. In the
// third case, x is (300-100)·100/200 = 100 and y is 50·100/100 = 50. The isotropic case uses the
// smaller ratio, 50/1000, on both axes, so (500,500) maps to (25,25). In MM_LOMETRIC, 127 tenths
// of a mm is half an inch, which is 48 px, and y points up, so -254 maps to 96.
TEST(Mapping, LogicalUnitsReachTheDeviceThroughExtentsAndOrigins)
{
    struct Case {
        int mode;
        SIZE window, viewport;
        POINT windowOrg, viewportOrg;
        POINT logical, device;
    };
    const Case cases[] = {
        {MM_TEXT, {1, 1}, {1, 1}, {0, 0}, {10, 5}, {20, 20}, {30, 25}},
        {MM_ANISOTROPIC, {1000, 1000}, {100, 50}, {0, 0}, {0, 0}, {500, 500}, {50, 25}},
        {MM_ANISOTROPIC, {200, 100}, {100, 100}, {100, 0}, {0, 0}, {300, 50}, {100, 50}},
        {MM_ISOTROPIC, {1000, 1000}, {100, 50}, {0, 0}, {0, 0}, {500, 500}, {25, 25}},
        {MM_LOMETRIC, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {127, -254}, {48, 96}},  // tenths of a mm at 96 dpi
    };
    for (const Case& c : cases) {
        Canvas canvas(120, 120);
        SetMapMode(canvas.dc, c.mode);
        // Extents are set only when given. A zero cx marks a mode with fixed extents, and extents
        // would not apply there anyway.
        if (c.window.cx) SetWindowExtEx(canvas.dc, c.window.cx, c.window.cy, nullptr);
        if (c.viewport.cx) SetViewportExtEx(canvas.dc, c.viewport.cx, c.viewport.cy, nullptr);
        SetWindowOrgEx(canvas.dc, c.windowOrg.x, c.windowOrg.y, nullptr);
        SetViewportOrgEx(canvas.dc, c.viewportOrg.x, c.viewportOrg.y, nullptr);
        POINT p = c.logical;
        ASSERT_TRUE(LPtoDP(canvas.dc, &p, 1));
        EXPECT_EQ(p, c.device) << "mode " << c.mode;
        // Mapping back must give the original logical point exactly.
        ASSERT_TRUE(DPtoLP(canvas.dc, &p, 1));
        EXPECT_EQ(p, c.logical) << "mode " << c.mode;
        // Drawing follows the same mapping: a fill from the logical point covers the device
        // rectangle its corners map to.
        HBRUSH red = CreateSolidBrush(kRed);
        // The square is 20 logical units from the case's logical point, so its device size depends
        // on the scaling.
        const RECT r{c.logical.x, c.logical.y, c.logical.x + 20, c.logical.y + 20};
        FillRect(canvas.dc, &r, red);
        DeleteObject(red);
        POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
        LPtoDP(canvas.dc, corners, 2);
        // The rectangle is normalised because in MM_LOMETRIC the logical bottom maps above the
        // logical top.
        const QRect expected = QRect(QPoint(corners[0].x, corners[0].y), QPoint(corners[1].x, corners[1].y)).normalized();
        const QRect ink = inkBounds(canvas.image(), 0xFFFFFFFF);
        ASSERT_FALSE(ink.isEmpty()) << "mode " << c.mode;
        EXPECT_NEAR(ink.left(), expected.left(), 1) << "mode " << c.mode;
        EXPECT_NEAR(ink.top(), expected.top(), 1) << "mode " << c.mode;
        // QRect's right and bottom are inclusive while mapped corners are exclusive, hence the +1.
        // The tolerance of 1 absorbs rounding in the scaled modes.
        EXPECT_NEAR(ink.right() + 1, expected.right(), 1) << "mode " << c.mode;
        EXPECT_NEAR(ink.bottom() + 1, expected.bottom(), 1) << "mode " << c.mode;
    }
}

// Clip rectangles intersect: {5,5,15,15} with {10,0,20,20} gives {10,5,15,15}, so a full fill inks
// x 10..14 and y 5..14 only.
TEST(Clipping, LimitsDrawingUntilLifted)
{
    Canvas canvas(20, 20);
    HBRUSH red = CreateSolidBrush(kRed);
    const RECT all{0, 0, 20, 20};
    EXPECT_EQ(IntersectClipRect(canvas.dc, 5, 5, 15, 15), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(canvas.dc, 10, 0, 20, 20), SIMPLEREGION);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(inkBounds(canvas.image(), 0xFFFFFFFF), QRect(QPoint(10, 5), QPoint(14, 14)));
    // A null region removes clipping, and the second fill covers all 20×20 = 400 pixels.
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    FillRect(canvas.dc, &all, red);
    EXPECT_EQ(int(pixelsOf(canvas, kRed).size()), 400);
    DeleteObject(red);
}

// SaveDC numbers states from 1 upward. RestoreDC(-2) counts back from the newest state and returns
// to level 1, the state taken before the red pen, red text, transparent mode and anisotropic
// mapping. That pops both saved states.
TEST(SavedStates, RestoreColoursObjectsAndMapping)
{
    Canvas canvas(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    SetTextColor(canvas.dc, kBlue);
    const int level = SaveDC(canvas.dc);
    EXPECT_EQ(level, 1);
    SelectObject(canvas.dc, pen);
    SetTextColor(canvas.dc, kRed);
    SetBkMode(canvas.dc, TRANSPARENT);
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    EXPECT_EQ(SaveDC(canvas.dc), 2);
    // The pen is selected, so deletion is refused and the handle stays valid.
    EXPECT_FALSE(DeleteObject(pen));  // selected, so it stays
    ASSERT_TRUE(RestoreDC(canvas.dc, -2));
    EXPECT_EQ(GetTextColor(canvas.dc), kBlue);
    EXPECT_EQ(GetBkMode(canvas.dc), OPAQUE);
    EXPECT_EQ(GetMapMode(canvas.dc), MM_TEXT);
    EXPECT_EQ(GetCurrentObject(canvas.dc, OBJ_PEN), GetStockObject(BLACK_PEN));
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));  // nothing saved any more
    // After the restore the stock black pen is selected, so the red pen can go. A second delete of
    // the same handle fails.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(pen));  // already gone
}

TEST(Objects, AnswerTheirLogicalRecordsAndStayWhileSelected)
{
    testing::ensureApplication();
    HPEN pen = CreatePen(PS_DASH, 3, kRed);
    LOGPEN lp;
    // GetObjectA fills a LOGPEN when the buffer is exactly its size.
    ASSERT_EQ(GetObjectA(pen, sizeof lp, &lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
    EXPECT_EQ(lp.lopnWidth.x, 3);
    EXPECT_EQ(lp.lopnColor, kRed);
    // A null buffer asks for the needed size. A buffer too small for the record (2 bytes) gets
    // nothing and returns 0.
    EXPECT_EQ(GetObjectA(pen, 0, nullptr), int(sizeof lp));
    EXPECT_EQ(GetObjectA(pen, 2, &lp), 0);

    HBRUSH hatch = CreateHatchBrush(HS_CROSS, kBlue);
    LOGBRUSH lb;
    ASSERT_EQ(GetObjectA(hatch, sizeof lb, &lb), int(sizeof lb));
    EXPECT_EQ(lb.lbStyle, BS_HATCHED);
    EXPECT_EQ(lb.lbHatch, std::uintptr_t(HS_CROSS));

    Canvas canvas(4, 4);
    HGDIOBJ old = SelectObject(canvas.dc, hatch);
    // A fresh canvas starts with the stock white brush selected.
    EXPECT_EQ(old, GetStockObject(WHITE_BRUSH));
    EXPECT_FALSE(DeleteObject(hatch));
    SelectObject(canvas.dc, old);
    EXPECT_TRUE(DeleteObject(hatch));
    EXPECT_TRUE(DeleteObject(pen));
    // Once deleted, the handle answers no record and cannot be selected.
    EXPECT_EQ(GetObjectA(pen, sizeof lp, &lp), 0);
    EXPECT_EQ(SelectObject(canvas.dc, HGDIOBJ(pen)), nullptr);

    // Deleting a context lets go of what it held, in saved states too.
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(memory, 4, 4);
    HPEN saved = CreatePen(PS_SOLID, 1, kRed);
    SelectObject(memory, bitmap);
    SelectObject(memory, saved);
    SaveDC(memory);
    SelectObject(memory, GetStockObject(BLACK_PEN));
    EXPECT_FALSE(DeleteObject(bitmap));
    EXPECT_FALSE(DeleteObject(saved));
    DeleteDC(memory);
    EXPECT_TRUE(DeleteObject(bitmap));
    EXPECT_TRUE(DeleteObject(saved));
}

// Each hatch inks one line in eight. The phase function gives every pixel of one line the same
// value in 0..7. The first red pixel fixes which phase is drawn; every pixel of that phase must be
// red and all others must be the background colour (OPAQUE) or untouched white (TRANSPARENT).
TEST(HatchedBrushes, DrawOneLineInEightAndFillTheGapsOnlyWhenOpaque)
{
    constexpr COLORREF kPaper = RGB(0, 0, 120);
    struct Case {
        int hatch;
        int (*phase)(int x, int y);  // pixels of one line share the same phase
        const char* name;
    };
    const Case cases[] = {
        {HS_HORIZONTAL, [](int, int y) { return y % 8; }, "HS_HORIZONTAL"},
        {HS_VERTICAL, [](int x, int) { return x % 8; }, "HS_VERTICAL"},
        {HS_FDIAGONAL, [](int x, int y) { return (x - y + 64) % 8; }, "HS_FDIAGONAL"},  // top left to bottom right
        {HS_BDIAGONAL, [](int x, int y) { return (x + y) % 8; }, "HS_BDIAGONAL"},
    };
    for (const Case& c : cases) {
        for (int mode : {OPAQUE, TRANSPARENT}) {
            Canvas canvas(16, 16);
            SetBkColor(canvas.dc, kPaper);
            SetBkMode(canvas.dc, mode);
            HBRUSH hatch = CreateHatchBrush(c.hatch, kRed);
            RECT all{0, 0, 16, 16};
            ASSERT_TRUE(FillRect(canvas.dc, &all, hatch));
            DeleteObject(hatch);
            const std::vector<QPoint> red = pixelsOf(canvas, kRed);
            ASSERT_FALSE(red.empty()) << c.name;
            const int line = c.phase(red[0].x(), red[0].y());
            const COLORREF gap = mode == OPAQUE ? kPaper : kWhite;
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    ASSERT_EQ(canvas.at(x, y), c.phase(x, y) == line ? kRed : gap) << c.name << " " << x << "," << y;
        }
    }
}

TEST(PatternBrushes, RepeatTheirEightByEightBitmapFromTheOrigin)
{
    testing::ensureApplication();
    // A pattern no shift of which looks like itself: a colour of its own for each pixel.
    std::vector<std::uint32_t> pixels(64);
    // Pixel i gets red i·4 (at most 252) and blue 255 - i·4, so all 64 are distinct and any
    // misaligned tiling fails.
    for (int i = 0; i < 64; ++i) pixels[std::size_t(i)] = 0xFF000000u | std::uint32_t(i * 4) << 16 | std::uint32_t(255 - i * 4);
    HBITMAP tile = CreateBitmap(8, 8, 1, 32, pixels.data());
    HBRUSH brush = CreatePatternBrush(tile);
    DeleteObject(tile);  // the brush keeps its own copy
    ASSERT_NE(brush, nullptr);
    Canvas canvas(20, 20);
    RECT all{0, 0, 20, 20};
    ASSERT_TRUE(FillRect(canvas.dc, &all, brush));
    const QImage image = canvas.image();
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(image.pixel(x, y) & 0xFFFFFF, pixels[std::size_t(y % 8 * 8 + x % 8)] & 0xFFFFFF) << x << "," << y;
    DeleteObject(brush);
}

}  // namespace
}  // namespace platform

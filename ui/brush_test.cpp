// Brushes: solid, hollow, bitmap patterns, and gradients fitted to a window's client area by
// Resize; what each kind owns and releases.
#include "ui/brush.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "platform/gui/gdi.h"
#include "platform/gui/win_window.h"
#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;
using testing::Canvas;

// GetObjectA with no buffer returns the object's size, which is nonzero only while the handle
// still names a live object; after DeleteObject it returns 0.
bool isLive(HGDIOBJ object) { return object && GetObjectA(object, 0, nullptr) != 0; }

// What the brush paints over a small canvas.
COLORREF paints(HBRUSH brush, int x = 1, int y = 1)
{
    // The canvas starts as RGB(1, 2, 3), so a brush that paints nothing shows as that colour, not
    // as black or white.
    Canvas canvas(4, 4, RGB(1, 2, 3));
    RECT all{0, 0, 4, 4};
    FillRect(canvas.dc, &all, brush);
    return canvas.at(x, y);
}

// A shown window whose client area has the given size.
HWND windowOf(int width, int height)
{
    // The client size is checked, so the later oRect expectations, such as TRect(0, 0, 41, 120),
    // rest on the size actually asked for.
    HWND hwnd = testing::popupWindow(width, height);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, height);
    return hwnd;
}

TEST(Brush, ASolidWhiteBrushPaintsWhiteAndOwnsOneBrushThatEndDeletes)
{
    testing::application();
    // No style and an RGB colour take the solid-brush branch of the constructor.
    TBrush brush({}, RGB(255, 255, 255));
    ASSERT_NE(brush.hBrush, nullptr);
    EXPECT_EQ(brush.nRGBColor, RGB(255, 255, 255));
    EXPECT_EQ(brush.nResizeMode, 0);
    EXPECT_EQ(brush.hBitmap, nullptr);
    EXPECT_FALSE(brush.lDestroy);
    EXPECT_EQ(paints(brush.hBrush), RGB(255, 255, 255));
    const HBRUSH made = brush.hBrush;
    brush.End();
    EXPECT_EQ(brush.hBrush, nullptr);
    EXPECT_FALSE(isLive(made));
}

TEST(Brush, TheNullStyleIsTheHollowStockBrushAndOutlivesEnd)
{
    testing::application();
    // The style is matched case-insensitively; it is not empty, so the red colour makes no solid
    // brush.
    TBrush brush("null", RGB(255, 0, 0));
    EXPECT_EQ(HGDIOBJ(brush.hBrush), GetStockObject(NULL_BRUSH));
    brush.End();
    EXPECT_TRUE(isLive(GetStockObject(NULL_BRUSH)));
}

TEST(Brush, BitmapFilesMakePatternBrushesAndMissingOnesMakeNone)
{
    testing::application();
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/tile.png";
    // The 2 x 2 tile is green with a red pixel at (1, 1); repeated over the 4 x 4 canvas, (0, 0)
    // falls on green and (3, 3) falls on (1, 1), red.
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.fill(qRgb(0, 128, 0));
    tile.setPixel(1, 1, qRgb(200, 0, 0));
    ASSERT_TRUE(tile.save(QString::fromStdString(file)));

    TBrush fromFile({}, {}, file);
    ASSERT_NE(fromFile.hBrush, nullptr);
    EXPECT_EQ(fromFile.hBitmap, fromFile.hBmpOrgl);
    // A file without a resize mode stays a plain pattern (mode 0).
    EXPECT_EQ(fromFile.nResizeMode, 0);
    EXPECT_EQ(paints(fromFile.hBrush, 0, 0), RGB(0, 128, 0));
    EXPECT_EQ(paints(fromFile.hBrush, 3, 3), RGB(200, 0, 0));

    // A style with a bitmap file and no resize mode is taken as the resize mode.
    TBrush styled("STRETCH", {}, file);
    EXPECT_EQ(styled.cStyle, "");
    EXPECT_EQ(styled.nResizeMode, 1);
    EXPECT_NE(styled.hBrush, nullptr);

    // A missing file reaches UsePattern with a null bitmap, so nothing is made.
    TBrush missing({}, {}, dir.path().toStdString() + "/none.bmp");
    EXPECT_EQ(missing.hBrush, nullptr);
    EXPECT_EQ(missing.hBmpOrgl, nullptr);
    // An unknown resource name loads no bitmap, so no brush is made either.
    TBrush noResource({}, {}, {}, "NESSUNA");
    EXPECT_EQ(noResource.hBrush, nullptr);

    const HBITMAP source = fromFile.hBmpOrgl;
    const HBRUSH pattern = fromFile.hBrush;
    fromFile.End();
    // End deleted the source bitmap and the pattern brush. hBitmap equalled hBmpOrgl, so the
    // bitmap was deleted only once.
    EXPECT_FALSE(isLive(source));
    EXPECT_FALSE(isLive(pattern));
}

TEST(Brush, AGradientIsBuiltByResizeForTheClientAreaAndRebuiltOnlyWhenItChanges)
{
    const COLORREF top = RGB(0, 0, 0), bottom = RGB(100, 200, 0);
    HWND hwnd = windowOf(120, 41);
    struct Case {
        const char* name;
        TBrush brush;
        bool vertical;
    };
    // The description given as the colour, or as its own argument with a mode name.
    Case cases[] = {{"colour", TBrush({}, GradientDesc{{1.0, top, bottom}}), true},
                    {"vertical", TBrush({}, {}, {}, {}, {{1.0, top, bottom}}, "VERTICAL"), true},
                    {"horizontal style", TBrush("HORIZONTAL", GradientDesc{{1.0, top, bottom}}), false}};
    for (Case& c : cases) {
        TBrush& brush = c.brush;
        EXPECT_EQ(brush.hBrush, nullptr) << c.name << ": nothing is made before it is fitted";
        EXPECT_EQ(brush.nResizeMode, c.vertical ? 1 : 2) << c.name;
        int x = 5, y = 7;
        brush.Resize(hwnd, x, y);
        EXPECT_EQ(x, 5);  // the client area starts at 0, 0
        EXPECT_EQ(y, 7);
        ASSERT_NE(brush.hBrush, nullptr) << c.name;
        // The fitted rectangle is the client area from windowOf.
        EXPECT_EQ(brush.oRect, TRect(0, 0, 41, 120)) << c.name;
        // Fitted to 120 x 41: the gradient's last line is its far edge.
        Canvas canvas(120, 41, RGB(1, 2, 3));
        RECT all{0, 0, 120, 41};
        FillRect(canvas.dc, &all, brush.hBrush);
        EXPECT_EQ(canvas.at(0, 0), top) << c.name;
        if (c.vertical)
            EXPECT_EQ(canvas.at(119, 40), RGB(97, 195, 0)) << c.name;  // step 39 of 40
        else
            EXPECT_EQ(canvas.at(119, 40), RGB(99, 198, 0)) << c.name;  // step 118 of 119

        const HBRUSH first = brush.hBrush;
        const HBITMAP firstBitmap = brush.hBitmap;
        brush.Resize(hwnd, x, y);
        EXPECT_EQ(brush.hBrush, first) << c.name << ": the same size keeps the brush";
        // The new size 140 x 50 differs from oRect, so the next Resize must build a new bitmap and
        // brush.
        MoveWindow(hwnd, 0, 0, 140, 50, false);
        brush.Resize(hwnd, x, y);
        EXPECT_NE(brush.hBrush, nullptr);
        EXPECT_EQ(brush.oRect, TRect(0, 0, 50, 140)) << c.name;
        EXPECT_FALSE(isLive(firstBitmap)) << c.name << ": the bitmap for the old size is gone";
        // The one window is shared by every case, so its size is restored before the next case.
        MoveWindow(hwnd, 0, 0, 120, 41, false);
    }
    DestroyWindow(hwnd);
}

TEST(Brush, APlainPatternGoesBackToItsSourceBitmap)
{
    testing::application();
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/tile.bmp";
    QImage tile(2, 2, QImage::Format_RGB32);
    tile.fill(qRgb(10, 20, 30));
    ASSERT_TRUE(tile.save(QString::fromStdString(file)));
    HWND hwnd = windowOf(120, 40);

    // An explicit STRETCH makes the file bitmap resizable (mode 1).
    TBrush brush({}, {}, file, {}, {}, "STRETCH");
    ASSERT_EQ(brush.nResizeMode, 1);
    int x = 0, y = 0;
    brush.Resize(hwnd, x, y);
    // Resize made a stretched copy. The tile is one colour, so the copy paints the same colour as
    // the source.
    EXPECT_NE(brush.hBitmap, brush.hBmpOrgl);
    EXPECT_EQ(paints(brush.hBrush), RGB(10, 20, 30));
    const HBITMAP stretched = brush.hBitmap;

    // Forcing mode 0 takes the branch that drops the fitted copy and goes back to the source.
    brush.nResizeMode = 0;
    brush.Resize(hwnd, x, y);
    EXPECT_EQ(brush.hBitmap, brush.hBmpOrgl);
    EXPECT_FALSE(isLive(stretched));
    EXPECT_EQ(paints(brush.hBrush), RGB(10, 20, 30));
    DestroyWindow(hwnd);
}

}  // namespace
}  // namespace ui

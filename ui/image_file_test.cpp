// Image files: decoding over black, missing and damaged files, and conversions by extension.
#include "ui/image_file.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "platform/gui/gdi.h"
#include "ui/bitmap_draw.h"
#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;

// A 3 x 2 PNG: an opaque blue pixel, a half-transparent red one, a fully transparent one, then
// a row of green.
std::string writePicture(const QTemporaryDir& dir)
{
    // ARGB32 keeps the alpha channel, so the half-transparent and fully transparent pixels reach
    // the PNG.
    QImage image(3, 2, QImage::Format_ARGB32);
    // The whole image is filled green first and only the top row is overwritten, so row 1 stays
    // green.
    image.fill(qRgba(0, 200, 0, 255));
    image.setPixel(0, 0, qRgba(0, 0, 255, 255));
    image.setPixel(1, 0, qRgba(255, 0, 0, 128));
    image.setPixel(2, 0, qRgba(255, 255, 255, 0));
    const QString path = dir.path() + "/picture.png";
    // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions that return
    // void.
    EXPECT_TRUE(image.save(path));
    return path.toStdString();
}

// Reads one pixel by drawing the bitmap onto a canvas pre-filled with RGB(9, 9, 9), a grey no
// pixel is expected to have, so a pixel the drawing failed to cover would not match.
COLORREF pixelOf(HBITMAP bitmap, int x, int y)
{
    testing::Canvas canvas(NBMPWIDTH(bitmap), NBMPHEIGHT(bitmap), RGB(9, 9, 9));
    DRAWBITMAP(canvas.dc, bitmap, 0, 0);
    return canvas.at(x, y);
}

TEST(ImageFile, AnImageIsDecodedInItsOwnSizeOverOpaqueBlack)
{
    testing::application();
    QTemporaryDir dir;
    HBITMAP image = LOADIMG(writePicture(dir));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(NBMPWIDTH(image), 3);
    EXPECT_EQ(NBMPHEIGHT(image), 2);
    EXPECT_EQ(pixelOf(image, 0, 0), RGB(0, 0, 255));
    // Red at alpha 128 over black gives about 255 * 128 / 255 = 128, with 1 of tolerance for
    // rounding; green stays 0.
    EXPECT_NEAR(GetRValue(pixelOf(image, 1, 0)), 128, 1);
    EXPECT_EQ(GetGValue(pixelOf(image, 1, 0)), 0);
    // Fully transparent white over black must read as black, not white.
    EXPECT_EQ(pixelOf(image, 2, 0), RGB(0, 0, 0));
    EXPECT_EQ(pixelOf(image, 1, 1), RGB(0, 200, 0));
    DeleteObject(image);
}

TEST(ImageFile, MissingAndUndecodableFilesGiveNoBitmap)
{
    testing::application();
    QTemporaryDir dir;
    const std::string garbage = (dir.path() + "/garbage.png").toStdString();
    QFile f(QString::fromStdString(garbage));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a picture at all");
    f.close();
    EXPECT_EQ(LOADIMG(dir.path().toStdString() + "/missing.png"), nullptr);
    // An empty name is refused like a missing file.
    EXPECT_EQ(LOADIMG(""), nullptr);
    EXPECT_EQ(LOADIMG(garbage), nullptr);
    // The garbage file exists, so LOADIMG passes it on, and both calls must fail at decoding.
    EXPECT_EQ(GDIP_IMAGEFROMFILE(garbage), nullptr);
}

TEST(ImageFile, SaveImgWritesTheFormatTheExtensionNames)
{
    testing::application();
    QTemporaryDir dir;
    const std::string source = writePicture(dir);
    struct Case {
        const char* name;
        const char* format;  // what Qt reads back; null when nothing may be written
    };
    // Mixed-case extensions test the case-insensitive match; .gif and a name with no extension
    // must be refused and must leave no file behind.
    const Case cases[] = {{"copy.bmp", "bmp"}, {"copy.JPG", "jpeg"}, {"copy.tif", "tiff"},
                          {"copy.Png", "png"}, {"copy.gif", nullptr}, {"copy", nullptr}};
    for (const Case& c : cases) {
        const QString target = dir.path() + "/" + c.name;
        EXPECT_EQ(SAVEIMG(source, target.toStdString()), c.format != nullptr) << c.name;
        EXPECT_EQ(QFile::exists(target), c.format != nullptr) << c.name;
        if (!c.format) continue;
        QImage back;
        // Loading with the named format proves the bytes really are in that format, not just named
        // after it.
        ASSERT_TRUE(back.load(target, c.format)) << c.name;
        EXPECT_EQ(back.size(), QSize(3, 2)) << c.name;
        HBITMAP loaded = LOADIMG(target.toStdString());
        ASSERT_NE(loaded, nullptr) << c.name;
        DeleteObject(loaded);
    }
    // A missing source answers false and must not create the target.
    EXPECT_FALSE(SAVEIMG(dir.path().toStdString() + "/missing.png", (dir.path() + "/out.png").toStdString()));
    EXPECT_FALSE(QFile::exists(dir.path() + "/out.png"));
}

}  // namespace
}  // namespace ui

// Bitmaps and pixel copies: raster operations, stretching, transparent and alpha copies, the
// device-independent row layouts, BMP data as BMP files hold it, image files, grey pictures,
// resources, icons and cursors.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCursor>
#include <QFile>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstring>
#include <vector>

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/gdi_resources.h"
#include "platform/gui/gdi_test_support.h"

namespace platform {
namespace {

using testing::Canvas;

// Magenta, the transparent key in the TransparentBlt test.
constexpr COLORREF kKey = RGB(255, 0, 255);

// Paints r with a temporary solid brush that is deleted straight after.
void fill(const Canvas& c, RECT r, COLORREF colour)
{
    HBRUSH b = CreateSolidBrush(colour);
    FillRect(c.dc, &r, b);
    DeleteObject(b);
}

TEST(BitBlt, CombinesSourceAndTargetAsTheRasterOperationSays)
{
    // Each channel holds different bits so OR, AND, XOR and NOT all give distinct results; B is
    // the brush PATCOPY paints.
    constexpr COLORREF S = RGB(0xF0, 0x0F, 0x55), D = RGB(0x3C, 0xC3, 0xAA), B = RGB(1, 2, 3);
    struct Case {
        DWORD rop;
        COLORREF expected;
        const char* name;
    };
    const Case cases[] = {
        {SRCCOPY, S, "SRCCOPY"},
        {SRCPAINT, S | D, "SRCPAINT"},
        {SRCAND, S & D, "SRCAND"},
        {SRCINVERT, S ^ D, "SRCINVERT"},
        {NOTSRCCOPY, ~S & 0xFFFFFF, "NOTSRCCOPY"},
        {DSTINVERT, ~D & 0xFFFFFF, "DSTINVERT"},
        {BLACKNESS, RGB(0, 0, 0), "BLACKNESS"},
        {WHITENESS, RGB(255, 255, 255), "WHITENESS"},
        {PATCOPY, B, "PATCOPY"},
    };
    for (const Case& c : cases) {
        // Fresh canvases for each case, so one operation's result cannot feed the next.
        Canvas source(8, 8, S), target(8, 8, D);
        HBRUSH brush = CreateSolidBrush(B);
        SelectObject(target.dc, brush);
        ASSERT_TRUE(BitBlt(target.dc, 2, 2, 4, 4, source.dc, 0, 0, c.rop)) << c.name;
        // The result fills the 4 x 4 block at (2, 2), and (1, 1) and (6, 6), just outside it, keep
        // the target colour.
        EXPECT_EQ(target.at(3, 3), c.expected) << c.name;
        EXPECT_EQ(target.at(5, 5), c.expected) << c.name;
        EXPECT_EQ(target.at(1, 1), D) << c.name;
        EXPECT_EQ(target.at(6, 6), D) << c.name;
        // The brush is deselected before it is deleted, so the DC never holds a deleted object.
        SelectObject(target.dc, GetStockObject(WHITE_BRUSH));
        DeleteObject(brush);
    }
    // A source that has no pixels to read is refused.
    Canvas target(4, 4);
    // An information context has no pixels to read, so copying from it fails.
    HDC info = createInfoDC();
    EXPECT_FALSE(BitBlt(target.dc, 0, 0, 4, 4, info, 0, 0, SRCCOPY));
    DeleteDC(info);
}

TEST(StretchBlt, ScalesEachSourcePixelToABlock)
{
    Canvas source(2, 2, RGB(255, 0, 0));
    fill(source, {1, 0, 2, 1}, RGB(0, 255, 0));
    fill(source, {0, 1, 1, 2}, RGB(0, 0, 255));
    Canvas target(8, 8);
    SetStretchBltMode(target.dc, COLORONCOLOR);
    ASSERT_TRUE(StretchBlt(target.dc, 0, 0, 8, 8, source.dc, 0, 0, 2, 2, SRCCOPY));
    // COLORONCOLOR at a scale of 4 gives each source pixel a 4 x 4 block: target (5, 2) comes from
    // source (1, 0).
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(target.at(x, y), source.at(x / 4, y / 4)) << x << "," << y;
    // Copying a bitmap onto itself moves the pixels as they were before the copy.
    Canvas self(4, 1, RGB(0, 0, 0));
    fill(self, {0, 0, 1, 1}, RGB(255, 0, 0));
    fill(self, {1, 0, 2, 1}, RGB(0, 255, 0));
    // An overlapping copy one pixel right: were it done pixel by pixel in place, pixel 2 would
    // receive the red just written to pixel 1, so green there shows the source was read before
    // writing.
    BitBlt(self.dc, 1, 0, 2, 1, self.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(self.at(1, 0), RGB(255, 0, 0));
    EXPECT_EQ(self.at(2, 0), RGB(0, 255, 0));
}

TEST(TransparentBlt, LeavesTheTargetShowingWhereTheKeyColourWas)
{
    Canvas source(4, 4, kKey);
    fill(source, {1, 1, 3, 3}, RGB(0, 128, 0));
    Canvas target(8, 8, RGB(10, 20, 30));
    // Scaling 4 x 4 to 8 x 8, the green block at source (1..2, 1..2) covers target 2..5, so (3, 3)
    // and (4, 4) are green while (1, 4) maps to source (0, 2), a key pixel, and shows the target.
    ASSERT_TRUE(TransparentBlt(target.dc, 0, 0, 8, 8, source.dc, 0, 0, 4, 4, kKey));
    EXPECT_EQ(target.at(0, 0), RGB(10, 20, 30));
    EXPECT_EQ(target.at(7, 7), RGB(10, 20, 30));
    EXPECT_EQ(target.at(3, 3), RGB(0, 128, 0));
    EXPECT_EQ(target.at(4, 4), RGB(0, 128, 0));
    EXPECT_EQ(target.at(1, 4), RGB(10, 20, 30));
}

TEST(AlphaBlend, MixesByConstantAndByPerPixelAlpha)
{
    // A 32-bit section: left column transparent, right column opaque red, premultiplied.
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 2;
    // A negative height asks for top-down rows, the only kind whose bits pointer is returned.
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP section = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(section, nullptr);
    ASSERT_NE(bits, nullptr);
    auto* px = static_cast<std::uint32_t*>(bits);
    px[0] = 0x00000000;
    // Read as a little-endian word this is alpha 255 and red 255; the first pixel is all zero,
    // fully transparent.
    px[1] = 0xFFFF0000;
    testing::ensureApplication();
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(memory, section);
    struct Case {
        BYTE format, constant;
        COLORREF left, right;
    };
    const COLORREF back = RGB(0, 0, 200);
    // At constant 128 the red pixel gives about 255 x 128 / 255 = 128 red over 200 x 127 / 255,
    // about 100 of the blue background.
    const Case cases[] = {{AC_SRC_ALPHA, 255, back, RGB(255, 0, 0)},
                          {AC_SRC_ALPHA, 128, back, RGB(128, 0, 100)},
                          {0, 255, RGB(0, 0, 0), RGB(255, 0, 0)}};  // alpha ignored: the transparent pixel is black
    for (const Case& c : cases) {
        Canvas target(2, 1, back);
        ASSERT_TRUE(AlphaBlend(target.dc, 0, 0, 2, 1, memory, 0, 0, 2, 1, BLENDFUNCTION{AC_SRC_OVER, 0, c.constant, c.format}));
        for (int x : {0, 1}) {
            const COLORREF got = target.at(x, 0), want = x ? c.right : c.left;
            // A tolerance of 2 allows for rounding in the blend.
            EXPECT_NEAR(GetRValue(got), GetRValue(want), 2) << x;
            EXPECT_NEAR(GetGValue(got), GetGValue(want), 2) << x;
            EXPECT_NEAR(GetBValue(got), GetBValue(want), 2) << x;
        }
    }
    BITMAP bm;
    // GetObject reports 32 bits and the same pixel pointer the section handed out.
    ASSERT_EQ(GetObjectA(section, sizeof bm, &bm), int(sizeof bm));
    EXPECT_EQ(bm.bmBitsPixel, 32);
    EXPECT_EQ(bm.bmBits, bits);
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(section);
}

TEST(DibRows, RoundTripInEveryLayout)
{
    struct Case {
        WORD bits;
        bool topDown;
    };
    constexpr int W = 3, H = 2;
    for (const Case& c : {Case{32, true}, Case{32, false}, Case{24, false}, Case{24, true}}) {
        Canvas canvas(W, H);
        BITMAPINFO info{};
        info.bmiHeader.biWidth = W;
        info.bmiHeader.biHeight = c.topDown ? -H : H;
        info.bmiHeader.biBitCount = c.bits;
        // Rows padded to four bytes: width 3 takes 12 bytes at 32 bits, and 9 rounded up to 12 at
        // 24.
        const int stride = ((W * c.bits + 31) / 32) * 4;
        std::vector<unsigned char> rows(std::size_t(stride * H), 0);
        // Pixel (x, y) of the picture gets red 10x + 1, green 20y + 2, blue 77.
        for (int y = 0; y < H; ++y) {
            // Bottom-up buffers hold the last picture row first, so picture row y goes to buffer
            // row H - 1 - y.
            const int row = c.topDown ? y : H - 1 - y;
            for (int x = 0; x < W; ++x) {
                unsigned char* p = &rows[std::size_t(row * stride + x * (c.bits / 8))];
                p[0] = 77;
                p[1] = BYTE(20 * y + 2);
                p[2] = BYTE(10 * x + 1);
                // Alpha 255 so the 32-bit rows read back byte for byte; GetDIBits copies the alpha
                // byte unchanged.
                if (c.bits == 32) p[3] = 255;
            }
        }
        ASSERT_EQ(SetDIBits(canvas.dc, canvas.bitmap, 0, H, rows.data(), &info, DIB_RGB_COLORS), H);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) EXPECT_EQ(canvas.at(x, y), RGB(BYTE(10 * x + 1), BYTE(20 * y + 2), 77)) << x << "," << y;
        std::vector<unsigned char> back(rows.size(), 0);
        ASSERT_EQ(GetDIBits(canvas.dc, canvas.bitmap, 0, H, back.data(), &info, DIB_RGB_COLORS), H);
        // Both buffers start zeroed and the padding bytes are never written, so whole buffers
        // compare equal.
        EXPECT_EQ(back, rows) << c.bits << (c.topDown ? " top-down" : " bottom-up");
    }
}

// The bytes of a BMP file of the image (any depth Qt writes it in).
QByteArray bmpBytes(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    // Qt chooses the depth of the BMP file from the picture's format.
    image.save(&buffer, "BMP");
    return out;
}

TEST(CreateDIBitmap, BuildsABitmapFromTheHeaderAndPixelsOfABmpFile)
{
    testing::ensureApplication();
    QImage picture(5, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) picture.setPixel(x, y, qRgb(40 * x, 80 * y, 200));
    // An indexed picture brings a colour table, so infoSize must count it; the other formats write
    // tables-free files.
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_Indexed8, QImage::Format_RGB888}) {
        const QImage source = picture.convertToFormat(format);
        const QByteArray file = bmpBytes(source);
        ASSERT_GT(file.size(), 54);
        // As a BMP file is read: the 14-byte file header skipped, the header and colour table
        // copied to memory aligned for them, the pixels where the file header says.
        const std::uint32_t offBits = qFromLittleEndian<std::uint32_t>(file.constData() + 10);
        // The header and colour table are copied into 32-bit words so the BITMAPINFO cast is
        // aligned; the size rounds up to whole words.
        std::vector<std::uint32_t> aligned((offBits - 14 + 3) / 4);
        std::memcpy(aligned.data(), file.constData() + 14, offBits - 14);
        const auto* info = reinterpret_cast<const BITMAPINFO*>(aligned.data());
        // The pixels are read in place from the file bytes at offBits.
        HBITMAP bm = CreateDIBitmap(nullptr, &info->bmiHeader, CBM_INIT, file.constData() + offBits, info, DIB_RGB_COLORS);
        ASSERT_NE(bm, nullptr) << format;
        const QImage made = qtImage(bm);
        ASSERT_EQ(made.size(), QSize(5, 3));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x) EXPECT_EQ(made.pixel(x, y), source.pixel(x, y)) << format << " " << x << "," << y;
        DeleteObject(bm);
    }
}

TEST(ImageFiles, LoadAndSaveByFormat)
{
    testing::ensureApplication();
    QTemporaryDir dir;
    // The transparent top-left pixel shows whether a format keeps alpha; only PNG does here.
    QImage picture(6, 4, QImage::Format_ARGB32);
    picture.fill(qRgba(200, 30, 40, 255));
    picture.setPixel(0, 0, qRgba(0, 0, 0, 0));
    struct Case {
        const char* name;
        const char* format;
        bool alpha;
        int tolerance;
    };
    // JPEG is lossy, so its colours are checked within 12, and the resaved copy within twice that.
    for (const Case& c : {Case{"a.png", "PNG", true, 0}, Case{"b.bmp", "BMP", false, 0}, Case{"c.jpg", "JPEG", false, 12}}) {
        const QString path = dir.path() + "/" + c.name;
        ASSERT_TRUE(picture.save(path, c.format));
        HBITMAP bm = loadBitmapFile(path.toStdString());
        ASSERT_NE(bm, nullptr) << c.name;
        BITMAP info;
        GetObjectA(bm, sizeof info, &info);
        EXPECT_EQ(info.bmWidth, 6);
        EXPECT_EQ(info.bmHeight, 4);
        EXPECT_EQ(info.bmBitsPixel, 32);
        EXPECT_NE(info.bmBits, nullptr);
        const QColor inside = qtImage(bm).pixelColor(3, 2);
        EXPECT_NEAR(inside.red(), 200, c.tolerance) << c.name;
        EXPECT_NEAR(inside.green(), 30, c.tolerance) << c.name;
        EXPECT_EQ(qtImage(bm).pixelColor(0, 0).alpha() == 0, c.alpha) << c.name;
        const std::string copy = (dir.path() + "/copy_" + c.name).toStdString();
        // The copy's extension picks the writer: .png, .bmp or .jpg.
        EXPECT_TRUE(saveBitmapFile(bm, copy));
        HBITMAP again = loadBitmapFile(copy);
        ASSERT_NE(again, nullptr);
        EXPECT_NEAR(qtImage(again).pixelColor(3, 2).red(), 200, 2 * c.tolerance);
        DeleteObject(again);
        DeleteObject(bm);
    }
    // A missing file and a file of non-image bytes both answer null.
    EXPECT_EQ(loadBitmapFile((dir.path() + "/missing.png").toStdString()), nullptr);
    QFile junk(dir.path() + "/junk.png");
    junk.open(QIODevice::WriteOnly);
    junk.write("not an image");
    junk.close();
    EXPECT_EQ(loadBitmapFile(junk.fileName().toStdString()), nullptr);
    HBITMAP any = CreateCompatibleBitmap(nullptr, 2, 2);
    // An unknown extension is refused.
    EXPECT_FALSE(saveBitmapFile(any, (dir.path() + "/x.xyz").toStdString()));
    DeleteObject(any);
    // Backslashes in a path are folder separators.
    const QString slashed = dir.path() + "/a.png";
    HBITMAP viaBackslashes = loadBitmapFile(QString(slashed).replace('/', '\\').toStdString());
    EXPECT_NE(viaBackslashes, nullptr);
    DeleteObject(viaBackslashes);
}

TEST(GreyPictures, KeepTheKeyColourAndAreNeverDarkerThanMidGrey)
{
    Canvas picture(4, 2, RGB(255, 255, 255));  // white top-left: the key
    const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255), RGB(200, 220, 240)};
    // Colour i goes to column 1 + i % 3, row i / 3, filling (1, 0), (2, 0), (3, 0), (1, 1) and (2,
    // 1) and leaving the key at (0, 0) and (3, 1) white.
    for (int i = 0; i < 5; ++i) SetPixel(picture.dc, 1 + i % 3, i / 3, colours[i]);
    HBITMAP grey = createGrayBitmap(picture.bitmap);
    ASSERT_NE(grey, nullptr);
    const QImage g = qtImage(grey);
    // The alpha byte is masked off; only the colour must stay the key's white.
    EXPECT_EQ(g.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
    for (int i = 0; i < 5; ++i) {
        const QColor c = g.pixelColor(1 + i % 3, i / 3);
        const COLORREF o = colours[i];
        int expected = (GetBValue(o) * 114 + GetGValue(o) * 587 + GetRValue(o) * 299) / 1000;
        // Pure blue gives 29 and is raised to 128, while RGB(200, 220, 240) gives 216 and stays.
        if (expected < 128) expected = 128;
        EXPECT_EQ(c, QColor(expected, expected, expected)) << i;
    }
    // Drawn greyed, the key stays out and the rest is grey.
    Canvas target(4, 2, RGB(9, 9, 9));
    // drawGrayBitmap takes the original colour picture and greys it while drawing.
    ASSERT_TRUE(drawGrayBitmap(target.dc, picture.bitmap, 0, 0));
    EXPECT_EQ(target.at(0, 0), RGB(9, 9, 9));
    // Black at (1, 0) greys to 0 and is raised to 128.
    EXPECT_EQ(target.at(1, 0), RGB(128, 128, 128));
    DeleteObject(grey);
}

TEST(Resources, BitmapsAreFoundByNameWhateverItsCase)
{
    testing::ensureApplication();
    QImage logo(3, 3, QImage::Format_RGB32);
    logo.fill(qRgb(0, 90, 180));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    // Registered in upper case; lookups in other cases must still find it.
    addImageResource(ResourceKind::Bitmap, "RUDO", png.toStdString());
    for (const char* name : {"RUDO", "rudo", "Rudo"}) {
        HBITMAP bm = LoadBitmapA(nullptr, name);
        ASSERT_NE(bm, nullptr) << name;
        EXPECT_EQ(qtImage(bm).pixel(1, 1), qRgb(0, 90, 180));
        DeleteObject(bm);
    }
    EXPECT_EQ(LoadBitmapA(nullptr, "NESSUNO"), nullptr);
    // Resources are kept per kind, so a bitmap's name does not answer an icon lookup.
    EXPECT_EQ(LoadIconA(reinterpret_cast<HINSTANCE>(1), "RUDO"), nullptr);  // an icon is another kind
}

// An .ico file of a 16 x 16 picture, and the same bytes as a cursor with a hot spot.
QByteArray iconFile()
{
    QImage picture(16, 16, QImage::Format_ARGB32);
    picture.fill(qRgba(0, 0, 255, 255));
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "ico");
    writer.write(picture);
    return out;
}

// A 10 x 2 pattern, one row per string, '1' for a set bit.
const char* const kPattern[] = {"1010000001", "0100000011"};

TEST(MonochromeBitmaps, ZeroBitsTakeTheTextColourAndOneBitsTheBackgroundOfAColourTarget)
{
    testing::ensureApplication();
    // Rows are padded to whole words: 10 pixels take two bytes, the leftmost in the high bit.
    const unsigned char bits[] = {0xA0, 0x40, 0x40, 0xC0};
    QTemporaryDir dir;
    const QString file = dir.path() + "/pattern.bmp";
    QImage oneBit(10, 2, QImage::Format_Mono);
    oneBit.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) oneBit.setPixel(x, y, kPattern[y][x] == '1');
    ASSERT_TRUE(oneBit.save(file, "BMP"));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Offset 28 of a BMP file is the info header's bit count (14-byte file header, then 14 bytes
    // into the info header), so loadBitmapFile really reads a 1-bit file.
    ASSERT_EQ(qFromLittleEndian<quint16>(written.readAll().constData() + 28), 1);  // a 1-bit file indeed

    struct Case {
        const char* name;
        HBITMAP bitmap;
    };
    const Case cases[] = {
        {"CreateBitmap", CreateBitmap(10, 2, 1, 1, bits)},
        {"BMP file", static_cast<HBITMAP>(LoadImageA(nullptr, file.toStdString().c_str(), IMAGE_BITMAP, 0, 0,
                                                      LR_LOADFROMFILE))},
    };
    constexpr COLORREF text = RGB(200, 0, 0), back = RGB(0, 0, 150), around = RGB(9, 9, 9);
    for (const Case& c : cases) {
        ASSERT_NE(c.bitmap, nullptr) << c.name;
        BITMAP info;
        GetObjectA(c.bitmap, sizeof info, &info);
        // Both ways of making it report one bit a pixel, though the pixels are stored at 32 bits.
        EXPECT_EQ(info.bmBitsPixel, 1) << c.name;
        HDC source = CreateCompatibleDC(nullptr);
        HGDIOBJ old = SelectObject(source, c.bitmap);
        Canvas target(12, 4, around);
        SetTextColor(target.dc, text);
        SetBkColor(target.dc, back);
        ASSERT_TRUE(BitBlt(target.dc, 1, 1, 10, 2, source, 0, 0, SRCCOPY));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(target.at(1 + x, 1 + y), kPattern[y][x] == '1' ? back : text) << c.name << " " << x << "," << y;
        // Corners outside the 10 x 2 copy keep the surrounding colour.
        EXPECT_EQ(target.at(0, 0), around);
        EXPECT_EQ(target.at(11, 3), around);
        SelectObject(source, old);
        DeleteDC(source);
        DeleteObject(c.bitmap);
    }
}

TEST(MonochromeBitmaps, AColourSourceTurnsWhiteWhereItHasItsBackgroundColourAndBlackElsewhere)
{
    Canvas colour(3, 1, RGB(0, 128, 0));
    SetPixel(colour.dc, 1, 0, RGB(255, 0, 0));
    // The source DC's background colour decides which colour pixels turn white.
    SetBkColor(colour.dc, RGB(255, 0, 0));
    // No bits: an all-black monochrome bitmap.
    HBITMAP mono = CreateBitmap(3, 1, 1, 1, nullptr);
    HDC monoDc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(monoDc, mono);
    ASSERT_TRUE(BitBlt(monoDc, 0, 0, 3, 1, colour.dc, 0, 0, SRCCOPY));
    // Green differs from the background red, so it turns black.
    EXPECT_EQ(GetPixel(monoDc, 0, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(monoDc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(monoDc, 2, 0), RGB(0, 0, 0));
    // Monochrome to monochrome copies the bits as they are, whatever the colours.
    HBITMAP copy = CreateBitmap(3, 1, 1, 1, nullptr);
    HDC copyDc = CreateCompatibleDC(nullptr);
    HGDIOBJ oldCopy = SelectObject(copyDc, copy);
    SetTextColor(copyDc, RGB(1, 2, 3));
    // The text colour on the target has no effect: monochrome to monochrome copies the bits
    // unchanged.
    ASSERT_TRUE(BitBlt(copyDc, 0, 0, 3, 1, monoDc, 0, 0, SRCCOPY));
    EXPECT_EQ(GetPixel(copyDc, 1, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(copyDc, 2, 0), RGB(0, 0, 0));
    SelectObject(copyDc, oldCopy);
    DeleteDC(copyDc);
    DeleteObject(copy);
    SelectObject(monoDc, old);
    DeleteDC(monoDc);
    DeleteObject(mono);
}

TEST(Icons, ComeFromFilesResourcesAndTheSystem)
{
    testing::ensureApplication();
    QTemporaryDir dir;
    const QString path = dir.path() + "/prog.ico";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(iconFile());
    f.close();
    HICON icon = ExtractIconA(nullptr, path.toStdString().c_str(), 0);
    ASSERT_NE(icon, nullptr);
    Canvas target(40, 40);
    ASSERT_TRUE(DrawIcon(target.dc, 4, 4, icon));
    // The ink bounds, everything not white, show the icon drawn at 32 x 32 though the file holds
    // 16 x 16.
    EXPECT_EQ(testing::inkBounds(target.image(), 0xFFFFFFFF), QRect(4, 4, 32, 32));  // icons are 32 x 32
    EXPECT_EQ(target.at(20, 20), RGB(0, 0, 255));
    EXPECT_TRUE(DestroyIcon(icon));
    EXPECT_EQ(ExtractIconA(nullptr, (dir.path() + "/none.ico").toStdString().c_str(), 0), nullptr);
    // Index 5 asks for an icon the one-picture file does not have.
    EXPECT_EQ(ExtractIconA(nullptr, path.toStdString().c_str(), 5), nullptr);

    addImageResource(ResourceKind::Icon, "ICONA", iconFile().toStdString());
    // A non-null instance looks in the resources, where the lower-case name finds the upper-case
    // entry.
    HICON fromResource = LoadIconA(reinterpret_cast<HINSTANCE>(1), "icona");
    ASSERT_NE(fromResource, nullptr);
    EXPECT_FALSE(qtIcon(fromResource).isNull());
    DestroyIcon(fromResource);

    HICON hand = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_HAND));
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(DestroyIcon(hand));
    // System icons are shared: DestroyIcon succeeds yet the same handle comes back next time.
    EXPECT_EQ(LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_HAND)), hand);  // shared, never destroyed
}

TEST(Cursors, StandardOnesAreQtShapesAndFilesKeepTheirHotSpot)
{
    testing::ensureApplication();
    struct Case {
        int id;
        Qt::CursorShape shape;
    };
    const Case cases[] = {{IDC_ARROW, Qt::ArrowCursor},      {IDC_IBEAM, Qt::IBeamCursor},
                          {IDC_WAIT, Qt::WaitCursor},        {IDC_CROSS, Qt::CrossCursor},
                          {IDC_SIZEWE, Qt::SizeHorCursor},   {IDC_SIZENS, Qt::SizeVerCursor},
                          {IDC_SIZENWSE, Qt::SizeFDiagCursor}, {IDC_HAND, Qt::PointingHandCursor}};
    for (const Case& c : cases) {
        HCURSOR cursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id));
        ASSERT_NE(cursor, nullptr);
        EXPECT_EQ(qtCursor(cursor).shape(), c.shape) << c.id;
        EXPECT_TRUE(DestroyCursor(cursor));
        // Standard cursors likewise come back as the same handle after DestroyCursor.
        EXPECT_EQ(LoadCursorA(nullptr, MAKEINTRESOURCEA(c.id)), cursor);
    }
    // A .cur file: an icon file of type 2 whose entry holds the hot spot (5, 7).
    QByteArray cur = iconFile();
    // Byte 2 of the directory is the file type, and offsets 10 and 12 lie in the first entry,
    // where a cursor file keeps its hot spot x and y.
    cur[2] = 2;
    cur[10] = 5;
    cur[11] = 0;
    cur[12] = 7;
    cur[13] = 0;
    QTemporaryDir dir;
    const QString path = dir.path() + "/zoom.cur";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(cur);
    f.close();
    HCURSOR zoom = LoadCursorFromFileA(path.toStdString().c_str());
    ASSERT_NE(zoom, nullptr);
    EXPECT_EQ(qtCursor(zoom).hotSpot(), QPoint(5, 7));
    // The hot spot comes from the file, and the picture keeps its own 16 x 16 size.
    EXPECT_EQ(qtCursor(zoom).pixmap().size(), QSize(16, 16));
    EXPECT_TRUE(DestroyCursor(zoom));
    addImageResource(ResourceKind::Cursor, "ZOOM", cur.toStdString());
    // The same cursor bytes loaded through the resources keep the same hot spot.
    HCURSOR fromResource = LoadCursorA(reinterpret_cast<HINSTANCE>(1), "ZOOM");
    ASSERT_NE(fromResource, nullptr);
    EXPECT_EQ(qtCursor(fromResource).hotSpot(), QPoint(5, 7));
    DestroyCursor(fromResource);
    // A missing cursor file answers null.
    EXPECT_EQ(LoadCursorFromFileA((dir.path() + "/none.cur").toStdString().c_str()), nullptr);
}

}  // namespace
}  // namespace platform

// Bitmap drawing: grey pictures for disabled buttons, transparent and plain copies, alpha
// blending, and BMP files read whole (well-formed and damaged).
#include "ui/bitmap_draw.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdint>
#include <fstream>
#include <vector>

#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;
using testing::Canvas;

// A bitmap of 32-bit pixels given row by row, top row first.
HBITMAP pictureOf(int width, const std::vector<COLORREF>& pixels)
{
    testing::application();
    const int height = int(pixels.size()) / width;
    std::vector<std::uint32_t> bits;
    for (COLORREF c : pixels)
        bits.push_back(0xFF000000u | (std::uint32_t(GetRValue(c)) << 16) | (std::uint32_t(GetGValue(c)) << 8) |
                       GetBValue(c));
    BITMAPINFO info{};
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biBitCount = 32;
    HDC screen = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
    SetDIBits(screen, bitmap, 0, UINT(height), bits.data(), &info, DIB_RGB_COLORS);
    DeleteDC(screen);
    return bitmap;
}

int luminance(COLORREF c) { return (GetBValue(c) * 114 + GetGValue(c) * 587 + GetRValue(c) * 299) / 1000; }

TEST(DrawGray, KeepsTheTopLeftColourTransparentAndNeverDrawsDarkerThan128)
{
    const COLORREF white = RGB(255, 255, 255);
    struct Pixel {
        COLORREF colour;
        int grey;  // what it must become
    };
    const Pixel cases[] = {
        {RGB(0, 0, 0), 128},        // black is raised to 128
        {RGB(255, 0, 0), 128},      // 76 -> 128
        {RGB(0, 0, 255), 128},      // 29 -> 128
        {RGB(0, 255, 0), 149},      // 149.7 truncated
        {RGB(200, 200, 200), 200},  // already light
        {RGB(10, 250, 130), 164},   // (130*114 + 250*587 + 10*299) / 1000
    };
    std::vector<COLORREF> pixels{white};
    for (const Pixel& p : cases) pixels.push_back(p.colour);
    pixels.push_back(white);  // another pixel of the key colour
    HBITMAP picture = pictureOf(int(pixels.size()), pixels);

    const COLORREF behind = RGB(0, 0, 90);
    Canvas canvas(12, 5, behind);
    DRAWGRAY(canvas.dc, picture, 2, 3);  // row 2, column 3
    EXPECT_EQ(canvas.at(3, 2), behind) << "the key colour stays transparent";
    EXPECT_EQ(canvas.at(3 + int(pixels.size()) - 1, 2), behind);
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const int g = cases[i].grey;
        EXPECT_EQ(canvas.at(4 + int(i), 2), RGB(BYTE(g), BYTE(g), BYTE(g))) << i;
        EXPECT_EQ(std::max(luminance(cases[i].colour), 128), g) << "table entry " << i;
    }
    // Nothing drawn outside the picture's own size, and nothing drawn darker than 128.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 12; ++x) {
            const COLORREF c = canvas.at(x, y);
            if (c == behind) continue;
            EXPECT_EQ(y, 2);
            EXPECT_GE(GetRValue(c), 128);
            EXPECT_GE(GetGValue(c), 128);
            EXPECT_GE(GetBValue(c), 128);
        }
    DeleteObject(picture);
}

TEST(BitmapCopies, TransparentPlainAndBlendedDrawing)
{
    const COLORREF key = RGB(255, 0, 255), red = RGB(255, 0, 0), blue = RGB(0, 0, 255);
    HBITMAP picture = pictureOf(2, {key, red, blue, red});
    EXPECT_EQ(NBMPWIDTH(picture), 2);
    EXPECT_EQ(NBMPHEIGHT(picture), 2);

    // Scaled to 4 x 4: every source pixel becomes a 2 x 2 block, the key block left out.
    Canvas trans(6, 6, RGB(0, 255, 0));
    TRANSBMP(picture, 2, 2, trans.dc, 1, 1, 4, 4);
    EXPECT_EQ(trans.at(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(trans.at(2, 2), RGB(0, 255, 0));
    EXPECT_EQ(trans.at(3, 1), red);
    EXPECT_EQ(trans.at(1, 3), blue);
    EXPECT_EQ(trans.at(4, 4), red);
    EXPECT_EQ(trans.at(5, 5), RGB(0, 255, 0));

    // A plain copy keeps the key colour and the picture's size.
    Canvas plain(4, 4, RGB(0, 255, 0));
    DRAWBITMAP(plain.dc, picture, 1, 2);  // row 1, column 2
    EXPECT_EQ(plain.at(2, 1), key);
    EXPECT_EQ(plain.at(3, 2), red);
    EXPECT_EQ(plain.at(1, 1), RGB(0, 255, 0));
    EXPECT_EQ(plain.at(2, 3), RGB(0, 255, 0));

    // A bitmap without addressable pixels blends opaque, stretched to the size asked for.
    Canvas blended(6, 6, RGB(0, 255, 0));
    PALBMPDRAW(blended.dc, 0, 0, picture, 6, 6);
    EXPECT_EQ(blended.at(0, 0), key);
    EXPECT_EQ(blended.at(5, 0), red);
    EXPECT_EQ(blended.at(0, 5), blue);
    DeleteObject(picture);
}

TEST(BitmapCopies, AnAddressable32BitPictureBlendsWithItsOwnAlpha)
{
    testing::application();
    BITMAPINFO info{};
    info.bmiHeader.biWidth = 1;
    info.bmiHeader.biHeight = -1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP half = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_NE(bits, nullptr);
    *static_cast<std::uint32_t*>(bits) = 0x80000080u;  // blue at half coverage, premultiplied
    Canvas canvas(3, 3, RGB(255, 255, 255));
    PALBMPDRAW(canvas.dc, 1, 1, half);
    const COLORREF c = canvas.at(1, 1);
    EXPECT_NEAR(GetRValue(c), 127, 2);
    EXPECT_NEAR(GetGValue(c), 127, 2);
    EXPECT_NEAR(GetBValue(c), 255, 2);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 255, 255));
    DeleteObject(half);
}

// A 24-bit BMP file of 2 x 2 pixels, bottom row first: blue, green / red, white.
std::vector<char> smallBmp()
{
    std::vector<unsigned char> b = {
        'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  // file header: size 70, pixels at 54
        40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0,  // info header: 2 x 2, 24 bits
        0, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        255, 0, 0, 0, 255, 0, 0, 0,       // bottom row: blue, green, padding
        0, 0, 255, 255, 255, 255, 0, 0};  // top row: red, white, padding
    return {b.begin(), b.end()};
}

TEST(ReadBitmap, ReadsAWellFormedFileAndRefusesDamagedOnes)
{
    testing::application();
    QTemporaryDir dir;
    auto write = [&](const std::string& name, const std::vector<char>& bytes) {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        return path;
    };
    HBITMAP good = READBITMAP(nullptr, write("good.bmp", smallBmp()));
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(NBMPWIDTH(good), 2);
    EXPECT_EQ(NBMPHEIGHT(good), 2);
    Canvas canvas(2, 2, RGB(1, 1, 1));
    DRAWBITMAP(canvas.dc, good, 0, 0);
    EXPECT_EQ(canvas.at(0, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(1, 0), RGB(255, 255, 255));
    EXPECT_EQ(canvas.at(0, 1), RGB(0, 0, 255));
    EXPECT_EQ(canvas.at(1, 1), RGB(0, 255, 0));
    DeleteObject(good);

    struct Damage {
        const char* what;
        std::size_t at;
        char byte;
        std::size_t keep;  // bytes kept from the start (0: all)
    };
    const Damage damages[] = {
        {"not a BMP", 0, 'X', 0},
        {"pixels beyond the end", 10, char(200), 0},
        {"cut short in the pixels", 0, 'B', 60},
        {"cut short in the header", 0, 'B', 30},
        {"a width far beyond the data", 21, char(0x40), 0},
        {"an unknown depth", 28, 7, 0},
    };
    for (const Damage& d : damages) {
        std::vector<char> bytes = smallBmp();
        bytes[d.at] = d.byte;
        if (d.keep) bytes.resize(d.keep);
        EXPECT_EQ(READBITMAP(nullptr, write("bad.bmp", bytes)), nullptr) << d.what;
    }
    EXPECT_EQ(READBITMAP(nullptr, dir.path().toStdString() + "/missing.bmp"), nullptr);
}

TEST(ResizeBitmap, StretchesToTheSizeAskedFor)
{
    HBITMAP picture = pictureOf(2, {RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), RGB(0, 0, 255)});
    HBITMAP big = RESIZEBITMAP(picture, 8, 6);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(NBMPWIDTH(big), 8);
    EXPECT_EQ(NBMPHEIGHT(big), 6);
    Canvas canvas(8, 6, RGB(0, 0, 0));
    DRAWBITMAP(canvas.dc, big, 0, 0);
    EXPECT_EQ(canvas.at(7, 0), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(0, 5), RGB(0, 0, 255));
    EXPECT_EQ(RESIZEBITMAP(picture, 0, 3), nullptr);
    EXPECT_EQ(RESIZEBITMAP(nullptr, 3, 3), nullptr);
    DeleteObject(big);
    DeleteObject(picture);
}

}  // namespace
}  // namespace ui

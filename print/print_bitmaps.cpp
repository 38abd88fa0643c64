// The preview's button pictures (see print_bitmaps.h): 24 x 24 pixels drawn as plain shapes and
// kept as 24-bit BMP files. The top-left pixel has the bar's colour, which buttons leave out.
#include "print/print_bitmaps.h"

#include <QByteArray>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/gui/gdi_resources.h"

namespace print {
namespace {

// Width and height of every picture in pixels; the pixel array, the BMP header fields and ring's
// scan all use it, so changing it resizes all of them together.
constexpr int kSize = 24;

// One pixel as three 8-bit channels; bmp() writes them in blue, green, red order, the byte order a
// 24-bit BMP stores.
struct Rgb {
    std::uint8_t r, g, b;
};

// The colour Picture's constructor puts in every pixel, so any pixel no shape covers, the top-left
// one included, keeps it.
constexpr Rgb kBack{244, 244, 245};
constexpr Rgb kInk{40, 60, 110};
constexpr Rgb kPaper{255, 255, 255};
constexpr Rgb kRed{200, 30, 30};
constexpr Rgb kGrey{120, 120, 120};

// A 24 x 24 canvas held row by row from the top. Every drawing method ends in set, so shapes that
// run past the edges are clipped instead of written out of range.
class Picture {
public:
    Picture() { px_.fill(kBack); }
    void set(int x, int y, Rgb c)
    {
        // Pixels outside the canvas are dropped without error, which lets arrows and thick lines
        // start or end beyond the picture.
        if (x >= 0 && y >= 0 && x < kSize && y < kSize) px_[std::size_t(y * kSize + x)] = c;
    }
    // Both corners are inclusive: fill(5, 5, 7, 18) covers columns 5 to 7 and rows 5 to 18. With
    // x0 > x1 or y0 > y1 nothing is drawn.
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) set(x, y, c);
    }
    // Four one-pixel sides on the same inclusive corners as fill; the inside is left as it was,
    // which is why callers fill first and frame after.
    void frame(int x0, int y0, int x1, int y1, Rgb c)
    {
        fill(x0, y0, x1, y0, c);
        fill(x0, y1, x1, y1, c);
        fill(x0, y0, x0, y1, c);
        fill(x1, y0, x1, y1, c);
    }
    // A triangle pointing left (dir -1) or right (dir 1) with its tip at x, centred on y.
    void arrow(int x, int y, int dir, int size, Rgb c)
    {
        // Column i away from the tip is 2i+1 pixels tall: arrow(7, 11, -1, 8) puts one pixel at x
        // 7 and, at x 14, a column from y 4 to 18.
        for (int i = 0; i < size; ++i) fill(x - dir * i, y - i, x - dir * i, y + i, c);
    }
    void line(int x0, int y0, int x1, int y1, Rgb c)
    {
        // Steps along the longer axis so consecutive points touch; for (2,6) to (11,13) n is 9 and
        // y moves by 7*i/9, truncated. max(n, 1) keeps a zero-length line from dividing by zero
        // and still draws its one point.
        const int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        for (int i = 0; i <= n; ++i) set(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1), c);
    }
    // Marks each pixel whose centre lies less than one pixel from the circle of radius r, a band
    // about two pixels wide.
    void ring(int cx, int cy, double r, Rgb c)
    {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x)
                if (std::abs(std::hypot(x - cx, y - cy) - r) < 1.0) set(x, y, c);
    }
    // A 24-bit BMP file of the picture (rows bottom up, each a multiple of 4 bytes).
    QByteArray bmp() const
    {
        // Each BMP row is padded to a multiple of 4 bytes: 24 pixels times 3 bytes is 72, already
        // a multiple, so row is 72 and size is 54 + 72 * 24 = 1782.
        const int row = (kSize * 3 + 3) & ~3;
        // The pixels follow 54 bytes of headers: a 14-byte file header and a 40-byte info header.
        const int size = 54 + row * kSize;
        QByteArray out(size, '\0');
        // Writes v lowest byte first into the given number of bytes from offset at, the
        // little-endian order BMP header fields use.
        auto put = [&out](int at, std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
        };
        out[0] = 'B';
        out[1] = 'M';
        put(2, std::uint32_t(size), 4);
        // Pixel data offset, then info header size, width, height (positive, so rows are stored
        // bottom up), one plane and 24 bits per pixel; compression and the other unset fields stay
        // zero from the initial fill.
        put(10, 54, 4);
        put(14, 40, 4);
        put(18, kSize, 4);
        put(22, kSize, 4);
        put(26, 1, 2);
        put(28, 24, 2);
        put(34, std::uint32_t(row * kSize), 4);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                // File row y takes canvas row kSize - 1 - y, turning the top-down canvas into the
                // bottom-up file order.
                const Rgb c = px_[std::size_t((kSize - 1 - y) * kSize + x)];
                const int at = 54 + y * row + x * 3;
                out[at] = char(c.b);
                out[at + 1] = char(c.g);
                out[at + 2] = char(c.r);
            }
        return out;
    }

private:
    std::array<Rgb, kSize * kSize> px_;
};

// Builds a background-filled Picture and lets the lambda paint on it, so each table entry below is
// one expression.
Picture drawn(const std::function<void(Picture&)>& draw)
{
    Picture p;
    draw(p);
    return p;
}

}  // namespace

void registerPrintBitmaps()
{
    // Function-level flag: the pictures are built and registered only on the first call in the
    // process.
    static bool lDone = false;
    if (lDone) return;
    lDone = true;
    const std::pair<const char*, Picture> pictures[] = {
        {"TOP", drawn([](Picture& p) { p.fill(5, 5, 7, 18, kInk); p.arrow(9, 11, -1, 7, kInk); })},
        {"PREVIOUS", drawn([](Picture& p) { p.arrow(7, 11, -1, 8, kInk); })},
        {"NEXT", drawn([](Picture& p) { p.arrow(16, 11, 1, 8, kInk); })},
        {"BOTTOM", drawn([](Picture& p) { p.arrow(14, 11, 1, 7, kInk); p.fill(16, 5, 18, 18, kInk); })},
        {"ZOOM", drawn([](Picture& p) {
             p.ring(10, 10, 6, kInk);
             p.ring(10, 10, 5, kInk);
             // Six overlapping 3 x 3 squares stepping diagonally from (14,14) to (21,21) make the
             // thick handle.
             for (int i = 0; i < 6; ++i) p.fill(14 + i, 14 + i, 16 + i, 16 + i, kInk);
         })},
        {"PRINT", drawn([](Picture& p) {
             p.fill(7, 3, 16, 9, kPaper);
             p.frame(7, 3, 16, 9, kGrey);
             p.fill(3, 9, 20, 17, kInk);
             p.fill(7, 14, 16, 21, kPaper);
             p.frame(7, 14, 16, 21, kGrey);
         })},
        {"SAVEPDF", drawn([](Picture& p) {
             p.fill(5, 2, 18, 21, kPaper);
             p.frame(5, 2, 18, 21, kGrey);
             p.fill(3, 12, 20, 17, kRed);
         })},
        {"SENDMAIL", drawn([](Picture& p) {
             p.fill(2, 6, 21, 18, kPaper);
             p.frame(2, 6, 21, 18, kInk);
             p.line(2, 6, 11, 13, kInk);
             p.line(21, 6, 12, 13, kInk);
         })},
        {"EXIT", drawn([](Picture& p) {
             // Three lines shifted one pixel apart sideways make each stroke of the cross three
             // pixels thick.
             for (int i = -1; i <= 1; ++i) {
                 p.line(5 + i, 5, 18 + i, 18, kRed);
                 p.line(18 + i, 5, 5 + i, 18, kRed);
             }
         })},
    };
    // A bitmap already held under the same name is kept, and the drawn picture for it is not
    // encoded at all.
    for (const auto& [name, picture] : pictures)
        if (!platform::hasImageResource(platform::ResourceKind::Bitmap, name)) {
            const QByteArray bytes = picture.bmp();
            platform::addImageResource(platform::ResourceKind::Bitmap, name,
                                       std::string_view(bytes.constData(), std::size_t(bytes.size())));
        }
}

}  // namespace print

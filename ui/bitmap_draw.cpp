// Bitmap drawing functions of the framework.
#include "ui/bitmap_draw.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/gui/gdi.h"
#include "platform/gui/win_paint.h"

namespace ui {

using namespace platform;

namespace {

// A memory context holding a bitmap for the life of the object.
class BitmapContext {
public:
    // A memory DC compatible with the reference (the screen's when it is null), with the bitmap
    // selected into it; the previous object is kept for the destructor.
    BitmapContext(HDC reference, HBITMAP bitmap) : dc_(CreateCompatibleDC(reference)), previous_(SelectObject(dc_, bitmap)) {}
    ~BitmapContext()
    {
        // Restoring the previous object deselects the bitmap before the DC goes, leaving the
        // bitmap free for other DCs or deletion. The bitmap itself is neither owned nor deleted
        // here.
        SelectObject(dc_, previous_);
        DeleteDC(dc_);
    }
    // Not copyable, so each DC is deleted once.
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;
    HDC dc() const { return dc_; }

private:
    HDC dc_;
    HGDIOBJ previous_;
};

BITMAP describe(HBITMAP hBitmap)
{
    BITMAP bm;
    // GetObjectA fills in width, height, depth and, for a DIB section, the pixel pointer.
    if (hBitmap) GetObjectA(hBitmap, sizeof bm, &bm);
    return bm;
}

// The BMP file header: "BM", file size, two reserved words, offset of the pixels.
constexpr std::size_t kFileHeaderSize = 14;
// Byte offset, within the file header, of the 32-bit pixel offset.
constexpr std::size_t kPixelOffsetAt = 10;
// Size of a BITMAPINFOHEADER, the smallest info header accepted.
constexpr std::size_t kInfoHeaderSize = 40;

std::uint32_t le32(const std::vector<char>& bytes, std::size_t at)
{
    std::uint32_t v = 0;
    // Little-endian: byte 3 is shifted in first and byte 0 last, so bytes 54, 0, 0, 0 give 54.
    for (int i = 3; i >= 0; --i) v = (v << 8) | std::uint8_t(bytes[at + std::size_t(i)]);
    return v;
}

}  // namespace

void TRANSBMP(HBITMAP hBitmap, int nSrcWidth, int nSrcHeight, HDC hDC, int nX, int nY, int nWidth, int nHeight)
{
    if (!hBitmap) return;
    BitmapContext source(hDC, hBitmap);
    // COLORONCOLOR copies whole pixels when scaling, so no blended colour appears around the key
    // colour.
    SetStretchBltMode(hDC, COLORONCOLOR);
    TransparentBlt(hDC, nX, nY, nWidth, nHeight, source.dc(), 0, 0, nSrcWidth, nSrcHeight,
                   GetPixel(source.dc(), 0, 0));
}

// The arguments are swapped because drawGrayBitmap takes the column first.
void DRAWGRAY(HDC hDC, HBITMAP hBitmap, int nRow, int nCol) { drawGrayBitmap(hDC, hBitmap, nCol, nRow); }

void DRAWBITMAP(HDC hDC, HBITMAP hBitmap, int nRow, int nCol)
{
    if (!hBitmap) return;
    const BITMAP bm = describe(hBitmap);
    BitmapContext source(hDC, hBitmap);
    // Drawn at the bitmap's own size, with no stretching.
    BitBlt(hDC, nCol, nRow, bm.bmWidth, bm.bmHeight, source.dc(), 0, 0, SRCCOPY);
}

void PALBMPDRAW(HDC hDC, int nRow, int nCol, HBITMAP hBitmap, int nWidth, int nHeight)
{
    if (!hBitmap) return;
    const BITMAP bm = describe(hBitmap);
    BLENDFUNCTION blend;
    blend.SourceConstantAlpha = 255;
    // Per-pixel alpha only for a 32-bit bitmap whose pixels are addressable (bmBits set, as for a
    // DIB section). Anything else blends with constant alpha 255, that is, opaque.
    blend.AlphaFormat = bm.bmBitsPixel == 32 && bm.bmBits ? AC_SRC_ALPHA : 0;
    BitmapContext source(hDC, hBitmap);
    // A zero width or height means the bitmap's own size.
    AlphaBlend(hDC, nCol, nRow, nWidth ? nWidth : bm.bmWidth, nHeight ? nHeight : bm.bmHeight, source.dc(), 0, 0,
               bm.bmWidth, bm.bmHeight, blend);
}

HBITMAP READBITMAP(HDC hDC, const std::string& cFile)
{
    std::ifstream in(cFile, std::ios::binary);
    if (!in) return nullptr;
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Every length and offset the file gives is checked before the pixels are handed on.
    if (bytes.size() < kFileHeaderSize + kInfoHeaderSize || bytes[0] != 'B' || bytes[1] != 'M') return nullptr;
    BITMAPINFOHEADER header;
    // The info header follows the 14-byte file header.
    std::memcpy(&header, bytes.data() + kFileHeaderSize, sizeof header);
    const std::uint32_t pixelsAt = le32(bytes, kPixelOffsetAt);
    if (header.biSize < kInfoHeaderSize || header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1 ||
        (header.biCompression != BI_RGB && header.biCompression != BI_BITFIELDS))
        return nullptr;
    const int depth = header.biBitCount;
    if (depth != 1 && depth != 4 && depth != 8 && depth != 16 && depth != 24 && depth != 32) return nullptr;
    // Rows are padded to whole 32-bit words: 2 pixels at 24 bits give (48 + 31) / 32 * 4 = 8
    // bytes.
    const std::uint64_t stride = ((std::uint64_t(header.biWidth) * std::uint64_t(depth) + 31) / 32) * 4;
    // A negative height marks top-down rows; the row count is its magnitude, taken in 64 bits so
    // the negation cannot overflow.
    const std::uint64_t rows = std::uint64_t(header.biHeight < 0 ? -std::int64_t(header.biHeight) : header.biHeight);
    // Only depths up to 8 carry a colour table: biClrUsed entries, or 2 to the depth when that is
    // 0.
    const std::uint64_t colours = depth <= 8 ? (header.biClrUsed ? header.biClrUsed : (1u << depth)) : 0;
    // The pixels must start after the headers and colour table and fit in the file. The size is
    // compared with the bytes after pixelsAt, which cannot underflow once pixelsAt is known to be
    // within the file. For the 2 x 2 test file: 14 + 40 + 0 = 54, and 8 * 2 = 16 bytes fit in 70 -
    // 54.
    if (header.biClrUsed > 256 || pixelsAt < kFileHeaderSize + header.biSize + colours * sizeof(RGBQUAD) ||
        pixelsAt > bytes.size() || stride * rows > bytes.size() - pixelsAt)
        return nullptr;
    // The header and colour table copied to storage aligned for BITMAPINFO (in the file they sit
    // at an offset of 14).
    std::vector<std::uint32_t> infoWords((pixelsAt - kFileHeaderSize + 3) / 4);
    // Copies pixelsAt - 14 bytes into a word count rounded up: 40 bytes give 10 words.
    std::memcpy(infoWords.data(), bytes.data() + kFileHeaderSize, pixelsAt - kFileHeaderSize);
    const auto* info = reinterpret_cast<const BITMAPINFO*>(infoWords.data());
    // With no context given, the screen's is borrowed and released once the bitmap is made.
    HDC screen = hDC ? hDC : GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bytes.data() + pixelsAt, info, DIB_RGB_COLORS);
    if (!hDC) ReleaseDC(nullptr, screen);
    return bitmap;
}

int NBMPWIDTH(HBITMAP hBitmap) { return describe(hBitmap).bmWidth; }

int NBMPHEIGHT(HBITMAP hBitmap) { return describe(hBitmap).bmHeight; }

HBITMAP RESIZEBITMAP(HBITMAP hBitmap, int nWidth, int nHeight)
{
    if (!hBitmap || nWidth <= 0 || nHeight <= 0) return nullptr;
    const BITMAP bm = describe(hBitmap);
    // With a null reference, both contexts are compatible with the screen.
    BitmapContext source(nullptr, hBitmap);
    HBITMAP resized = CreateCompatibleBitmap(source.dc(), nWidth, nHeight);
    BitmapContext target(nullptr, resized);
    // HALFTONE averages source pixels for a smoother stretch.
    SetStretchBltMode(target.dc(), HALFTONE);
    StretchBlt(target.dc(), 0, 0, nWidth, nHeight, source.dc(), 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
    // The target's destructor deselects the new bitmap before the caller receives it.
    return resized;
}

}  // namespace ui

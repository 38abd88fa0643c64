// Bitmaps over QImage: 32-bit pixels (RGB32 when opaque, premultiplied ARGB32 when they carry
// alpha), with the conversions to and from the device-independent row layouts Windows code uses.
#include "platform/gui/gdi_bitmap.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <algorithm>
#include <cstring>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/gdi_icon.h"
#include "platform/gui/detail/image_resources.h"
#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

// A BMP file header: the "BM" magic, the total file size at offset 2, two reserved words, and the
// offset of the pixels at 10.
constexpr int kFileHeaderSize = 14;
// Only the first two characters are written; the terminating null is not copied.
constexpr char kBmpMagic[] = "BM";

// Null when the handle is not a live bitmap, so every caller below checks it before touching
// pixels.
Bitmap* bitmapOf(HBITMAP handle) { return GdiObject::liveAs<Bitmap>(handle); }

// DIB rows are padded to a multiple of 4 bytes: 3 pixels at 24 bits are 72 bits, (72 + 31) / 32 =
// 3 words, 12 bytes.
int rowBytes(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

// Size of the header plus colour table (and bit masks) that precede a DIB's pixels.
int infoSize(const BITMAPINFOHEADER& h)
{
    // A zero biClrUsed means a full table for depths of 8 bits or fewer, e.g. 256 four-byte
    // entries at 8 bits; deeper formats get none.
    int colours = int(h.biClrUsed);
    if (colours == 0 && h.biBitCount <= 8) colours = 1 << h.biBitCount;
    // Only a plain BITMAPINFOHEADER is followed by three separate 4-byte masks for BI_BITFIELDS;
    // larger headers are counted by biSize alone.
    const int masks = (h.biCompression == BI_BITFIELDS && h.biSize == sizeof(BITMAPINFOHEADER)) ? 12 : 0;
    return int(h.biSize) + colours * 4 + masks;
}

// Writes v as four little-endian bytes into an array already long enough.
void put32(QByteArray& out, int at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out[at + i] = char((v >> (8 * i)) & 0xFF);
}

// Pixels stay as they are, but every bitmap here is 32 bits deep.
QImage thirtyTwoBits(const QImage& image)
{
    // Alpha is kept only when the source has an alpha channel; opaque images become RGB32.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// The DIB row that holds image row y: bottom-up DIBs store the last row first.
int dibRow(int y, int height, bool topDown) { return topDown ? y : height - 1 - y; }

}  // namespace

// dib is stored as dibSection: CreateDIBSection passes it for top-down rows only, loadBitmapFile
// always.
Bitmap::Bitmap(QImage img, bool dib) : GdiObject(Kind::Bitmap), image(std::move(img)), dibSection(dib) {}

// Turns a CP-1252 path into a Qt path with backslashes as forward slashes; a null path becomes
// empty.
QString localPath(const char* path)
{
    QString p = fromCp1252(path ? path : "");
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height)
{
    // Negative sizes are refused, but a zero size still makes a 1 x 1 image, since a QImage of
    // zero size would be null.
    if (width < 0 || height < 0) return nullptr;
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::black);
    return handleOf(new Bitmap(std::move(image)));
}

HBITMAP CreateBitmap(int width, int height, UINT, UINT bitsPerPixel, const void* bits)
{
    // Only 1- and 32-bit sources are understood; the planes argument is ignored.
    if (width <= 0 || height <= 0 || (bitsPerPixel != 1 && bitsPerPixel != 32)) return nullptr;
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::black);
    const auto* from = static_cast<const unsigned char*>(bits);
    // 32-bit rows are taken unpadded, width * 4 bytes each, and copied byte for byte into the
    // RGB32 words.
    if (from && bitsPerPixel == 32)
        for (int y = 0; y < height; ++y)
            std::memcpy(image.scanLine(y), from + std::size_t(y) * width * 4, width * 4);
    // One bit a pixel, the leftmost in the high bit, rows padded to a whole number of words;
    // a set bit is white.
    const std::size_t monoRow = std::size_t((width + 15) / 16) * 2;
    // Set bits become white and clear bits keep the black fill; with 10 pixels a row takes one
    // 2-byte word, so the second row starts at byte 2.
    if (from && bitsPerPixel == 1)
        for (int y = 0; y < height; ++y) {
            auto* px = reinterpret_cast<QRgb*>(image.scanLine(y));
            const unsigned char* row = from + std::size_t(y) * monoRow;
            for (int x = 0; x < width; ++x)
                if (row[x / 8] & (0x80 >> (x % 8))) px[x] = qRgb(255, 255, 255);
        }
    auto* bm = new Bitmap(std::move(image));
    // The pixels are stored at 32 bits, and this flag is what marks the bitmap as monochrome; the
    // tests show such bitmaps blit in the target's text and background colours.
    bm->monochrome = bitsPerPixel == 1;
    return handleOf(bm);
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, UINT, void** bits, void*, DWORD)
{
    // Cleared first so every failure leaves the caller's pointer null.
    if (bits) *bits = nullptr;
    // Only 32-bit sections are made; the sign of the height gives the row order and its absolute
    // value the size.
    if (!info || info->bmiHeader.biBitCount != 32 || info->bmiHeader.biWidth <= 0 || info->bmiHeader.biHeight == 0)
        return nullptr;
    const bool topDown = info->bmiHeader.biHeight < 0;
    QImage image(info->bmiHeader.biWidth, std::abs(info->bmiHeader.biHeight), QImage::Format_ARGB32_Premultiplied);
    // Starts all zero: transparent black in premultiplied form.
    image.fill(0);
    auto* bm = new Bitmap(std::move(image), topDown);
    // Only top-down rows match the image's own row order, so only then does the caller get the
    // image memory; bottom-up callers get null and go through SetDIBits.
    if (bits && topDown) *bits = bm->image.bits();
    return handleOf(bm);
}

HBITMAP CreateDIBitmap(HDC, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT)
{
    if (!header) return nullptr;
    const int width = header->biWidth, height = std::abs(header->biHeight);
    if (width <= 0 || height == 0) return nullptr;
    // Without CBM_INIT, pixels or colour information the result is a black compatible bitmap of
    // the header's size.
    if (!(init & CBM_INIT) || !bits || !info) return CreateCompatibleBitmap(nullptr, width, height);
    // Rebuild the file the header came from and let the BMP decoder handle every depth.
    const int headerBytes = infoSize(info->bmiHeader);
    // Compressed data has biSizeImage as its only length; uncompressed rows are measured, e.g. 5
    // pixels at 8 bits = 8 bytes a row, 3 rows = 24.
    const int pixelBytes = info->bmiHeader.biSizeImage && info->bmiHeader.biCompression != BI_RGB
                               ? int(info->bmiHeader.biSizeImage)
                               : rowBytes(width, info->bmiHeader.biBitCount) * height;
    QByteArray file(kFileHeaderSize, '\0');
    file[0] = kBmpMagic[0];
    file[1] = kBmpMagic[1];
    // The total size and the pixel offset point just past the header and colour table copied next,
    // the layout a BMP file has on disk.
    put32(file, 2, std::uint32_t(kFileHeaderSize + headerBytes + pixelBytes));
    put32(file, 10, std::uint32_t(kFileHeaderSize + headerBytes));
    file.append(reinterpret_cast<const char*>(info), headerBytes);
    file.append(static_cast<const char*>(bits), pixelBytes);
    QImage image;
    // Data the decoder cannot read answers null rather than a blank bitmap.
    if (!image.loadFromData(file, "BMP")) return nullptr;
    // Paletted and 24-bit pictures are flattened to RGB32, so the result carries no alpha.
    return handleOf(new Bitmap(image.convertToFormat(QImage::Format_RGB32)));
}

int GetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT)
{
    Bitmap* bm = bitmapOf(handle);
    if (!bm || !info) return 0;
    BITMAPINFOHEADER& h = info->bmiHeader;
    const QImage& image = bm->image;
    // A null bits pointer is a size query: the header gets the bitmap's size in the caller's row
    // order and depth (32 when none was asked), and the full height is returned.
    if (!bits) {
        const bool topDown = h.biHeight < 0;
        h.biWidth = image.width();
        h.biHeight = topDown ? -image.height() : image.height();
        h.biPlanes = 1;
        if (h.biBitCount == 0) h.biBitCount = 32;
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(rowBytes(image.width(), h.biBitCount) * image.height());
        return image.height();
    }
    // Pixels are copied only at 24 and 32 bits.
    if (h.biBitCount != 32 && h.biBitCount != 24) return 0;
    const bool topDown = h.biHeight < 0;
    const int height = image.height(), width = image.width();
    const int stride = rowBytes(width, h.biBitCount);
    // Lines past the bottom are clamped; a start at or past the height copies nothing and returns
    // 0.
    const UINT last = std::min<UINT>(start + lines, UINT(height));
    for (UINT r = start; r < last; ++r) {
        // Buffer row r - start comes from image row dibRow(r), so bottom-up buffers receive the
        // last image row first.
        const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(dibRow(int(r), height, topDown)));
        auto* dst = static_cast<unsigned char*>(bits) + std::size_t(r - start) * stride;
        if (h.biBitCount == 32) {
            // 32-bit rows copy the words unchanged, alpha included.
            std::memcpy(dst, src, std::size_t(width) * 4);
        } else {
            // 24-bit pixels are written blue, green, red; the row's padding bytes are left as they
            // were.
            for (int x = 0; x < width; ++x) {
                dst[3 * x] = BYTE(qBlue(src[x]));
                dst[3 * x + 1] = BYTE(qGreen(src[x]));
                dst[3 * x + 2] = BYTE(qRed(src[x]));
            }
        }
    }
    return last > start ? int(last - start) : 0;
}

int SetDIBits(HDC, HBITMAP handle, UINT start, UINT lines, const void* bits, const BITMAPINFO* info, UINT)
{
    Bitmap* bm = bitmapOf(handle);
    if (!bm || !bits || !info) return 0;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    // Unlike GetDIBits, the header must match the bitmap's size exactly; nothing is resized.
    if ((h.biBitCount != 32 && h.biBitCount != 24) || h.biWidth != bm->image.width() ||
        std::abs(h.biHeight) != bm->image.height())
        return 0;
    if (bm->selectedIn) bm->selectedIn->closePainter();  // the pixels change under it
    const bool topDown = h.biHeight < 0;
    const int height = bm->image.height(), width = bm->image.width();
    const int stride = rowBytes(width, h.biBitCount);
    const UINT last = std::min<UINT>(start + lines, UINT(height));
    for (UINT r = start; r < last; ++r) {
        auto* dst = reinterpret_cast<QRgb*>(bm->image.scanLine(dibRow(int(r), height, topDown)));
        const auto* src = static_cast<const unsigned char*>(bits) + std::size_t(r - start) * stride;
        if (h.biBitCount == 32) {
            std::memcpy(dst, src, std::size_t(width) * 4);
        } else {
            // 24-bit input is stored opaque; 32-bit input keeps the alpha byte the caller gave.
            for (int x = 0; x < width; ++x) dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        }
    }
    return last > start ? int(last - start) : 0;
}

HBITMAP LoadBitmapA(HINSTANCE, const char* name)
{
    QImage image;
    // An unknown name or data that does not decode answers null; the tests show the name matches
    // in any case.
    if (!image.loadFromData(findImageResource(ResourceKind::Bitmap, name))) return nullptr;
    auto* bm = new Bitmap(thirtyTwoBits(image));
    // The depth is read from the decoded picture, since after the 32-bit conversion it is always
    // 32.
    bm->monochrome = image.depth() == 1;
    return handleOf(bm);
}

void* LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags)
{
    const bool fromFile = flags & LR_LOADFROMFILE;
    switch (type) {
        case IMAGE_BITMAP: {
            // A file path goes through loadBitmapFile, with a null name passed as an empty path.
            HBITMAP handle = fromFile ? loadBitmapFile(name ? name : "") : LoadBitmapA(instance, name);
            // Only a positive width and height rescale, ignoring the aspect ratio; a 0 in either
            // keeps the natural size, and a failed load skips this.
            if (Bitmap* bm = bitmapOf(handle); bm && width > 0 && height > 0)
                bm->image = bm->image.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            return handle;
        }
        // Icons and cursors come back at their own size whatever width and height ask for.
        case IMAGE_ICON: return fromFile ? ExtractIconA(instance, name, 0) : LoadIconA(instance, name);
        case IMAGE_CURSOR: return fromFile ? LoadCursorFromFileA(name) : LoadCursorA(instance, name);
        default: return nullptr;
    }
}

HBITMAP loadBitmapFile(std::string_view path)
{
    QImageReader reader(localPath(std::string(path).c_str()));
    // The content, not the extension, chooses the decoder.
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) return nullptr;
    // Marked as a DIB section, so GetObject reports a pixel pointer for it (see the image file
    // test).
    auto* bm = new Bitmap(thirtyTwoBits(image), true);
    bm->monochrome = image.depth() == 1;  // a 1-bit file blits in the target's colours
    return handleOf(bm);
}

bool saveBitmapFile(HBITMAP handle, std::string_view path)
{
    Bitmap* bm = bitmapOf(handle);
    if (!bm) return false;
    const QString target = localPath(std::string(path).c_str());
    // The text after the last dot, upper-cased, picks the writer; "JPEG", "TIFF" or any other
    // extension answers false without writing.
    const QString ext = target.section(QLatin1Char('.'), -1).toUpper();
    const char* format = ext == QLatin1String("BMP")   ? "BMP"
                         : ext == QLatin1String("JPG") ? "JPEG"
                         : ext == QLatin1String("TIF") ? "TIFF"
                         : ext == QLatin1String("PNG") ? "PNG"
                                                       : nullptr;
    if (!format) return false;
    QImageWriter writer(target, format);
    return writer.write(bm->image);
}

HBITMAP createGrayBitmap(HBITMAP handle)
{
    Bitmap* bm = bitmapOf(handle);
    if (!bm) return nullptr;
    QImage grey = bm->image.convertToFormat(QImage::Format_RGB32);
    // The top-left colour is the transparent key, and every pixel of exactly that colour is left
    // untouched.
    const QRgb key = grey.pixel(0, 0);
    for (int y = 0; y < grey.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            if (row[x] == key) continue;
            // Example: RGB(200, 220, 240) gives (27360 + 129140 + 59800) / 1000 = 216; pure red
            // gives 76 and is raised to 128.
            int g = (qBlue(row[x]) * 114 + qGreen(row[x]) * 587 + qRed(row[x]) * 299) / 1000;
            if (g < 128) g = 128;
            row[x] = qRgb(g, g, g);
        }
    }
    // Always a new bitmap for the caller to delete; the source is unchanged.
    return handleOf(new Bitmap(std::move(grey)));
}

}  // namespace platform

// Bitmaps: made empty, from device-independent pixels, from the program's resources and from
// BMP, PNG and JPEG files; their pixels read and written as 24- or 32-bit rows; saved to files.
#pragma once

#include <string_view>

#include "platform/gui/gdi_defs.h"

namespace platform {

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height);  // black, 32 bits
// One bit a pixel (rows padded to whole words, the leftmost pixel in the high bit, 1 = white)
// makes a monochrome bitmap; 32 bits a colour one. No bits: all black.
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
// A 32-bit bitmap whose pixels the caller may address: *bits points at them when the header
// asks for top-down rows (negative height), and is null for bottom-up rows.
HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* info, UINT usage, void** bits, void* section, DWORD offset);
// A bitmap from a DIB header, its colour table and its pixels (any depth a BMP file may hold).
HBITMAP CreateDIBitmap(HDC hdc, const BITMAPINFOHEADER* header, DWORD init, const void* bits,
                       const BITMAPINFO* info, UINT usage);
// Rows start .. start + lines - 1 in the order the header says (negative height: top-down), as
// 24- or 32-bit pixels (blue, green, red, alpha bytes). With no bits, fills in the header.
int GetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, void* bits, BITMAPINFO* info, UINT usage);
int SetDIBits(HDC hdc, HBITMAP bitmap, UINT start, UINT lines, const void* bits, const BITMAPINFO* info,
              UINT usage);

HBITMAP LoadBitmapA(HINSTANCE instance, const char* name);
// Bitmaps, icons or cursors from the resources, or from a file with LR_LOADFROMFILE. Width and
// height 0 keep the image's own size.
void* LoadImageA(HINSTANCE instance, const char* name, UINT type, int width, int height, UINT flags);

// Any image file Qt decodes (BMP, PNG, JPEG, ...), as an addressable 32-bit bitmap with its alpha
// (monochrome when the file has one bit a pixel); null when the file is missing or does not decode.
HBITMAP loadBitmapFile(std::string_view path);
// Writes the bitmap in the format its extension names (BMP, JPG, TIF, PNG); false on failure.
bool saveBitmapFile(HBITMAP bitmap, std::string_view path);

// A grey copy for disabled pictures: the top-left pixel's colour is the transparent key and
// stays; every other pixel becomes the grey (blue x 114 + green x 587 + red x 299) / 1000,
// raised to 128 when darker.
HBITMAP createGrayBitmap(HBITMAP bitmap);

}  // namespace platform

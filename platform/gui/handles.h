// Handle and value types shared by the windowing and drawing halves of platform/gui.
// Handles are opaque values that code above platform/ only passes around and compares (with
// == and with nullptr). A handle is not the address of anything: it names a slot and a
// generation, so the handle of a destroyed object never comes back for a new one. Geometry is in
// pixels; colours are 24-bit RGB numbers with red in the low byte.
#pragma once

#include <cstdint>

namespace platform {

using UINT = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using LONG = std::int32_t;
using BOOL = int;

// Message parameters and results are pointer-wide so that a handle fits in any of them.
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// Objects behind the handles, known only inside platform/gui.
class Window;
class Menu;
class AcceleratorTable;
class DeviceContext;
class GdiObject;  // common base of pens, brushes, fonts, bitmaps and regions
class Pen;
class Brush;
class Font;
class Bitmap;
class Region;
class Icon;
class Cursor;

// Every handle is a pointer to an empty tag type that no object ever has: the value names a
// slot of a table and its generation, never an address. The graphic objects' tags derive from
// the HGDIOBJ tag so that a pen, brush, font, bitmap or region handle passes as an HGDIOBJ.
struct HWND__;
struct HMENU__;
struct HACCEL__;
struct HDC__;
struct HICON__;
struct HCURSOR__;
struct HGDIOBJ__ {};
struct HPEN__ : HGDIOBJ__ {};
struct HBRUSH__ : HGDIOBJ__ {};
struct HFONT__ : HGDIOBJ__ {};
struct HBITMAP__ : HGDIOBJ__ {};
struct HRGN__ : HGDIOBJ__ {};
using HWND = HWND__*;
using HMENU = HMENU__*;
using HACCEL = HACCEL__*;
using HDC = HDC__*;
using HGDIOBJ = HGDIOBJ__*;
using HPEN = HPEN__*;
using HBRUSH = HBRUSH__*;
using HFONT = HFONT__*;
using HBITMAP = HBITMAP__*;
using HRGN = HRGN__*;
using HICON = HICON__*;
using HCURSOR = HCURSOR__*;

using COLORREF = DWORD;

constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE((c >> 16) & 0xFF); }

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    friend bool operator==(const RECT&, const RECT&) = default;
};

// One queued or sent message as the loop sees it. time is milliseconds since the loop started;
// pt is the cursor position in screen coordinates when the message was made.
struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Packing of two 16-bit halves into one parameter, as mouse coordinates and notifications travel.
constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(DWORD(lo) | (DWORD(hi) << 16)); }
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(DWORD(lo) | (DWORD(hi) << 16)); }
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return LRESULT(DWORD(lo) | (DWORD(hi) << 16)); }
// Signed coordinates out of a packed mouse parameter (negative when left of or above the window).
constexpr int GET_X_LPARAM(LPARAM lp) { return int(std::int16_t(LOWORD(std::uintptr_t(lp)))); }
constexpr int GET_Y_LPARAM(LPARAM lp) { return int(std::int16_t(HIWORD(std::uintptr_t(lp)))); }

}  // namespace platform

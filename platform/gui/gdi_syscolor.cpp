// The system colour table (the Windows 10 defaults, which the program's screens were drawn
// against) and its brushes. Fills also accept "index + 1" in place of a brush, as window class
// backgrounds are given.
#include "platform/gui/gdi_syscolor.h"

#include <array>

#include "platform/gui/detail/gdi_state.h"

namespace platform {
namespace {

constexpr int kColourCount = 31;

constexpr std::array<COLORREF, kColourCount> kColours = {
    RGB(200, 200, 200),  // scroll bar
    RGB(0, 0, 0),        // desktop
    RGB(153, 180, 209),  // active caption
    RGB(191, 205, 219),  // inactive caption
    RGB(240, 240, 240),  // menu
    RGB(255, 255, 255),  // window
    RGB(100, 100, 100),  // window frame
    RGB(0, 0, 0),        // menu text
    RGB(0, 0, 0),        // window text
    RGB(0, 0, 0),        // caption text
    RGB(180, 180, 180),  // active border
    RGB(244, 247, 252),  // inactive border
    RGB(171, 171, 171),  // application workspace
    RGB(0, 120, 215),    // highlight
    RGB(255, 255, 255),  // highlight text
    RGB(240, 240, 240),  // button face
    RGB(160, 160, 160),  // button shadow
    RGB(109, 109, 109),  // grey text
    RGB(0, 0, 0),        // button text
    RGB(0, 0, 0),        // inactive caption text
    RGB(255, 255, 255),  // button highlight
    RGB(105, 105, 105),  // 3-D dark shadow
    RGB(227, 227, 227),  // 3-D light
    RGB(0, 0, 0),        // tooltip text
    RGB(255, 255, 225),  // tooltip background
    RGB(0, 0, 0),        // (no colour has this index)
    RGB(0, 102, 204),    // hot-tracked item
    RGB(185, 209, 234),  // active caption gradient
    RGB(215, 228, 242),  // inactive caption gradient
    RGB(0, 120, 215),    // highlighted menu item
    RGB(240, 240, 240),  // menu bar
};

bool validIndex(int index) { return index >= 0 && index < kColourCount && index != 25; }

}  // namespace

COLORREF GetSysColor(int index) { return validIndex(index) ? kColours[std::size_t(index)] : 0; }

HBRUSH GetSysColorBrush(int index)
{
    static std::array<Brush*, kColourCount> brushes{};
    if (!validIndex(index)) return nullptr;
    Brush*& b = brushes[std::size_t(index)];
    if (!b) {
        const COLORREF c = kColours[std::size_t(index)];
        b = new Brush(LOGBRUSH{BS_SOLID, c, 0}, QBrush(qtColor(c)));
        b->stock = true;
    }
    return handleOf(b);
}

Brush* resolveBrush(HBRUSH handle)
{
    if (Brush* brush = GdiObject::liveAs<Brush>(handle)) return brush;
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    if (value >= 1 && value <= kColourCount) return GdiObject::liveAs<Brush>(GetSysColorBrush(int(value) - 1));
    return nullptr;
}

}  // namespace platform

// Text measurement in a given font.
#include "ui/text_measure.h"

#include "platform/gui/gdi.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_window.h"

namespace ui {

using namespace platform;

int GETTEXTWIDTH(HDC hDC, std::string_view cText, HFONT hFont)
{
    // Only when no context is given is the active window's context borrowed; that window is kept,
    // because the same window must be named again to release the context.
    const HWND active = hDC ? nullptr : GetActiveWindow();
    HDC dc = hDC ? hDC : GetDC(active);
    HGDIOBJ previous = SelectObject(dc, hFont);
    SIZE size;
    GetTextExtentPoint32A(dc, cText.data(), int(cText.size()), &size);
    SelectObject(dc, previous);
    // Only a context borrowed above is released; a context passed in by the caller stays open.
    if (!hDC) ReleaseDC(active, dc);
    return size.cx;
}

int NWNDCHRHEIGHT(HWND hWnd, HFONT hFont)
{
    HDC dc = GetDC(hWnd);
    HGDIOBJ previous = SelectObject(dc, hFont);
    TEXTMETRICA metrics;
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, previous);
    ReleaseDC(hWnd, dc);
    return metrics.tmHeight;
}

}  // namespace ui

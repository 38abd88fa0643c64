// Frame drawing with two pens.
#include "ui/frames.h"

#include "platform/gui/gdi.h"
#include "platform/gui/win_window.h"

namespace ui {

using namespace platform;

namespace {

// A pen of the frame: a stock one, or a solid one made for the call and deleted after it.
struct FramePen {
    HPEN pen;
    bool made;
    static FramePen stockBlack() { return {reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN)), false}; }
    static FramePen solid(COLORREF color) { return {CreatePen(PS_SOLID, 1, color), true}; }
};

void drawFrame(HDC hDC, int top, int left, int bottom, int right, FramePen first, FramePen second)
{
    // LineTo stops one pixel short of its end point, so each edge ends one beyond its last pixel.
    HGDIOBJ previous = SelectObject(hDC, first.pen);
    MoveToEx(hDC, left, top, nullptr);
    LineTo(hDC, left, bottom);
    MoveToEx(hDC, left, top, nullptr);
    LineTo(hDC, right, top);
    SelectObject(hDC, second.pen);
    MoveToEx(hDC, left, bottom, nullptr);
    LineTo(hDC, right + 1, bottom);
    MoveToEx(hDC, right, bottom, nullptr);
    LineTo(hDC, right, top - 1);
    SelectObject(hDC, previous);
    if (first.made) DeleteObject(first.pen);
    if (second.made) DeleteObject(second.pen);
}

}  // namespace

void WNDBOX(HDC hDC, int nTop, int nLeft, int nBottom, int nRight)
{
    drawFrame(hDC, nTop, nLeft, nBottom, nRight, FramePen::stockBlack(), FramePen::stockBlack());
}

void WNDBOX2007(HDC hDC, int nTop, int nLeft, int nBottom, int nRight, COLORREF nColor)
{
    drawFrame(hDC, nTop, nLeft, nBottom, nRight, FramePen::solid(nColor), FramePen::solid(nColor));
}

void WNDBOXIN(HDC hDC, int nTop, int nLeft, int nBottom, int nRight)
{
    drawFrame(hDC, nTop, nLeft, nBottom, nRight, FramePen::solid(GetSysColor(COLOR_BTNSHADOW)),
              FramePen::solid(GetSysColor(COLOR_BTNHIGHLIGHT)));
}

void WNDBOXRAISED(HDC hDC, int nTop, int nLeft, int nBottom, int nRight)
{
    drawFrame(hDC, nTop, nLeft, nBottom, nRight, FramePen::solid(GetSysColor(COLOR_BTNHIGHLIGHT)),
              FramePen::solid(GetSysColor(COLOR_BTNSHADOW)));
}

void WNDRAISED(HWND hWnd, HDC hDC)
{
    RECT client;
    GetClientRect(hWnd, &client);
    WNDBOXRAISED(hDC, client.top, client.left, client.bottom - 1, client.right - 1);
}

void drawLine(HDC hDC, int nX1, int nY1, int nX2, int nY2, COLORREF nColor)
{
    FramePen pen = FramePen::solid(nColor);
    HGDIOBJ previous = SelectObject(hDC, pen.pen);
    MoveToEx(hDC, nX1, nY1, nullptr);
    LineTo(hDC, nX2, nY2);
    SelectObject(hDC, previous);
    DeleteObject(pen.pen);
}

}  // namespace ui

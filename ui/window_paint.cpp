// Painting a framework window: the paint cycle and device-context bookkeeping (nested requests
// share one context), and the off-screen bitmap every paint draws into, so that the window
// reaches the screen in one copy without flicker.
#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

HDC TWindow::BeginPaint() {
    ++nPaintCount;
    paint_ = {};
    hDC = platform::BeginPaint(hWnd, &paint_);
    cPS = &paint_;
    return hDC;
}

Reply TWindow::EndPaint() {
    --nPaintCount;
    platform::EndPaint(hWnd, &paint_);
    cPS = nullptr;
    hDC = nullptr;
    return 0;
}

HDC TWindow::GetDC() {
    if (!hDC) hDC = platform::GetDC(hWnd);
    ++nPaintCount;
    return hDC;
}

void TWindow::ReleaseDC() {
    if (--nPaintCount <= 0) {
        nPaintCount = 0;
        if (hDC) platform::ReleaseDC(hWnd, hDC);
        hDC = nullptr;
    }
}

// The memory context and bitmap of the client's size that a paint draws into.
DispInfo KVDISPBEGIN(HWND hWnd, HDC hPaintDC) {
    RECT r;
    GetClientRect(hWnd, &r);
    DispInfo info;
    info.hWnd = hWnd;
    info.hPaintDC = hPaintDC;
    info.hMemDC = CreateCompatibleDC(hPaintDC);
    info.hBitmap = CreateCompatibleBitmap(hPaintDC, std::max(1, int(r.right - r.left)), std::max(1, int(r.bottom - r.top)));
    info.hOldObject = SelectObject(info.hMemDC, info.hBitmap);
    return info;
}

// Copies the off-screen bitmap to the paint cycle's context and releases it.
void KVDISPEND(const DispInfo& info) {
    RECT r;
    GetClientRect(info.hWnd, &r);
    BitBlt(info.hPaintDC, 0, 0, r.right - r.left, r.bottom - r.top, info.hMemDC, 0, 0, SRCCOPY);
    SelectObject(info.hMemDC, info.hOldObject);
    DeleteObject(info.hBitmap);
    DeleteDC(info.hMemDC);
}

DispInfo TWindow::DispBegin() {
    DispInfo info = KVDISPBEGIN(hWnd, hDC);
    hDC = info.hMemDC;
    return info;
}

void TWindow::DispEnd(const DispInfo& aInfo) {
    KVDISPEND(aInfo);
    hDC = aInfo.hPaintDC;
}

Reply TWindow::Paint() {
    if (IsIconic(hWnd)) {
        SendMessage(hWnd, WM_ICONERASEBKGND, WPARAM(hDC), 0);
        DrawIcon(hDC, 0, 0, iconHandle() ? iconHandle() : LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_APPLICATION)));
        return 0;
    }
    const DispInfo aInfo = DispBegin();
    if (bEraseBkGnd) bEraseBkGnd(hDC);
    else PaintBack(hDC);
    Reply r = bPainted ? bPainted(hDC, cPS, *this) : Reply(0);
    DispEnd(aInfo);
    return r;
}

void TWindow::Refresh(bool lErase) { InvalidateRect(hWnd, nullptr, lErase); }

int TWindow::nVertRes() {
    const int n = GetDeviceCaps(GetDC(), VERTRES);
    ReleaseDC();
    return n;
}

int TWindow::nHorzRes() {
    const int n = GetDeviceCaps(GetDC(), HORZRES);
    ReleaseDC();
    return n;
}

}  // namespace ui

// The default window procedure: what a window does with a message its procedures declined.
#include <QWidget>
#include <algorithm>
#include <cstring>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_paint.h"

namespace platform {
namespace {

bool isInputMessage(UINT msg) {
    return (msg >= WM_KEYDOWN && msg <= WM_SYSCHAR) || (msg >= WM_MOUSEMOVE && msg <= WM_MBUTTONDBLCLK);
}

bool isKeyMessage(UINT msg) { return msg == WM_KEYDOWN || msg == WM_KEYUP || msg == WM_CHAR; }

}  // namespace

LRESULT copyText(const std::string& text, WPARAM size, LPARAM buffer) {
    if (!buffer || size == 0) return 0;
    const std::size_t n = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(reinterpret_cast<char*>(buffer), text.data(), n);
    reinterpret_cast<char*>(buffer)[n] = '\0';
    return LRESULT(n);
}

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    // Alt with a character belongs to the menu bar of the window's top level.
    if (msg == WM_SYSCHAR && menuBarCharacter(w->root()->hwnd, char(wParam))) return 0;
    // Alt+F4 closes the top-level window the key was typed in, through its close command.
    if (msg == WM_SYSKEYDOWN && wParam == VK_F4) {
        SendMessage(w->root()->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return 0;
    }
    // A standard control takes a key at once, by the Qt event the message stands for, so that a
    // procedure passing the key on with CallWindowProc finds its effect done when the call
    // returns. Other input typed into a widget goes back to Qt after the procedures.
    const bool keyNow = w->builtIn && isKeyMessage(msg);
    if (msg != WM_CLOSE && !keyNow && claimQtDefault(hwnd, msg, wParam)) return 0;
    switch (msg) {
    case WM_SETTEXT:
        w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
        if (!w->parent) w->frame->setWindowTitle(fromCp1252(w->text));
        InvalidateRect(hwnd, nullptr, true);
        return 1;
    case WM_GETTEXT: return copyText(w->text, wParam, lParam);
    case WM_GETTEXTLENGTH: return LRESULT(w->text.size());
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) SendMessage(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_SETFONT:
        w->font = reinterpret_cast<HFONT>(wParam);
        w->frame->setFont(qtFont(w->font));
        if (lParam) InvalidateRect(hwnd, nullptr, true);
        return 0;
    case WM_GETFONT: return LRESULT(w->font);
    case WM_SETICON: {
        const std::size_t slot = wParam == ICON_BIG ? ICON_BIG : ICON_SMALL;
        HICON old = w->icons[slot];
        w->icons[slot] = reinterpret_cast<HICON>(lParam);
        showWindowIcon(*w);
        return LRESULT(old);
    }
    case WM_GETICON: return LRESULT(w->icons[wParam == ICON_BIG ? ICON_BIG : ICON_SMALL]);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND: {
        RECT r;
        GetClientRect(hwnd, &r);
        return fillWithBrush(reinterpret_cast<HDC>(wParam), r, w->classBrush) ? 1 : 0;
    }
    case WM_NCHITTEST: return HTCLIENT;
    case WM_SETCURSOR: return defaultSetCursor(*w, wParam, lParam);
    case WM_MOUSEWHEEL:
        // An unhandled wheel goes on to the parent, as a scrolled list inside a window expects.
        return w->parent ? SendMessage(w->parent->hwnd, msg, wParam, lParam) : 0;
    default:
        if (isInputMessage(msg) && w->builtIn) synthesizeInput(*w, msg, wParam, lParam);
        return 0;
    }
}

}  // namespace platform

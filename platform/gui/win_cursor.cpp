// The mouse cursor. Each time the mouse moves over a window, the window is sent WM_SETCURSOR
// (wParam: the window under the mouse; lParam: hit-test code and the mouse message); the
// default procedure lets the parent decide first and otherwise shows the class cursor. SetCursor
// shows a cursor on the window under the mouse until the next such choice.
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/gdi_state.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

HCURSOR current = nullptr;
HWND underMouse = nullptr;

}  // namespace

void chooseCursor(Window& w, UINT mouseMessage) {
    underMouse = w.hwnd;
    SendMessage(w.hwnd, WM_SETCURSOR, WPARAM(w.hwnd), MAKELPARAM(WORD(HTCLIENT), WORD(mouseMessage)));
}

LRESULT defaultSetCursor(Window& w, WPARAM wParam, LPARAM lParam) {
    if (w.parent && SendMessage(w.parent->hwnd, WM_SETCURSOR, wParam, lParam)) return 1;
    if (LOWORD(std::uintptr_t(lParam)) == HTCLIENT && w.classCursor) SetCursor(w.classCursor);
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    if (cursor && !Cursor::live(cursor)) return nullptr;  // a destroyed cursor changes nothing
    const HCURSOR previous = current;
    current = cursor;
    if (Window* w = windowFromHandle(underMouse); w && w->mouseTarget)
        w->mouseTarget->setCursor(cursor ? qtCursor(cursor) : QCursor(Qt::BlankCursor));
    return previous;
}

HCURSOR GetCursor() { return current; }

}  // namespace platform

// Control colours: before a standard control paints, its parent is asked for them with the
// control-colour message of the control's kind (WM_CTLCOLOREDIT, ...LISTBOX, ...BTN,
// ...SCROLLBAR, ...STATIC) carrying a device context. The parent answers a brush for the
// background and may set the text and background colours in the context; the control then
// paints with them. A parent that declines leaves the control's own colours.
#include <QPalette>
#include <QWidget>

#include "platform/gui/gdi_dc.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

UINT colourMessageOf(const Window& w) {
    if (w.className == "EDIT") return (w.style & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    if (w.className == "LISTBOX") return WM_CTLCOLORLISTBOX;
    if (w.className == "SCROLLBAR") return WM_CTLCOLORSCROLLBAR;
    if (w.className == "STATIC") return WM_CTLCOLORSTATIC;
    if (w.className == "BUTTON") {
        const DWORD kind = w.style & BS_TYPEMASK;
        // Check boxes, radio buttons and group boxes are drawn like texts on their parent.
        return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON ? WM_CTLCOLORBTN : WM_CTLCOLORSTATIC;
    }
    if (w.className == "COMBOBOX") return WM_CTLCOLOREDIT;
    return 0;
}

void setRole(QPalette& p, QPalette::ColorRole role, const QColor& c) {
    for (auto group : {QPalette::Active, QPalette::Inactive}) p.setColor(group, role, c);
}

}  // namespace

void applyControlColours(Window& w) {
    const UINT msg = colourMessageOf(w);
    if (!msg || !w.parent) return;
    HDC hdc = createInfoDC();
    const COLORREF text = GetTextColor(hdc), back = GetBkColor(hdc);
    const HWND self = w.hwnd;
    const auto brush = reinterpret_cast<HBRUSH>(SendMessage(w.parent->hwnd, msg, WPARAM(hdc), LPARAM(self)));
    const COLORREF newText = GetTextColor(hdc), newBack = GetBkColor(hdc);
    const bool transparent = GetBkMode(hdc) == TRANSPARENT;
    DeleteDC(hdc);
    if (!windowFromHandle(self)) return;
    QPalette p = w.client->palette();
    const QPalette before = p;
    if (brush) {
        const QColor fill = qtBrush(brush).color();
        for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button}) setRole(p, role, fill);
    } else if (newBack != back && !transparent) {
        setRole(p, QPalette::Base, qtColor(newBack));
    }
    if (newText != text)
        for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) setRole(p, role, qtColor(newText));
    // Only a real change is applied: setting a palette repaints, which would ask again.
    if (p != before) {
        w.client->setPalette(p);
        w.client->setAutoFillBackground(brush != nullptr && msg == WM_CTLCOLORSTATIC);
    }
}

}  // namespace platform

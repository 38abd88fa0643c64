// The built-in window classes, registered on first use of the windowing layer, and the
// notification every control sends to its parent.

#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {

void registerEditClass();
void registerButtonClass();
void registerStaticClass();
void registerComboBoxClass();
void registerListBoxClass();
void registerScrollBarClass();
void registerProgressClass();
void registerToolTipClass();
void registerDialogClass();

void ensureBuiltInClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    registerEditClass();
    registerButtonClass();
    registerStaticClass();
    registerComboBoxClass();
    registerListBoxClass();
    registerScrollBarClass();
    registerProgressClass();
    registerToolTipClass();
    registerDialogClass();
}

void notifyParent(Window& control, WORD code) {
    if (control.parent)
        SendMessage(control.parent->hwnd, WM_COMMAND, MAKEWPARAM(WORD(control.id), code), LPARAM(control.hwnd));
}

std::function<void()> notifier(Window& control, WORD code) {
    return [hwnd = control.handle(), code] {
        if (Window* w = windowFromHandle(hwnd)) notifyParent(*w, code);
    };
}

}  // namespace platform

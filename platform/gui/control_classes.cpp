// The built-in window classes, registered on first use of the windowing layer, the Windows font
// names the program's templates use mapped to the fonts installed here, and the notification
// every control sends to its parent.
#include <QFont>

#include "platform/gui/win_message.h"
#include "platform/gui/win_object.h"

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

namespace {

void installFontSubstitutes() {
    const QString sans = QStringLiteral("Liberation Sans");
    for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2",
                             "Arial", "Segoe UI", "Tahoma", "Verdana", "System"})
        QFont::insertSubstitution(QString::fromLatin1(face), sans);
    QFont::insertSubstitution(QStringLiteral("Courier New"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Courier"), QStringLiteral("Liberation Mono"));
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

}  // namespace

void ensureBuiltInClasses() {
    static bool done = false;
    if (done) return;
    done = true;
    installFontSubstitutes();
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
        SendMessage(control.parent, WM_COMMAND, MAKEWPARAM(WORD(control.id), code), LPARAM(&control));
}

std::function<void()> notifier(Window& control, WORD code) {
    return [hwnd = control.handle(), code] {
        if (Window* w = windowFromHandle(hwnd)) notifyParent(*w, code);
    };
}

}  // namespace platform

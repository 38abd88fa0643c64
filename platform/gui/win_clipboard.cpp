// The clipboard's text through Qt's clipboard, converted at the boundary.
#include "platform/gui/win_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

#include "platform/gui/detail/cp1252.h"

namespace platform {

std::string clipboardText() {
    const QClipboard* c = QGuiApplication::clipboard();
    return c ? toCp1252(c->text()) : std::string();
}

void setClipboardText(std::string_view cText) {
    if (QClipboard* c = QGuiApplication::clipboard()) c->setText(fromCp1252(cText));
}

}  // namespace platform

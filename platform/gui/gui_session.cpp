// The Qt application behind the windowing layer.
#include "platform/gui/gui_session.h"

#include <QApplication>
#include <QImageReader>

namespace platform {

GuiSession::GuiSession(int& argc, char** argv) : app_(std::make_unique<QApplication>(argc, argv))
{
    QApplication::setApplicationName(QStringLiteral("palombra"));
    QApplication::setDesktopFileName(QStringLiteral("palombra"));
    // The image decoders are plugins; loading them now keeps the first picture from waiting.
    QImageReader::supportedImageFormats();
}

GuiSession::~GuiSession() = default;

}  // namespace platform

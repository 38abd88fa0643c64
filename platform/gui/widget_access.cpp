// The widgets of a window and the pixels of a bitmap, read from the objects behind the handles.
#include "platform/gui/widget_access.h"

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

QWidget* widgetOf(HWND hwnd, QPointer<QWidget> Window::*which) {
    Window* w = windowFromHandle(hwnd);
    return w ? (w->*which).data() : nullptr;
}

}  // namespace

QWidget* inputWidgetOf(HWND hwnd) { return widgetOf(hwnd, &Window::inputTarget); }
QWidget* mouseWidgetOf(HWND hwnd) { return widgetOf(hwnd, &Window::mouseTarget); }
QWidget* frameWidgetOf(HWND hwnd) { return widgetOf(hwnd, &Window::frame); }
QWidget* clientWidgetOf(HWND hwnd) { return widgetOf(hwnd, &Window::client); }

QImage bitmapImage(HBITMAP bitmap) { return qtImage(bitmap); }

std::string cp1252Of(const QString& text) { return toCp1252(text); }

}  // namespace platform

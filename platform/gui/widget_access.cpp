// The widgets of a window and the pixels of a bitmap, read from the objects behind the handles.
#include "platform/gui/widget_access.h"

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/win_object.h"

namespace platform {

QWidget* inputWidgetOf(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->inputTarget.data() : nullptr;
}

QWidget* mouseWidgetOf(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->mouseTarget.data() : nullptr;
}

QWidget* frameWidgetOf(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->frame.data() : nullptr;
}

QWidget* clientWidgetOf(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->client.data() : nullptr;
}

QImage bitmapImage(HBITMAP bitmap) { return qtImage(bitmap); }

}  // namespace platform

// The Qt widgets behind a window, and the pixels of a bitmap as an image: for tests and
// benchmarks that drive windows with real key and mouse events and read back what they drew.
// Program code never needs them; it speaks to windows through handles and messages.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <string>

#include "platform/gui/handles.h"

namespace platform {

// Each answers null for a handle that names no window.
QWidget* inputWidgetOf(HWND hwnd);   // receives the window's keys
QWidget* mouseWidgetOf(HWND hwnd);   // receives its mouse
QWidget* frameWidgetOf(HWND hwnd);   // the outer frame (border, menu bar, own scroll bars)
QWidget* clientWidgetOf(HWND hwnd);  // the client area, where the window paints

// The program's Windows-1252 text of what a widget shows.
std::string cp1252Of(const QString& text);

// A copy of the bitmap's pixels; a null image for a handle that names no bitmap.
QImage bitmapImage(HBITMAP bitmap);

}  // namespace platform

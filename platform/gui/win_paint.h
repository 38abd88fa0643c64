// A window's paint cycle: WM_PAINT arrives while Qt paints the window's client widget, and
// BeginPaint hands the procedure a device context drawing on that widget.
#pragma once

#include "platform/gui/handles.h"

class QPainter;

namespace platform {

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    RECT rcPaint;
};

// Starts painting: erases the background through WM_ERASEBKGND when the update asked for it and
// answers the context to draw with. Outside a paint cycle the context measures but draws nothing.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// A context for the window outside WM_PAINT (inside it, one that draws on the window).
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// Runs one paint cycle of a window over the painter of its client widget (the event bridge
// calls this from the client's paint event).
void paintWindow(HWND hwnd, QPainter& painter, const RECT& update);

}  // namespace platform

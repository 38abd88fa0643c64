// Painting windows of registered classes. Such a window keeps its pixels: WM_PAINT draws the
// parts that were invalidated, a context from GetDC draws at any time and what it draws shows
// without a paint cycle, and ScrollWindowEx moves pixels that are already there.
#pragma once

#include "platform/gui/handles.h"

namespace platform {

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    bool fErase = false;
    RECT rcPaint;
};

// Starts painting: answers the context to draw with, clipped to the invalid region, and erases
// the background through WM_ERASEBKGND when an invalidation asked for it and no BeginPaint has
// erased since (fErase then tells whether the window left the erasing undone). The region is
// valid afterwards.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps);

// A context drawing on the window's client area; what it draws shows at once. Inside the
// window's paint cycle it is the cycle's context. Standard controls (Qt widgets that paint
// themselves) and the null window get a context that measures and draws nothing. Every GetDC
// is paired with a ReleaseDC.
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC hdc);

// Moves the pixels of the client area (or of *scroll) by dx, dy; only pixels landing inside
// *clip (default: the client area) change. The band the move uncovers is answered in *updated
// and, with SW_INVALIDATE, invalidated (erased first with SW_ERASE); SW_SCROLLCHILDREN moves
// the child windows inside the area too. Answers NULLREGION when nothing was uncovered,
// SIMPLEREGION or COMPLEXREGION otherwise, RGN_ERROR for a window without pixels of its own.
inline constexpr UINT SW_SCROLLCHILDREN = 0x0001;
inline constexpr UINT SW_INVALIDATE = 0x0002;
inline constexpr UINT SW_ERASE = 0x0004;
int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, RECT* updated,
                   UINT flags);

// Paints the parent's background behind a child, into a context of the child (a check box or a
// static text over a dialog's background): the context's origin moves to the parent's client
// origin, the parent gets WM_ERASEBKGND and then WM_PRINTCLIENT with the context, and the
// context comes back as it was. rect (child client coordinates) limits the painting. Answers 0,
// or -1 for a child without a parent or a dead context.
int DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect);


}  // namespace platform

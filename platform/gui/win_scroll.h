// Scroll bars: a window's own bars (SB_HORZ, SB_VERT) and scroll-bar controls (SB_CTL). A bar
// holds a range, a page and a position; moving it by hand sends WM_HSCROLL or WM_VSCROLL with
// the request to the window (a window's bar) or to the control's parent (a control), and the
// position changes only when the program sets it, as on Windows.
#pragma once

#include "platform/gui/handles.h"

namespace platform {

struct SCROLLINFO {
    UINT fMask = 0;  // SIF_RANGE, SIF_PAGE, SIF_POS, SIF_TRACKPOS
    int nMin = 0;
    int nMax = 0;
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool redraw);
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw);
int GetScrollPos(HWND hwnd, int bar);
bool SetScrollRange(HWND hwnd, int bar, int min, int max, bool redraw);
bool GetScrollRange(HWND hwnd, int bar, int* min, int* max);
bool ShowScrollBar(HWND hwnd, int bar, bool show);

}  // namespace platform

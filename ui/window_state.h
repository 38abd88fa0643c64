// What the files of the window core share beside the public interface of window.h: the slots of
// the live-window list and the swap of the application window.
#pragma once

#include "ui/window.h"

namespace ui {

// The object of a 1-based slot, or null for 0, a freed slot or a number out of range.
TWindow* slotObject(LPARAM nSlot);
// Frees every slot that holds the object.
void unlinkSlot(const TWindow& oWnd);
// Sets the application window unconditionally (the message loop swaps it in and out).
void replaceWndApp(HWND hWnd);
// Tooltips: removes the tooltip (and the second popup) shown; forgets the window the mouse was
// last over; forgets a window the tooltip state still refers to, as the window goes away.
void hideToolTip();
void forgetWindowUnderMouse();
void forgetToolTipWindow(const TWindow& oWnd);
// The tooltip window shown now, or null.
HWND shownToolTip();
// Fills the client rectangle of hWnd with a brush whose origin starts at (x, y) before the brush
// fits itself to the window it belongs to (oOwner).
void fillBackground(TBrush& oBrush, TWindow& oOwner, HWND hWnd, HDC hDC, int x, int y);


}  // namespace ui

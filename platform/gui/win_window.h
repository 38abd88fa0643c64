// Windows, window classes and window procedures: the Windows-shaped surface the window framework
// is written against. Each window is a Qt widget underneath; a class names the procedure that
// first receives the window's messages, and subclassing swaps that procedure for another that
// may hand messages on with CallWindowProc.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/handles.h"
#include "platform/gui/win_constants.h"

namespace platform {

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);

struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;  // DefWindowProc when empty
    HBRUSH hbrBackground = nullptr;
    HICON hIcon = nullptr;
    HCURSOR hCursor = nullptr;
    std::string lpszClassName;
};

// Registers a class; answers false when the name is taken or empty. Names compare without case.
bool RegisterClass(const WNDCLASS& wc);
bool UnregisterClass(std::string_view className);
bool GetClassInfo(std::string_view className, WNDCLASS* out);
// The class name as registered ("EDIT", "TWINDOW" ...).
std::string GetClassName(HWND hwnd);

// Creates a window of a registered class. A child (WS_CHILD) lives in the client area of
// hwndParent at (x, y); any other window is top-level at screen position (x, y) and hwndParent is
// its owner. lpParam travels in WM_CREATE's lParam (and WM_INITDIALOG for dialogs). Width or
// height of CW_USEDEFAULT picks a default size.
inline constexpr int CW_USEDEFAULT = int(0x80000000);
HWND CreateWindowEx(DWORD exStyle, std::string_view className, std::string_view windowName,
                    DWORD style, int x, int y, int width, int height, HWND hwndParent, int id,
                    LPARAM lpParam = 0);
// Sends WM_DESTROY to the window and then to its children, detaches it and releases its widget.
bool DestroyWindow(HWND hwnd);
bool IsWindow(HWND hwnd);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Window slots: GWL_WNDPROC (the procedure, as a number), GWL_STYLE, GWL_EXSTYLE, GWL_ID,
// GWL_USERDATA, GWL_HWNDPARENT. Set answers the previous value.
LPARAM GetWindowLong(HWND hwnd, int index);
LPARAM SetWindowLong(HWND hwnd, int index, LPARAM value);
// Replaces the window procedure and answers the previous one (subclassing).
WNDPROC SubclassWindow(HWND hwnd, WNDPROC proc);

// Class slots of a window's class: GCL_STYLE, GCL_HBRBACKGROUND, GCL_HCURSOR, GCL_HICON (handles
// as numbers). Set changes the class for every window of it and answers the previous value; both
// answer 0 for a handle that names no window or an unknown slot.
LPARAM GetClassLong(HWND hwnd, int index);
LPARAM SetClassLong(HWND hwnd, int index, LPARAM value);

// The header of a WM_NOTIFY message (its lParam): who sends it and what happened.
struct NMHDR {
    HWND hwndFrom = nullptr;
    std::uintptr_t idFrom = 0;
    UINT code = 0;
};

// Named properties, one number each.
bool SetProp(HWND hwnd, std::string_view name, LPARAM value);
LPARAM GetProp(HWND hwnd, std::string_view name);
LPARAM RemoveProp(HWND hwnd, std::string_view name);

// Text.
bool SetWindowText(HWND hwnd, std::string_view text);
std::string GetWindowText(HWND hwnd);
int GetWindowTextLength(HWND hwnd);

// Visibility, state, geometry (pixels). Window rectangles are in screen coordinates; client
// rectangles start at 0, 0.
bool ShowWindow(HWND hwnd, int cmdShow);
bool UpdateWindow(HWND hwnd);
bool EnableWindow(HWND hwnd, bool enable);
bool IsWindowEnabled(HWND hwnd);
bool IsWindowVisible(HWND hwnd);
bool IsIconic(HWND hwnd);
bool IsZoomed(HWND hwnd);
bool CloseWindow(HWND hwnd);
bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint);
inline const HWND HWND_TOP = nullptr;
bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
bool GetWindowRect(HWND hwnd, RECT* rect);
bool GetClientRect(HWND hwnd, RECT* rect);
bool ClientToScreen(HWND hwnd, POINT* pt);
bool ScreenToClient(HWND hwnd, POINT* pt);
int MapWindowPoints(HWND from, HWND to, POINT* points, int count);
bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase);
bool ValidateRect(HWND hwnd, const RECT* rect);
bool GetUpdateRect(HWND hwnd, RECT* rect);

// Family.
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
bool IsChild(HWND parent, HWND hwnd);
HWND GetWindow(HWND hwnd, UINT relation);
HWND GetDlgItem(HWND hDlg, int id);
int GetDlgCtrlID(HWND hwnd);
HWND GetDesktopWindow();
// Children (and their children) in creation order; the callback answers false to stop.
bool EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback);
// Top-level windows in creation order.
bool EnumWindows(const std::function<bool(HWND)>& callback);
// The next (or previous) tab stop among the dialog's children, wrapping around; with no
// current control the first (or last) one.
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, bool previous);
// The next (or previous) control of the group hCtl belongs to (groups start at WS_GROUP).
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, bool previous);

// Focus, activation, capture.
HWND GetFocus();
HWND SetFocus(HWND hwnd);
HWND GetActiveWindow();
HWND SetActiveWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
bool ReleaseCapture();
HWND GetCapture();

struct TRACKMOUSEEVENT {
    DWORD dwFlags = 0;
    HWND hwndTrack = nullptr;
};
inline constexpr DWORD TME_LEAVE = 0x2;
inline constexpr DWORD TME_CANCEL = 0x80000000;
// Asks for one WM_MOUSELEAVE when the mouse leaves the window.
bool TrackMouseEvent(TRACKMOUSEEVENT* tme);

// The mouse cursor: SetCursor shows it over the window under the mouse (null hides it) and
// answers the previous one; a destroyed cursor's handle is refused (null answered, nothing
// changes). Windows choose it when asked with WM_SETCURSOR; by default a
// window lets its parent choose, and otherwise shows its class cursor.
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();

// Dialog base units of the system font: horizontal in the low word, vertical in the high word.
LONG GetDialogBaseUnits();

// Screen size used for top-level placement and centring.
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXVSCROLL = 2;
inline constexpr int SM_CYHSCROLL = 3;
int GetSystemMetrics(int index);

}  // namespace platform

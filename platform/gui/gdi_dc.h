// Device contexts: where drawing goes and the attributes drawing reads (selected objects,
// colours, text alignment, current position, mapping). A context paints through a QPainter on a
// window (the window layer hands its painter over during a paint cycle), on a memory bitmap, on
// a printer page or into a page recording; an information context only measures.
#pragma once

#include "platform/gui/gdi_defs.h"
#include "platform/gui/gdi_objects.h"

namespace platform {

HDC CreateCompatibleDC(HDC reference);  // a memory context holding a 1 x 1 bitmap until one is selected
BOOL DeleteDC(HDC hdc);

// Answers the object of the same kind selected before (null on failure); selecting a region
// sets the clip and answers null.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC hdc, UINT type);
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;

int SaveDC(HDC hdc);
BOOL RestoreDC(HDC hdc, int saved);  // a negative number counts back from the latest save

COLORREF SetTextColor(HDC hdc, COLORREF color);
COLORREF GetTextColor(HDC hdc);
COLORREF SetBkColor(HDC hdc, COLORREF color);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int mode);
int GetBkMode(HDC hdc);
UINT SetTextAlign(HDC hdc, UINT align);
UINT GetTextAlign(HDC hdc);
int SetStretchBltMode(HDC hdc, int mode);
int GetStretchBltMode(HDC hdc);
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL MoveToEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetCurrentPositionEx(HDC hdc, POINT* position);

int SetMapMode(HDC hdc, int mode);
int GetMapMode(HDC hdc);
BOOL SetWindowExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL SetViewportExtEx(HDC hdc, int x, int y, SIZE* previous);
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* previous);
BOOL GetWindowExtEx(HDC hdc, SIZE* extent);
BOOL GetViewportExtEx(HDC hdc, SIZE* extent);
BOOL LPtoDP(HDC hdc, POINT* points, int count);
BOOL DPtoLP(HDC hdc, POINT* points, int count);

// Clipping, in logical units. IntersectClipRect narrows the area drawing can reach;
// SelectClipRgn with no region lifts every limit.
int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
int SelectClipRgn(HDC hdc, HRGN region);
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_ERROR = 0;

int GetDeviceCaps(HDC hdc, int index);

}  // namespace platform

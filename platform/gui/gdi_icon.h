// Icons and cursors: the system's standard ones, those of the program's resources and those
// read from .ico and .cur files.
#pragma once

#include "platform/gui/gdi_defs.h"

namespace platform {

// With no instance and a number (MAKEINTRESOURCEA(IDI_...)), a standard icon; otherwise the
// resource of that name. Icons are 32 x 32.
HICON LoadIconA(HINSTANCE instance, const char* name);
// Icon number `index` of an .ico file (or any image file); null when there is none.
HICON ExtractIconA(HINSTANCE instance, const char* file, UINT index);
BOOL DrawIcon(HDC hdc, int x, int y, HICON icon);
BOOL DestroyIcon(HICON icon);

// With no instance and a number (MAKEINTRESOURCEA(IDC_...)), a standard cursor; otherwise the
// resource of that name.
HCURSOR LoadCursorA(HINSTANCE instance, const char* name);
// A .cur file (with its hot spot) or an .ico file.
HCURSOR LoadCursorFromFileA(const char* file);
BOOL DestroyCursor(HCURSOR cursor);

}  // namespace platform

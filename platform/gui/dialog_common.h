// The common dialogs: choosing a file to open or a name to save under, a font, and the printer
// set-up. Each is modal over its owner and answers false when the user cancels.
#pragma once

#include <string>
#include <vector>

#include "platform/gui/gdi_defs.h"
#include "platform/gui/printer_devices.h"

namespace platform {

inline constexpr DWORD OFN_READONLY = 0x1;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x2;
inline constexpr DWORD OFN_HIDEREADONLY = 0x4;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x1000;

struct OPENFILENAME {
    HWND hwndOwner = nullptr;
    // Description and pattern pairs, each ended by a zero byte ("File ZIP (*.zip)\0*.zip\0");
    // several patterns are separated by ";".
    std::string lpstrFilter;
    DWORD nFilterIndex = 1;  // 1-based; the chosen filter comes back here
    std::string lpstrFile;   // the initial name in, the chosen path out
    std::vector<std::string> files;  // with OFN_ALLOWMULTISELECT: the folder, then each name
    std::string lpstrInitialDir;
    std::string lpstrTitle;
    std::string lpstrDefExt;
    DWORD Flags = 0;
};
bool GetOpenFileName(OPENFILENAME* ofn);
bool GetSaveFileName(OPENFILENAME* ofn);

inline constexpr DWORD CF_SCREENFONTS = 0x1;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x40;
inline constexpr DWORD CF_EFFECTS = 0x100;

struct CHOOSEFONT {
    HWND hwndOwner = nullptr;
    LOGFONTA* lpLogFont = nullptr;  // in with CF_INITTOLOGFONTSTRUCT, out always
    int iPointSize = 0;             // tenths of a point, out
    DWORD Flags = 0;
    COLORREF rgbColors = 0;
};
bool ChooseFont(CHOOSEFONT* cf);

struct PRINTDLG {
    HWND hwndOwner = nullptr;
    DEVMODEA devMode;  // the set-up shown, and the one chosen
};
// The print set-up box (template PRINTSETUP): printer, paper and orientation.
bool printSetupDialog(PRINTDLG* pd);

}  // namespace platform

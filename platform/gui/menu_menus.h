// Menus and accelerator tables. A menu is a list of items (command, separator or pop-up) kept
// here and shown through Qt: as the menu bar of a window, or as a pop-up tracked at a point.
// Choosing an item posts WM_COMMAND with its identifier to the owner window; opening a pop-up
// sends WM_INITMENUPOPUP first so the owner can enable and check its items; moving over items
// sends WM_MENUSELECT.
#pragma once

#include <string>
#include <string_view>

#include "platform/gui/handles.h"

namespace platform {

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups.
bool DestroyMenu(HMENU menu);
bool IsMenu(HMENU menu);

// With MF_POPUP, idOrPopup is the pop-up's handle; an item with MF_SEPARATOR has no text.
bool AppendMenu(HMENU menu, UINT flags, std::uintptr_t idOrPopup, std::string_view text);
bool InsertMenu(HMENU menu, UINT position, UINT flags, std::uintptr_t idOrPopup, std::string_view text);
// Removes an item (its pop-up survives); DeleteMenu also destroys the pop-up.
bool RemoveMenu(HMENU menu, UINT item, UINT flags);
bool DeleteMenu(HMENU menu, UINT item, UINT flags);
// Items are addressed by identifier (MF_BYCOMMAND, searched through pop-ups too) or position.
// Both answer the previous state, or -1 (0xFFFFFFFF) for an item that does not exist.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);  // MF_ENABLED, MF_GRAYED, MF_DISABLED
DWORD CheckMenuItem(HMENU menu, UINT item, UINT flags);  // MF_CHECKED, MF_UNCHECKED
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a pop-up or a missing item
HMENU GetSubMenu(HMENU menu, int position);
std::string GetMenuString(HMENU menu, UINT item, UINT flags);

// The menu bar of a top-level window.
bool SetMenu(HWND hwnd, HMENU menu);
HMENU GetMenu(HWND hwnd);
bool DrawMenuBar(HWND hwnd);

// Shows a pop-up at a screen point and tracks it until the user chooses or dismisses it. With
// TPM_RETURNCMD answers the chosen identifier (0 for none) instead of posting WM_COMMAND.
LRESULT TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

struct ACCEL {
    BYTE fVirt = 0;  // FVIRTKEY, FSHIFT, FCONTROL, FALT
    WORD key = 0;    // a virtual key with FVIRTKEY, else a character
    WORD cmd = 0;
};
HACCEL CreateAcceleratorTable(const ACCEL* entries, int count);
bool DestroyAcceleratorTable(HACCEL table);
// Copies up to count entries and answers how many; with no buffer answers the table's size
// (0 for a handle that names no table).
int CopyAcceleratorTable(HACCEL table, ACCEL* entries, int count);
// When the key message matches an entry, sends WM_COMMAND (notification 1) with the entry's
// command to hwnd and answers true; a command whose item in the window's menu is greyed is
// swallowed without a message.
bool TranslateAccelerator(HWND hwnd, HACCEL table, const MSG* msg);

}  // namespace platform

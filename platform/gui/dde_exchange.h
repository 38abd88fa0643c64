// What the in-process dynamic data exchange needs besides messages: global atoms (names shared
// by number, counted, compared without case) and global memory blocks that carry command texts.
// Block handles are small numbers, so a handle fits in one 16-bit half of a message parameter
// next to an atom or a status. Conversations themselves are messages (WM_DDE_INITIATE sent to
// HWND_BROADCAST, WM_DDE_ACK, WM_DDE_EXECUTE, WM_DDE_TERMINATE).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/gui/handles.h"

namespace platform {

using ATOM = WORD;

// Adds a name (or counts one more use of it) and answers its atom; 0 for an empty name.
ATOM GlobalAddAtom(std::string_view name);
// One use less; the atom goes when none is left. Answers 0 on success, the atom otherwise.
ATOM GlobalDeleteAtom(ATOM atom);
ATOM GlobalFindAtom(std::string_view name);
// The name of an atom, empty for an unknown one.
std::string GlobalGetAtomName(ATOM atom);

using HGLOBAL = std::uintptr_t;
inline constexpr UINT GMEM_MOVEABLE = 0x0002;
inline constexpr UINT GMEM_ZEROINIT = 0x0040;
inline constexpr UINT GMEM_DDESHARE = 0x2000;

HGLOBAL GlobalAlloc(UINT flags, std::size_t bytes);
void* GlobalLock(HGLOBAL block);
bool GlobalUnlock(HGLOBAL block);
std::size_t GlobalSize(HGLOBAL block);
// Answers 0 on success, the block when it was not one.
HGLOBAL GlobalFree(HGLOBAL block);

}  // namespace platform

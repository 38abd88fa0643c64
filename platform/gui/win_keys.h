// Virtual-key codes to and from Qt key codes.
#pragma once

namespace platform {

// The virtual key of a Qt key (letters as 'A'..'Z', digits as '0'..'9', keypad digits as
// VK_NUMPAD0..); 0 for a key without one.
int virtualKeyOf(int qtKey, bool keypad);
// The Qt key of a virtual key; Qt::Key_unknown for none.
int qtKeyOf(int virtualKey);

// Whether the system has the lock of VK_CAPITAL, VK_NUMLOCK or VK_SCROLL on (false for other
// keys, and where the system shows no lock lights).
bool lockKeyOn(int vk);

}  // namespace platform

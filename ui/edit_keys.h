// What the single-line and multi-line edit fields do alike: the Ctrl+X, Ctrl+V, Ctrl+C and
// Ctrl+Z characters, the clipboard messages, and the answer of a key-down to the window that
// forwarded it.
#pragma once

#include <functional>
#include <string>

#include "ui/edit_control.h"

namespace ui {

// Carries out a character typed with Ctrl down: Ctrl+X, Ctrl+V and Ctrl+C go as cut, paste
// and copy messages through the field's clipboard handler (which may refuse them), Ctrl+Z
// undoes on the control; other control characters do nothing. Answers whether an undo
// changed the text (the clipboard handler reports its own changes).
bool RunControlChar(int nKey, EditControl& oEdit, const std::function<bool(unsigned nMsg)>& bClipboard);

// Carries out a clipboard message on the control: copy (769) always; cut (768), paste (770,
// of the text bPasteText gives) and clear (771) unless lRefused. Answers whether the control
// carried it out; any other message is not a clipboard one and answers false.
bool RunClipboard(unsigned nMsg, EditControl& oEdit, bool lRefused, const std::function<std::string()>& bPasteText);

// What the window does after an edit field handled a key-down.
enum class KeyDownAnswer {
    Done,         // handled: answer 0
    NextControl,  // Enter: focus to the next control, then the control base's Enter
    ControlBase,  // not the field's: the control base handles it (Escape, Tab ...)
};

}  // namespace ui

// The rules of a multi-line edit field (TMultiGet) without its window: the text goes to and
// from the accessor unchanged, Enter makes a new line, and a read-only field takes no key but
// the clipboard copy (and Delete, which empties it, when lDelete is set).
#pragma once

#include <functional>

#include "ui/edit_control.h"
#include "ui/edit_keys.h"
#include "ui/set_get.h"
#include "xbase/value.h"

namespace ui {

class MultiGetEditor {
public:
    using KeyAction = std::function<void(const xbase::Value& nKey, const xbase::Value& nFlags)>;

    // An accessor that yields nothing is given the empty text first.
    MultiGetEditor(EditControl& oEdit, SetGet bSetGet);

    bool lReadOnly = false;
    bool lDelete = false;
    // Most characters the text may hold; 0: the control's own limit.
    int nLen = 0;
    KeyAction bChange;
    KeyAction bKeyDown;

    // After binding: the length limit and the text from the accessor.
    void Initiate();
    void Refresh();
    // An editable field entered with Tab has all its text selected; a read-only one keeps
    // its caret.
    void GotFocus(bool lByTab);
    void LostFocus() { Assign(); }
    void Assign();
    KeyDownAnswer KeyDown(int nKey, long nFlags);
    void KeyChar(int nKey, long nFlags, bool lCtrl = false);
    // Cut, copy, paste and clear; all but copy are refused in a read-only field.
    bool HandleClipboard(unsigned nMsg);
    // The character under the mouse (found by the window) becomes the caret.
    void LButtonDown(int nCharPos) { oEdit_.SetSel(nCharPos, nCharPos); }
    // Caret to the end of the text.
    void GoBottom();
    int GetPos() const { return oEdit_.GetSel().nStart; }

private:
    void Changed(const xbase::Value& nKey, const xbase::Value& nFlags);
    EditControl& oEdit_;
    SetGet bSetGet_;
};

}  // namespace ui

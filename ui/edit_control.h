// What an edit field's rules need from the edit control under them: its text, caret and
// selection, replacing the selection, a length limit, the password character, and the
// control's own handling of a typed character, Delete and the clipboard. The window's edit
// control implements it over the platform's edit messages; EditText implements it in memory.
// Positions count characters from 0; a selection runs from nStart up to, not including, nEnd.
#pragma once

#include <string>
#include <string_view>

namespace ui {

struct EditSelection {
    int nStart = 0;
    int nEnd = 0;
    bool lEmpty() const { return nStart == nEnd; }
    friend bool operator==(const EditSelection&, const EditSelection&) = default;
};

class EditControl {
public:
    virtual ~EditControl() = default;

    virtual std::string GetText() const = 0;
    virtual void SetText(std::string_view cText) = 0;
    virtual EditSelection GetSel() const = 0;
    // nEnd = -1 selects to the end of the text; positions are kept within the text.
    virtual void SetSel(int nStart, int nEnd) = 0;
    // Replaces the selection with the text (cut to what the length limit leaves room for);
    // the caret ends after it.
    virtual void ReplaceSel(std::string_view cText) = 0;
    // Most characters the text may hold; 0: no limit of the field's own.
    virtual void SetLimit(int nChars) = 0;
    // Shows every character as this one; 0 shows the text itself.
    virtual void SetPasswordChar(char c) = 0;

    // The control's own handling of a typed character: Backspace, a new line for Enter in a
    // multi-line control, any printable character replacing the selection within the limit.
    virtual void DefaultChar(int nKey) = 0;
    // The control's own handling of the Delete key.
    virtual void DefaultDelete() = 0;
    // Clipboard commands as the control carries them out.
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    virtual void Clear() = 0;
    virtual void Undo() = 0;
    // The text the clipboard holds, to be pasted.
    virtual std::string ClipboardText() const = 0;
};

}  // namespace ui

// The rules of a single-line edit field (TGet) without its window: the value lives behind an
// accessor and is shown through a picture; while the field has the focus the text is edited
// under rules that depend on the value's type and on the picture's mask, and when the field
// loses the focus the text is converted back and stored. The rules act on an EditControl: the
// window's own edit control, or an EditText in memory.
//
// Pictures: "@" and function letters up to the first blank, then a mask. "!" upper-cases, "9"
// lets only digits through, "E" shows numbers with a decimal comma and thousands points, "Z"
// shows zero as blanks. In the mask "A" takes a letter, "9" a digit, "X" and "L" anything;
// every other character is a literal the caret steps over ("/" in "99/99/9999").
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/edit_control.h"
#include "ui/edit_keys.h"
#include "ui/set_get.h"
#include "xbase/value.h"

namespace ui {

// The character that hides each character of a password field (a bullet).
inline constexpr char kPasswordChar = static_cast<char>(149);

class GetEditor {
public:
    // A key with its flags, as bChange, bKeyDown and bKeyChar receive them; nothing for both
    // after a clipboard command.
    using KeyAction = std::function<void(const xbase::Value& nKey, const xbase::Value& nFlags)>;

    // An accessor that yields nothing is given the empty text first; a date gets the picture
    // "99/99/9999" when none is given.
    GetEditor(EditControl& oEdit, SetGet bSetGet, std::string cPicture = {});

    std::string cPicture;
    std::string cTmpPic;
    bool lReadOnly = false;
    bool lPassword = false;
    bool lDelete = false;
    std::string cCode;
    KeyAction bChange;
    KeyAction bKeyDown;
    KeyAction bKeyChar;

    // False while a numeric field has the focus: no field takes "-" then.
    static bool lMinus;

    // The code given when the field is bound: kept beside a value, emptied with an empty
    // value; without a code given cCode stays as it is.
    void SetCode(const std::optional<std::string>& cGiven);
    // After binding: password character, length limit, the value shown.
    void Initiate();
    // The value shown again (after the value changed outside the field).
    void Refresh() { DispText(); }
    void GotFocus();
    void LostFocus();
    // Shows the value: formatted, or as editing form while focused; a date or number that
    // did not convert keeps the text typed.
    void DispText();
    // Converts the control's text to the value's type and stores it through the accessor.
    void Assign();
    KeyDownAnswer KeyDown(int nKey, long nFlags);
    // A typed character; lCtrl tells that Ctrl was down.
    void KeyChar(int nKey, long nFlags, bool lCtrl = false);
    // Cut (768), copy (769), paste (770) and clear (771): answers whether the control carried
    // it out. Pasting, cutting and clearing are refused for templated masks, values that are
    // not text and read-only fields.
    bool HandleClipboard(unsigned nMsg);

    // "C" text, "N" number, "D" date, "L" logical.
    char GetType() const;
    // Characters the field takes.
    int GetLen() const;
    int GetPos() const { return oEdit_.GetSel().nStart; }
    void SetPos(int n) { oEdit_.SetSel(n, n); }
    void SetSel(int nStart, int nEnd) { oEdit_.SetSel(nStart, nEnd); }
    // Moves the caret over literals of the mask, forwards or backwards.
    void SkipTemplates(bool lBackwards);
    static bool IsTemplate(char c);
    bool HasTemplates() const;
    // Blanks the selection, puts the mask's literals back and the caret at its start.
    void BlankSel();
    std::string GetFunc() const;
    std::string GetMask() const;
    // Typed date text that does not make a date.
    static bool BadDate(const std::string& cText);
    // A number formatted in too narrow a mask.
    static bool BadNumber(const std::string& cFormatted);

    bool lFocused() const { return lFocused_; }

private:
    xbase::Value VarGet() const { return bSetGet_(std::nullopt); }
    void VarPut(const xbase::Value& v) { bSetGet_(v); }
    void Changed(int nKey, long nFlags);
    // Read-only with lDelete: the code and the value are emptied.
    void ClearValue();
    // Whether the character may stand at position nPos of the text.
    bool lFits(char c, int nPos) const;
    void TextChar(char c);
    void NumberChar(char c);
    void LogicalChar(char c);
    // The clipboard text as the field's characters allow it.
    std::string FilteredPaste(int nPos) const;

    EditControl& oEdit_;
    SetGet bSetGet_;
    bool lFocused_ = false;
};

}  // namespace ui

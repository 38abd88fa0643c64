// Display, conversion and key rules of the single-line edit field.
#include "ui/get_editor.h"

#include <algorithm>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/win_constants.h"
#include "xbase/date.h"
#include "xbase/number_text.h"
#include "xbase/picture.h"

namespace ui {

using xbase::Value;

// Shared by every GetEditor. A numeric field's GotFocus sets it false and its LostFocus sets it
// true again, so "-" is refused in fields of any type between those two calls.
bool GetEditor::lMinus = true;

namespace {

// The constructor gives this picture to a date bound without one. Its two "/" are literals, so
// HasTemplates holds and typing steps over them.
constexpr char kDateMask[] = "99/99/9999";

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Letters of Windows-1252: the ASCII ones, the accented ones from 0xC0 (but the multiplication
// and division signs) and the few placed lower (Š Œ Ž š œ ž Ÿ).
bool isLetter(char ch)
{
    // The cast to unsigned makes bytes above 127 compare as 128..255 and not as negative values.
    const auto c = static_cast<unsigned char>(ch);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    if (c >= 0xC0) return c != 0xD7 && c != 0xF7;
    return c == 0x8A || c == 0x8C || c == 0x8E || c == 0x9A || c == 0x9C || c == 0x9E || c == 0x9F;
}

// The character is wrapped in a one-character string for xbase::upperAscii, and its first
// character is taken back.
char upper(char c) { return xbase::upperAscii(std::string(1, c)).front(); }

// The picture without "Z": while a number is edited, zero shows as 0.
std::string withoutZeroBlank(const std::string& cPicture)
{
    // For example, "@EZ 999,999.99" splits into functions "EZ" and mask "999,999.99" and comes
    // back as "@E 999,999.99". "@Z 99999" has no function letter left once Z is gone, so only the
    // bare mask "99999" is returned.
    xbase::PictureParts p = xbase::splitPicture(cPicture);
    std::erase(p.functions, 'Z');
    return p.functions.empty() ? p.mask : "@" + p.functions + " " + p.mask;
}

}  // namespace

GetEditor::GetEditor(EditControl& oEdit, SetGet bSetGet, std::string cPic)
    : cPicture(std::move(cPic)), oEdit_(oEdit), bSetGet_(std::move(bSetGet))
{
    // The accessor is asked with nothing. A nil answer is replaced by empty text, so GetType gives
    // 'C' from then on.
    if (VarGet().isNil()) VarPut(Value::text({}));
    // This applies only when no picture was given; a date bound with its own picture keeps it.
    if (cPicture.empty() && GetType() == 'D') cPicture = kDateMask;
}

char GetEditor::GetType() const { return VarGet().typeLetter(); }

std::string GetEditor::GetFunc() const { return xbase::splitPicture(cPicture).functions; }

std::string GetEditor::GetMask() const { return xbase::splitPicture(cPicture).mask; }

bool GetEditor::IsTemplate(char c) { return xbase::isMaskLiteral(c); }

bool GetEditor::HasTemplates() const
{
    // A mask has templates when any of its characters is a literal. "99/99/9999" and "999,999.99"
    // have templates; "99999", "AA" and an empty mask have none.
    const std::string cMask = GetMask();
    return std::any_of(cMask.begin(), cMask.end(), IsTemplate);
}

int GetEditor::GetLen() const
{
    // Text is measured by its current size, so the variable's padding sets the field's width. A
    // number is measured by its TRANSFORM under the current picture: 1 under "@EZ 999,999.99"
    // gives 10.
    const Value v = VarGet();
    switch (v.type()) {
    case xbase::Type::Text: return static_cast<int>(v.asText().size());
    case xbase::Type::Date: return static_cast<int>(xbase::DTOC(xbase::kEmptyDate).size());
    case xbase::Type::Number: return static_cast<int>(xbase::TRANSFORM(v, cPicture).size());
    case xbase::Type::Logical: return 1;
    default: return 0;
    }
}

bool GetEditor::BadDate(const std::string& cText)
{
    // Slashes are removed before the blank test, so the bare "  /  /    " counts as no input. Only
    // text with digits that CTOD turns into the empty date counts as bad, such as "31/02/2024".
    std::string cDigits = cText;
    std::erase(cDigits, '/');
    return !xbase::trimBlanks(cDigits).empty() && xbase::CTOD(cText) == xbase::kEmptyDate;
}

// TRANSFORM starts with '*' when the mask is too narrow, as with 12345 under "@EZ 99.99".
bool GetEditor::BadNumber(const std::string& cFormatted) { return cFormatted.starts_with('*'); }

void GetEditor::SetCode(const std::optional<std::string>& cGiven)
{
    if (!cGiven) return;
    const Value v = VarGet();
    // Text counts as empty when it is all blanks. Any other type counts as empty when it equals a
    // default-constructed Value.
    const bool lEmpty = v.isText() ? xbase::trimBlanks(v.asText()).empty() : v == Value();
    cCode = lEmpty ? std::string() : *cGiven;
}

void GetEditor::Initiate()
{
    // The password character is set before the limit and the first DispText, so the value is
    // hidden from its first display.
    if (lPassword) oEdit_.SetPasswordChar(kPasswordChar);
    // The limit is fixed here from GetLen. A 4-character text field with no mask keeps "abcd" of
    // "abcdef".
    oEdit_.SetLimit(GetLen());
    DispText();
}

void GetEditor::DispText()
{
    const Value v = VarGet();
    const std::string cPic = xbase::trimBlanks(cPicture);
    // The control's current text is read before anything is written. The number and date cases
    // return early to leave it as it is.
    const std::string cTyped = oEdit_.GetText();
    std::string cText;
    switch (v.type()) {
    case xbase::Type::Number: {
        // GotFocus has already removed the commas from cPicture. Dropping "Z" as well makes a
        // focused zero show "0,00" where the unfocused field shows nothing.
        const std::string cFormatted = xbase::TRANSFORM(v, lFocused_ ? withoutZeroBlank(cPic) : cPic);
        // What was typed stays in view when it makes a number the mask cannot show.
        if (BadNumber(cFormatted) && !cTyped.empty()) return;
        // Blanks are trimmed so a right-aligned number like " 1.234,50" shows "1.234,50".
        cText = xbase::trimBlanks(cFormatted);
        break;
    }
    case xbase::Type::Date:
        // An impossible date was stored as the empty date: the typed text stays in view.
        if (v.asDate() == xbase::kEmptyDate && BadDate(cTyped)) return;
        cText = xbase::TRANSFORM(v, cPic);
        break;
    case xbase::Type::Text:
        cText = xbase::TRANSFORM(v, cPic);
        // Without literals, the blanks that pad the variable are dropped, so a blank field shows
        // "". With literals they stay, so each text position keeps matching its mask position.
        if (!HasTemplates()) cText = xbase::trimRight(cText);
        break;
    default: cText = xbase::TRANSFORM(v, cPic); break;
    }
    oEdit_.SetText(cText);
}

void GetEditor::GotFocus()
{
    // The full picture is saved before the commas are stripped, and LostFocus restores it.
    // GotFocus and LostFocus must therefore alternate, or the comma-less picture would be saved
    // over it.
    cTmpPic = cPicture;
    // "@EZ 999,999.99" becomes "@EZ 999999.99" here, so a focused 1234.5 shows "1234,50" without
    // thousands points.
    std::erase(cPicture, ',');
    if (GetType() == 'N') lMinus = false;
    lFocused_ = true;
    DispText();
    // The whole text is selected, so the first key accepted replaces it.
    oEdit_.SetSel(0, -1);
}

void GetEditor::LostFocus()
{
    // Assign runs before the flag and picture are restored, so it reads the editing text. The
    // following DispText then formats the stored value with the full picture.
    Assign();
    lFocused_ = false;
    cPicture = cTmpPic;
    // The shared flag is restored, so other fields take "-" again.
    if (GetType() == 'N') lMinus = true;
    DispText();
}

void GetEditor::Assign()
{
    std::string cText = oEdit_.GetText();
    const Value v = VarGet();
    switch (v.type()) {
    case xbase::Type::Text: {
        const auto nLen = static_cast<std::size_t>(GetLen());
        // The text is padded with blanks to the variable's current length: "VIA 1" into a
        // 6-character field is stored as "VIA 1 ". Longer text is stored unchanged.
        if (cText.size() < nLen) cText.append(nLen - cText.size(), ' ');
        VarPut(Value::text(cText));
        break;
    }
    case xbase::Type::Date: VarPut(Value::date(xbase::CTOD(cText))); break;
    case xbase::Type::Number: {
        // While editing, the comma is the decimal separator, so "12,3" becomes "12.3" for VAL.
        std::replace(cText.begin(), cText.end(), ',', '.');
        const xbase::Number& old = v.numberInfo();
        // The old width and decimals are kept, so 12.3 in a 2-decimal field shows "12,30"
        // afterwards.
        VarPut(Value::number(xbase::VAL(cText).value, old.width, old.decimals));
        break;
    }
    // Only text that trims to exactly "T" is true; anything else stores false.
    case xbase::Type::Logical: VarPut(Value::logical(xbase::trimBlanks(cText) == "T")); break;
    default: break;
    }
}

void GetEditor::Changed(int nKey, long nFlags)
{
    if (bChange) bChange(Value::number(nKey), Value::number(static_cast<double>(nFlags)));
}

void GetEditor::ClearValue()
{
    cCode.clear();
    const Value v = VarGet();
    switch (v.type()) {
    // A number is zeroed with its width and decimals kept. Text and any other type fall to the
    // default, which is blanks of GetLen: a 15-character name becomes 15 blanks.
    case xbase::Type::Number: VarPut(Value::number(0, v.numberInfo().width, v.numberInfo().decimals)); break;
    case xbase::Type::Date: VarPut(Value::date(xbase::kEmptyDate)); break;
    case xbase::Type::Logical: VarPut(Value::logical(false)); break;
    default: VarPut(Value::text(std::string(static_cast<std::size_t>(GetLen()), ' '))); break;
    }
    // The read-only control does not take the Delete key itself: the emptied value is shown.
    DispText();
    oEdit_.SetSel(0, -1);
}

KeyDownAnswer GetEditor::KeyDown(int nKey, long nFlags)
{
    // bKeyDown sees every key before any rule applies, including keys that are then refused.
    if (bKeyDown) bKeyDown(Value::number(nKey), Value::number(static_cast<double>(nFlags)));
    if (nKey == platform::VK_DELETE) {
        // Read-only without lDelete: Delete is swallowed with no change reported.
        if (lReadOnly && !lDelete) return KeyDownAnswer::Done;
        if (lReadOnly) ClearValue();
        else if (HasTemplates() && GetType() != 'N') BlankSel();
        else oEdit_.DefaultDelete();
        // A change is reported for every Delete that gets past the read-only check, even when
        // nothing was removed.
        Changed(nKey, nFlags);
        return KeyDownAnswer::Done;
    }
    // Return only asks to move on. The text is stored by LostFocus, not here.
    if (nKey == platform::VK_RETURN) return KeyDownAnswer::NextControl;
    return KeyDownAnswer::ControlBase;
}

void GetEditor::KeyChar(int nKey, long nFlags, bool lCtrl)
{
    // This check comes before bKeyChar, so a refused minus is not reported at all. Because lMinus
    // is shared, it holds in text fields too while a numeric field is focused.
    if (nKey == '-' && !lMinus) return;
    if (bKeyChar) bKeyChar(Value::number(nKey), Value::number(static_cast<double>(nFlags)));
    // With Ctrl down, codes 1..31 go to RunControlChar with HandleClipboard as its clipboard
    // handler. A change is reported only when that call answers true; Ctrl+A changes nothing.
    if (lCtrl && nKey > 0 && nKey < 32) {
        if (RunControlChar(nKey, oEdit_, [this](unsigned nMsg) { return HandleClipboard(nMsg); })) Changed(nKey, nFlags);
        return;
    }
    // Backspace in a read-only lDelete field is routed through KeyDown as Delete. That call runs
    // bKeyDown, ClearValue and Changed.
    if (nKey == platform::VK_BACK && lReadOnly && lDelete) {
        KeyDown(platform::VK_DELETE, nFlags);
        return;
    }
    // The read-only test comes after the Backspace case, so a read-only field takes no other
    // characters.
    if (nKey == platform::VK_RETURN || nKey == platform::VK_TAB || nKey == platform::VK_ESCAPE || lReadOnly) return;
    // Only codes 1..255 reach the cast to char.
    if (nKey <= 0 || nKey > 255) return;
    const char c = static_cast<char>(nKey);
    switch (GetType()) {
    case 'C':
    // Dates use the same mask-driven path as text.
    case 'D': TextChar(c); break;
    case 'N': NumberChar(c); break;
    case 'L': LogicalChar(c); break;
    default: return;
    }
}

bool GetEditor::lFits(char c, int nPos) const
{
    // Control characters never fit; Backspace is handled before lFits is asked.
    if (static_cast<unsigned char>(c) < 32) return false;
    // The "9" function admits digits only, whatever the mask says.
    if (GetFunc().find('9') != std::string::npos && !isDigit(c)) return false;
    const std::string cMask = GetMask();
    // Without a mask any printable character fits; only the control's limit bounds the length.
    if (cMask.empty()) return true;
    // A position past the mask is refused, such as caret 10 in a 10-character date.
    if (nPos < 0 || nPos >= static_cast<int>(cMask.size())) return false;
    switch (cMask[static_cast<std::size_t>(nPos)]) {
    case 'A': return isLetter(c);
    case '9': return isDigit(c);
    // The mask letters "X" and "L", and literals, accept anything.
    default: return true;
    }
}

void GetEditor::TextChar(char c)
{
    // Upper-casing comes before the mask check, so "m" under "@! AA" is tested as "M".
    if (GetFunc().find('!') != std::string::npos) c = upper(c);
    const std::string cMask = GetMask();
    const EditSelection sel = oEdit_.GetSel();
    if (c == platform::VK_BACK) {
        if (!HasTemplates()) {
            oEdit_.DefaultChar(c);
        } else if (!sel.lEmpty()) {
            // A selection is what Backspace removes.
            BlankSel();
        } else {
            // The caret first steps back over literals. At caret 3 in "12/05/2024" it moves to 2,
            // the digit before it is blanked, and the caret ends at 1.
            SkipTemplates(true);
            const int nPos = GetPos();
            // At position 0 there is nothing to remove, and no change is reported.
            if (nPos == 0) return;
            oEdit_.SetSel(nPos - 1, nPos);
            oEdit_.ReplaceSel(" ");
            SetPos(nPos - 1);
        }
    } else if (HasTemplates()) {
        // The character lands on the first position past the literals at the caret, so the
        // mask is asked about that position, not about the literal.
        int nPos = sel.nStart;
        while (nPos < static_cast<int>(cMask.size()) && IsTemplate(cMask[static_cast<std::size_t>(nPos)])) ++nPos;
        // The mask is asked about the position past the literals. At caret 2 in "12/05/2024", '7'
        // lands on position 3, giving "12/75/2024".
        if (!lFits(c, nPos)) return;
        // Any selection is blanked first. Then exactly one character is selected, so the key
        // overwrites rather than inserts.
        BlankSel();
        oEdit_.SetSel(nPos, nPos + 1);
        oEdit_.DefaultChar(static_cast<unsigned char>(c));
        // The caret moves past the next literals: typing at 1 leaves it at 3.
        SkipTemplates(false);
    } else {
        if (!lFits(c, sel.nStart)) return;
        oEdit_.DefaultChar(static_cast<unsigned char>(c));
    }
    // Characters are reported with flags 0, whatever flags came with the key.
    Changed(static_cast<unsigned char>(c), 0);
}

void GetEditor::NumberChar(char c)
{
    if (c != platform::VK_BACK) {
        // "." is taken as the decimal comma, so "1,2,3" and "1.2.3" both give "1,23".
        if (c == '.') c = ',';
        if (!isDigit(c) && c != ',') return;
        const EditSelection sel = oEdit_.GetSel();
        std::string cRest = oEdit_.GetText();
        // Only the text outside the selection counts for the one-comma rule. "," can therefore
        // replace a fully selected "7,00" that already holds one.
        cRest.erase(static_cast<std::size_t>(sel.nStart), static_cast<std::size_t>(sel.nEnd - sel.nStart));
        if (c == ',' && cRest.find(',') != std::string::npos) return;
        // The selection is removed before the character goes in, so the character is inserted into
        // the text that remains.
        if (!sel.lEmpty()) oEdit_.ReplaceSel({});
    }
    // Backspace goes straight to the control. Over a selected "12,50" it empties the field, which
    // stores 0 and shows blank under "Z".
    oEdit_.DefaultChar(static_cast<unsigned char>(c));
    Changed(static_cast<unsigned char>(c), 0);
}

void GetEditor::LogicalChar(char c)
{
    // Upper-casing lets "t" count as "T"; Backspace is not a letter and passes unchanged.
    c = upper(c);
    if (c == platform::VK_BACK) {
        if (!oEdit_.GetSel().lEmpty()) oEdit_.ReplaceSel({});
        oEdit_.DefaultChar(c);
    } else {
        const int nPos = GetPos();
        // T or F is taken only at position 0. After one is typed the caret stands at 1 and later
        // keys are refused.
        if (nPos >= 1 || (c != 'T' && c != 'F')) return;
        // The one character is selected so that it is overwritten.
        oEdit_.SetSel(nPos, nPos + 1);
        oEdit_.DefaultChar(c);
    }
    Changed(static_cast<unsigned char>(c), 0);
}

void GetEditor::SkipTemplates(bool lBackwards)
{
    const std::string cMask = GetMask();
    int nPos = GetPos();
    if (lBackwards) {
        // The bound on the mask size keeps the index nPos - 1 inside the mask.
        while (nPos > 0 && nPos <= static_cast<int>(cMask.size()) && IsTemplate(cMask[static_cast<std::size_t>(nPos - 1)]))
            --nPos;
    } else {
        while (nPos < static_cast<int>(cMask.size()) && IsTemplate(cMask[static_cast<std::size_t>(nPos)])) ++nPos;
    }
    SetPos(nPos);
}

void GetEditor::BlankSel()
{
    const EditSelection sel = oEdit_.GetSel();
    if (sel.lEmpty()) return;
    // The blanks are as many as the characters replaced, so later positions do not shift.
    oEdit_.ReplaceSel(std::string(static_cast<std::size_t>(sel.nEnd - sel.nStart), ' '));
    // Formatting through the mask puts the literals back. Blanking positions 3..5 of "12/05/2024"
    // gives "12/  /2024".
    oEdit_.SetText(xbase::TRANSFORM(Value::text(oEdit_.GetText()), GetMask()));
    // The caret goes to the start of the blanked range, 3 in that example.
    SetPos(sel.nStart);
}

std::string GetEditor::FilteredPaste(int nPos) const
{
    const bool lUpper = GetFunc().find('!') != std::string::npos;
    std::string cOut;
    for (char c : oEdit_.ClipboardText()) {
        if (lUpper) c = upper(c);
        // Each character is tested at the position it would land on: nPos plus the characters
        // already kept. "12ab3456" pasted at 0 under "99999" keeps "12345".
        if (lFits(c, nPos + static_cast<int>(cOut.size()))) cOut += c;
    }
    return cOut;
}

bool GetEditor::HandleClipboard(unsigned nMsg)
{
    // Refusal covers literals, any type other than text, and read-only. RunClipboard receives the
    // flag with the message; copy still works under it.
    const bool lRefused = HasTemplates() || GetType() != 'C' || lReadOnly;
    const bool lDone = RunClipboard(nMsg, oEdit_, lRefused, [this] { return FilteredPaste(GetPos()); });
    // After a command carried out, other than copy, bChange is called with nil key and flags.
    if (lDone && nMsg != platform::WM_COPY && bChange) bChange(Value(), Value());
    return lDone;
}

}  // namespace ui

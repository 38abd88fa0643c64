// The in-memory edit control.
#include "ui/edit_text.h"

#include <algorithm>

#include "platform/gui/win_constants.h"

namespace ui {

// The caret goes to the start. The undo state is left as it was, so SetText itself is never
// undone.
void EditText::SetText(std::string_view cText)
{
    cText_ = std::string(cText);
    oSel_ = {0, 0};
}

// Any negative end means the end of the text, and the ends are swapped when reversed. Example with
// "Roma": SetSel(9, -5) becomes {4, 4}, and SetSel(4, 1) becomes {1, 4}. ReplaceSel relies on
// nStart <= nEnd for its unsigned length.
void EditText::SetSel(int nStart, int nEnd)
{
    const int nLen = static_cast<int>(cText_.size());
    if (nEnd < 0) nEnd = nLen;
    nStart = std::clamp(nStart, 0, nLen);
    nEnd = std::clamp(nEnd, 0, nLen);
    oSel_ = {std::min(nStart, nEnd), std::max(nStart, nEnd)};
}

void EditText::KeepForUndo()
{
    cUndoText_ = cText_;
    oUndoSel_ = oSel_;
}

void EditText::ReplaceSel(std::string_view cText)
{
    const auto nStart = static_cast<std::size_t>(oSel_.nStart);
    const auto nSelLen = static_cast<std::size_t>(oSel_.nEnd - oSel_.nStart);
    // The room is the limit less the text that stays outside the selection. The min keeps a text
    // already longer than the limit from wrapping the unsigned subtraction, so the room is then 0.
    // Example: "abc", selection {1, 2}, limit 3: room = 3 - min(2, 3) = 1, so one typed character
    // fits.
    if (nLimit_ > 0) {
        const std::size_t nRoom = static_cast<std::size_t>(nLimit_) - std::min(cText_.size() - nSelLen,
                                                                                static_cast<std::size_t>(nLimit_));
        cText.remove_suffix(cText.size() - std::min(cText.size(), nRoom));
    }
    // The state is kept even when nothing is inserted. Because it is kept before the change, Undo
    // selects the replaced range again.
    KeepForUndo();
    cText_.replace(nStart, nSelLen, cText);
    const int nCaret = oSel_.nStart + static_cast<int>(cText.size());
    oSel_ = {nCaret, nCaret};
}

void EditText::DefaultChar(int nKey)
{
    if (lReadOnly) return;
    // With an empty selection, the start moves back over one character, or over a whole "\r\n". At
    // position 0 nothing is selected, so nothing is removed and no undo state is kept.
    if (nKey == platform::VK_BACK) {
        if (oSel_.lEmpty() && oSel_.nStart > 0) {
            // A line break of a multi-line text goes as one.
            const bool lBreak = oSel_.nStart >= 2 && cText_.compare(static_cast<std::size_t>(oSel_.nStart - 2), 2, "\r\n") == 0;
            oSel_.nStart -= lBreak ? 2 : 1;
        }
        if (!oSel_.lEmpty()) ReplaceSel({});
        return;
    }
    if (nKey == platform::VK_RETURN) {
        // A line break goes in only if both of its characters fit, so ReplaceSel's cut never
        // leaves half of one. Example: 10 characters, limit 11: 10 + 2 = 12 > 11, so nothing is
        // inserted.
        if (lMultiLine && (nLimit_ == 0 || cText_.size() - static_cast<std::size_t>(oSel_.nEnd - oSel_.nStart) + 2 <=
                                               static_cast<std::size_t>(nLimit_)))
            ReplaceSel("\r\n");
        return;
    }
    // Only 32 to 255 are inserted, except 127; any other code does nothing.
    if (nKey < 32 || nKey > 255 || nKey == 127) return;
    const char c = static_cast<char>(nKey);
    ReplaceSel(std::string_view(&c, 1));
}

void EditText::DefaultDelete()
{
    if (lReadOnly) return;
    // At the end of the text there is nothing to delete and no undo state is kept. Otherwise the
    // end moves over the next character, or over a whole "\r\n".
    if (oSel_.lEmpty()) {
        if (static_cast<std::size_t>(oSel_.nEnd) >= cText_.size()) return;
        const bool lBreak = cText_.compare(static_cast<std::size_t>(oSel_.nEnd), 2, "\r\n") == 0;
        oSel_.nEnd += lBreak ? 2 : 1;
    }
    ReplaceSel({});
}

void EditText::Copy()
{
    // A read-only control may still copy.
    if (cPasswordChar_ != 0 || oSel_.lEmpty()) return;
    *oClipboard_ = cText_.substr(static_cast<std::size_t>(oSel_.nStart), static_cast<std::size_t>(oSel_.nEnd - oSel_.nStart));
}

void EditText::Cut()
{
    if (lReadOnly || cPasswordChar_ != 0 || oSel_.lEmpty()) return;
    Copy();
    ReplaceSel({});
}

void EditText::Clear()
{
    if (lReadOnly || oSel_.lEmpty()) return;
    ReplaceSel({});
}

// Swapping makes a second Undo redo the edit, which gives one level only.
void EditText::Undo()
{
    if (lReadOnly) return;
    std::swap(cText_, cUndoText_);
    std::swap(oSel_, oUndoSel_);
}

std::string EditText::ClipboardText() const
{
    // A single-line control takes the text up to the first "\r" or "\n". With neither present,
    // find gives npos and the whole text is kept.
    if (lMultiLine) return *oClipboard_;
    return oClipboard_->substr(0, oClipboard_->find_first_of("\r\n"));
}

std::string EditText::DisplayText() const
{
    return cPasswordChar_ != 0 ? std::string(cText_.size(), cPasswordChar_) : cText_;
}

}  // namespace ui

// Key and clipboard rules of the multi-line edit field.
#include "ui/multiget_editor.h"

#include "platform/gui/win_constants.h"

namespace ui {

using xbase::Value;

// Reading with nullopt yields the current value; a nil value is replaced by the empty text, so
// later asText reads find text.
MultiGetEditor::MultiGetEditor(EditControl& oEdit, SetGet bSetGet) : oEdit_(oEdit), bSetGet_(std::move(bSetGet))
{
    if (bSetGet_(std::nullopt).isNil()) bSetGet_(Value::text({}));
}

void MultiGetEditor::Initiate()
{
    oEdit_.SetLimit(nLen);
    Refresh();
}

void MultiGetEditor::Refresh() { oEdit_.SetText(bSetGet_(std::nullopt).asText()); }

// An editable field focused without Tab keeps its selection; a read-only one collapses its
// selection to its start.
void MultiGetEditor::GotFocus(bool lByTab)
{
    if (!lReadOnly && lByTab) oEdit_.SetSel(0, -1);
    else if (lReadOnly) oEdit_.SetSel(GetPos(), GetPos());
}

void MultiGetEditor::Assign() { bSetGet_(Value::text(oEdit_.GetText())); }

void MultiGetEditor::Changed(const Value& nKey, const Value& nFlags)
{
    if (bChange) bChange(nKey, nFlags);
}

// bKeyDown hears every key first. Only Delete is handled here; a read-only field without lDelete
// swallows it with no change.
KeyDownAnswer MultiGetEditor::KeyDown(int nKey, long nFlags)
{
    const Value vKey = Value::number(nKey);
    const Value vFlags = Value::number(static_cast<double>(nFlags));
    if (bKeyDown) bKeyDown(vKey, vFlags);
    if (nKey != platform::VK_DELETE) return KeyDownAnswer::ControlBase;
    if (lReadOnly && !lDelete) return KeyDownAnswer::Done;
    if (lReadOnly) {
        // The read-only control would not take the key: the field is emptied here.
        bSetGet_(Value::text({}));
        Refresh();
    } else {
        oEdit_.DefaultDelete();
    }
    // Reached for both the delete and the emptying, so each counts as one change.
    Changed(vKey, vFlags);
    return KeyDownAnswer::Done;
}

// Ctrl with codes 1 to 31 is a command, and Changed fires only when RunControlChar reports it
// done. Tab, Escape and every key in a read-only field go without a change. Enter, 13, reaches
// DefaultChar.
void MultiGetEditor::KeyChar(int nKey, long nFlags, bool lCtrl)
{
    const Value vKey = Value::number(nKey);
    const Value vFlags = Value::number(static_cast<double>(nFlags));
    if (lCtrl && nKey > 0 && nKey < 32) {
        if (RunControlChar(nKey, oEdit_, [this](unsigned nMsg) { return HandleClipboard(nMsg); })) Changed(vKey, vFlags);
        return;
    }
    if (nKey == platform::VK_TAB || nKey == platform::VK_ESCAPE || lReadOnly) return;
    oEdit_.DefaultChar(nKey);
    Changed(vKey, vFlags);
}

bool MultiGetEditor::HandleClipboard(unsigned nMsg)
{
    const bool lDone = RunClipboard(nMsg, oEdit_, lReadOnly, [this] { return oEdit_.ClipboardText(); });
    // A copy leaves the text as it was, so it raises no change.
    if (lDone && nMsg != platform::WM_COPY) Changed({}, {});
    return lDone;
}

void MultiGetEditor::GoBottom()
{
    // The end is the length in characters: "Sostituita" puts the caret at 10.
    const int nEnd = static_cast<int>(oEdit_.GetText().size());
    oEdit_.SetSel(nEnd, nEnd);
}

}  // namespace ui

// An edit control held in memory: a single-line or multi-line text with a caret, a
// selection, a length limit, a read-only flag, a password character, one level of undo and a
// clipboard. It behaves as the platform's edit control does for the edit fields' rules, so
// those rules run and are tested without a window; a combo box's edit text uses it too.
#pragma once

#include <memory>
#include <string>

#include "ui/edit_control.h"

namespace ui {

class EditText : public EditControl {
public:
    // Edit texts that share a clipboard pass the same string; by default each has its own.
    explicit EditText(std::shared_ptr<std::string> oClipboard = std::make_shared<std::string>())
        : oClipboard_(std::move(oClipboard))
    {
    }

    bool lMultiLine = false;
    bool lReadOnly = false;

    std::string GetText() const override { return cText_; }
    void SetText(std::string_view cText) override;
    EditSelection GetSel() const override { return oSel_; }
    void SetSel(int nStart, int nEnd) override;
    void ReplaceSel(std::string_view cText) override;
    void SetLimit(int nChars) override { nLimit_ = nChars; }
    int nLimit() const { return nLimit_; }
    void SetPasswordChar(char c) override { cPasswordChar_ = c; }
    void DefaultChar(int nKey) override;
    void DefaultDelete() override;
    // Cut and copy give nothing away from a password field.
    void Cut() override;
    void Copy() override;
    void Clear() override;
    void Undo() override;
    // A single-line control takes the clipboard's first line only.
    std::string ClipboardText() const override;

    // What the control shows: the text, or one password character per character.
    std::string DisplayText() const;
    const std::string& Clipboard() const { return *oClipboard_; }
    void SetClipboard(std::string cText) { *oClipboard_ = std::move(cText); }

private:
    // Remembers the state before an edit, for Undo.
    void KeepForUndo();
    std::string cText_;
    EditSelection oSel_;
    int nLimit_ = 0;
    char cPasswordChar_ = 0;
    std::string cUndoText_;
    EditSelection oUndoSel_;
    std::shared_ptr<std::string> oClipboard_;
};

}  // namespace ui

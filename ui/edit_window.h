// The EditControl of a field's window: the platform's EDIT control reached through its edit
// messages, and its own handling of a key or a clipboard command reached by calling the
// procedure the field subclassed, so the field's rules are not run a second time.
#pragma once

#include "platform/gui/handles.h"
#include "platform/gui/win_constants.h"
#include "ui/edit_control.h"

namespace ui {

class TWindow;

class EditWindow : public EditControl {
public:
    // The field whose window (hWnd) and previous procedure (nOldProc) are used; both are read
    // at each call, so the adapter can be made before the window exists.
    explicit EditWindow(const TWindow& oField) : oField_(oField) {}

    std::string GetText() const override;
    void SetText(std::string_view cText) override;
    EditSelection GetSel() const override;
    void SetSel(int nStart, int nEnd) override;
    void ReplaceSel(std::string_view cText) override;
    void SetLimit(int nChars) override;
    void SetPasswordChar(char c) override;
    void DefaultChar(int nKey) override;
    void DefaultDelete() override;
    void Cut() override { Own(platform::WM_CUT); }
    void Copy() override { Own(platform::WM_COPY); }
    void Clear() override { Own(platform::WM_CLEAR); }
    void Undo() override { Own(platform::WM_UNDO); }
    std::string ClipboardText() const override;

private:
    // The message handed to the control's own procedure.
    platform::LRESULT Own(platform::UINT nMsg, platform::WPARAM wParam = 0, platform::LPARAM lParam = 0) const;
    const TWindow& oField_;
};

}  // namespace ui

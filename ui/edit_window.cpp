// EditWindow: an edit field's rules acting on the platform's EDIT control.
#include "ui/edit_window.h"

#include <string>

#include "platform/gui/win_clipboard.h"
#include "platform/gui/win_message.h"
#include "ui/window.h"

namespace ui {

using namespace platform;

// Without a window nothing is sent and 0 is answered. A subclassed field has its previous
// procedure called directly, so the field's own rules are not run again; otherwise the message is
// sent to the window.
LRESULT EditWindow::Own(UINT nMsg, WPARAM wParam, LPARAM lParam) const {
    if (!oField_.hWnd) return 0;
    if (oField_.nOldProc) return CallWindowProc(oField_.nOldProc, oField_.hWnd, nMsg, wParam, lParam);
    return SendMessage(oField_.hWnd, nMsg, wParam, lParam);
}

std::string EditWindow::GetText() const { return oField_.hWnd ? oField_.GetText() : std::string(); }

// The view is copied into a std::string because the message takes a null-terminated text.
void EditWindow::SetText(std::string_view cText) {
    const std::string c(cText);
    Own(WM_SETTEXT, 0, LPARAM(c.c_str()));
}

EditSelection EditWindow::GetSel() const {
    DWORD nStart = 0, nEnd = 0;
    // The control writes both ends through the pointers. Without a window they stay 0, giving {0,
    // 0}.
    Own(EM_GETSEL, WPARAM(&nStart), LPARAM(&nEnd));
    return {int(nStart), int(nEnd)};
}

void EditWindow::SetSel(int nStart, int nEnd) { Own(EM_SETSEL, WPARAM(nStart), LPARAM(nEnd)); }

void EditWindow::ReplaceSel(std::string_view cText) {
    const std::string c(cText);
    // The 1 asks the control to keep the replacement for its undo.
    Own(EM_REPLACESEL, 1, LPARAM(c.c_str()));
}

void EditWindow::SetLimit(int nChars) { Own(EM_LIMITTEXT, WPARAM(nChars), 0); }

// Passing the char through unsigned char keeps a code above 127 from sign-extending into a huge
// WPARAM.
void EditWindow::SetPasswordChar(char c) { Own(EM_SETPASSWORDCHAR, WPARAM(static_cast<unsigned char>(c)), 0); }

void EditWindow::DefaultChar(int nKey) { Own(WM_CHAR, WPARAM(nKey), 0); }

void EditWindow::DefaultDelete() { Own(WM_KEYDOWN, WPARAM(VK_DELETE), 0); }

// The clipboard text is taken as the platform gives it. No cut to the first line is made here.
std::string EditWindow::ClipboardText() const { return clipboardText(); }

}  // namespace ui

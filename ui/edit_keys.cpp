// Control characters of the edit fields.
#include "ui/edit_keys.h"

#include "platform/gui/win_constants.h"

namespace ui {

namespace {
// Ctrl with a letter types that letter's place in the alphabet: C is 3, V is 22, X is 24 and Z is
// 26.
constexpr int kCtrlC = 3;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;
constexpr int kCtrlZ = 26;
}  // namespace

// The clipboard handler's answer is dropped and false is returned, because the handler reports its
// own changes; only an undo is reported here.
bool RunControlChar(int nKey, EditControl& oEdit, const std::function<bool(unsigned nMsg)>& bClipboard)
{
    switch (nKey) {
    case kCtrlX: bClipboard(platform::WM_CUT); return false;
    case kCtrlV: bClipboard(platform::WM_PASTE); return false;
    case kCtrlC: bClipboard(platform::WM_COPY); return false;
    // Undo gives no result, so a change is found by comparing the text before and after; a
    // read-only control or an undo that restores the same text answers false.
    case kCtrlZ: {
        const std::string cBefore = oEdit.GetText();
        oEdit.Undo();
        return oEdit.GetText() != cBefore;
    }
    default: return false;
    }
}

// Copy answers true even when lRefused is set. bPasteText is called only for a paste that is not
// refused.
bool RunClipboard(unsigned nMsg, EditControl& oEdit, bool lRefused, const std::function<std::string()>& bPasteText)
{
    switch (nMsg) {
    case platform::WM_COPY: oEdit.Copy(); return true;
    case platform::WM_CUT:
        if (!lRefused) oEdit.Cut();
        return !lRefused;
    case platform::WM_CLEAR:
        if (!lRefused) oEdit.Clear();
        return !lRefused;
    case platform::WM_PASTE:
        if (!lRefused) oEdit.ReplaceSel(bPasteText());
        return !lRefused;
    default: return false;
    }
}

}  // namespace ui

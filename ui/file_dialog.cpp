// CGETFILE: the platform's open and save dialogs behind one call, with the filter written as
// "description|pattern" pairs.
#include <algorithm>

#include "platform/gui/dialog_common.h"
#include "ui/dialog.h"

namespace ui {

using namespace platform;

namespace {

// The filter text is cut to one character less than this, which leaves room for the null appended
// below.
constexpr std::size_t kMaxFilter = 1024;
constexpr DWORD kMultiSelect = 0x200;

}  // namespace

xbase::Value CGETFILE(const GetFileArgs& a) {
    OPENFILENAME ofn;
    ofn.hwndOwner = GetActiveWindow();
    ofn.lpstrFilter = a.cFilter.substr(0, kMaxFilter - 1);
    // Each '|' becomes a null, so "Text|*.txt" turns into "Text\0*.txt", and the null appended
    // next ends the last pattern.
    std::replace(ofn.lpstrFilter.begin(), ofn.lpstrFilter.end(), '|', '\0');
    ofn.lpstrFilter += '\0';
    // The platform counts filter pairs from 1, so 0 or a negative default selects the first pair.
    ofn.nFilterIndex = DWORD(std::max(1, a.nDefaultFilter));
    ofn.lpstrFile = a.cDefaultName;
    ofn.lpstrInitialDir = a.cInitDir;
    ofn.lpstrTitle = a.cTitle;
    ofn.Flags = a.nFlags;
    // Multiple selection counts only for an open dialog; a save dialog returns one name even with
    // that flag set.
    const bool lMulti = !a.lSave && (a.nFlags & kMultiSelect);
    const bool lChosen = a.lSave ? GetSaveFileName(&ofn) : GetOpenFileName(&ofn);
    // Cancelling returns the empty value of the kind a success would give: an empty array when
    // several files could be picked, otherwise empty text.
    if (!lChosen) return lMulti ? xbase::Value::array({}) : xbase::Value::text("");
    if (lMulti) {
        xbase::Array aFiles;
        for (const std::string& f : ofn.files) aFiles.push_back(xbase::Value::text(f));
        return xbase::Value::array(std::move(aFiles));
    }
    // The chosen filter pair is written back only for a single-file open dialog.
    if (a.pnFilterIndex && !a.lSave) *a.pnFilterIndex = int(ofn.nFilterIndex);
    return xbase::Value::text(ofn.lpstrFile);
}

}  // namespace ui

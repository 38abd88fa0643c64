// Typing filter of editable combo boxes.
#include "ui/combo_picture.h"

#include <algorithm>
#include <string>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"

namespace ui {

// The caret comes from the start of the selection, and the text is always written back. E.g. "9"
// on "12a4" with the caret at 3 gives "124" with the caret at 2, and never below 0.
void CBPICTURE(EditControl& oComboEdit, std::string_view cPicture)
{
    int nCaret = oComboEdit.GetSel().nStart;
    std::string cText = oComboEdit.GetText();
    if (cPicture == "@!") {
        cText = xbase::upperAscii(std::move(cText));
    } else if (cPicture == "9") {
        const auto it = std::find_if(cText.begin(), cText.end(), [](char c) { return c < '0' || c > '9'; });
        if (it != cText.end()) {
            cText.erase(it);
            nCaret = std::max(0, nCaret - 1);
        }
    }
    oComboEdit.SetText(cText);
    oComboEdit.SetSel(nCaret, nCaret);
}

}  // namespace ui

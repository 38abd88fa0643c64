// The picture of an editable combo box, applied to its text as the user types (CBPICTURE):
// "@!" upper-cases the whole text, "9" drops the first character that is not a digit; the
// caret stays where it was (one place back when a character went). Any other picture only
// puts the caret back.
#pragma once

#include <string_view>

#include "ui/edit_control.h"

namespace ui {

void CBPICTURE(EditControl& oComboEdit, std::string_view cPicture);

}  // namespace ui

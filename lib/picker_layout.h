// Where the record picker's list goes on the screen and what its one column shows: pure
// arithmetic and text, kept out of the popup so that they are tested without a window.
#pragma once

#include <string>
#include <string_view>

#include "xbase/value.h"

namespace lib {

inline constexpr int kPickerRowHeight = 15;
inline constexpr int kPickerRows = 9;

// A rectangle in screen pixels; right and bottom are one past the last pixel.
struct ScreenRect {
    int top = 0, left = 0, bottom = 0, right = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// The list's height for a number of rows: the header band and the rows, 15 pixels each, and
// one pixel of border above and below (9 rows give 152).
int pickerHeight(int rows);

// The default width of the list: from the field's left edge to the button's right edge, less 5.
int pickerDefaultWidth(const ScreenRect& field, const ScreenRect& button);

// Where the popup goes, given the field on the screen: 5 pixels below and right of the field's
// bottom-left corner; when the list would come within 10 pixels of the desktop's bottom edge it
// opens above the field instead.
ScreenRect pickerPlace(const ScreenRect& field, int width, int rows, int desktopHeight);

// The type letter of a display expression's value: C text, M memo, N number, D date (L logical).
char pickerValueType(const xbase::Value& value, bool isMemoField);

// A memo's text on one line: each CR LF pair becomes one blank.
std::string pickerOneLine(std::string_view text);

// The text the list shows for a display value of that type: text as it is, a memo on one line
// (each CR LF pair a blank), a number in its default text, a date in the date format or 8 blanks.
std::string pickerCellText(const xbase::Value& value, char type);

}  // namespace lib

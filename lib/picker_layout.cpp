// Geometry and column text of the record picker's list.
#include "lib/picker_layout.h"

#include "xbase/date.h"
#include "xbase/number_text.h"

namespace lib {

namespace {

constexpr int kBorder = 2;          // one pixel above, one below
constexpr int kGap = 5;             // between the field's corner and the popup
constexpr int kBottomMargin = 10;   // the list keeps this far from the desktop's bottom edge
constexpr int kAboveLift = 25;      // how far above the field's bottom an upward list starts

}  // namespace

std::string pickerOneLine(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            out += ' ';
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

int pickerHeight(int rows) { return (rows + 1) * kPickerRowHeight + kBorder; }

int pickerDefaultWidth(const ScreenRect& field, const ScreenRect& button) {
    return button.right - field.left - kGap;
}

ScreenRect pickerPlace(const ScreenRect& field, int width, int rows, int desktopHeight) {
    const int height = pickerHeight(rows);
    int top = field.bottom;
    if (top + height + kBottomMargin > desktopHeight) top = top - height - kAboveLift;
    const int left = field.left;
    return {top + kGap, left + kGap, top + kGap + height, left + kGap + width};
}

char pickerValueType(const xbase::Value& value, bool isMemoField) {
    switch (value.type()) {
    case xbase::Type::Number: return 'N';
    case xbase::Type::Date: return 'D';
    case xbase::Type::Logical: return 'L';
    default: return isMemoField ? 'M' : 'C';
    }
}

std::string pickerCellText(const xbase::Value& value, char type) {
    switch (type) {
    case 'M': return pickerOneLine(value.asText());
    case 'N': return xbase::defaultNumberText(value.numberInfo());
    case 'D': return value.asDate() ? xbase::DTOC(value.asDate()) : std::string(8, ' ');
    case 'L': return value.asLogical() ? "T" : "F";
    default: return value.asText();
    }
}

}  // namespace lib

// The picker's list geometry (height by rows, default width, below or above the field) and the
// text its column shows for each type of display value.
#include "lib/picker_layout.h"

#include <gtest/gtest.h>

#include "xbase/date.h"

namespace lib {
namespace {

using xbase::Value;

TEST(PickerLayout, HeightHoldsTheHeaderAndTheRowsWithABorder) {
    // The height is (rows + 1) × 15 + 2: 10 × 15 + 2 = 152, 2 × 15 + 2 = 32, and 21 × 15 + 2 =
    // 317.
    EXPECT_EQ(pickerHeight(9), 152);
    EXPECT_EQ(pickerHeight(1), 32);
    EXPECT_EQ(pickerHeight(20), 317);
}

TEST(PickerLayout, DefaultWidthRunsFromTheFieldToTheButtonLessFive) {
    // Rectangles are written as top, left, bottom, right.
    const ScreenRect field{100, 40, 121, 340};
    const ScreenRect button{100, 342, 121, 364};
    // 364 − 40 − 5 gives a width of 319.
    EXPECT_EQ(pickerDefaultWidth(field, button), 364 - 40 - 5);
}

TEST(PickerLayout, TheListOpensBelowTheFieldUnlessTheDesktopEndsFirst) {
    struct Case {
        const char* what;
        ScreenRect field;
        int rows;
        int desktopHeight;
        ScreenRect expected;
    };
    // Room below: 121 + 152 + 10 = 283 ≤ 768, so the list starts at 121 + 5 = 126 and ends at 278.
    // "Exactly enough room" ends at the desktop's edge and stays below, because the check is a
    // strict >. One pixel less gives a top of 607 − 152 − 25 + 5, which is 607 − 152 − 20. Three
    // rows are 4 × 15 + 2 = 62 pixels high.
    const Case cases[] = {
        {"room below", {100, 40, 121, 340}, 9, 768, {126, 45, 278, 345}},
        {"exactly enough room", {100, 40, 606, 340}, 9, 606 + 152 + 10, {611, 45, 763, 345}},
        {"one pixel short", {100, 40, 607, 340}, 9, 607 + 152 + 9, {607 - 152 - 20, 45, 607 - 20, 345}},
        {"field at the bottom", {740, 10, 761, 210}, 9, 768, {761 - 152 - 20, 15, 761 - 20, 215}},
        {"three rows", {500, 0, 520, 100}, 3, 600, {525, 5, 525 + 62, 105}},
    };
    for (const Case& c : cases) {
        // The width is the field's own width, so the expected right is the field's right plus 5.
        const int width = c.field.right - c.field.left;
        EXPECT_EQ(pickerPlace(c.field, width, c.rows, c.desktopHeight), c.expected) << c.what;
    }
}

TEST(PickerLayout, AListAboveEndsAboveTheFieldsBottomAndKeepsItsSize) {
    const ScreenRect field{740, 10, 761, 210};
    // The desktop is too short below this field, so the list opens above it, 152 high and 200
    // wide.
    const ScreenRect r = pickerPlace(field, 200, 9, 768);
    EXPECT_LT(r.bottom, field.bottom);
    EXPECT_LT(r.top, field.top);
    EXPECT_EQ(r.height(), 152);
    EXPECT_EQ(r.width(), 200);
}

TEST(PickerLayout, ColumnTextFollowsTheTypeOfTheDisplayValue) {
    struct Case {
        const char* what;
        Value value;
        bool memo;
        char type;
        std::string text;
    };
    // A number's text takes its width and decimals from the value: 42 at width 10 is eight blanks
    // and "42". A date of 0 shows as 8 blanks. Only the memo type joins lines; plain text keeps
    // its CR LF.
    const Case cases[] = {
        {"text unchanged", Value::text("ROSSI SPA  "), false, 'C', "ROSSI SPA  "},
        {"text keeps a line break", Value::text("A\r\nB"), false, 'C', "A\r\nB"},
        {"memo on one line", Value::text("Riga uno\r\nRiga due\r\nfine"), true, 'M', "Riga uno Riga due fine"},
        {"number in its default text", Value::number(42, 10, 0), false, 'N', "        42"},
        {"number with decimals", Value::number(3.5, 8, 2), false, 'N', "    3.50"},
        {"empty date as blanks", Value::date(0), false, 'D', "        "},
        {"date in the date format", Value::date(xbase::dayNumber(2024, 3, 31)), false, 'D', "31/03/2024"},
    };
    for (const Case& c : cases) {
        // Each value is checked twice: first the type letter it gets, then the text shown for that
        // letter.
        EXPECT_EQ(pickerValueType(c.value, c.memo), c.type) << c.what;
        EXPECT_EQ(pickerCellText(c.value, c.type), c.text) << c.what;
    }
}

}  // namespace
}  // namespace lib

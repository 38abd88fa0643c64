// The typing filter of editable combo boxes.
#include "ui/combo_picture.h"

#include <gtest/gtest.h>

#include "ui/edit_text.h"

namespace ui {
namespace {

TEST(ComboPictureTest, UpperCasesOrDropsTheFirstNonDigitAndKeepsTheCaret)
{
    struct Case {
        const char* cPicture;
        const char* cText;
        int nCaret;
        const char* cAfter;
        int nCaretAfter;
    };
    const Case aCases[] = {
        {"@!", "rossi m", 7, "ROSSI M", 7},
        {"@!", "citt\xe0", 2, "CITT\xe0", 2},  // accented letters stay as they are
        {"9", "12a4", 3, "124", 2},
        {"9", "a", 1, "", 0},
        {"9", "x1y", 1, "1y", 0},  // only the first one goes
        {"9", "1234", 4, "1234", 4},
        {"", "abc", 1, "abc", 1},
        {"@9", "a1", 2, "a1", 2},  // other pictures only put the caret back
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.cPicture << " " << c.cText);
        EditText e;
        e.SetText(c.cText);
        e.SetSel(c.nCaret, c.nCaret);
        CBPICTURE(e, c.cPicture);
        EXPECT_EQ(e.GetText(), c.cAfter);
        EXPECT_EQ(e.GetSel(), (EditSelection{c.nCaretAfter, c.nCaretAfter}));
    }
}

}  // namespace
}  // namespace ui

// The multi-line edit field: Enter makes a new line, Tab and Escape are left to the dialog, a
// read-only field takes no key and refuses the clipboard but copy, Delete empties it with
// lDelete, and the text goes to the accessor unchanged when the field is left.
#include "ui/multiget_editor.h"

#include <gtest/gtest.h>

#include "platform/gui/win_constants.h"
#include "ui/edit_text.h"

namespace ui {
namespace {

using xbase::Value;

// v is declared before get and built first in the initialiser list, so the accessor that get's
// constructor reads already holds the text. oEdit is declared first too.
struct Memo {
    explicit Memo(std::string cText, bool lReadOnly = false) : v(Value::text(std::move(cText))), get(oEdit, VarAccessor(v))
    {
        oEdit.lMultiLine = true;
        oEdit.lReadOnly = lReadOnly;
        get.lReadOnly = lReadOnly;
        get.bChange = [this](const Value&, const Value&) { ++nChanges; };
        get.Initiate();
    }
    void Type(std::string_view cKeys)
    {
        for (char c : cKeys) get.KeyChar(static_cast<unsigned char>(c), 0);
    }
    EditText oEdit;
    Value v;
    MultiGetEditor get;
    int nChanges = 0;
};

// The caret starts at 10. "\r" and the ten letters of "la cinghia" give 11 changes; Tab and Escape
// give none. v stays the same until LostFocus.
TEST(MultiGetEditorTest, EnterMakesANewLineAndTheTextIsStoredOnLeaving)
{
    Memo m("Sostituita");
    EXPECT_EQ(m.oEdit.GetText(), "Sostituita");
    m.get.GoBottom();
    m.Type("\rla cinghia\t\x1b");
    EXPECT_EQ(m.oEdit.GetText(), "Sostituita\r\nla cinghia");
    EXPECT_EQ(m.nChanges, 11);
    EXPECT_EQ(m.v.asText(), "Sostituita");
    m.get.LostFocus();
    EXPECT_EQ(m.v.asText(), "Sostituita\r\nla cinghia");
    m.Type("\b");
    EXPECT_EQ(m.oEdit.GetText(), "Sostituita\r\nla cinghi");
    // Position 12 follows the "\r\n" at 10 and 11, so the next backspace removes both.
    m.get.LButtonDown(12);
    m.Type("\b");
    EXPECT_EQ(m.oEdit.GetText(), "Sostituitala cinghi") << "a line break goes as one";
}

// "riga uno" has 8 characters, so Tab selects 0 to 8.
TEST(MultiGetEditorTest, TabSelectsAllOfAnEditableFieldOnly)
{
    Memo m("riga uno");
    m.get.GotFocus(true);
    EXPECT_EQ(m.oEdit.GetSel(), (EditSelection{0, 8}));
    m.get.LButtonDown(3);
    m.get.GotFocus(false);
    EXPECT_EQ(m.oEdit.GetSel(), (EditSelection{3, 3}));
    Memo ro("riga uno", true);
    ro.get.LButtonDown(5);
    ro.get.GotFocus(true);
    EXPECT_EQ(ro.oEdit.GetSel(), (EditSelection{5, 5})) << "a read-only field keeps its caret";
}

TEST(MultiGetEditorTest, AReadOnlyFieldTakesNoKeyAndOnlyCopiesAndLDeleteEmptiesIt)
{
    struct Case {
        bool lReadOnly;
        bool lDelete;
        bool lEdits;
        const char* cAfterDelete;
    };
    // Editable: "x" then the paste gives "xbeneNota", and Delete at 0 turns "Nota" into "ota".
    // Read-only: only the copy works, and Delete empties the text only with lDelete.
    const Case aCases[] = {
        {false, false, true, "ota"},
        {true, false, false, "Nota"},
        {true, true, false, ""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "read-only " << c.lReadOnly << " lDelete " << c.lDelete);
        Memo m("Nota", c.lReadOnly);
        m.get.lDelete = c.lDelete;
        m.oEdit.SetClipboard("bene");
        m.Type("x");
        m.get.KeyChar(22, 0, true);  // Ctrl+V
        EXPECT_EQ(m.oEdit.GetText(), c.lEdits ? "xbeneNota" : "Nota");
        EXPECT_EQ(m.get.HandleClipboard(platform::WM_CUT), c.lEdits);
        EXPECT_EQ(m.get.HandleClipboard(platform::WM_COPY), true);
        m.oEdit.SetText("Nota");
        m.oEdit.SetSel(0, 0);
        const int nChanges = m.nChanges;
        EXPECT_EQ(m.get.KeyDown(platform::VK_DELETE, 0), KeyDownAnswer::Done);
        EXPECT_EQ(m.oEdit.GetText(), c.cAfterDelete);
        // Delete adds a change only when it edits or empties the text.
        EXPECT_EQ(m.nChanges, nChanges + (c.lEdits || c.lDelete ? 1 : 0));
        // Escape is not handled here and goes on to the control's base.
        EXPECT_EQ(m.get.KeyDown(platform::VK_ESCAPE, 0), KeyDownAnswer::ControlBase);
    }
}

}  // namespace
}  // namespace ui

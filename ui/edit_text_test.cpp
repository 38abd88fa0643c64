// The in-memory edit control: insertion within the length limit, Backspace and Delete, the
// selection kept within the text, one level of undo, the clipboard, read-only and password
// behaviour, and new lines only in a multi-line control.
#include "ui/edit_text.h"

#include <gtest/gtest.h>

#include "platform/gui/win_constants.h"

namespace ui {
namespace {

// Each case starts a fresh control and types one key.
TEST(EditTextTest, TypingReplacesTheSelectionWithinTheLimit)
{
    struct Case {
        const char* cText;
        EditSelection oSel;
        int nLimit;
        int nKey;
        const char* cAfter;
        EditSelection oSelAfter;
    };
    // In the "full" case the room is 0, so the 'x' is cut to nothing. In the "a replaced character
    // fits" case the room is 3 - 2 = 1.
    const Case aCases[] = {
        {"abc", {1, 1}, 0, 'x', "axbc", {2, 2}},
        {"abc", {0, 3}, 0, 'x', "x", {1, 1}},
        {"abc", {3, 3}, 3, 'x', "abc", {3, 3}},      // full
        {"abc", {1, 2}, 3, 'x', "axc", {2, 2}},      // a replaced character fits
        {"abc", {2, 2}, 0, platform::VK_BACK, "ac", {1, 1}},
        {"abc", {0, 0}, 0, platform::VK_BACK, "abc", {0, 0}},
        {"abc", {0, 2}, 0, platform::VK_BACK, "c", {0, 0}},
        {"abc", {1, 1}, 0, platform::VK_RETURN, "abc", {1, 1}},  // single line
        {"abc", {1, 1}, 0, 7, "abc", {1, 1}},                    // control characters do nothing
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.cText << " key " << c.nKey);
        EditText e;
        e.SetText(c.cText);
        e.SetLimit(c.nLimit);
        e.SetSel(c.oSel.nStart, c.oSel.nEnd);
        e.DefaultChar(c.nKey);
        EXPECT_EQ(e.GetText(), c.cAfter);
        EXPECT_EQ(e.GetSel(), c.oSelAfter);
    }
}

TEST(EditTextTest, SelectionsStayWithinTheTextAndDeleteTakesTheNextCharacter)
{
    // A Delete at the end changes nothing and keeps no undo state, so the next Undo restores the
    // state before the first Delete. DefaultDelete widened the selection to {0, 1} before
    // ReplaceSel stored it.
    EditText e;
    e.SetText("Roma");
    e.SetSel(3, -1);
    EXPECT_EQ(e.GetSel(), (EditSelection{3, 4}));
    e.SetSel(9, -5);  // any negative end runs to the end of the text
    EXPECT_EQ(e.GetSel(), (EditSelection{4, 4}));
    e.SetSel(4, 1);
    EXPECT_EQ(e.GetSel(), (EditSelection{1, 4}));
    e.SetSel(0, 0);
    e.DefaultDelete();
    EXPECT_EQ(e.GetText(), "oma");
    e.SetSel(3, 3);
    e.DefaultDelete();
    EXPECT_EQ(e.GetText(), "oma");
    e.Undo();
    EXPECT_EQ(e.GetText(), "Roma");
    EXPECT_EQ(e.GetSel(), (EditSelection{0, 1})) << "the deleted character comes back selected";
    e.Undo();
    EXPECT_EQ(e.GetText(), "oma") << "undo undoes itself";
}

TEST(EditTextTest, ReadOnlyAndPasswordControlsKeepTheirText)
{
    // The two controls share one clipboard, so what one copies is what the other checks.
    auto oClipboard = std::make_shared<std::string>("copia");
    EditText ro(oClipboard);
    ro.SetText("fisso");
    ro.lReadOnly = true;
    ro.SetSel(0, -1);
    ro.DefaultChar('x');
    ro.DefaultDelete();
    ro.Cut();
    ro.Clear();
    EXPECT_EQ(ro.GetText(), "fisso");
    EXPECT_EQ(*oClipboard, "copia");
    // Copy checks only the password character and an empty selection, not lReadOnly.
    ro.Copy();
    EXPECT_EQ(*oClipboard, "fisso") << "copying from a read-only control is allowed";

    EditText pw(oClipboard);
    pw.SetPasswordChar('*');
    pw.SetText("abc");
    pw.SetSel(0, -1);
    // Both calls return at once because the password character is set. The clipboard keeps what
    // the read-only control copied.
    pw.Copy();
    pw.Cut();
    EXPECT_EQ(*oClipboard, "fisso");
    EXPECT_EQ(pw.GetText(), "abc");
    EXPECT_EQ(pw.DisplayText(), "***");
}

TEST(EditTextTest, AMultiLineControlTakesNewLinesAndThePastedLinesWhole)
{
    EditText e;
    e.lMultiLine = true;
    e.SetClipboard("uno\r\ndue");
    // The eight characters "uno\r\ndue" go in whole, and Enter then brings the text to 10
    // characters.
    e.ReplaceSel(e.ClipboardText());
    e.DefaultChar(platform::VK_RETURN);
    EXPECT_EQ(e.GetText(), "uno\r\ndue\r\n");
    // With the caret at 10, a line break needs 12 characters, which is over the limit of 11.
    e.SetLimit(11);
    e.DefaultChar(platform::VK_RETURN);
    EXPECT_EQ(e.GetText(), "uno\r\ndue\r\n") << "no half line break at the limit";
    EditText single;
    single.SetClipboard("uno\r\ndue");
    // A single-line control stops at the first "\r".
    EXPECT_EQ(single.ClipboardText(), "uno");
}

}  // namespace
}  // namespace ui

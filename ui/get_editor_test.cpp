// The single-line edit field's rules, typed key by key into an in-memory edit control: money
// pictures shown in the Italian form and edited without separators, numbers that refuse "-"
// and a second comma, impossible dates kept in view and stored empty, the caret stepping over
// "/", masks of digits and letters, upper case, logical T/F, the clipboard rules, read-only
// fields with lDelete and their hidden code, and password fields.
#include "ui/get_editor.h"

#include <gtest/gtest.h>

#include "platform/gui/win_constants.h"
#include "ui/edit_text.h"
#include "xbase/date.h"

namespace ui {
namespace {

using xbase::Value;

// These are the character codes Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z produce; they are passed to
// KeyChar with lCtrl true.
constexpr int kCtrlC = 3;
constexpr int kCtrlV = 22;
constexpr int kCtrlX = 24;
constexpr int kCtrlZ = 26;

// A field over a variable, bound and counting the changes it reports.
struct Field {
    // oEdit and v are declared before get, so both exist when get's constructor reads the variable
    // through the accessor.
    Field(Value value, std::string cPicture, bool lReadOnly = false)
        : v(std::move(value)), get(oEdit, VarAccessor(v), std::move(cPicture))
    {
        get.lReadOnly = lReadOnly;
        // Both the rules and the in-memory control are made read-only.
        oEdit.lReadOnly = lReadOnly;
        // Every bChange call is counted, including the nil-valued report after a clipboard
        // command.
        get.bChange = [this](const Value&, const Value&) { ++nChanges; };
        // Initiate comes last, after read-only and bChange are set. It fixes the limit and shows
        // the value.
        get.Initiate();
    }
    void Type(std::string_view cKeys)
    {
        // Each byte is passed as unsigned, so codes above 127 stay positive and pass KeyChar's
        // range check. The Ctrl flag is not set.
        for (char c : cKeys) get.KeyChar(static_cast<unsigned char>(c), 0);
    }
    std::string Text() const { return oEdit.GetText(); }

    EditText oEdit;
    Value v;
    GetEditor get;
    int nChanges = 0;
};

class GetEditorTest : public ::testing::Test {
protected:
    // No numeric field keeps the focus from one test to the next.
    void SetUp() override { GetEditor::lMinus = true; }
    void TearDown() override { GetEditor::lMinus = true; }
};

TEST_F(GetEditorTest, APriceShowsTheItalianFormAndIsEditedWithoutSeparators)
{
    // The value has width 8 and 2 decimals. The limit 10 is the width of the formatted value,
    // though the trimmed text shown is 8 characters.
    Field f(Value::number(1234.5, 8, 2), "@EZ 999,999.99");
    EXPECT_EQ(f.Text(), "1.234,50");
    EXPECT_EQ(f.oEdit.nLimit(), 10);
    f.get.GotFocus();
    EXPECT_EQ(f.Text(), "1234,50");
    EXPECT_EQ(f.oEdit.GetSel(), (EditSelection{0, 7})) << "all the text selected";
    // The first "1" replaces the whole selection and "." becomes ",". Four keys accepted give four
    // changes.
    f.Type("12.3");
    EXPECT_EQ(f.Text(), "12,3");
    EXPECT_EQ(f.nChanges, 4);
    EXPECT_DOUBLE_EQ(f.v.asNumber(), 1234.5) << "nothing is stored before leaving";
    f.get.LostFocus();
    EXPECT_DOUBLE_EQ(f.v.asNumber(), 12.3);
    EXPECT_EQ(f.v.numberInfo().decimals, 2) << "the field keeps its decimals";
    EXPECT_EQ(f.Text(), "12,30");
    // LostFocus brings back the picture with its commas.
    EXPECT_EQ(f.get.cPicture, "@EZ 999,999.99");

    // Under "Z" zero is blank while unfocused, but shows "0,00" while focused.
    Field zero(Value::number(0), "@EZ 999,999.99");
    EXPECT_EQ(zero.Text(), "");
    zero.get.GotFocus();
    EXPECT_EQ(zero.Text(), "0,00");
    zero.get.LostFocus();
    EXPECT_EQ(zero.Text(), "");
}

TEST_F(GetEditorTest, NumbersTakeDigitsAndOneCommaOnly)
{
    struct Case {
        const char* cPicture;
        double nValue;
        const char* cKeys;
        const char* cFocused;  // the text after typing
        double nStored;
        const char* cShown;  // the text after leaving
    };
    // In each case the whole text is selected on focus, so the first accepted key replaces it. The
    // last case overflows "99.99", so the typed "12345" stays in view.
    const Case aCases[] = {
        {"@EZ 999,999.99", 0, "-5", "5", 5, "5,00"},
        {"@EZ 99,999.99", 10, "1,2,3", "1,23", 1.23, "1,23"},
        {"@EZ 99,999.99", 10, "1.2.3", "1,23", 1.23, "1,23"},
        {"@EZ 999.99", 7, "x", "7,00", 7, "7,00"},  // a refused key keeps the selection
        {"@EZ 999.99", 7, "-", "7,00", 7, "7,00"},
        {"@EZ 999.99", 12.5, "\b", "", 0, ""},
        {"@Z 99999", 3, "12", "12", 12, "12"},
        {"@Z 999", 3, "12345", "123", 123, "123"},  // no more than the picture's width
        {"@EZ 99.99", 0, "12345", "12345", 12345, "12345"},  // too wide: the typed text stays
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.cPicture << " typing " << c.cKeys);
        // Every case uses width 8 and 2 decimals, whatever the picture.
        Field f(Value::number(c.nValue, 8, 2), c.cPicture);
        f.get.GotFocus();
        EXPECT_FALSE(GetEditor::lMinus);
        f.Type(c.cKeys);
        EXPECT_EQ(f.Text(), c.cFocused);
        f.get.LostFocus();
        EXPECT_TRUE(GetEditor::lMinus);
        EXPECT_DOUBLE_EQ(f.v.asNumber(), c.nStored);
        EXPECT_EQ(f.Text(), c.cShown);
    }
}

TEST_F(GetEditorTest, MinusIsRefusedOnlyWhileANumericFieldHasTheFocus)
{
    // A text field and a numeric field exist side by side. The text field keeps the focus
    // throughout and is never left.
    Field text(Value::text(std::string(10, ' ')), "");
    Field number(Value::number(0), "@Z 99999");
    text.get.GotFocus();
    // No numeric field is focused yet, so "-" is taken.
    text.Type("a-b");
    EXPECT_EQ(text.Text(), "a-b");
    std::string cSeen;
    number.get.bKeyChar = [&cSeen](const Value& nKey, const Value&) { cSeen += static_cast<char>(nKey.asNumber()); };
    number.get.GotFocus();
    // The minus is refused, and "4" replaces the selected "0".
    number.Type("-4");
    EXPECT_EQ(number.Text(), "4");
    EXPECT_EQ(number.nChanges, 1);
    EXPECT_EQ(cSeen, "4") << "a refused minus does not even reach bKeyChar";
    number.get.LostFocus();
    // After the numeric field's LostFocus the shared flag allows "-" again, and it is appended at
    // the caret.
    text.Type("-");
    EXPECT_EQ(text.Text(), "a-b-");
}

TEST_F(GetEditorTest, AnImpossibleDateStaysInViewAndIsStoredEmpty)
{
    Field f(Value::date(xbase::kEmptyDate), "");
    EXPECT_EQ(f.get.cPicture, "99/99/9999");
    // The empty date shows its slashes with blanks.
    EXPECT_EQ(f.Text(), "  /  /    ");
    f.get.GotFocus();
    f.Type("31022024");
    // The caret stepped over both slashes while the eight digits were typed.
    EXPECT_EQ(f.Text(), "31/02/2024");
    f.get.LostFocus();
    // CTOD turns the impossible date into the empty date, and that is what is stored.
    EXPECT_EQ(f.v.asDate(), xbase::kEmptyDate);
    // DispText keeps the bad text because the value is the empty date.
    EXPECT_EQ(f.Text(), "31/02/2024");
    f.get.GotFocus();
    EXPECT_EQ(f.Text(), "31/02/2024") << "still there to be corrected";
    f.Type("29022024");
    f.get.LostFocus();
    EXPECT_EQ(f.v.asDate(), xbase::dayNumber(2024, 2, 29));
    EXPECT_EQ(f.Text(), "29/02/2024");
    // A value the form sets afterwards is shown, the bad text notwithstanding.
    f.get.GotFocus();
    f.Type("99999999");
    f.get.LostFocus();
    EXPECT_EQ(f.Text(), "99/99/9999");
    f.v = Value::date(xbase::dayNumber(2025, 1, 7));
    // The keep rule applies only to the empty date, so a real value replaces the bad text.
    f.get.Refresh();
    EXPECT_EQ(f.Text(), "07/01/2025");
}

TEST_F(GetEditorTest, TheCaretStepsOverTheSlashesOfADate)
{
    struct Case {
        int nCaret;
        char cKey;
        const char* cText;
        int nCaretAfter;
    };
    // Each case starts from "12/05/2024", places the caret and types one key.
    const Case aCases[] = {
        {2, '7', "12/75/2024", 4},   // before "/": the next digit is overwritten
        {1, '9', "19/05/2024", 3},   // the caret lands past the "/"
        {3, '0', "12/05/2024", 4},
        {9, '5', "12/05/2025", 10},
        {10, '1', "12/05/2024", 10}, // past the mask: refused
        {2, 'x', "12/05/2024", 2},   // not a digit: refused
        {3, '\b', "1 /05/2024", 1},  // Backspace steps back over "/" and blanks the digit
        {6, '\b', "12/0 /2024", 4},
        {0, '\b', "12/05/2024", 0},  // at the start nothing happens
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "caret " << c.nCaret << " key " << int(c.cKey));
        Field f(Value::date(xbase::dayNumber(2024, 5, 12)), "");
        f.get.GotFocus();
        f.get.SetPos(c.nCaret);
        f.Type(std::string(1, c.cKey));
        EXPECT_EQ(f.Text(), c.cText);
        EXPECT_EQ(f.get.GetPos(), c.nCaretAfter);
    }
}

TEST_F(GetEditorTest, TextMasksTakeTheCharactersTheirPositionsAllow)
{
    struct Case {
        const char* cPicture;
        int nLen;
        const char* cKeys;
        const char* cText;
        const char* cStored;
    };
    // "@9" limits to digits without any mask, and the stored text is padded to nLen.
    const Case aCases[] = {
        {"99999", 5, "12a345 6", "12345", "12345"},  // a postal code: five digits only
        {"@9", 10, "4a5-", "45", "45        "},
        {"@! AA", 2, "m1i", "MI", "MI"},
        {"@!", 6, "via 1", "VIA 1", "VIA 1 "},
        {"", 4, "abcdef", "abcd", "abcd"},
        {"@! AA", 2, "\xe8" "b", "\xe8" "B", "\xe8" "B"},  // an accented letter is a letter
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.cPicture << " typing " << c.cKeys);
        Field f(Value::text(std::string(static_cast<std::size_t>(c.nLen), ' ')), c.cPicture);
        // Blank text without literals shows as "".
        EXPECT_EQ(f.Text(), "");
        f.get.GotFocus();
        f.Type(c.cKeys);
        EXPECT_EQ(f.Text(), c.cText);
        f.get.LostFocus();
        EXPECT_EQ(f.v.asText(), c.cStored);
    }
}

TEST_F(GetEditorTest, ALogicalFieldTakesOnlyTOrF)
{
    Field f(Value::logical(false), "");
    EXPECT_EQ(f.Text(), "F");
    EXPECT_EQ(f.get.GetLen(), 1);
    f.get.GotFocus();
    // "x" is refused and no change is reported.
    f.Type("x");
    EXPECT_EQ(f.Text(), "F");
    EXPECT_EQ(f.nChanges, 0);
    // "t" is upper-cased and overwrites the selected character at position 0.
    f.Type("t");
    EXPECT_EQ(f.Text(), "T");
    f.Type("F");  // the caret stands at the end now
    EXPECT_EQ(f.Text(), "T");
    f.get.LostFocus();
    EXPECT_TRUE(f.v.asLogical());
    f.get.GotFocus();
    // Backspace removes the selected "T", so "f" lands at position 0.
    f.Type("\bf");
    EXPECT_EQ(f.Text(), "F");
    f.get.LostFocus();
    EXPECT_FALSE(f.v.asLogical());
}

TEST_F(GetEditorTest, PastingIsRefusedInDatesNumbersMasksAndReadOnlyFields)
{
    struct Case {
        const char* cName;
        Value value;
        const char* cPicture;
        bool lReadOnly;
        const char* cClipboard;
        bool lPasted;
        const char* cText;  // after Ctrl+V over the whole text
    };
    // Each case pastes over the whole text selected on focus.
    const Case aCases[] = {
        {"free text", Value::text(std::string(20, ' ')), "", false, "Rossi", true, "Rossi"},
        {"a single-line field takes the first line", Value::text(std::string(20, ' ')), "", false, "Via\r\nRoma", true,
         "Via"},
        {"upper-case text", Value::text(std::string(20, ' ')), "@!", false, "via roma", true, "VIA ROMA"},
        {"digits only keep the digits", Value::text(std::string(5, ' ')), "99999", false, "12ab3456", true, "12345"},
        {"date", Value::date(xbase::dayNumber(2024, 5, 12)), "", false, "01/01/2020", false, "12/05/2024"},
        {"number", Value::number(7), "@EZ 999.99", false, "123", false, "7,00"},
        {"templated text", Value::text("1234"), "99-99", false, "5678", false, "12-4 "},
        {"read-only", Value::text("Rossi     "), "", true, "Bianchi", false, "Rossi"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cName);
        Field f(c.value, c.cPicture, c.lReadOnly);
        f.oEdit.SetClipboard(c.cClipboard);
        f.get.GotFocus();
        // The first paste goes through the Ctrl+V character.
        f.get.KeyChar(kCtrlV, 0, true);
        EXPECT_EQ(f.Text(), c.cText);
        EXPECT_EQ(f.nChanges, c.lPasted ? 1 : 0);
        // Asking HandleClipboard directly gives the same answer as the character did.
        EXPECT_EQ(f.get.HandleClipboard(platform::WM_PASTE), c.lPasted);
        // Copy always works and changes nothing; clear follows the rule of paste.
        f.get.SetSel(0, -1);
        const int nChanges = f.nChanges;
        f.get.KeyChar(kCtrlC, 0, true);
        // Copy puts the selected text on the clipboard, even in fields that refuse paste.
        EXPECT_EQ(f.oEdit.Clipboard(), f.Text());
        EXPECT_EQ(f.nChanges, nChanges);
        // With everything selected, a clear that is carried out leaves the text empty.
        EXPECT_EQ(f.get.HandleClipboard(platform::WM_CLEAR), c.lPasted);
        EXPECT_EQ(f.Text().empty(), c.lPasted);
    }
}

TEST_F(GetEditorTest, CutAndUndoReportTheChange)
{
    Field f(Value::text(std::string(10, ' ')), "");
    f.get.GotFocus();
    f.Type("Milano");
    const int nTyped = f.nChanges;
    f.get.SetSel(0, 3);
    f.get.KeyChar(kCtrlX, 0, true);
    EXPECT_EQ(f.Text(), "ano");
    EXPECT_EQ(f.oEdit.Clipboard(), "Mil");
    EXPECT_EQ(f.nChanges, nTyped + 1);
    // Undo restores the text and is counted as one more change.
    f.get.KeyChar(kCtrlZ, 0, true);
    EXPECT_EQ(f.Text(), "Milano");
    EXPECT_EQ(f.nChanges, nTyped + 2);
    f.get.KeyChar(1, 0, true);  // Ctrl+A is no command here
    EXPECT_EQ(f.Text(), "Milano");
    EXPECT_EQ(f.nChanges, nTyped + 2);
}

TEST_F(GetEditorTest, DeleteEmptiesAReadOnlyFieldWithLDeleteAndItsHiddenCode)
{
    struct Case {
        bool lDelete;
        int nKey;  // key-down Delete, or the character Backspace
        bool lCleared;
    };
    const Case aCases[] = {
        {true, platform::VK_DELETE, true},
        {true, platform::VK_BACK, true},
        {false, platform::VK_DELETE, false},
        {false, platform::VK_BACK, false},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(testing::Message() << "lDelete " << c.lDelete << " key " << c.nKey);
        // The trailing blanks are part of the value; they are trimmed from view.
        Field f(Value::text("Rossi Mario    "), "", true);
        f.get.lDelete = c.lDelete;
        f.get.cCode = "        12";
        EXPECT_EQ(f.Text(), "Rossi Mario");
        f.get.GotFocus();
        f.Type("x");
        EXPECT_EQ(f.Text(), "Rossi Mario") << "a read-only field takes no characters";
        // Delete is tried through KeyDown, Backspace through KeyChar.
        if (c.nKey == platform::VK_DELETE) EXPECT_EQ(f.get.KeyDown(c.nKey, 0), KeyDownAnswer::Done);
        else f.get.KeyChar(c.nKey, 0);
        EXPECT_EQ(f.get.cCode, c.lCleared ? "" : "        12");
        // Clearing leaves 15 blanks, the text's own length.
        EXPECT_EQ(f.v.asText(), c.lCleared ? std::string(15, ' ') : "Rossi Mario    ");
        EXPECT_EQ(f.Text(), c.lCleared ? "" : "Rossi Mario");
        EXPECT_EQ(f.nChanges, c.lCleared ? 1 : 0);
    }
}

TEST_F(GetEditorTest, TheCodeGivenAtBindingIsKeptOnlyBesideAValue)
{
    struct Case {
        const char* cValue;
        std::optional<std::string> cGiven;
        const char* cCode;
    };
    const Case aCases[] = {
        {"Rossi Mario", "        12", "        12"},
        {"           ", "        12", ""},
        {"Rossi Mario", std::nullopt, "        07"},  // no code given: it stays
    };
    for (const Case& c : aCases) {
        // SetCode decides from the value it finds through the accessor.
        Field f(Value::text(c.cValue), "", true);
        f.get.cCode = "        07";
        f.get.SetCode(c.cGiven);
        EXPECT_EQ(f.get.cCode, c.cCode) << c.cValue;
    }
}

TEST_F(GetEditorTest, DeleteInAnEditableFieldBlanksATemplatedSelectionOrDeletes)
{
    Field date(Value::date(xbase::dayNumber(2024, 5, 12)), "");
    date.get.GotFocus();
    // The selection covers the month.
    date.get.SetSel(3, 5);
    EXPECT_EQ(date.get.KeyDown(platform::VK_DELETE, 0), KeyDownAnswer::Done);
    EXPECT_EQ(date.Text(), "12/  /2024");
    EXPECT_EQ(date.get.GetPos(), 3);
    Field text(Value::text("Roma      "), "");
    text.get.GotFocus();
    text.get.SetPos(0);
    text.get.KeyDown(platform::VK_DELETE, 0);
    // Without literals the control's own delete removes the character at the caret. The display is
    // then "oma" with the trailing blanks trimmed.
    EXPECT_EQ(text.Text(), "oma");
    EXPECT_EQ(text.nChanges, 1);
}

TEST_F(GetEditorTest, EnterMovesOnAndOtherKeysGoToTheControlBase)
{
    Field f(Value::text("abc"), "");
    std::vector<int> aSeen;
    // bKeyDown records every key before the answer is chosen.
    f.get.bKeyDown = [&aSeen](const Value& nKey, const Value&) { aSeen.push_back(static_cast<int>(nKey.asNumber())); };
    EXPECT_EQ(f.get.KeyDown(platform::VK_RETURN, 0), KeyDownAnswer::NextControl);
    EXPECT_EQ(f.get.KeyDown(platform::VK_ESCAPE, 0), KeyDownAnswer::ControlBase);
    EXPECT_EQ(f.get.KeyDown(platform::VK_TAB, 0), KeyDownAnswer::ControlBase);
    EXPECT_EQ(aSeen, (std::vector<int>{platform::VK_RETURN, platform::VK_ESCAPE, platform::VK_TAB}));
    f.get.GotFocus();
    // KeyChar ignores Return, Tab and Escape, with no change reported.
    f.Type("\r\t\x1b");
    EXPECT_EQ(f.Text(), "abc");
    EXPECT_EQ(f.nChanges, 0);
}

TEST_F(GetEditorTest, APasswordFieldShowsBulletsAndGivesNothingToTheClipboard)
{
    Field f(Value::text(std::string(8, ' ')), "");
    f.get.lPassword = true;
    // lPassword is set after construction, so Initiate runs again to apply the password character.
    f.get.Initiate();
    f.get.GotFocus();
    f.Type("segreto");
    EXPECT_EQ(f.Text(), "segreto");
    // One bullet is shown for each character typed.
    EXPECT_EQ(f.oEdit.DisplayText(), std::string(7, kPasswordChar));
    f.oEdit.SetClipboard("prima");
    f.get.SetSel(0, -1);
    f.get.KeyChar(kCtrlC, 0, true);
    f.get.KeyChar(kCtrlX, 0, true);
    // Neither copy nor cut reaches the clipboard, and the text stays as typed.
    EXPECT_EQ(f.oEdit.Clipboard(), "prima");
    EXPECT_EQ(f.Text(), "segreto");
    f.get.LostFocus();
    // The stored text is padded to the field's 8 characters.
    EXPECT_EQ(f.v.asText(), "segreto ");
}

TEST_F(GetEditorTest, PicturePartsAndLengths)
{
    struct Case {
        Value value;
        const char* cPicture;
        const char* cFunc;
        const char* cMask;
        bool lTemplates;
        int nLen;
    };
    // A number's length is its TRANSFORM width; a date's is the length of the empty date's text.
    const Case aCases[] = {
        {Value::number(1), "@EZ 999,999.99", "EZ", "999,999.99", true, 10},  // "," and "." are literals
        {Value::number(1), "@Z 99999", "Z", "99999", false, 5},
        {Value::text("  "), "@! AA", "!", "AA", false, 2},
        {Value::text("     "), "99999", "", "99999", false, 5},
        {Value::date(0), "", "", "99/99/9999", true, 10},
        {Value::text("abc"), "@!", "!", "", false, 3},
        {Value::logical(true), "", "", "", false, 1},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cPicture);
        Field f(c.value, c.cPicture);
        EXPECT_EQ(f.get.GetFunc(), c.cFunc);
        EXPECT_EQ(f.get.GetMask(), c.cMask);
        EXPECT_EQ(f.get.HasTemplates(), c.lTemplates);
        EXPECT_EQ(f.get.GetLen(), c.nLen);
    }
    // An accessor that yields nothing is given the empty text.
    Value nothing;
    EditText oEdit;
    // No picture is given, and the variable starts nil.
    GetEditor get(oEdit, VarAccessor(nothing));
    EXPECT_TRUE(nothing.isText());
    EXPECT_EQ(get.GetType(), 'C');
}

}  // namespace
}  // namespace ui

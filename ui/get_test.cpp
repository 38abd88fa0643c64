// Edit fields as real windows in a form, bound by identifier and driven by real key events:
// a price shown with thousands points and edited without them, the point key typed as the
// decimal comma, the minus refused, an impossible date kept on screen and stored empty, the
// caret stepping over "/", a five-digit mask, upper-casing, Ctrl+V refused in dates and
// numbers and accepted in text, logical fields, and the multi-line field.
#include "ui/get.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/gui/win_clipboard.h"
#include "platform/gui/win_message.h"
#include "ui/dialog.h"
#include "ui/multiget.h"
#include "ui/ui_test_support.h"
#include "ui/wbrowse.h"
#include "xbase/date.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using xbase::Value;

// Fixture that opens the "GRIDDEMO" dialog template and binds its items 101 to 108 to the controls
// under test. Each field is tied to one member Value, so a test reads the stored value straight
// from that member after focus leaves. nChanges counts bChange calls per field under the keys
// "price", "name" and "note"; the other fields have no bChange.
class FieldTest : public ::testing::Test {
protected:
    void SetUp() override {
        application();
        DialogArgs a;
        a.cResName = "GRIDDEMO";
        form.New(a);
        TWBrowse::ReDefine(101, form, {});
        GetArgs price;
        price.cPicture = "@EZ 999,999.99";
        // Counts every change the price field accepts. In the first test only the keys 1, 2, the
        // point and 3 get through, so the count there is 4.
        price.bChange = [this](const Value&, const Value&, TGet&) { ++nChanges["price"]; };
        oPrice = TGet::ReDefine(102, VarAccessor(vPrice), form, price);
        oDate = TGet::ReDefine(103, VarAccessor(vDate), form, {});
        GetArgs cap;
        cap.cPicture = "99999";
        oCap = TGet::ReDefine(104, VarAccessor(vCap), form, cap);
        GetArgs prov;
        prov.cPicture = "@! AA";
        oProv = TGet::ReDefine(105, VarAccessor(vProv), form, prov);
        GetArgs name;
        name.bChange = [this](const Value&, const Value&, TGet&) { ++nChanges["name"]; };
        oName = TGet::ReDefine(106, VarAccessor(vName), form, name);
        oActive = TGet::ReDefine(107, VarAccessor(vActive), form, {});
        MultiGetArgs note;
        note.bChange = [this](const Value&, const Value&, TMultiGet&) { ++nChanges["note"]; };
        oNote = TMultiGet::ReDefine(108, VarAccessor(vNote), form, note);
    }

    // The script runs from bInit through later, so it starts only after the dialog has been
    // initialised. The dialog is then ended with IDOK, which means no test waits on user input.
    void Run(std::function<void()> script) {
        DialogActivateArgs act;
        act.bInit = [this, script = std::move(script)](TWindow&) {
            later([this, script] {
                script();
                form.End(IDOK);
            });
        };
        form.Activate(act);
    }

    // settle polls until the window really has focus. An ASSERT inside a helper returns only from
    // the helper, so a failure here is reported but the script goes on.
    static void Focus(TControl* o) {
        platform::SetFocus(o->hWnd);
        ASSERT_TRUE(settle([o] { return GetFocus() == o->hWnd; }));
    }
    // SYSREFRESH follows the typed keys, so the checks after Type read the field once it has
    // handled them.
    static void Type(const char* c) {
        typeText(c);
        SYSREFRESH();
    }
    // EM_GETSEL fills the two DWORDs with the selection's start and end.
    static EditSelection Sel(TControl* o) {
        DWORD a = 0, b = 0;
        SendMessage(o->hWnd, EM_GETSEL, WPARAM(&a), LPARAM(&b));
        return {int(a), int(b)};
    }

    TDialog form;
    // With 9 digits and 2 decimals this value shows as "1.234,50" while the field is unfocused.
    Value vPrice = Value::number(1234.5, 9, 2);
    // 0 is what a date field stores when the date typed is impossible, as the second test checks.
    Value vDate = Value::date(0);
    // Five blanks, one for each position of the "99999" picture.
    Value vCap = Value::text("     ");
    Value vProv = Value::text("  ");
    Value vName = Value::text(std::string(20, ' '));
    Value vActive = Value::logical(false);
    // "Prima riga" is 10 characters long, so EM_SETSEL 10, 10 in the last test puts the caret at
    // its end.
    Value vNote = Value::text("Prima riga");
    TGet *oPrice = nullptr, *oDate = nullptr, *oCap = nullptr, *oProv = nullptr, *oName = nullptr,
         *oActive = nullptr;
    TMultiGet* oNote = nullptr;
    std::map<std::string, int> nChanges;
};

TEST_F(FieldTest, APriceShowsThousandsPointsIsEditedWithoutThemAndTakesThePointAsTheComma) {
    Run([&] {
        EXPECT_EQ(oPrice->GetText(), "1.234,50");
        Focus(oPrice);
        // Focus drops the thousands points and selects the whole "1234,50" (0 to 7), so the first
        // accepted key replaces all of it.
        EXPECT_EQ(oPrice->GetText(), "1234,50");
        EXPECT_EQ(Sel(oPrice), (EditSelection{0, 7}));
        Type("-");
        EXPECT_EQ(oPrice->GetText(), "1234,50") << "a minus is refused where the picture has no sign";
        // The point arrives as the decimal comma, and the selected text is replaced: 1, 2, point,
        // 3 gives "12,3".
        Type("12.3");
        EXPECT_EQ(oPrice->GetText(), "12,3");
        Type("a,");
        EXPECT_EQ(oPrice->GetText(), "12,3") << "letters and a second comma are refused";
        EXPECT_EQ(nChanges["price"], 4);
        Focus(oName);
        // On leaving, 12.3 is stored and the text is rewritten with both decimals.
        EXPECT_DOUBLE_EQ(vPrice.asNumber(), 12.3);
        EXPECT_EQ(oPrice->GetText(), "12,30");
        // A zero shows blanks, and 0,00 while focused.
        vPrice = Value::number(0, 9, 2);
        // vPrice was assigned directly, so the field shows the zero only after Refresh.
        oPrice->Refresh();
        EXPECT_EQ(oPrice->GetText().find_first_not_of(' '), std::string::npos);
        Focus(oPrice);
        EXPECT_EQ(oPrice->GetText(), "0,00");
    });
}

TEST_F(FieldTest, DatesKeepAnImpossibleDateOnScreenStoreItEmptyAndStepOverTheSlashes) {
    Run([&] {
        Focus(oDate);
        Type("31022024");
        EXPECT_EQ(oDate->GetText(), "31/02/2024");
        // 31/02/2024 is no real day, so leaving stores the date 0 while the text typed stays on
        // screen.
        Focus(oName);
        EXPECT_TRUE(vDate.isDate());
        EXPECT_EQ(vDate.asDate(), 0);
        EXPECT_EQ(oDate->GetText(), "31/02/2024");

        Focus(oDate);
        Type("01012024");
        EXPECT_EQ(oDate->GetText(), "01/01/2024");
        // The caret before the first "/": a digit skips it and overwrites the month's first digit.
        SendMessage(oDate->hWnd, EM_SETSEL, 2, 2);
        Type("1");
        EXPECT_EQ(oDate->GetText(), "01/11/2024");
        EXPECT_EQ(Sel(oDate).nStart, 4);
        Type("x");
        EXPECT_EQ(oDate->GetText(), "01/11/2024") << "a letter is refused in a date";
        Focus(oName);
        // Day, month, year order: "01/11/2024" is 1 November 2024.
        EXPECT_EQ(vDate.asDate(), xbase::dayNumber(2024, 11, 1));
    });
}

TEST_F(FieldTest, MasksTakeOnlyWhatFitsAndUpperCaseWhenAsked) {
    struct Case {
        const char* cWhat;
        std::function<TGet*()> field;
        const char* cTyped;
        const char* cShown;
    };
    const Case aCases[] = {
        {"five digits, letters and a sixth digit refused", [&] { return oCap; }, "1a2b3456", "12345"},
        {"upper-cased letters", [&] { return oProv; }, "mi", "MI"},
        {"digits refused where the mask wants letters", [&] { return oProv; }, "1t2o", "TO"},
        {"logical: only T or F", [&] { return oActive; }, "xt", "T"},
        {"logical: F replaces T", [&] { return oActive; }, "f", "F"},
    };
    Run([&] {
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.cWhat);
            TGet* o = c.field();
            // Entered afresh, with all its text selected.
            Focus(oName);
            Focus(o);
            // In "1a2b3456" the letters are refused, and so is the 6, because the mask is already
            // full.
            Type(c.cTyped);
            EXPECT_EQ(o->GetText(), c.cShown);
        }
        Focus(oName);
        EXPECT_EQ(vCap.asText(), "12345");
        EXPECT_EQ(vProv.asText(), "TO");
        // False, because the last logical case typed "f".
        EXPECT_FALSE(vActive.asLogical());
        Focus(oActive);
        Type("t");
        Focus(oName);
        EXPECT_TRUE(vActive.asLogical());
    });
}

TEST_F(FieldTest, CtrlVIsRefusedInDatesAndNumbersAndPastesIntoText) {
    Run([&] {
        setClipboardText("123");
        struct Case {
            const char* cWhat;
            TControl* o;
            const char* cField;
            bool lPasted;
        };
        const Case aCases[] = {
            {"date", oDate, "date", false},
            {"number", oPrice, "price", false},
            {"text", oName, "name", true},
            {"multi-line text", oNote, "note", true},
        };
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.cWhat);
            Focus(c.o);
            // The caret is put at 0 so that a paste lands at the front, where substr(0, 3) looks
            // for it.
            SendMessage(c.o->hWnd, EM_SETSEL, 0, 0);
            const std::string cBefore = c.o->GetText();
            // operator[] adds a zero entry for a key never counted, such as "date", which has no
            // bChange.
            const int nBefore = nChanges[c.cField];
            pressKey(Qt::Key_V, Qt::ControlModifier);
            SYSREFRESH();
            if (c.lPasted) {
                EXPECT_EQ(c.o->GetText().substr(0, 3), "123");
                // A paste counts as exactly one change.
                EXPECT_EQ(nChanges[c.cField], nBefore + 1);
            } else {
                EXPECT_EQ(c.o->GetText(), cBefore);
                EXPECT_EQ(nChanges[c.cField], nBefore);
            }
        }
    });
}

TEST_F(FieldTest, TheMouseOverAnEditFieldKeepsTheTextCursor) {
    Run([&] {
        for (TControl* o : {static_cast<TControl*>(oName), static_cast<TControl*>(oNote)}) {
            // The pointer first rests on the form and then moves into the field, so the cursor
            // checked is the one the field sets on entry.
            QTest::mouseMove(mouseOf(form.hWnd), QPoint(2, 2));
            QTest::mouseMove(mouseOf(o->hWnd), QPoint(5, 5));
            EXPECT_EQ(mouseOf(o->hWnd)->cursor().shape(), Qt::IBeamCursor) << o->ClassName();
        }
    });
}

TEST_F(FieldTest, TheMultiLineFieldTakesEnterAsANewLineAndStoresItsTextOnLeaving) {
    Run([&] {
        Focus(oNote);
        SendMessage(oNote->hWnd, EM_SETSEL, 10, 10);
        pressKey(Qt::Key_Return);
        Type("Seconda");
        SYSREFRESH();
        EXPECT_EQ(GetFocus(), oNote->hWnd) << "Enter stays in the field";
        Focus(oName);
        // Enter adds a new line and is stored as "\r\n" between the two lines.
        EXPECT_EQ(vNote.asText(), "Prima riga\r\nSeconda");
    });
}

}  // namespace
}  // namespace ui

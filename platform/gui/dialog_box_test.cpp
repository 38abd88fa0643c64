// Dialog boxes from template texts with real widgets: controls bound by identifier, a modal
// dialog inside another, end values, the dialog keys and the tab order.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>

#include "platform/gui/dialog_box.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// The control order sets the tab order and the mnemonic search order that the tests below depend
// on. OK is OUTER's default push button, 104 has no tab stop and 106 is disabled. INNER names no
// font, so it is laid out in the system font.
constexpr const char* kTemplates = R"(
# A form with a field, a button that opens the inner dialog, and OK / Annulla.
DIALOG OUTER 10 10 200 100
  CAPTION "Esterno"
  FONT 8 "MS Sans Serif"
  CONTROL "Nome" 101 STATIC 5 5 40 10
  CONTROL "Rossi" 102 EDIT 50 5 100 12 STYLE WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL
  CONTROL "Etichetta" 103 STATIC 5 20 40 10
  CONTROL "Note" 104 EDIT 50 20 100 12 STYLE WS_BORDER
  CONTROL "&Privato" 105 BUTTON 50 35 60 12 STYLE BS_AUTOCHECKBOX | WS_TABSTOP
  CONTROL "Spento" 106 EDIT 50 50 100 12 STYLE WS_BORDER | WS_TABSTOP | WS_DISABLED
  CONTROL "&Apri" 201 BUTTON 5 80 50 14 STYLE WS_TABSTOP
  CONTROL "OK" 1 BUTTON 60 80 50 14 STYLE BS_DEFPUSHBUTTON | WS_TABSTOP
  CONTROL "Annulla" 2 BUTTON 115 80 50 14 STYLE WS_TABSTOP
END

DIALOG INNER 20 20 120 50
  CAPTION "Interno"
  CONTROL "Sì" 301 BUTTON 10 20 40 14 STYLE WS_TABSTOP
  CONTROL "No" 302 BUTTON 60 20 40 14 STYLE WS_TABSTOP
END
)";

const DialogTemplate& templateNamed(const char* name) { return testing::dialogTemplate(kTemplates, name); }

// Clicks a dialog's control with the mouse once the loop runs.
void clickLater(HWND dlg, int id) {
    // A zero-delay timer fires only once the event loop runs, inside the modal loop after
    // WM_INITDIALOG has returned. The control is looked up again, so a dialog that is already gone
    // gets no click.
    QTimer::singleShot(0, [dlg, id] {
        if (Window* w = windowFromHandle(GetDlgItem(dlg, id))) QTest::mouseClick(w->mouseTarget, Qt::LeftButton);
    });
}

// Presses a key on the focused widget once the dialog is up and active.
void keyLater(HWND dlg, Qt::Key key) {
    // Key clicks go to Qt's focus widget, which belongs to the dialog only after it becomes
    // active; a dialog that never does gets no key.
    QTimer::singleShot(0, [dlg, key] {
        Window* w = windowFromHandle(dlg);
        if (!w || !QTest::qWaitForWindowActive(w->frame)) return;
        if (QWidget* f = QApplication::focusWidget()) QTest::keyClick(f, key);
    });
}

// The dialog procedures are plain function pointers that cannot capture, so they record into this
// global; SetUp clears it before each test.
struct Observed {
    std::string staticClass, editText;
    RECT okRect, okUnits;
    bool outerEnabledDuringInner = true;
    bool modalFlagDuringInner = false;
    LRESULT innerResult = 0;
} observed;

// Chooses what outerProc arranges during WM_INITDIALOG; each test sets it before running the
// dialog.
enum class Script { ClickOk, OpenInner, PressEnter, PressEscape, EnterOnApri } script;

// Clicks "No" (302) as soon as its loop runs and ends with 7; any other button would give 6.
LRESULT innerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        clickLater(dlg, 302);
        return 1;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        // Read while the inner dialog still runs: runModal has disabled its owner and raised the
        // modal flag.
        observed.outerEnabledDuringInner = IsWindowEnabled(GetWindow(dlg, GW_OWNER));
        observed.modalFlagDuringInner = modalDialogRunning();
        EndDialog(dlg, LOWORD(wParam) == 302 ? 7 : 6);
        return 1;
    }
    return 0;
}

LRESULT outerProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        observed.staticClass = GetClassName(GetDlgItem(dlg, 101));
        observed.editText = GetDlgItemText(dlg, 102);
        GetWindowRect(GetDlgItem(dlg, IDOK), &observed.okRect);
        // The OK button's rectangle goes from screen into client coordinates, to match
        // MapDialogRect applied to OK's template units.
        MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&observed.okRect), 2);
        observed.okUnits = RECT{60, 80, 110, 94};
        MapDialogRect(dlg, &observed.okUnits);
        switch (script) {
        case Script::ClickOk: clickLater(dlg, IDOK); break;
        case Script::OpenInner: clickLater(dlg, 201); break;
        case Script::PressEnter: keyLater(dlg, Qt::Key_Return); break;
        case Script::PressEscape: keyLater(dlg, Qt::Key_Escape); break;
        case Script::EnterOnApri:
            // The zero answer keeps this focus, since runModal then does not move it to the first
            // tab stop (102); Enter therefore goes to the focused push button 201.
            SetFocus(GetDlgItem(dlg, 201));
            keyLater(dlg, Qt::Key_Return);
            return 0;
        }
        return 1;
    }
    if (msg == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
        const int id = LOWORD(wParam);
        if (id == 201 && script == Script::OpenInner) {
            // A modal loop nested in the outer one; the inner answer 7 becomes the outer answer
            // 70.
            observed.innerResult = dialogBoxFromTemplate(templateNamed("INNER"), dlg, innerProc, 0);
            EndDialog(dlg, 10 * observed.innerResult);
        } else {
            // 100 + id tells which button ended the dialog: 101 for OK, 102 for Annulla.
            EndDialog(dlg, 100 + id);
        }
        return 1;
    }
    return 0;
}

class DialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        observed = Observed{};
    }
};

TEST_F(DialogTest, ATemplateDialogBindsItsControlsByIdentifierAndAnswersItsEndValue) {
    script = Script::ClickOk;
    // 101 is 100 plus IDOK, the button clicked.
    EXPECT_EQ(dialogBoxFromTemplate(templateNamed("OUTER"), nullptr, outerProc, 0), 101);
    EXPECT_EQ(observed.staticClass, "STATIC");
    EXPECT_EQ(observed.editText, "Rossi");
    EXPECT_EQ(observed.okRect, observed.okUnits);
    // OK is 50 units wide, so a width above 50 pixels needs a horizontal base unit above 4.
    EXPECT_GT(observed.okUnits.right - observed.okUnits.left, 50);  // dialog units are wider than pixels
    EXPECT_FALSE(modalDialogRunning());
}

TEST_F(DialogTest, AModalDialogRunsInsideAnotherAndEachAnswersItsOwnValue) {
    script = Script::OpenInner;
    EXPECT_EQ(dialogBoxFromTemplate(templateNamed("OUTER"), nullptr, outerProc, 0), 70);
    EXPECT_EQ(observed.innerResult, 7);
    EXPECT_FALSE(observed.outerEnabledDuringInner);
    EXPECT_TRUE(observed.modalFlagDuringInner);
    EXPECT_FALSE(modalDialogRunning());
}

TEST_F(DialogTest, EnterPressesTheDefaultOrFocusedButtonAndEscapeCancels) {
    struct Case {
        Script script;
        LRESULT result;
    };
    // Enter presses the default OK (101), Escape sends IDCANCEL (102), and Enter with the focus on
    // "&Apri" presses that button (301).
    for (const Case c : {Case{Script::PressEnter, 100 + IDOK}, Case{Script::PressEscape, 100 + IDCANCEL},
                         Case{Script::EnterOnApri, 100 + 201}}) {
        script = c.script;
        EXPECT_EQ(dialogBoxFromTemplate(templateNamed("OUTER"), nullptr, outerProc, 0), c.result);
    }
}

// Ends on a click of "Sì" and then, as handlers may, processes the messages pending, among them
// the one that would wake the modal loop. A dialog still open after a while is ended with -2.
LRESULT endingProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        clickLater(dlg, 301);
        // Should the loop miss the end, this timer ends the dialog with -2, so the result shows it
        // instead of the run hanging.
        QTimer::singleShot(5000, [dlg] { EndDialog(dlg, -2); });
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == 301) {
        EndDialog(dlg, 9);
        // This takes the WM_NULL that EndDialog posted, so runModal has to notice the end without
        // being woken by it.
        processPendingMessages();
        return 1;
    }
    return 0;
}

TEST_F(DialogTest, ADialogEndedByAClickWhoseHandlerProcessesPendingMessagesEndsAtOnce) {
    EXPECT_EQ(dialogBoxFromTemplate(templateNamed("INNER"), nullptr, endingProc, 0), 9);
}

TEST_F(DialogTest, AMissingOrDamagedTemplateAnswersMinusOne) {
    EXPECT_EQ(DialogBoxParam("NESSUNO", nullptr, outerProc, 0), -1);
    // Three bytes are too short to decode as a template.
    const std::vector<BYTE> truncated = {1, 2, 3};
    EXPECT_EQ(DialogBoxIndirectParam(truncated, nullptr, outerProc, 0), -1);
    EXPECT_EQ(CreateDialogParam("NESSUNO", nullptr, outerProc, 0), nullptr);
}

TEST_F(DialogTest, AnInMemoryTemplateMakesTheSameDialog) {
    script = Script::ClickOk;
    // Encoding and decoding the parsed template has to give the same dialog, with the same end
    // value and edit text.
    const std::vector<BYTE> bytes = encodeDialogTemplate(templateNamed("OUTER"));
    EXPECT_EQ(DialogBoxIndirectParam(bytes, nullptr, outerProc, 0), 101);
    EXPECT_EQ(observed.editText, "Rossi");
}

LRESULT modelessProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? 1 : 0; }

TEST_F(DialogTest, TabAndShiftTabFollowTheTabStopsInTemplateOrder) {
    // A modeless dialog has no loop of its own; the test shows it and drives the keys itself.
    HWND dlg = createDialogFromTemplate(templateNamed("OUTER"), nullptr, modelessProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowFromHandle(dlg)->frame));
    SetFocus(GetDlgItem(dlg, 102));
    ASSERT_EQ(GetFocus(), GetDlgItem(dlg, 102));
    // 101, 103 are texts, 104 has no tab stop, 106 is disabled.
    const std::vector<int> forward = {105, 201, 1, 2, 102, 105};
    for (int id : forward) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    const std::vector<int> backward = {102, 2, 1, 201, 105, 102};
    for (int id : backward) {
        // Qt reports Shift+Tab as Backtab; the Shift modifier is what GetKeyState(VK_SHIFT) sees
        // in IsDialogMessage.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), id);
    }
    DestroyWindow(dlg);
}

TEST_F(DialogTest, TheDefaultButtonMovesWithSetDefId) {
    HWND dlg = createDialogFromTemplate(templateNamed("OUTER"), nullptr, modelessProc, 0);
    // The default comes from the template's BS_DEFPUSHBUTTON, which is OK.
    EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELRESULT(IDOK, DC_HASDEFID));
    SendMessage(dlg, DM_SETDEFID, 201, 0);
    EXPECT_EQ(LOWORD(std::uintptr_t(SendMessage(dlg, DM_GETDEFID, 0, 0))), 201);
    EXPECT_TRUE(SendDlgItemMessage(dlg, 201, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON);
    EXPECT_TRUE(SendDlgItemMessage(dlg, IDOK, WM_GETDLGCODE, 0, 0) & DLGC_UNDEFPUSHBUTTON);
    DestroyWindow(dlg);
}

TEST(DialogUnits, AnInMemoryTemplateWithoutAFontComesOutAtThePixelsItsUnitsWereMadeFrom) {
    testing::application();
    // A template without a font is laid out in the system font, so these base units are the ones
    // the dialog measures.
    const LONG units = GetDialogBaseUnits();
    const int bx = LOWORD(std::uintptr_t(units)), by = HIWORD(std::uintptr_t(units));
    ASSERT_GT(bx, 0);
    ASSERT_GT(by, 0);
    struct Case {
        int width, height;     // of the dialog's client area, pixels
        int left, top, right;  // of its edit field
    };
    for (const Case c : {Case{240, 160, 20, 30, 200}, Case{400, 300, 100, 60, 390}, Case{600, 90, 8, 8, 100}}) {
        SCOPED_TRACE(c.width);
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION;
        // Pixels become units by truncation: a width of 240 with a bx of 7 gives 960 / 7 = 137
        // units, and 137 units give back (959 + 2) / 4 = 240 pixels.
        t.cx = 4 * c.width / bx;
        t.cy = 8 * c.height / by;
        t.items.push_back(DialogItem{"EDIT", "", 102, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, 4 * c.left / bx,
                                     8 * c.top / by, 4 * (c.right - c.left) / bx, 12});
        const std::vector<BYTE> bytes = encodeDialogTemplate(t);
        HWND dlg = CreateDialogIndirectParam(bytes, nullptr, modelessProc, 0);
        ASSERT_NE(dlg, nullptr);
        RECT client;
        GetClientRect(dlg, &client);
        // Units are whole numbers, so each side may come out short by less than one unit.
        EXPECT_NEAR(client.right, c.width, bx / 4 + 1);
        EXPECT_NEAR(client.bottom, c.height, by / 8 + 1);
        RECT edit;
        GetWindowRect(GetDlgItem(dlg, 102), &edit);
        POINT at{edit.left, edit.top};
        ScreenToClient(dlg, &at);
        EXPECT_NEAR(at.x, c.left, bx / 4 + 1);
        EXPECT_NEAR(at.y, c.top, by / 8 + 1);
        EXPECT_NEAR(edit.right - edit.left, c.right - c.left, bx / 4 + 1);
        DestroyWindow(dlg);
    }
}

}  // namespace
}  // namespace platform

// The standard controls answering their messages over real widgets: edit selection, replacement,
// limits, password and read-only; combo box and list box items; progress range and steps;
// tooltips with title, icon and width; a combo box notifying the choices made by key.
#include <gtest/gtest.h>

#include <algorithm>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>

#include "platform/gui/control_tooltip.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The holder window uses DefWindowProc and is shown before any control is made, so the
        // children sit in an exposed window and keyboard and mouse events reach their widgets.
        parent = testing::makeWindow("HOLDER", DefWindowProc, WS_OVERLAPPEDWINDOW, 400, 300);
        ShowWindow(parent, SW_SHOW);
    }
    void TearDown() override { DestroyWindow(parent); }
    // Each control is a visible child at 10,10, 200 by 24. The last argument gives it control id
    // 100 under the holder.
    HWND make(const char* cls, DWORD style, const char* text = "") {
        return CreateWindowEx(0, cls, text, WS_CHILD | WS_VISIBLE | style, 10, 10, 200, 24, parent, 100);
    }
    HWND parent = nullptr;
};

TEST_F(ControlTest, AnEditAnswersSelectionReplacementAndLimits) {
    HWND e = make("EDIT", ES_AUTOHSCROLL, "Manutenzione");
    // Selecting 0 to 5 in "Manutenzione" covers "Manut". Replacing that with "Ri" leaves "Ri" +
    // "enzione" = "Rienzione", which is 9 characters.
    SendMessage(e, EM_SETSEL, 0, 5);
    DWORD start = 0, end = 0;
    EXPECT_EQ(SendMessage(e, EM_GETSEL, WPARAM(&start), LPARAM(&end)), MAKELRESULT(0, 5));
    EXPECT_EQ(std::make_pair(start, end), std::make_pair(DWORD(0), DWORD(5)));
    SendMessage(e, EM_REPLACESEL, 0, LPARAM("Ri"));
    EXPECT_EQ(GetWindowText(e), "Rienzione");
    EXPECT_EQ(GetWindowTextLength(e), 9);
    // An end of -1 selects to the end of the text, so the packed result is 2 and 9.
    SendMessage(e, EM_SETSEL, 2, -1);
    EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELRESULT(2, 9));
    // A start of -1 drops the selection before the limit is set and the text cleared.
    SendMessage(e, EM_SETSEL, WPARAM(-1), 0);
    SendMessage(e, EM_LIMITTEXT, 4, 0);
    SetWindowText(e, "");
    // The keys go through the input widget, so the limit of 4 applies to typing: of "123456" only
    // "1234" is taken.
    QTest::keyClicks(windowFromHandle(e)->inputTarget, QStringLiteral("123456"));
    EXPECT_EQ(GetWindowText(e), "1234");
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 1);
}

TEST_F(ControlTest, PasswordReadOnlyAndNumberStylesChangeWhatTheEditShowsAndTakes) {
    HWND e = make("EDIT", ES_PASSWORD, "segreto");
    // The edit's client widget is a QLineEdit, so its echo mode and read-only state can be checked
    // directly.
    auto* line = static_cast<QLineEdit*>(windowFromHandle(e)->client.data());
    EXPECT_EQ(line->echoMode(), QLineEdit::Password);
    SendMessage(e, EM_SETPASSWORDCHAR, 0, 0);
    EXPECT_EQ(line->echoMode(), QLineEdit::Normal);
    SendMessage(e, EM_SETREADONLY, 1, 0);
    EXPECT_TRUE(line->isReadOnly());
    // EM_SETREADONLY must change both the widget and the ES_READONLY bit that GetWindowLong
    // reports.
    EXPECT_TRUE(GetWindowLong(e, GWL_STYLE) & ES_READONLY);
    // ES_NUMBER drops the letters from "a1b2", leaving "12", even with ES_UPPERCASE also set.
    HWND n = make("EDIT", ES_NUMBER | ES_UPPERCASE);
    QTest::keyClicks(windowFromHandle(n)->inputTarget, QStringLiteral("a1b2"));
    EXPECT_EQ(GetWindowText(n), "12");
    HWND u = make("EDIT", ES_UPPERCASE);
    QTest::keyClicks(windowFromHandle(u)->inputTarget, QStringLiteral("ab1"));
    EXPECT_EQ(GetWindowText(u), "AB1");
}

TEST_F(ControlTest, AMultiLineEditCountsLinesAndKeepsCrLf) {
    HWND e = make("EDIT", ES_MULTILINE | ES_WANTRETURN, "uno\r\ndue\r\ntre");
    // "uno\r\ndue\r\ntre" counts as 3 lines, and GetWindowText must give back the CR-LF pairs
    // unchanged.
    EXPECT_EQ(SendMessage(e, EM_GETLINECOUNT, 0, 0), 3);
    EXPECT_EQ(GetWindowText(e), "uno\r\ndue\r\ntre");
    // The test expects a multi-line ES_WANTRETURN edit to ask for the Return key in dialogs.
    EXPECT_TRUE(SendMessage(e, WM_GETDLGCODE, VK_RETURN, 0) & DLGC_WANTALLKEYS);
}

TEST_F(ControlTest, ComboAndListBoxesKeepTheirItemsInOrderAndFindThemWithoutCase) {
    // The case names the message ids for each class, so one loop body checks both the combo box
    // and the list box.
    struct Case {
        const char* cls;
        DWORD style;
        UINT add, count, find, setSel, getSel, getText, reset;
    };
    const Case cases[] = {
        {"COMBOBOX", CBS_DROPDOWNLIST | CBS_SORT, CB_ADDSTRING, CB_GETCOUNT, CB_FINDSTRINGEXACT, CB_SETCURSEL, CB_GETCURSEL,
         CB_GETLBTEXT, CB_RESETCONTENT},
        {"LISTBOX", LBS_SORT | LBS_NOTIFY, LB_ADDSTRING, LB_GETCOUNT, LB_FINDSTRINGEXACT, LB_SETCURSEL, LB_GETCURSEL,
         LB_GETTEXT, LB_RESETCONTENT},
    };
    for (const Case& c : cases) {
        HWND h = make(c.cls, c.style);
        // With case-blind sorting the items are stored as Cinghia, filtro, Pompa. That is why
        // "FILTRO" is found at index 1.
        for (const char* item : {"Pompa", "filtro", "Cinghia"}) SendMessage(h, c.add, 0, LPARAM(item));
        EXPECT_EQ(SendMessage(h, c.count, 0, 0), 3) << c.cls;
        // A start of -1 searches the whole list. -1 is both the not-found answer and the
        // no-selection answer checked below.
        EXPECT_EQ(SendMessage(h, c.find, WPARAM(-1), LPARAM("FILTRO")), 1) << c.cls;
        EXPECT_EQ(SendMessage(h, c.find, WPARAM(-1), LPARAM("Valvola")), -1) << c.cls;
        EXPECT_EQ(SendMessage(h, c.getSel, 0, 0), -1) << c.cls;
        SendMessage(h, c.setSel, 2, 0);
        EXPECT_EQ(SendMessage(h, c.getSel, 0, 0), 2) << c.cls;
        char buffer[32] = {};
        // The text is read from item 0, not from the selection set to 2. So the result is
        // "Cinghia", the first item in sorted order.
        SendMessage(h, c.getText, 0, LPARAM(buffer));
        EXPECT_STREQ(buffer, "Cinghia") << c.cls;
        SendMessage(h, c.reset, 0, 0);
        EXPECT_EQ(SendMessage(h, c.count, 0, 0), 0) << c.cls;
    }
}

TEST_F(ControlTest, AnEditableComboTakesTextAndLimitsIt) {
    HWND c = make("COMBOBOX", CBS_DROPDOWN, "Iniziale");
    EXPECT_EQ(GetWindowText(c), "Iniziale");
    // With a limit of 3 characters, typing "abcdef" into the edit part keeps "abc".
    SendMessage(c, CB_LIMITTEXT, 3, 0);
    SetWindowText(c, "");
    QTest::keyClicks(windowFromHandle(c)->inputTarget, QStringLiteral("abcdef"));
    EXPECT_EQ(GetWindowText(c), "abc");
    // A drop-down list has no edit field, and the test expects WM_SETTEXT on it to answer CB_ERR.
    EXPECT_EQ(SendMessage(make("COMBOBOX", CBS_DROPDOWNLIST), WM_SETTEXT, 0, LPARAM("x")), CB_ERR);
}

// The notifications a combo box's parent received from control 100.
std::vector<WORD> comboNotes;
// Keeps the notification code (the high word) of each WM_COMMAND from control 100, then lets
// DefWindowProc handle the message as usual.
LRESULT notingProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_COMMAND && LOWORD(wParam) == 100) comboNotes.push_back(HIWORD(wParam));
    return DefWindowProc(h, msg, wParam, lParam);
}

TEST(ComboNotifications, AChoiceByKeyNotifiesTheSelectionAndTheProgramsOwnChoiceDoesNot) {
    // A plain TEST has no fixture, so it calls testing::application() itself before making
    // windows. The notes left by earlier runs are cleared next.
    testing::application();
    comboNotes.clear();
    HWND parent = testing::makeWindow("NOTEHOLDER", notingProc, WS_OVERLAPPEDWINDOW, 300, 200);
    ShowWindow(parent, SW_SHOW);
    HWND c = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10, 10, 150, 24, parent, 100);
    for (const char* t : {"Uno", "Due", "Tre"}) SendMessage(c, CB_ADDSTRING, 0, LPARAM(t));
    // A selection made by the program must send no CBN_SELCHANGE.
    SendMessage(c, CB_SETCURSEL, 0, 0);
    EXPECT_EQ(std::count(comboNotes.begin(), comboNotes.end(), CBN_SELCHANGE), 0);
    // The combo box must have the focus before Down can move its selection from item 0 to item 1.
    // That one key press must notify exactly once.
    SetFocus(c);
    QTest::keyClick(windowFromHandle(c)->inputTarget, Qt::Key_Down);
    EXPECT_EQ(SendMessage(c, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(std::count(comboNotes.begin(), comboNotes.end(), CBN_SELCHANGE), 1);
    DestroyWindow(parent);
}

TEST_F(ControlTest, AProgressBarTakesPackedRangesPositionsAndSteps) {
    HWND p = make("msctls_progress32", 0);
    auto* bar = static_cast<QProgressBar*>(windowFromHandle(p)->client.data());
    // The range 10 to 60 arrives packed in lParam. The reply is the old packed range, 0 and 100,
    // as set when the bar was made.
    EXPECT_EQ(SendMessage(p, PBM_SETRANGE, 0, MAKELPARAM(10, 60)), MAKELRESULT(0, 100));
    // The new range resets the bar below its minimum, so the old position reported is the minimum,
    // 10.
    EXPECT_EQ(SendMessage(p, PBM_SETPOS, 30, 0), 10);
    EXPECT_EQ(bar->value(), 30);
    SendMessage(p, PBM_SETSTEP, 25, 0);
    // With a step of 25, 30 becomes 55. The next step gives 80, which is 20 past 60, so the bar
    // wraps to 10 + 20 = 30.
    SendMessage(p, PBM_STEPIT, 0, 0);
    EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 55);
    SendMessage(p, PBM_STEPIT, 0, 0);  // past the end wraps round
    EXPECT_EQ(SendMessage(p, PBM_GETPOS, 0, 0), 30);
    // A position past the range is clamped to its maximum, 60.
    SendMessage(p, PBM_SETPOS, 500, 0);
    EXPECT_EQ(bar->value(), 60);
}

TEST_F(ControlTest, ATooltipShowsItsTitleIconAndTextWithinTheMaximumWidth) {
    HWND tool = make("STATIC", SS_NOTIFY, "Passa qui");
    // The tooltip is a popup of its own class, owned by the holder. TTS_BALLOON gives it the
    // rounded frame.
    HWND tip = CreateWindowEx(0, "tooltips_class32", "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | TTS_BALLOON, 0, 0, 0,
                              0, parent, 0);
    ASSERT_NE(tip, nullptr);
    TOOLINFO ti;
    ti.hwnd = tool;
    ti.text = "Una spiegazione lunga abbastanza da andare a capo dentro la larghezza massima";
    EXPECT_EQ(SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&ti)), 1);
    SendMessage(tip, TTM_SETMAXTIPWIDTH, 0, 120);
    SendMessage(tip, TTM_SETTITLE, TTI_INFO, LPARAM("Suggerimento"));
    // An initial delay of 10 ms keeps the wait in settle short. The default would be 500 ms.
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
    QWidget* tipWidget = windowFromHandle(tip)->frame;
    QEvent enter(QEvent::Enter);
    // Sending Enter to the tool's mouse widget goes through the tooltip's event filter, which
    // starts the show timer.
    QApplication::sendEvent(windowFromHandle(tool)->mouseTarget, &enter);
    EXPECT_TRUE(testing::settle([&] { return tipWidget->isVisible(); }));
    QStringList texts;
    // Only the visible labels with text are gathered: the bold title and the tool text. The hidden
    // or empty ones are left out.
    for (QLabel* l : tipWidget->findChildren<QLabel*>())
        if (l->isVisibleTo(tipWidget) && !l->text().isEmpty()) texts << l->text();
    EXPECT_TRUE(texts.contains(QStringLiteral("Suggerimento")));
    EXPECT_TRUE(texts.contains(QString::fromLatin1(ti.text.c_str())));
    for (QLabel* l : tipWidget->findChildren<QLabel*>()) {
        if (l->text() == QString::fromLatin1(ti.text.c_str())) {
            // The maximum tip width of 120 set earlier must hold for the label that wraps the long
            // text.
            EXPECT_LE(l->width(), 120);
        }
    }
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(windowFromHandle(tool)->mouseTarget, &leave);
    // Leave hides the tip at once, so no settle is needed.
    EXPECT_FALSE(tipWidget->isVisible());
    SendMessage(tip, TTM_ACTIVATE, 0, 0);
    // After TTM_ACTIVATE with 0, even an explicit TTM_POPUP must show nothing.
    SendMessage(tip, TTM_POPUP, 0, 0);
    EXPECT_FALSE(tipWidget->isVisible());
}

TEST_F(ControlTest, ATooltipAddedWhileTheMouseIsAlreadyOverItsToolStillShows) {
    HWND tool = make("STATIC", SS_NOTIFY, "Passa qui");
    HWND other = CreateWindowEx(0, "STATIC", "Altro", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 60, 200, 24, parent, 101);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(windowFromHandle(parent)->frame));
    QWidget* over = windowFromHandle(tool)->mouseTarget;
    // The mouse first rests on another control and then moves onto the tool. This makes sure the
    // tool is under the mouse before the tooltip exists.
    QTest::mouseMove(windowFromHandle(other)->mouseTarget, QPoint(5, 5));
    QTest::mouseMove(over, QPoint(20, 10));
    ASSERT_TRUE(testing::settle([&] { return over->underMouse(); }));

    HWND tip = CreateWindowEx(0, "tooltips_class32", "", WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0, 0, 0, parent, 0);
    ASSERT_NE(tip, nullptr);
    // The delay is set before TTM_ADDTOOL because adding the tool starts the show timer with the
    // delay in force at that moment.
    SendMessage(tip, TTM_SETDELAYTIME, TTDT_INITIAL, MAKELPARAM(10, 0));
    TOOLINFO ti;
    ti.hwnd = tool;
    ti.text = "Già sotto il mouse";
    ASSERT_EQ(SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&ti)), 1);
    QWidget* tipWidget = windowFromHandle(tip)->frame;
    // No Enter event comes, since the mouse is already there. The tip can only show because adding
    // the tool started the wait.
    EXPECT_TRUE(testing::settle([&] { return tipWidget->isVisible(); }));
    bool showsText = false;
    for (QLabel* l : tipWidget->findChildren<QLabel*>()) showsText |= l->text() == QString::fromLatin1(ti.text.c_str());
    EXPECT_TRUE(showsText);

    // Leaving the tool hides it; a tool added while the mouse is elsewhere waits for the mouse.
    QTest::mouseMove(windowFromHandle(other)->mouseTarget, QPoint(5, 5));
    EXPECT_TRUE(testing::settle([&] { return !tipWidget->isVisible(); }));
    // The third tool is added while the mouse rests on "Altro". Waiting 60 ms, well past the 10 ms
    // delay, checks that nothing started the timer.
    HWND third = CreateWindowEx(0, "STATIC", "Terzo", WS_CHILD | WS_VISIBLE | SS_NOTIFY, 10, 110, 200, 24, parent, 102);
    ti.hwnd = third;
    ASSERT_EQ(SendMessage(tip, TTM_ADDTOOL, 0, LPARAM(&ti)), 1);
    QTest::qWait(60);
    EXPECT_FALSE(tipWidget->isVisible());
    DestroyWindow(tip);
}

// A subclass of an edit field that records the editing commands it receives, refuses pastes
// while told to, and reads the text right after passing a character on.
WNDPROC editBefore = nullptr;
// Commands in the range WM_CUT to WM_UNDO received by the subclassed edit, in order.
std::vector<UINT> commands;
// While true, WM_PASTE is answered with 0 and never reaches the edit's own procedure, so nothing
// is pasted.
bool refusePaste = false;
// The edit's text read right after the edit's own procedure handled a WM_CHAR.
std::string textAfterCharacter;

LRESULT guardedEditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m >= WM_CUT && m <= WM_UNDO) {
        commands.push_back(m);
        if (m == WM_PASTE && refusePaste) return 0;
    }
    // The original procedure runs before the text is read. This is how the test checks that a
    // passed-on character has changed the text by the time the call returns.
    const LRESULT r = CallWindowProc(editBefore, h, m, w, l);
    if (m == WM_CHAR) textAfterCharacter = GetWindowText(h);
    return r;
}

TEST_F(ControlTest, EditingKeysReachAnEditsProcedureAsCommandsThatASubclassMayRefuse) {
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool refuse;
        UINT command;
        const char* text;       // after the key, from "Rossi" with "ss" selected
        const char* clipboard;  // after the key, from "Bianchi"
    };
    // From "Rossi" with "ss" selected, pasting "Bianchi" gives "Ro" + "Bianchi" + "i" =
    // "RoBianchii". Cutting leaves "Roi" with "ss" on the clipboard. Delete clears the selection
    // as WM_CLEAR and leaves the clipboard alone.
    for (const Case c : {Case{"Ctrl+V", Qt::Key_V, Qt::ControlModifier, false, WM_PASTE, "RoBianchii", "Bianchi"},
                         Case{"Ctrl+V refused", Qt::Key_V, Qt::ControlModifier, true, WM_PASTE, "Rossi", "Bianchi"},
                         Case{"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, false, WM_PASTE, "RoBianchii", "Bianchi"},
                         Case{"Shift+Insert refused", Qt::Key_Insert, Qt::ShiftModifier, true, WM_PASTE, "Rossi", "Bianchi"},
                         Case{"Ctrl+C", Qt::Key_C, Qt::ControlModifier, false, WM_COPY, "Rossi", "ss"},
                         Case{"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, false, WM_COPY, "Rossi", "ss"},
                         Case{"Ctrl+X", Qt::Key_X, Qt::ControlModifier, false, WM_CUT, "Roi", "ss"},
                         Case{"Shift+Delete", Qt::Key_Delete, Qt::ShiftModifier, false, WM_CUT, "Roi", "ss"},
                         Case{"Delete", Qt::Key_Delete, Qt::NoModifier, false, WM_CLEAR, "Roi", "Bianchi"}}) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh edit, subclassed again, and destroys it at the end. This way no
        // text, selection or subclass carries over between cases.
        HWND e = make("EDIT", ES_AUTOHSCROLL, "Rossi");
        editBefore = SubclassWindow(e, guardedEditProc);
        SetFocus(e);
        SendMessage(e, EM_SETSEL, 2, 4);
        QGuiApplication::clipboard()->setText(QStringLiteral("Bianchi"));
        commands.clear();
        refusePaste = c.refuse;
        QTest::keyClick(windowFromHandle(e)->inputTarget, c.key, c.mods);
        // Each key must arrive as exactly one command message.
        EXPECT_EQ(commands, std::vector<UINT>{c.command});
        EXPECT_EQ(GetWindowText(e), c.text);
        EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), c.clipboard);
        DestroyWindow(e);
    }
}

TEST_F(ControlTest, UndoComesAsACommandAndAPassedOnCharacterHasChangedTheTextWhenTheCallReturns) {
    HWND e = make("EDIT", ES_AUTOHSCROLL, "");
    editBefore = SubclassWindow(e, guardedEditProc);
    SetFocus(e);
    commands.clear();
    QWidget* input = windowFromHandle(e)->inputTarget;
    QTest::keyClicks(input, QStringLiteral("ab"));
    EXPECT_EQ(textAfterCharacter, "ab");
    EXPECT_EQ(GetWindowText(e), "ab");
    // Backspace makes "ab" into "a", and the text after the character shows it was applied once.
    QTest::keyClick(input, Qt::Key_Backspace);  // once, though it comes as a key-down and a character
    EXPECT_EQ(textAfterCharacter, "a");
    QTest::keyClick(input, Qt::Key_Z, Qt::ControlModifier);
    // Ctrl+Z is the only command recorded for the whole sequence of keys.
    EXPECT_EQ(commands, std::vector<UINT>{WM_UNDO});
    EXPECT_NE(GetWindowText(e), "a");
    // A read-only field takes no command that would change it.
    SendMessage(e, EM_SETREADONLY, 1, 0);
    SetWindowText(e, "Fisso");
    QGuiApplication::clipboard()->setText(QStringLiteral("Altro"));
    SendMessage(e, EM_SETSEL, 0, -1);
    // Each command is still sent, and recorded, but the read-only field keeps "Fisso".
    for (UINT command : {WM_PASTE, WM_CUT, WM_CLEAR, WM_UNDO}) SendMessage(e, command, 0, 0);
    EXPECT_EQ(GetWindowText(e), "Fisso");
    DestroyWindow(e);
}

}  // namespace
}  // namespace platform

// Where the focus goes: back to the owner's control after a modal dialog, nowhere on a click
// on a program-drawn child that does not ask for it, nowhere while a pop-up is open, and
// nowhere when the focused control is disabled.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMenu>
#include <QTimer>

#include "platform/gui/dialog_box.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/menu_menus.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// Focus messages as (window, message) in the order they came.
std::vector<std::pair<HWND, UINT>> focusLog;
WNDPROC editBefore = nullptr;
WNDPROC comboBefore = nullptr;

LRESULT loggingEditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS) focusLog.emplace_back(h, m);
    return CallWindowProc(editBefore, h, m, w, l);
}

LRESULT loggingComboProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS) focusLog.emplace_back(h, m);
    return CallWindowProc(comboBefore, h, m, w, l);
}

// A program-drawn child: the "ASKING" class takes the focus when clicked, "SILENT" does not.
std::vector<UINT> clicks;
LRESULT drawnProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_LBUTTONDOWN) {
        clicks.push_back(m);
        if (GetClassName(h) == "ASKING") SetFocus(h);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

constexpr const char* kTemplates = R"(
DIALOG FORM 10 10 200 100
  CAPTION "Modulo"
  FONT 8 "MS Sans Serif"
  CONTROL "Rossi" 102 EDIT 50 5 100 12 STYLE WS_BORDER | WS_TABSTOP
  CONTROL "Note" 104 EDIT 50 20 100 12 STYLE WS_BORDER | WS_TABSTOP
  CONTROL "Terzo" 106 EDIT 50 35 100 12 STYLE WS_BORDER | WS_TABSTOP
  CONTROL "OK" 1 BUTTON 60 80 50 14 STYLE BS_DEFPUSHBUTTON | WS_TABSTOP
END

DIALOG ASK 20 20 120 50
  CAPTION "Domanda"
  CONTROL "Sì" 301 BUTTON 10 20 40 14 STYLE WS_TABSTOP
END
)";

const DialogTemplate& templateNamed(const char* name) { return testing::dialogTemplate(kTemplates, name); }

LRESULT formProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? 1 : 0; }

LRESULT askProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
        QTimer::singleShot(0, [dlg] {
            if (Window* b = windowFromHandle(GetDlgItem(dlg, 301))) QTest::mouseClick(b->mouseTarget, Qt::LeftButton);
        });
        return 1;
    }
    if (msg == WM_COMMAND && LOWORD(wParam) == 301) {
        EndDialog(dlg, 5);
        return 1;
    }
    return 0;
}

class FocusTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        form = createDialogFromTemplate(templateNamed("FORM"), nullptr, formProc, 0);
        ASSERT_NE(form, nullptr);
        ShowWindow(form, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowActive(windowFromHandle(form)->frame));
        for (int id : {102, 104, 106}) editBefore = SubclassWindow(GetDlgItem(form, id), loggingEditProc);
        SetFocus(item(104));
        ASSERT_EQ(GetFocus(), item(104));
        focusLog.clear();
    }
    void TearDown() override { DestroyWindow(form); }
    HWND item(int id) { return GetDlgItem(form, id); }
    HWND form = nullptr;
};

TEST_F(FocusTest, AfterANestedModalDialogTheFocusIsBackOnTheControlThatHadIt) {
    EXPECT_EQ(dialogBoxFromTemplate(templateNamed("ASK"), form, askProc, 0), 5);
    QCoreApplication::processEvents();
    EXPECT_EQ(GetFocus(), item(104));
    // No other field of the form was given the focus on the way back.
    for (const auto& [hwnd, msg] : focusLog) {
        if (msg == WM_SETFOCUS) {
            EXPECT_EQ(hwnd, item(104));
        }
    }
}

TEST_F(FocusTest, AClickOnADrawnChildTakesTheFocusOnlyWhenTheChildAsksForIt) {
    struct Case {
        const char* cls;
        bool takes;
    };
    for (const Case c : {Case{"SILENT", false}, Case{"ASKING", true}}) {
        SCOPED_TRACE(c.cls);
        WNDCLASS wc;
        wc.lpszClassName = c.cls;
        wc.lpfnWndProc = drawnProc;
        RegisterClass(wc);
        HWND child = CreateWindowEx(0, c.cls, "", WS_CHILD | WS_VISIBLE, 5, 150, 40, 20, form, 400);
        SetFocus(item(104));
        focusLog.clear();
        clicks.clear();
        QTest::mouseClick(windowFromHandle(child)->mouseTarget, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        EXPECT_EQ(clicks, std::vector<UINT>{WM_LBUTTONDOWN});
        EXPECT_EQ(GetFocus(), c.takes ? child : item(104));
        using Entry = std::pair<HWND, UINT>;
        const std::vector<Entry> expected =
            c.takes ? std::vector<Entry>{{item(104), WM_KILLFOCUS}} : std::vector<Entry>{};
        EXPECT_EQ(focusLog, expected);
        DestroyWindow(child);
    }
}

TEST_F(FocusTest, AClickInAnotherTopLevelWindowActivatesItAndTakesTheFocusFromThisOne) {
    HWND other = createDialogFromTemplate(templateNamed("FORM"), nullptr, formProc, 0);
    ShowWindow(other, SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowFromHandle(other)->frame));
    // Back to the first form, its field 104 focused; then a click in the other one's field.
    SetActiveWindow(form);
    SetFocus(item(104));
    QCoreApplication::processEvents();
    ASSERT_EQ(GetActiveWindow(), form);
    focusLog.clear();
    QTest::mouseClick(windowFromHandle(GetDlgItem(other, 106))->mouseTarget, Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_EQ(GetFocus(), GetDlgItem(other, 106));
    ASSERT_FALSE(focusLog.empty());
    EXPECT_EQ(focusLog.front(), (std::pair<HWND, UINT>{item(104), WM_KILLFOCUS}));
    DestroyWindow(other);
}

TEST_F(FocusTest, APopupMenuOrAComboListLeavesTheFocusedControlAlone) {
    HWND combo = CreateWindowEx(0, "COMBOBOX", "", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 5, 150, 100, 80, form, 401);
    comboBefore = SubclassWindow(combo, loggingComboProc);
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("Uno"));
    SendMessage(combo, CB_ADDSTRING, 0, LPARAM("Due"));

    // A context menu tracked over the form, closed with Escape.
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 900, "&Copia");
    bool menuWasOpen = false;
    std::vector<std::pair<HWND, UINT>> whileOpen;
    HWND focusWhileOpen = nullptr;
    QTimer::singleShot(0, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        menuWasOpen = popup != nullptr;
        whileOpen = focusLog;
        focusWhileOpen = GetFocus();
        if (popup) QTest::keyClick(popup, Qt::Key_Escape);
    });
    TrackPopupMenu(menu, TPM_RETURNCMD, 10, 10, 0, form, nullptr);
    DestroyMenu(menu);
    QCoreApplication::processEvents();
    ASSERT_TRUE(menuWasOpen);
    EXPECT_TRUE(whileOpen.empty());
    EXPECT_EQ(focusWhileOpen, item(104));
    EXPECT_EQ(GetFocus(), item(104));

    // The combo box's own list, opened and closed while the combo box has the focus.
    SetFocus(combo);
    focusLog.clear();
    auto* box = static_cast<QComboBox*>(windowFromHandle(combo)->client.data());
    box->showPopup();
    QCoreApplication::processEvents();
    box->hidePopup();
    QCoreApplication::processEvents();
    EXPECT_EQ(GetFocus(), combo);
    EXPECT_TRUE(focusLog.empty());
    DestroyWindow(combo);
}

TEST_F(FocusTest, DisablingTheFocusedControlLeavesTheFocusOnItUntilItMovesOn) {
    EnableWindow(item(104), false);
    EXPECT_EQ(GetFocus(), item(104));
    EXPECT_TRUE(focusLog.empty());  // neither a kill-focus nor another control's set-focus
    EnableWindow(item(104), true);
    EXPECT_EQ(GetFocus(), item(104));
    EXPECT_TRUE(focusLog.empty());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    EXPECT_EQ(GetWindowText(item(104)), "Notex");

    // Disabled again, Tab moves from it to the next tab stop, and it is told it lost the focus.
    EnableWindow(item(104), false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(GetFocus(), item(106));
    using Entry = std::pair<HWND, UINT>;
    EXPECT_EQ(focusLog, (std::vector<Entry>{{item(104), WM_KILLFOCUS}, {item(106), WM_SETFOCUS}}));
}

}  // namespace
}  // namespace platform

// Message boxes answered by a queued click on a real button, and recorded beeps.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/gui_test_support.h"
#include "platform/gui/msgbox_message_box.h"
#include "platform/gui/win_constants.h"

namespace platform {
namespace {

// What the box showed, read by the timer callback; the button texts are sorted so comparisons do
// not depend on the order the layout puts them in.
struct Shown {
    std::vector<std::string> buttons;
    std::string defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    std::string text, title;
};

// Reads the box once it is up, then presses the button with the given text (or Escape).
void answerLater(const char* press, Shown& shown) {
    // A zero-delay single shot runs once the event loop turns, which happens inside the modal
    // exec, so the active modal widget is then the box under test.
    QTimer::singleShot(0, [press, &shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        for (QAbstractButton* b : box->buttons()) shown.buttons.push_back(toCp1252(b->text()));
        std::sort(shown.buttons.begin(), shown.buttons.end());
        shown.defaultButton = box->defaultButton() ? toCp1252(box->defaultButton()->text()) : "";
        shown.icon = box->icon();
        shown.text = toCp1252(box->text());
        shown.title = toCp1252(box->windowTitle());
        if (!press) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        for (QAbstractButton* b : box->buttons())
            if (toCp1252(b->text()) == press) QTest::mouseClick(b, Qt::LeftButton);
    });
}

TEST(MessageBox, TheSixFlavoursShowTheirButtonsIconAndDefaultAndAnswerTheButtonPressed) {
    testing::application();
    struct Case {
        UINT type;
        std::vector<std::string> buttons;  // sorted
        const char* defaultButton;
        QMessageBox::Icon icon;
        const char* press;
        int answer;
    };
    // The types are raw MessageBox flag values. 292 differs from 36 only by 256, the
    // default-button flag, so the default moves from Sì to No.
    const std::vector<Case> cases = {
        {64, {"OK"}, "OK", QMessageBox::Information, "OK", IDOK},
        {33, {"Annulla", "OK"}, "OK", QMessageBox::Question, "Annulla", IDCANCEL},
        {35, {"Annulla", "No", "Sì"}, "Sì", QMessageBox::Question, "No", IDNO},
        {36, {"No", "Sì"}, "Sì", QMessageBox::Question, "Sì", IDYES},
        {292, {"No", "Sì"}, "No", QMessageBox::Question, "Sì", IDYES},
        {17, {"Annulla", "OK"}, "OK", QMessageBox::Critical, "OK", IDOK},
        {33, {"Annulla", "OK"}, "OK", QMessageBox::Question, nullptr, IDCANCEL},  // Escape
    };
    for (const Case& c : cases) {
        Shown shown;
        answerLater(c.press, shown);
        // The text carries "\r\n", so the next checks also show that it is shown as a single "\n"
        // break.
        EXPECT_EQ(MessageBox(nullptr, "Prima riga\r\nSeconda", "Attenzione", c.type), c.answer) << c.type;
        EXPECT_EQ(shown.buttons, c.buttons) << c.type;
        EXPECT_EQ(shown.defaultButton, c.defaultButton) << c.type;
        EXPECT_EQ(shown.icon, c.icon) << c.type;
        EXPECT_EQ(shown.text, "Prima riga\nSeconda");
        EXPECT_EQ(shown.title, "Attenzione");
    }
}

TEST(MessageBox, BeepsAreRecordedInOrder) {
    testing::application();
    clearRecordedBeeps();
    Beep(880, 55);
    MessageBeep(MB_ICONSTOP);
    // A Beep is recorded with type 0, and a MessageBeep is recorded with frequency and duration 0,
    // in call order.
    EXPECT_EQ(recordedBeeps(), (std::vector<BeepRecord>{{0, 880, 55}, {MB_ICONSTOP, 0, 0}}));
    clearRecordedBeeps();
    EXPECT_TRUE(recordedBeeps().empty());
}

}  // namespace
}  // namespace platform

// POPMSG's six message boxes answered by a queued click on a real button, the wait box with its
// text, progress bar and page counter over a real window it disables, and the tones.
#include "lib/popmsg.h"

#include <gtest/gtest.h>

#include <QProgressBar>

#include "lib/msg_box.h"
#include "lib/prompt_test_support.h"
#include "platform/gui/msgbox_message_box.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "ui/window.h"

namespace lib {
namespace {

using testing::answerBox;
using testing::ShownBox;

// A main window that is shown and active, as the wait box finds it.
struct ActiveWindow {
    ui::TWindow oWnd;
    ActiveWindow()
    {
        ui::testing::application();
        ui::WindowArgs a;
        a.cTitle = "Finestra";
        oWnd.New(a);
        platform::ShowWindow(oWnd.hWnd, platform::SW_SHOW);
        // The wait box disables the active window, so this window must already be active before
        // any test opens a box.
        EXPECT_TRUE(ui::testing::waitActive(oWnd.hWnd));
    }
    ~ActiveWindow()
    {
        // Closes any wait box a test left open before the window goes, so that box cannot leak
        // into the next test.
        POPMSG();
        oWnd.End();
    }
};

// Opens the wait box with a progress bar running from 0 to nMax.
void openWithBar(const std::string& cText, int nMax)
{
    WaitArgs a;
    a.nMin = 0;
    a.nMax = nMax;
    POPMSG(cText, a);
}

// Each case presses one button and checks the answer. The button lists are sorted because
// answerBox sorts what it records.
TEST(PopMsg, EachFlavourShowsItsButtonsAndIconAndAnswersAsTheCallerReadsIt)
{
    ui::testing::application();
    struct Case {
        int nType;
        std::vector<std::string> buttons;  // sorted
        const char* defaultButton;
        QMessageBox::Icon icon;
        const char* press;
        int answer;
    };
    const std::vector<Case> cases = {
        {kPopInfo, {"OK"}, "OK", QMessageBox::Information, "OK", 0},
        {kPopOkCancel, {"Annulla", "OK"}, "OK", QMessageBox::Question, "OK", 1},
        {kPopOkCancel, {"Annulla", "OK"}, "OK", QMessageBox::Question, "Annulla", 0},
        {kPopYesNoCancel, {"Annulla", "No", "Sì"}, "Sì", QMessageBox::Question, "No", kPopAnswerNo},
        {kPopYesNoCancel, {"Annulla", "No", "Sì"}, "Sì", QMessageBox::Question, "Annulla", kPopAnswerCancel},
        {kPopYesNo, {"No", "Sì"}, "Sì", QMessageBox::Question, "Sì", 1},
        {kPopYesNoNo, {"No", "Sì"}, "No", QMessageBox::Question, "No", 0},
        {kPopYesNoNo, {"No", "Sì"}, "No", QMessageBox::Question, "Sì", 1},
        {kPopOkCancelStop, {"Annulla", "OK"}, "OK", QMessageBox::Critical, "OK", 1},
    };
    for (const Case& c : cases) {
        ShownBox shown;
        // The answer is queued before POPMSG because POPMSG blocks in the modal loop; the timer
        // fires inside that loop, records the box and clicks the button.
        answerBox(shown, c.press);
        EXPECT_EQ(POPMSG("Prima;Seconda", c.nType), c.answer) << c.nType << " " << c.press;
        EXPECT_EQ(shown.buttons, c.buttons) << c.nType;
        EXPECT_EQ(shown.defaultButton, c.defaultButton) << c.nType;
        EXPECT_EQ(shown.icon, c.icon) << c.nType;
        // popText produces "\r\n", but the text read back from the box has a single newline.
        EXPECT_EQ(shown.text, "Prima\nSeconda") << "the semicolon breaks the line";
        EXPECT_EQ(shown.title, "Attenzione") << "the default title";
    }
}

TEST(PopMsg, QuestionsBeepAt880HzForOneTickAndTheInformationBoxDoesNot)
{
    ui::testing::application();
    // One flavour without a beep and two with one; the title passed in replaces "Attenzione".
    for (int nType : {kPopInfo, kPopOkCancel, kPopYesNoNo}) {
        platform::clearRecordedBeeps();
        ShownBox shown;
        answerBox(shown, nType == kPopYesNoNo ? "No" : "OK");
        POPMSG("Messaggio", nType, "Titolo");
        EXPECT_EQ(shown.title, "Titolo");
        const std::vector<platform::BeepRecord> want =
            nType == kPopInfo ? std::vector<platform::BeepRecord>{}
                              : std::vector<platform::BeepRecord>{{0, 880, 55}};
        EXPECT_EQ(platform::recordedBeeps(), want) << nType;
    }
}

TEST(PopMsg, ToneLastsTicksTimesAThousandOverEighteenMilliseconds)
{
    ui::testing::application();
    platform::clearRecordedBeeps();
    TONE(440, 1);
    TONE(1000, 4);
    // 4 * 1000 / 18 = 222.2, truncated to 222.
    const std::vector<platform::BeepRecord> want{{0, 440, 55}, {0, 1000, 222}};
    EXPECT_EQ(platform::recordedBeeps(), want);
}

TEST(PopMsg, OldOemAccentsAreConvertedBeforeTheBoxShowsThem)
{
    ui::testing::application();
    ShownBox shown;
    answerBox(shown, "OK");
    // 0x8A is è in the old OEM code page.
    POPMSG("Citt\x8A", kPopInfo);
    // The conversion happens in popText, before the text reaches the box.
    EXPECT_EQ(shown.text, "Citt\xE8");
}

TEST(WaitBox, OpensOverTheActiveWindowDisablingItAndClosesWithNoArguments)
{
    ActiveWindow main;
    // With no box open, CURMSG gives an empty optional, not an empty string.
    EXPECT_FALSE(CURMSG());
    POPMSG(std::string("Elaborazione in corso..."));
    ASSERT_TRUE(waitBoxShown());
    EXPECT_EQ(CURMSG(), "Elaborazione in corso...");
    EXPECT_FALSE(platform::IsWindowEnabled(main.oWnd.hWnd)) << "the window under the box is disabled";
    const platform::HWND hBox = waitBoxWindow();
    ASSERT_NE(hBox, nullptr);
    EXPECT_EQ(platform::GetWindowText(hBox), "Attendere") << "the default title";

    // A second message without update leaves the first text; with update it replaces it.
    POPMSG(std::string("Altro testo"));
    EXPECT_EQ(CURMSG(), "Elaborazione in corso...");
    WaitArgs upd;
    upd.lUpdate = true;
    POPMSG(std::string("Secondo passo;in corso"), upd);
    // CURMSG returns the stored text with its CRLF, while the modal box reads back with a single
    // newline.
    EXPECT_EQ(CURMSG(), "Secondo passo\r\nin corso");

    // No message, no print style and no next page: the box closes and the main window is enabled
    // again.
    POPMSG();
    EXPECT_FALSE(waitBoxShown());
    EXPECT_FALSE(CURMSG());
    EXPECT_TRUE(platform::IsWindowEnabled(main.oWnd.hWnd)) << "enabled again when the box closes";
    // The box's window is destroyed, not just hidden.
    EXPECT_FALSE(platform::IsWindow(hBox));
}

TEST(WaitBox, AModalMessageClosesTheWaitBoxForGood)
{
    ActiveWindow main;
    POPMSG(std::string("Manutenzione degli archivi in corso."));
    ASSERT_TRUE(waitBoxShown());
    bool lBoxWasUpDuringQuestion = true;
    ShownBox shown;
    // look runs while the question is still open, so it sees the slot as it was during the
    // question.
    answerBox(shown, "OK", [&] { lBoxWasUpDuringQuestion = waitBoxShown(); });
    EXPECT_EQ(POPMSG("Confermi?", kPopOkCancel), 1);
    EXPECT_FALSE(lBoxWasUpDuringQuestion) << "closed before the question shows";
    EXPECT_FALSE(waitBoxShown()) << "and not opened again afterwards";
    EXPECT_TRUE(platform::IsWindowEnabled(main.oWnd.hWnd));
}

TEST(WaitBox, TheProgressBarTakesItsRangeAndMovesWhereTold)
{
    ActiveWindow main;
    openWithBar("Copia in corso", 50);
    ASSERT_TRUE(waitBoxShown());
    const platform::HWND hBox = waitBoxWindow();
    QProgressBar* bar = nullptr;
    // The wait box is the only top-level widget with a progress bar, so the first one found is its
    // bar.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!bar) bar = w->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 50);
    WaitArgs pos;
    pos.nPos = 20;
    // nPos without lUpdate moves the bar and leaves the text alone.
    POPMSG(std::string("Copia in corso"), pos);
    EXPECT_EQ(bar->value(), 20);
    EXPECT_EQ(CURMSG(), "Copia in corso") << "moving the bar leaves the text";
    EXPECT_TRUE(platform::IsWindow(hBox));
}

TEST(WaitBox, ThePrintStyleCountsThePagesAnnounced)
{
    ActiveWindow main;
    WaitArgs print;
    print.lPrint = true;
    POPMSG(std::string("Stampa"), print);
    ASSERT_TRUE(waitBoxShown());
    const platform::HWND hBox = waitBoxWindow();
    // Joins every child window's text with '|' so that a label's exact contents can be matched.
    auto shownText = [&] {
        std::string all;
        platform::EnumChildWindows(hBox, [&](platform::HWND h) {
            all += platform::GetWindowText(h) + "|";
            return true;
        });
        return all;
    };
    // Before any page is announced, the page number is empty.
    EXPECT_NE(shownText().find("pagina n.: |"), std::string::npos) << shownText();
    WaitArgs next;
    next.lNextPage = true;
    // No message but lNextPage set, so the box stays open and counts one more page.
    POPMSG(std::nullopt, next);
    EXPECT_NE(shownText().find("pagina n.: 1|"), std::string::npos) << shownText();
    POPMSG(std::nullopt, next);
    EXPECT_NE(shownText().find("pagina n.: 2|"), std::string::npos) << shownText();
}

TEST(WaitBox, MaxWidthIsTheWidestLineWithoutTrailingBlanks)
{
    ui::testing::application();
    auto font = std::make_shared<ui::TFont>("Arial", 0, -15);
    const int nShort = TMsgBox::MaxWidth("abc", font);
    const int nLong = TMsgBox::MaxWidth("abcdefghij", font);
    EXPECT_GT(nLong, nShort);
    // With several lines, the widest line sets the width.
    EXPECT_EQ(TMsgBox::MaxWidth("abc\r\nabcdefghij\r\nab", font), nLong);
    // Trailing blanks do not add width.
    EXPECT_EQ(TMsgBox::MaxWidth("abc      ", font), nShort);
}

TEST(WaitBox, Screenshot)
{
    ActiveWindow main;
    openWithBar("Ricostruzione degli indici in corso.;Attendere prego", 10);
    WaitArgs pos;
    pos.nPos = 6;
    // An empty string, not nullopt, so the box stays open; only the bar moves, to 6 of 10.
    POPMSG(std::string(), pos);
    const platform::HWND hBox = waitBoxWindow();
    ui::testing::settle([] { return false; });
    testing::saveArtefact(ui::testing::frameOf(hBox)->grab().toImage(), "wait_box.png");
    ShownBox shown;
    // look captures the question while it is still the active modal widget.
    answerBox(shown, "No", [] {
        testing::saveArtefact(QApplication::activeModalWidget()->grab().toImage(), "message_box.png");
    });
    // Pressing No in the YesNoNo flavour answers 0.
    EXPECT_EQ(POPMSG("La manutenzione potrebbe;richiedere del tempo.;Confermi l'operazione?", kPopYesNoNo), 0);
}

}  // namespace
}  // namespace lib

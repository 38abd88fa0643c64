// The print preview driven by real keys and clicks: paging at both ends, the scroll bar's page
// down, zoom on a corner, the page files' life, closing through the close box with the window
// that printed hidden meanwhile and shown and focused again afterwards, and printing a range.
#include "print/preview.h"

#include <gtest/gtest.h>

#include <QScrollBar>
#include <QWheelEvent>

#include "platform/gui/dialog_box.h"
#include "platform/gui/win_window.h"
#include "print/metafile_view.h"
#include "print/print_test_support.h"
#include "print/printer_selection.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"
#include "ui/control.h"
#include "ui/msgbar.h"
#include "ui/dialog.h"

namespace print {
namespace {

using namespace print::testing;
using ui::testing::later;
using ui::testing::settle;

// Each test records a job with record() and then shows it with run(). run() returns only after the
// preview has closed.
class Preview : public PrintFixture {
protected:
    // A previewed job of n pages, page k saying "Pagina k".
    void record(int nPages, const char* cDocument = "Anteprima")
    {
        // The job goes to the platform's PDF printer, so what Print sends can be read back from a
        // PDF named after the document.
        job.New(cDocument, true, false, std::string(platform::kPdfPrinterName));
        ASSERT_NE(job.hDC, nullptr);
        font = std::make_unique<ui::TFont>("Arial", 0, -24, false, false, 0, 0, 0, false, false, false, std::nullopt,
                                           0, 0, 0, job.hDC);
        for (int k = 1; k <= nPages; ++k) {
            job.StartPage();
            job.Say(600, 600, "Pagina " + std::to_string(k), font.get());
            // A second text near the bottom-right corner gives the zoomed corner something to
            // show.
            job.Say(job.nVertRes() - 400, job.nHorzRes() - 1500, "Angolo", font.get());
            job.EndPage();
        }
        job.CloseWnd();
    }
    // Runs the preview; the script runs once it shows and must close it.
    void run(std::function<void()> script, bool lNoPrint = false)
    {
        // The script is queued with later because preview.New does not return while the preview is
        // open. The script first waits for the window to be visible. If it leaves the preview
        // open, a failure is recorded and the close box is used so New can return.
        later([this, script = std::move(script)] {
            ASSERT_TRUE(settle([&] { return preview.Window() && platform::IsWindowVisible(preview.Window()->hWnd); }));
            const platform::HWND hPreview = preview.Window()->hWnd;
            script();
            if (!settle([&] { return !platform::IsWindow(hPreview); })) {
                ADD_FAILURE() << "the script left the preview open";
                closeBox();
            }
        });
        preview.New(job, lNoPrint);
    }
    void closeBox() { ui::testing::frameOf(preview.Window()->hWnd)->close(); }
    // Keys go to the page control's input widget, not to the window.
    void key(Qt::Key k) { QTest::keyClick(ui::testing::inputOf(preview.oMeta->hWnd), k); }
    // Lets the page paint, and answers how often it has painted.
    int paints()
    {
        // paints() waits briefly and processes pending messages, so any redraw a key queued has
        // happened before nDrawn is read.
        QTest::qWait(30);
        ui::SYSREFRESH();
        return preview.oMeta->nDrawn;
    }

    TPrinter job;
    std::unique_ptr<ui::TFont> font;
    TPreview preview;
};

// On page 1 the back keys leave the page and its paint count alone, each forward step draws a new
// page, and on page 5 the forward keys change nothing.
TEST_F(Preview, PagingStopsAtBothEndsWithoutRedrawing)
{
    record(5);
    run([&] {
        EXPECT_EQ(preview.nPage, 1);
        EXPECT_EQ(preview.PageText(), "Pagina: 1 di 5");
        for (Qt::Key k : {Qt::Key_PageUp, Qt::Key_Up, Qt::Key_Home}) {
            const int nBefore = paints();
            key(k);
            EXPECT_EQ(preview.nPage, 1);
            EXPECT_EQ(paints(), nBefore) << "previous page on the first page redraws nothing";
        }
        struct Step {
            Qt::Key k;
            int nPage;
        };
        // Up and Down move one page, like PageUp and PageDown: Up from 5 gives 4.
        for (const Step& s : {Step{Qt::Key_PageDown, 2}, Step{Qt::Key_Down, 3}, Step{Qt::Key_End, 5},
                              Step{Qt::Key_Up, 4}, Step{Qt::Key_Home, 1}, Step{Qt::Key_End, 5}}) {
            const int nBefore = paints();
            key(s.k);
            EXPECT_EQ(preview.nPage, s.nPage);
            EXPECT_GT(paints(), nBefore) << "a new page is drawn";
        }
        for (Qt::Key k : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End}) {
            const int nBefore = paints();
            key(k);
            EXPECT_EQ(preview.nPage, 5);
            EXPECT_EQ(paints(), nBefore) << "next page on the last page redraws nothing";
        }
        closeBox();
    });
}

TEST_F(Preview, TheScrollBarsPageDownFromPage3Of5GoesToPage5)
{
    record(5);
    run([&] {
        key(Qt::Key_PageDown);
        key(Qt::Key_PageDown);
        ASSERT_EQ(preview.nPage, 3);
        QWidget* bar = ui::testing::mouseOf(preview.oVScroll->hWnd);
        ASSERT_NE(bar, nullptr);
        // A click in the trough below the thumb pages down: 3 + 10, kept within the document.
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - bar->width() - 4));
        EXPECT_TRUE(settle([&] { return preview.nPage == 5; })) << preview.nPage;
        closeBox();
    });
}

TEST_F(Preview, AClickNearTheBottomRightCornerZoomsOnThatCornerAndAnotherShowsTheWholePage)
{
    record(1);
    run([&] {
        TMetaFile& page = *preview.oMeta;
        // Unzoomed, the shown part is the whole page in printer pixels.
        EXPECT_EQ(page.nWidth, job.nHorzRes());
        EXPECT_EQ(page.nHeight, job.nVertRes());
        QWidget* m = ui::testing::mouseOf(page.hWnd);
        // The click lies 3 pixels in from the bottom-right corner. Centring there would run off
        // the page, so the origins are clamped to page size minus shown size.
        QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(m->width() - 3, m->height() - 3));
        ASSERT_TRUE(settle([&] { return preview.lZoom; }));
        EXPECT_LT(page.nWidth, job.nHorzRes());
        EXPECT_EQ(page.nXOrig, job.nHorzRes() - page.nWidth) << "the corner is shown, kept on the page";
        EXPECT_EQ(page.nYOrig, job.nVertRes() - page.nHeight);
        // Zoomed, Up scrolls the page by 100 printer pixels, and Home goes back to its top.
        key(Qt::Key_Up);
        EXPECT_EQ(page.nYOrig, job.nVertRes() - page.nHeight - kZoomStep);
        key(Qt::Key_Home);
        EXPECT_EQ(page.nYOrig, 0);
        // A second click, anywhere on the page, unzooms and puts both origins back at 0.
        QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(settle([&] { return !preview.lZoom; }));
        EXPECT_EQ(page.nWidth, job.nHorzRes());
        EXPECT_EQ(page.nXOrig, 0);
        EXPECT_EQ(page.nYOrig, 0);
        closeBox();
    });
}

TEST_F(Preview, TheWheelPagesAndOnALandscapePageTheZoomedPartIs14TimesSmaller)
{
    // The zoomed part of a portrait page, then of a landscape one, on the same window.
    double portraitPart = 0;
    record(3);
    run([&] {
        QWidget* m = ui::testing::mouseOf(preview.oMeta->hWnd);
        // A wheel delta of -120 (one notch towards the user) goes to the next page, and +120 to
        // the previous one.
        for (auto [nDelta, nPage] : {std::pair{-120, 2}, std::pair{-120, 3}, std::pair{120, 2}}) {
            QWheelEvent wheel(QPointF(20, 20), m->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, nDelta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(m, &wheel);
            EXPECT_TRUE(settle([&] { return preview.nPage == nPage; })) << nDelta;
        }
        preview.Zoom();
        // The fraction of the page width that the portrait zoom shows.
        portraitPart = double(preview.oMeta->nWidth) / job.nHorzRes();
        closeBox();
    });
    // Landscape is set only while recording, so this job's pages are wider than tall. Portrait is
    // restored for later tests.
    PRNLANDSCAPE();
    record(1, "Orizzontale");
    PRNPORTRAIT();
    ASSERT_GT(job.nHorzRes(), job.nVertRes());
    run([&] {
        preview.Zoom();
        const double landscapePart = double(preview.oMeta->nWidth) / job.nHorzRes();
        // The same window zoomed on the landscape page is expected to show a width fraction 1.4
        // times smaller than on the portrait page.
        EXPECT_NEAR(portraitPart / landscapePart, 1.4, 0.01);
        closeBox();
    });
}

TEST_F(Preview, TheWindowThatPrintedHidesWhileThePageFilesLiveAndComesBackFocusedWhenTheCloseBoxClosesIt)
{
    // A modeless form is active when the job is recorded, so it is the window the preview hides
    // and later gives back.
    ui::TDialog form;
    ui::DialogArgs args;
    args.cResName = "FORMDEMO";
    form.New(args);
    ui::DialogActivateArgs act;
    act.lModal = false;
    form.Activate(act);
    ASSERT_TRUE(ui::testing::waitActive(form.hWnd));
    record(2);
    bool lClosingChecked = false;
    run([&] {
        EXPECT_FALSE(platform::IsWindowVisible(form.hWnd)) << "hidden while the preview shows";
        // One page file exists for each recorded page while the preview is open.
        EXPECT_EQ(pageFiles(), (std::vector<std::string>{"\x7F" "1.WMF", "\x7F" "2.WMF"}));
        // The close box goes through the preview's closing check.
        ui::TWindow& w = *preview.Window();
        const auto check = w.bValid;
        // The wrapper only records that the close box went through bValid, and still answers the
        // original check's result.
        w.bValid = [&, check](ui::TWindow& self) {
            lClosingChecked = true;
            return check(self);
        };
        closeBox();
    });
    EXPECT_TRUE(lClosingChecked);
    // Once New returns, the job has ended: its page files are gone and its context is null. The
    // form is shown again and becomes active, with the focus on it or on one of its controls.
    EXPECT_TRUE(pageFiles().empty()) << "the job ended with the preview";
    EXPECT_EQ(job.hDC, nullptr);
    EXPECT_TRUE(platform::IsWindowVisible(form.hWnd));
    EXPECT_TRUE(settle([&] { return platform::GetActiveWindow() == form.hWnd; }));
    const platform::HWND hFocus = platform::GetFocus();
    EXPECT_TRUE(hFocus == form.hWnd || platform::IsChild(form.hWnd, hFocus));
    form.End(platform::IDCANCEL);
}

TEST_F(Preview, PrintingTheSelection2To3WithTwoCopiesSendsPages2323)
{
    record(4, "Copie");
    run([&] {
        // This runs once Print's modal box is up; Print returns only after the box ends. Ids 104
        // to 107 and 201 are Selezione, from, to, copies and Conferma.
        later([&] {
            const platform::HWND hBox = platform::GetActiveWindow();
            ASSERT_NE(platform::GetDlgItem(hBox, 104), nullptr) << "the print box is up";
            EXPECT_EQ(platform::GetDlgItemText(hBox, 105), "1");
            // The to field starts at the page count, here 4.
            EXPECT_EQ(platform::GetDlgItemText(hBox, 106), "4") << "the range starts as the whole document";
            ui::testing::clickOn(platform::GetDlgItem(hBox, 104));  // Selezione
            for (auto [id, text] : {std::pair{105, "2"}, std::pair{106, "3"}, std::pair{107, "2"}}) {
                platform::SetFocus(platform::GetDlgItem(hBox, id));
                ui::testing::pressKey(Qt::Key_End);
                // End and then six backspaces clear whatever the field held before the new text is
                // typed.
                for (int i = 0; i < 6; ++i) ui::testing::pressKey(Qt::Key_Backspace);
                ui::testing::typeText(text);
            }
            ui::testing::clickOn(platform::GetDlgItem(hBox, 201));  // Conferma
        });
        preview.Print();
        closeBox();
    });
    std::vector<int> printed;
    // Each "Pagina" word starts an entry of 0, and the word after it replaces that 0 with the page
    // number, so "Pagina 2" gives 2.
    for (const PdfWord& w : pdfWords(folder_ / "Copie.pdf"))
        if (w.cText == "Pagina") printed.push_back(0);
        else if (!printed.empty() && printed.back() == 0) printed.back() = std::stoi(w.cText);
    EXPECT_EQ(printed, (std::vector<int>{2, 3, 2, 3}));
}

// The tooltips of the bar's buttons, in bar order.
std::vector<std::string> barTips(const ui::TWindow& w)
{
    // Only tooltips that hold a string are listed. A window whose bar is not a TBar gives an empty
    // list.
    std::vector<std::string> tips;
    const auto* bar = dynamic_cast<const ui::TBar*>(w.oBar);
    if (!bar) return tips;
    for (const ui::TControl* o : bar->Controls())
        if (const auto* t = std::get_if<std::string>(&o->cToolTip)) tips.push_back(*t);
    return tips;
}

TEST_F(Preview, TheBarPagesZoomsAndClosesAndAJobWithoutPrintingHasNoPrintButton)
{
    record(3);
    run([&] {
        const ui::TWindow& w = *preview.Window();
        EXPECT_EQ(barTips(w), (std::vector<std::string>{"Prima pagina", "Pagina precedente", "Pagina successiva",
                                                        "Ultima pagina", "Zoom", "Stampa documento", "Salva come PDF",
                                                        "Invia PDF per email", "Esci dall'anteprima di stampa"}));
        const auto* msg = dynamic_cast<const ui::TMsgBar*>(w.oMsgBar);
        ASSERT_NE(msg, nullptr);
        EXPECT_EQ(msg->cMsgDef, "Anteprima di stampa");
        // The page sits between the bar and the message bar.
        EXPECT_GE(preview.oMeta->nTop, dynamic_cast<const ui::TBar*>(w.oBar)->nHeight());
        const auto& buttons = dynamic_cast<const ui::TBar*>(w.oBar)->Controls();
        struct Click {
            std::size_t nButton;
            int nPage;
            bool lZoom;
        };
        // Buttons 0, 2, 3 and 4 are first, next, last and zoom. From page 1 the clicks give 2, 3,
        // 1, then zoom on and zoom off, all on page 1.
        for (const Click& c : {Click{2, 2, false}, Click{3, 3, false}, Click{0, 1, false}, Click{4, 1, true},
                               Click{4, 1, false}}) {
            ui::testing::clickOn(buttons[c.nButton]->hWnd);
            EXPECT_TRUE(settle([&] { return preview.nPage == c.nPage && preview.lZoom == c.lZoom; }))
                << "button " << c.nButton;
        }
        // The last page is shown before the screenshot is saved among the test artefacts.
        ui::testing::clickOn(buttons[3]->hWnd);
        ASSERT_TRUE(settle([&] { return preview.nPage == 3; }));
        // What a person sees: the bar with the page indicator, the page, the message bar.
        QTest::qWait(50);
        ui::testing::frameOf(w.hWnd)->grab().save(QString::fromStdString(artefacts() + "/preview.png"));
        ui::testing::clickOn(buttons.back()->hWnd);  // Esci
    });
    // A second job, previewed with lNoPrint true: the print button is gone, but saving as PDF and
    // mailing remain.
    record(1, "Senza stampa");
    run([&] {
        const std::vector<std::string> tips = barTips(*preview.Window());
        EXPECT_EQ(std::count(tips.begin(), tips.end(), "Stampa documento"), 0);
        EXPECT_EQ(std::count(tips.begin(), tips.end(), "Salva come PDF"), 1);
        EXPECT_EQ(std::count(tips.begin(), tips.end(), "Invia PDF per email"), 1);
        closeBox();
    }, true);
}

}  // namespace
}  // namespace print

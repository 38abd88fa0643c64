// Print jobs on the built-in PDF printer: a printer that does not exist, the page files of a
// previewed job, printing straight to the printer, Cancel in the progress window, and the record
// the job gives back to the work area.
#include "print/printer.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/gui/dialog_box.h"
#include "print/print_test_support.h"
#include "storage/commands.h"
#include "ui/clients_table_test_support.h"
#include "ui/dialog.h"

namespace print {
namespace {

using namespace print::testing;

const std::string kPdf = platform::kPdfPrinterName;

TEST_F(PrintFixture, APrinterThatDoesNotExistIsToldAndTheJobDrawsNothing)
{
    TPrinter job;
    job.New("Scheda", true, false, std::string("Stampante assente"));
    EXPECT_EQ(job.hDC, nullptr);
    EXPECT_NE(messages().find("Impossibile trovare la stampante Stampante assente."), std::string::npos)
        << messages();
    job.StartPage();
    job.Say(100, 100, "niente");
    job.EndPage();
    EXPECT_FALSE(job.lDrawing());
    EXPECT_TRUE(job.aMeta.empty());
    job.EndPrint();
    EXPECT_TRUE(pageFiles().empty());
    EXPECT_EQ(job.oDlg, nullptr) << "no progress window for a job without printer";
}

TEST_F(PrintFixture, APreviewedJobKeepsOnePageFilePerPageUntilItEnds)
{
    TPrinter job;
    job.New("Tabulato", true, false, kPdf);
    ASSERT_NE(job.hDC, nullptr);
    for (const char* text : {"Pagina uno", "Pagina due"}) {
        job.StartPage();
        ASSERT_NE(job.hDCOut, nullptr);
        job.Say(600, 600, text);
        job.EndPage();
        EXPECT_EQ(job.hDCOut, nullptr) << "nothing draws between pages";
    }
    EXPECT_EQ(job.nPage, 3);
    EXPECT_EQ(pageFiles(), (std::vector<std::string>{"\x7F" "1.WMF", "\x7F" "2.WMF"}));
    EXPECT_EQ(job.aMeta.front(), folder_.path() + "/\x7F" "1.WMF");
    job.End();
    EXPECT_TRUE(pageFiles().empty());
}

TEST_F(PrintFixture, PrintingDirectlySendsThePagesToThePrinterAndRecordsNothing)
{
    TPrinter job;
    job.New("Diretta", false, false, kPdf);
    ASSERT_NE(job.hDC, nullptr);
    ui::TFont font("Arial", 0, -12, false, false, 0, 0, 0, false, false, false, std::nullopt, 0, 0, 0, job.hDC);
    for (const char* text : {"Primo", "Secondo"}) {
        job.StartPage();
        job.Say(1200, 600, text, &font);
        job.CmSay(5, 10, "Centimetri", &font);
        job.EndPage();
    }
    EXPECT_TRUE(pageFiles().empty());
    job.EndPrint();
    const std::vector<PdfWord> words = pdfWords(folder_ / "Diretta.pdf");
    EXPECT_EQ(findWord(words, "Primo").nPage, 1);
    EXPECT_EQ(findWord(words, "Secondo").nPage, 2);
    EXPECT_NEAR(findWord(words, "Primo").x, 600 * kPointsPerPixel, 2.0);
    // 10 cm from the sheet's left edge, 5 cm from its top (the PDF printer prints to the edges).
    EXPECT_NEAR(findWord(words, "Centimetri", 1).x, 100 / 25.4 * 72, 2.0);
    EXPECT_NEAR(findWord(words, "Centimetri", 1).y, 50 / 25.4 * 72, 3.0);
}

TEST_F(PrintFixture, TheProgressWindowShowsThePageAndCancelStopsTheDrawing)
{
    TPrinter job;
    job.New("Tabulato clienti", true, false, kPdf);
    ASSERT_NE(job.oDlg, nullptr);
    ASSERT_NE(job.oDlg->hWnd, nullptr);
    EXPECT_EQ(job.oDlg->cTitle(), "Tabulato clienti");
    job.StartPage();
    job.Say(600, 600, "Uno");
    job.EndPage();
    job.StartPage();
    EXPECT_EQ(platform::GetDlgItemText(job.oDlg->hWnd, 102), "2");
    // The user presses Annulla while page 2 is being made.
    ui::testing::clickOn(platform::GetDlgItem(job.oDlg->hWnd, 201));
    ui::testing::settle([&] { return job.lCancel; });
    EXPECT_TRUE(job.lCancel);
    EXPECT_FALSE(job.lDrawing());
    job.Say(600, 600, "Due");
    job.EndPage();
    job.StartPage();
    EXPECT_EQ(job.aMeta.size(), 2u) << "no page starts after Cancel";
    job.EndPage();
    // What was recorded before Cancel is still there to be shown.
    const std::string pdf = job.SavePDF(folder_ / "annullato.pdf", true);
    const std::vector<PdfWord> words = pdfWords(pdf);
    EXPECT_EQ(findWord(words, "Uno").nPage, 1);
    EXPECT_EQ(findWord(words, "Due").nPage, 0);
    job.End();
    EXPECT_EQ(job.oDlg, nullptr);
}

TEST_F(PrintFixture, TheJobGivesTheWorkAreaBackTheRecordItStartedOn)
{
    ui::clients_testing::MakeClients(5);
    storage::DBGOTO(xbase::Value::number(3));
    {
        TPrinter job;
        job.New("Clienti", true, false, kPdf);
        EXPECT_EQ(job.nRec, 3);
        storage::DBGOTO(xbase::Value::number(5));
        job.End();
    }
    EXPECT_EQ(storage::RECNO(), 3);
    storage::DBCLOSEAREA();
}

}  // namespace
}  // namespace print

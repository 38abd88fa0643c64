// The column report over a real table: columns laid out and aligned by their values, totals under
// a grand-total label, headings repeated on every page, an empty table, columns cut at the margin,
// Cancel stopping after the current record, and the record given back; read back from the PDF.
#include "print/report.h"

#include <gtest/gtest.h>

#include <cmath>

#include "print/print_test_support.h"
#include "platform/gui/win_window.h"
#include "storage/commands.h"
#include "ui/dialog.h"
#include "xbase/date.h"

namespace print {
namespace {

using namespace print::testing;
using xbase::Value;

// Reads a field of whatever record the current work area is on, so the column blocks in build show
// the record the report has reached each time they are called.
Value field(const char* name) { return storage::FIELDGET(storage::FIELDPOS(name)); }

// INTERVENTI with n records: number k, a date in January 2026, client "Cliente k", amount 10 * k.
void makeInterventions(int n)
{
    // One entry per field as name, type, length and decimals; IMPORTO has two decimals, so the
    // five-record total reads back as "150.00".
    const Value s = Value::array(
        {Value::array({Value::text("NUMERO"), Value::text("N"), Value::number(6), Value::number(0)}),
         Value::array({Value::text("DATA"), Value::text("D"), Value::number(8), Value::number(0)}),
         Value::array({Value::text("CLIENTE"), Value::text("C"), Value::number(20), Value::number(0)}),
         Value::array({Value::text("IMPORTO"), Value::text("N"), Value::number(10), Value::number(2)})});
    // A failed ASSERT here returns only from this helper, and the calling test then goes on with
    // what was made so far.
    ASSERT_TRUE(storage::DBCREATE(Value::text("INTERVENTI"), s));
    ASSERT_TRUE(storage::DBUSEAREA(Value::logical(true), {}, Value::text("INTERVENTI"), Value::text("INTERVENTI")));
    for (int k = 1; k <= n; ++k) {
        ASSERT_TRUE(storage::DBAPPEND());
        storage::FIELDPUT(1, Value::number(k, 6, 0));
        // 1 + k % 28 keeps the day between 1 and 28: k = 5 gives 6 January and k = 28 gives 1
        // January. For k up to 5 it equals 1 + k, which the first test relies on.
        storage::FIELDPUT(2, Value::date(xbase::dayNumber(2026, 1, 1 + k % 28)));
        storage::FIELDPUT(3, Value::text("Cliente" + std::to_string(k)));
        // The amounts are 10, 20, …, 10 * n, so 150 records total 10 * 150 * 151 / 2 = 113250, the
        // figure the long-table test looks for on the last page.
        storage::FIELDPUT(4, Value::number(10.0 * k, 10, 2));
    }
    // Leaves the table on its first record, the record the Cancel test expects to be back on.
    storage::DBGOTOP();
}

class Report : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        body = std::make_unique<ui::TFont>("Arial", 0, -10);
        bold = std::make_unique<ui::TFont>("Arial", 0, -10, false, true);
    }
    void TearDown() override
    {
        // Closes the table opened by makeInterventions before the base fixture tears down, so no
        // work area stays open into the next test.
        storage::DBCLOSEALL();
        PrintFixture::TearDown();
    }
    // The report of the interventions table on a previewed job of the test.
    void build(TReport& rpt)
    {
        // The job prints to the PDF printer so that saved() can read the words back with their
        // positions.
        job.New("Tabulato", true, false, std::string(platform::kPdfPrinterName));
        // The header block prints the title through the report's own header object; the fonts are
        // the fixture's body and bold fonts, which must outlive the report.
        rpt.New("Tabulato", {[&rpt] { return rpt.oHeader->SayHdr("TABULATO INTERVENTI"); }}, "LEFT",
                {[] { return std::string("Elenco completo"); }}, "CENTER", {[] { return std::string("Fine pagina"); }},
                "LEFT", {body.get(), bold.get()}, false, &job, false);
        // The picture "999999" gives six places, and the size of 0 lets the report size the
        // column. Although "LEFT" is asked for, the first test expects the numbers right-aligned.
        rpt.AddColumn({[] { return std::string("Numero"); }}, {[] { return field("NUMERO"); }}, {"999999"}, 0, false,
                      "LEFT");
        // No picture and no size: the width comes from the values or the title, and the first test
        // expects the dates centred.
        rpt.AddColumn({[] { return std::string("Data"); }}, {[] { return field("DATA"); }});
        // A size of 22 characters: the widths test expects max(width of 22 "B", width of
        // "Cliente").
        rpt.AddColumn({[] { return std::string("Cliente"); }}, {[] { return field("CLIENTE"); }}, {}, 22);
        // The only column given true, and the one whose sum the first test finds under it on the
        // TOTALE line.
        rpt.AddColumn({[] { return std::string("Importo"); }}, {[] { return field("IMPORTO"); }}, {"999999.99"}, 0,
                      true);
        rpt.cGrandTotal = "TOTALE";
    }
    std::vector<PdfWord> saved()
    {
        // An empty result fails the test with the job's messages attached.
        pdf = job.SavePDF(folder_ / "tabulato.pdf", true);
        EXPECT_FALSE(pdf.empty()) << messages();
        return pdfWords(pdf);
    }

    TPrinter job;
    std::unique_ptr<ui::TFont> body, bold;
    std::string pdf;
};

TEST_F(Report, ColumnsAlignByTheirValuesAndTheTotalSumsUnderItsColumn)
{
    makeInterventions(5);
    // Starting away from the top checks that Activate puts the work area back on record 3.
    storage::DBGOTO(Value::number(3));
    TReport rpt;
    build(rpt);
    rpt.Activate();
    EXPECT_EQ(storage::RECNO(), 3) << "the work area is back on its record";
    const std::vector<PdfWord> words = saved();
    // Five records fit on one page.
    ASSERT_EQ(job.aMeta.size(), 1u);

    // Numbers given "LEFT" print right-aligned: every number ends where the column ends.
    const TRLine& numero = *rpt.aColumns[0];
    EXPECT_EQ(numero.aAlign.front(), kAlignRight);
    // Columns are measured in pixels and the PDF in points, so the right edge is (nCol + nSize) *
    // kPointsPerPixel.
    const double numeroEnd = (numero.nCol + numero.nSize) * kPointsPerPixel;
    const TRLine& data = *rpt.aColumns[1];
    EXPECT_EQ(data.aAlign.front(), kAlignCenter);
    const double dataMiddle = (data.nCol + data.nSize / 2.0) * kPointsPerPixel;
    // Each record's y must exceed the previous one, so y grows down the page.
    double previousY = 0;
    for (int k = 1; k <= 5; ++k) {
        const PdfWord client = findWord(words, "Cliente" + std::to_string(k));
        ASSERT_EQ(client.nPage, 1) << k;
        EXPECT_GT(client.y, previousY) << "one line per record, in order";
        previousY = client.y;
        PdfWord number;
        // A word is taken as record k's number only when its text matches and it lies within 2
        // points of the client's line, since the same digits can appear elsewhere, such as in the
        // page number.
        for (const PdfWord& w : words)
            if (w.cText == std::to_string(k) && std::abs(w.y - client.y) < 2) number = w;
        EXPECT_NEAR(number.xMax, numeroEnd, 1.5) << k;
        const PdfWord date = findWord(words, xbase::DTOC(xbase::dayNumber(2026, 1, 1 + k)));
        EXPECT_NEAR((date.x + date.xMax) / 2, dataMiddle, 1.5) << k;
        EXPECT_NEAR(date.y, client.y, 2.0);
    }
    // TOTALE at the left margin, and 150.00 = 10 + 20 + 30 + 40 + 50 under the amounts, on the
    // line after the last record.
    const PdfWord label = findWord(words, "TOTALE");
    // The label is placed at the left margin, not in a column.
    EXPECT_NEAR(label.x, rpt.nLeftMargin * kPointsPerPixel, 1.5);
    EXPECT_GT(label.y, previousY);
    const PdfWord sum = findWord(words, "150.00");
    EXPECT_NEAR(sum.y, label.y, 2.0);
    const TRLine& importo = *rpt.aColumns[3];
    EXPECT_NEAR(sum.xMax, (importo.nCol + importo.nSize) * kPointsPerPixel, 1.5);
    // "50.00", the last record's amount, ends where the sum ends: both are right-aligned on the
    // column edge.
    EXPECT_NEAR(findWord(words, "50.00").xMax, sum.xMax, 1.5);
    // Header with the page, title, column titles and footer.
    EXPECT_EQ(findWord(words, "TABULATO").nPage, 1);
    EXPECT_EQ(findWord(words, "PAG.").nPage, 1);
    EXPECT_EQ(findWord(words, xbase::DTOC(xbase::today())).nPage, 1);
    EXPECT_EQ(findWord(words, "Elenco").nPage, 1);
    EXPECT_LT(findWord(words, "Numero").y, findWord(words, "Cliente1").y);
    EXPECT_GT(findWord(words, "Fine").y, sum.y);
}

TEST_F(Report, ColumnWidthsComeFromTheirSizeTheirValuesOrTheirTitleAndStopAtTheMargin)
{
    makeInterventions(3);
    TReport rpt;
    build(rpt);
    rpt.AddColumn({[] { return std::string("Note molto lunghe"); }}, {[] { return field("CLIENTE"); }}, {}, 200);
    // Widths are measured with the report's fonts, which live while it prints.
    int nB = 0, n22B = 0, nCliente = 0, n6B = 0, nNumero = 0;
    ReportActions act;
    // bInit runs once the report has started printing, while its fonts are selected; outside it
    // GetTextWidth would have no fonts to measure with.
    act.bInit = [&] {
        nB = rpt.GetTextWidth("B");
        n22B = rpt.GetTextWidth(std::string(22, 'B'));
        nCliente = rpt.GetTextWidth("Cliente");
        n6B = rpt.GetTextWidth("BBBBBB");
        nNumero = rpt.GetTextWidth("Numero");
    };
    rpt.Activate(act);
    ASSERT_GT(nB, 0);
    const TRLine& cliente = *rpt.aColumns[2];
    EXPECT_EQ(cliente.nSize, std::max(n22B, nCliente));
    // The number's picture has six places: as wide as six "B", or its title when wider.
    const TRLine& numero = *rpt.aColumns[0];
    EXPECT_EQ(numero.nSize, std::max(n6B, nNumero));
    EXPECT_EQ(numero.nCol, rpt.nLeftMargin);
    // Columns are separated by the width of one "B".
    EXPECT_EQ(rpt.aColumns[1]->nCol, numero.nCol + numero.nSize + nB) << "one B between columns";
    const TRLine& last = *rpt.aColumns[4];
    // The added column asks for 200 characters, more than the line holds, so it is shortened to
    // end exactly at nLeftMargin + nLineWidth.
    EXPECT_EQ(last.nCol + last.nSize, rpt.nLeftMargin + rpt.nLineWidth) << "cut at the right margin";
}

TEST_F(Report, AnEmptyTablePrintsOnePageWithHeadingsAndNoData)
{
    // No records: the append loop does not run and the report starts on an empty table.
    makeInterventions(0);
    TReport rpt;
    build(rpt);
    rpt.Activate();
    const std::vector<PdfWord> words = saved();
    ASSERT_EQ(job.aMeta.size(), 1u);
    for (const char* w : {"TABULATO", "Elenco", "Numero", "Data", "Cliente", "Importo", "Fine"})
        EXPECT_EQ(findWord(words, w).nPage, 1) << w;
    // The grand-total line prints even with nothing to sum.
    EXPECT_EQ(findWord(words, "TOTALE").nPage, 1);
    // An nPage of 0 means the word was not found.
    EXPECT_EQ(findWord(words, "Cliente1").nPage, 0);
}

TEST_F(Report, ALongTableRepeatsItsHeadingsOnEveryPage)
{
    // 150 records need at least three pages.
    makeInterventions(150);
    TReport rpt;
    build(rpt);
    rpt.Activate();
    const std::vector<PdfWord> words = saved();
    const int nPages = int(job.aMeta.size());
    ASSERT_GE(nPages, 3);
    for (int nPage = 1; nPage <= nPages; ++nPage) {
        for (const char* w : {"TABULATO", "Numero", "Importo", "Fine"})
            EXPECT_EQ(findWord(words, w, nPage).nPage, nPage) << w << " on page " << nPage;
        PdfWord page;
        for (const PdfWord& w : words)
            if (w.nPage == nPage && w.cText == std::to_string(nPage) && w.y < findWord(words, "Numero", nPage).y)
                page = w;
        EXPECT_EQ(page.nPage, nPage) << "PAG. " << nPage;
    }
    int nLast = 0;
    for (const PdfWord& w : words)
        if (w.cText.rfind("Cliente", 0) == 0 && w.cText.size() > 7) {
            EXPECT_EQ(std::stoi(w.cText.substr(7)), nLast + 1);
            nLast = std::stoi(w.cText.substr(7));
        }
    EXPECT_EQ(nLast, 150);
    keepPagePicture(pdf, nPages, "report-last-page");
    EXPECT_EQ(findWord(words, "113250.00").nPage, nPages);
}

TEST_F(Report, AGroupFooterFollowsTheLastRecordOfEachGroup)
{
    makeInterventions(5);
    TReport rpt;
    build(rpt);
    // The key is PRIMI for records 1 and 2 and ALTRI for 3 to 5, so the group changes once after
    // record 2 and ends again at the end of the table.
    auto group = [] { return Value::text(field("NUMERO").asNumber() <= 2 ? "PRIMI" : "ALTRI"); };
    std::vector<std::string> footers;
    rpt.AddGroup(group, [&] {
        // The footer block is called once per group; the first call names the first group.
        footers.push_back(footers.empty() ? "FineGruppoPrimi" : "FineGruppoAltri");
        return footers.back();
    });
    rpt.Activate();
    const std::vector<PdfWord> words = saved();
    // Exactly two calls, in group order.
    EXPECT_EQ(footers, (std::vector<std::string>{"FineGruppoPrimi", "FineGruppoAltri"}));
    const double first = findWord(words, "FineGruppoPrimi").y, second = findWord(words, "FineGruppoAltri").y;
    EXPECT_GT(first, findWord(words, "Cliente2").y);
    EXPECT_LT(first, findWord(words, "Cliente3").y);
    EXPECT_GT(second, findWord(words, "Cliente5").y);
    EXPECT_LT(second, findWord(words, "TOTALE").y);
    EXPECT_NEAR(findWord(words, "FineGruppoPrimi").x, rpt.nLeftMargin * kPointsPerPixel, 1.5);
}

TEST_F(Report, CancelStopsAfterTheCurrentRecordAndKeepsThePagesSoFar)
{
    makeInterventions(150);
    TReport rpt;
    build(rpt);
    long nCancelledAt = 0;
    ReportActions act;
    // bEndLine runs after each record's line. When record 70 is printed, pressing item 201 of the
    // job's progress dialog cancels the job.
    act.bEndLine = [&] {
        if (field("NUMERO").asNumber() == 70) {
            nCancelledAt = 70;
            ui::testing::clickOn(platform::GetDlgItem(job.oDlg->hWnd, 201));
        }
    };
    rpt.Activate(act);
    // The click sets the job's cancel flag.
    EXPECT_TRUE(job.lCancel);
    EXPECT_EQ(nCancelledAt, 70);
    // The report started on record 1, where DBGOTOP left it, and puts the work area back there
    // even after Cancel.
    EXPECT_EQ(storage::RECNO(), 1) << "back on the record it started on";
    const std::vector<PdfWord> words = saved();
    // The pages made before Cancel are kept; the report stopped at the record it was on.
    EXPECT_EQ(findWord(words, "Cliente1").nPage, 1);
    int nLast = 0;
    for (const PdfWord& w : words)
        if (w.cText.rfind("Cliente", 0) == 0 && w.cText.size() > 7) nLast = std::max(nLast, std::stoi(w.cText.substr(7)));
    // Record 70 was finished before stopping, and no later record was printed.
    EXPECT_EQ(nLast, 70);
    EXPECT_EQ(findWord(words, "Cliente71").nPage, 0);
    // Stopping at record 70 leaves fewer than five pages.
    EXPECT_LT(int(job.aMeta.size()), 5);
}

}  // namespace
}  // namespace print

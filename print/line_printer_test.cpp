// The line-printer grid on a real job: pieces placed by line and column, justified paragraphs, the
// page heading and page number, and a text longer than a page going on after a repeated heading,
// all saved as a PDF through the built-in PDF printer and read back with pdftotext.
#include "print/line_printer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "print/print_test_support.h"
#include "print/text_lines.h"

namespace print {
namespace {

using namespace print::testing;

class LinePrinter : public PrintFixture {
protected:
    void SetUp() override
    {
        PrintFixture::SetUp();
        job.New("Prova", true, false, std::string(platform::kPdfPrinterName));
        ASSERT_NE(job.hDC, nullptr);
        font = std::make_unique<ui::TFont>("Courier New", 0, -10, false, false, 0, 0, 0, false, false, false,
                                           std::nullopt, 0, 0, 0, job.hDC);
        bold = std::make_unique<ui::TFont>("Arial", 0, -10, false, true, 0, 0, 0, false, false, false,
                                           std::nullopt, 0, 0, 0, job.hDC);
    }
    void TearDown() override
    {
        job.End();
        PrintFixture::TearDown();
    }
    // Saves the pages and answers the words of the PDF.
    std::vector<PdfWord> saved()
    {
        pdf = job.SavePDF(folder_ / "prova.pdf", true);
        EXPECT_FALSE(pdf.empty()) << messages();
        return pdfWords(pdf);
    }
    double columnPt(double nCol) const { return columnX(job, nCol) * kPointsPerPixel; }
    double linePt(int nLine) const { return nLine * lineHeight(job) * kPointsPerPixel; }

    TPrinter job;
    std::unique_ptr<ui::TFont> font, bold;
    std::string pdf;
};

TEST_F(LinePrinter, PlacesEachPieceAtItsLineAndColumn)
{
    job.StartPage();
    PRINTTXT({"ALFA"}, job, font.get());                        // no column: a new line, the first is line 3
    PRINTTXT({"BETA"}, job, font.get(), {.nCol = 35});          // same line, column 35
    PRINTTXT({"GAMMA"}, job, font.get(), {.nCol = 0});          // right after BETA
    PRINTTXT({"DELTA", "UNO"}, job, font.get());                 // line 4, joined by a blank
    PRINTTXT({"EPSILON"}, job, font.get(), {.nCol = 10, .lRight = true, .nWidth = 20});  // ends at column 30
    PRINTTXT({}, job, font.get());                               // line 5 stays empty: ETA is on line 6
    PRINTTXT({"ETA"}, job, font.get());                          // line 6
    PRINTTXT({"CENTRO"}, job, font.get(), {.nCol = 20, .nWidth = 40, .lCenter = true});  // centred on column 40
    job.EndPage();
    const std::vector<PdfWord> words = saved();

    struct Case {
        const char* word;
        int nLine;
        double nCol;
    };
    // GAMMA goes on right after BETA, so the two make one word.
    for (const Case& c : {Case{"ALFA", 3, 0}, Case{"BETAGAMMA", 3, 35}, Case{"DELTA", 4, 0},
                          Case{"ETA", 6, 0}}) {
        const PdfWord w = findWord(words, c.word);
        ASSERT_EQ(w.nPage, 1) << c.word;
        EXPECT_NEAR(w.x, columnPt(c.nCol), 2.0) << c.word;
        EXPECT_NEAR(w.y, linePt(c.nLine), 3.0) << c.word;
    }
    EXPECT_NEAR(findWord(words, "EPSILON").xMax, columnPt(30), 2.0);
    EXPECT_NEAR(findWord(words, "EPSILON").y, linePt(4), 3.0);
    const PdfWord centre = findWord(words, "CENTRO");
    EXPECT_NEAR((centre.x + centre.xMax) / 2, columnPt(40), 2.0);
    EXPECT_NEAR(centre.y, linePt(6), 3.0);
    // The joined texts follow each other on their line.
    EXPECT_NEAR(findWord(words, "UNO").y, linePt(4), 3.0);
    EXPECT_GT(findWord(words, "UNO").x, findWord(words, "DELTA").xMax);

    // The same page as plain text: the pieces of a line on one text line, in their order.
    const std::string layout = pdfLayout(pdf);
    EXPECT_NE(layout.find("ALFA"), std::string::npos) << layout;
    const std::size_t line3 = layout.find("ALFA");
    const std::size_t end3 = layout.find('\n', line3);
    EXPECT_LT(layout.find("BETAGAMMA", line3), end3) << layout;
}

TEST_F(LinePrinter, JustifiedParagraphsFillTheLineButTheirLastLinesDoNot)
{
    const std::string text =
        "Il tecnico ha sostituito la cinghia di trasmissione del compressore e ha controllato la tensione di "
        "tutte le pulegge, trovando un cuscinetto consumato che ha cambiato.\r\n"
        "Collaudo finale eseguito con esito positivo alla presenza del cliente, che ha firmato il rapporto "
        "di intervento senza riserve e ha chiesto un nuovo controllo fra sei mesi.";
    job.StartPage();
    const std::vector<std::string> lines = AMEMOLINE(MEMOADJ(text), std::nullopt, job, font.get());
    ASSERT_GE(lines.size(), 4u);
    for (const std::string& l : lines) PRINTTXT({l}, job, font.get(), {.lJustify = true});
    job.EndPage();
    const std::vector<PdfWord> words = saved();

    const double right = (job.nHorzRes() - columnX(job, 0)) * kPointsPerPixel;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // The right edge of the line is the right edge of its last word.
        const double y = linePt(3 + int(i));
        double lineEnd = 0, lineStart = 1e9;
        for (const PdfWord& w : words)
            if (std::abs(w.y - y) < 3.0) {
                lineEnd = std::max(lineEnd, w.xMax);
                lineStart = std::min(lineStart, w.x);
            }
        EXPECT_NEAR(lineStart, columnPt(0), 2.0) << lines[i];
        const bool lLast = lines[i].back() == kParagraphMark;
        if (lLast)
            EXPECT_NEAR(lineEnd, columnPt(0) + job.GetTextWidth(lines[i], font.get()) * kPointsPerPixel, 2.0)
                << "a last line keeps its own width: " << lines[i];
        else
            EXPECT_NEAR(lineEnd, right, 3.0) << "a justified line reaches the margin: " << lines[i];
    }
    keepPagePicture(pdf, 1, "justified");
    // The paragraph mark is never printed.
    for (const PdfWord& w : words) EXPECT_EQ(w.cText.find('\x7F'), std::string::npos);
}

TEST_F(LinePrinter, HeadingAndPageNumberSitOnTheirLinesWithoutMovingTheLine)
{
    job.StartPage();
    job.nPage = 3;
    PRINTTXT({"PRIMA"}, job, font.get());
    const int nBefore = SETPROW();
    job.SayHeader(std::string("RAPPORTO"), font.get(), std::string("01/02/2026"));
    job.SayFooter(font.get());
    EXPECT_EQ(SETPROW(), nBefore);
    EXPECT_EQ(PRNMARGIN(), 5) << "the heading gives the margin back";
    PRINTTXT({"SECONDA"}, job, font.get());
    job.EndPage();
    const std::vector<PdfWord> words = saved();

    const double margin1 = 1 * job.nHorzRes() / 80.0 * kPointsPerPixel;
    EXPECT_NEAR(findWord(words, "RAPPORTO").x, margin1, 2.0);
    EXPECT_NEAR(findWord(words, "RAPPORTO").y, linePt(1), 3.0);
    const PdfWord date = findWord(words, "01/02/2026");
    EXPECT_NEAR((date.x + date.xMax) / 2, job.nHorzRes() / 2.0 * kPointsPerPixel, 2.0);
    PdfWord page;
    for (const PdfWord& w : words)
        if (w.cText == "3" && std::abs(w.y - linePt(1)) < 3.0) page = w;
    EXPECT_NEAR(findWord(words, "PAG.").y, linePt(1), 3.0);
    EXPECT_NEAR(page.xMax, (78 + 1) * job.nHorzRes() / 80.0 * kPointsPerPixel, 2.0);
    // "- 3 -" centred on line 64.
    const std::string layout = pdfLayout(pdf);
    EXPECT_NE(layout.find("- 3 -"), std::string::npos) << layout;
    double footerY = 0;
    for (const PdfWord& w : words)
        if (w.cText == "3" && w.y > linePt(60)) footerY = w.y;
    EXPECT_NEAR(footerY, linePt(64), 3.0);
    EXPECT_NEAR(findWord(words, "SECONDA").y, linePt(4), 3.0);
}

TEST_F(LinePrinter, ATextLongerThanAPageGoesOnAfterARepeatedHeading)
{
    // A sheet prints its heading on each page and breaks the page past line 62.
    std::string text;
    for (int n = 1; n <= 90; ++n) text += "Riga" + std::to_string(n) + " della descrizione.\r\n";
    const std::vector<std::string> lines = AMEMOLINE(MEMOADJ(text), std::nullopt, job, font.get());
    ASSERT_EQ(lines.size(), 91u);  // the text ends with a line break: one empty paragraph more
    auto heading = [&] {
        job.SayHeader(std::string("SCHEDA"), font.get(), std::string("01/02/2026"));
        PRINTTXT({"DESCRIZIONE"}, job, bold.get());
    };
    job.StartPage();
    heading();
    for (const std::string& l : lines) {
        if (SETPROW() > 62 * lineHeight(job)) {
            job.EndPage();
            job.StartPage();
            heading();
        }
        PRINTTXT({l}, job, font.get(), {.lJustify = true});
    }
    job.EndPage();
    ASSERT_EQ(job.aMeta.size(), 2u);
    const std::vector<PdfWord> words = saved();

    for (int nPage : {1, 2}) {
        EXPECT_EQ(findWord(words, "SCHEDA", nPage).nPage, nPage);
        EXPECT_EQ(findWord(words, "DESCRIZIONE", nPage).nPage, nPage);
        EXPECT_NEAR(findWord(words, "DESCRIZIONE", nPage).y, linePt(3), 3.0);
        EXPECT_EQ(findWord(words, std::to_string(nPage), nPage).nPage, nPage);
    }
    // Every line once, in order, the first of page 2 right under its heading.
    int nLast = 0, nPageOfLast = 1;
    for (const PdfWord& w : words) {
        if (w.cText.rfind("Riga", 0) != 0) continue;
        const int n = std::stoi(w.cText.substr(4));
        EXPECT_EQ(n, nLast + 1);
        if (w.nPage != nPageOfLast) {
            EXPECT_NEAR(w.y, linePt(4), 3.0) << "the text goes on under the repeated heading";
            nPageOfLast = w.nPage;
        }
        nLast = n;
    }
    EXPECT_EQ(nLast, 90);
    EXPECT_EQ(nPageOfLast, 2);
    keepPagePicture(pdf, 2, "sheet-page2");
}

}  // namespace
}  // namespace print

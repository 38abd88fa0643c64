// The column report of 100,000 clients (code and name) into the print preview, beside the same
// rows drawn with a plain QPainter into a PDF file in the same run:
//   report_preview   ours: the report records its pages and the preview shows page 1
//                    ref:  QPainter on a 600 dpi A4 PDF printer, a heading and the rows per page
// After the figure a line gives the time to the first page and the pages per second of both.
// Our first page is on screen only once every page is recorded, as the preview opens after the
// report; the time to the first recorded page is given too.
#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QTimer>
#include <chrono>
#include <cstdio>

#include "bench/clients.h"
#include "bench/qt_app.h"
#include "bench/scratch.h"
#include "bench/workload.h"
#include "platform/gui/printer_devices.h"
#include "platform/gui/win_window.h"
#include "print/preview.h"
#include "print/report.h"
#include "ui/font.h"

namespace {

using Clock = std::chrono::steady_clock;
using bench::check;

double since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Figures {
    double total = 0, firstPage = 0;
    int pages = 0;
};

// Ours: the report into a previewed job, then the preview up with page 1, closed at once.
Figures reportIntoPreview(double& firstShown)
{
    Figures f;
    const auto t0 = Clock::now();
    print::TPrinter job;
    job.New("Clienti", true, false, std::string(platform::kPdfPrinterName));
    check(job.hDC != nullptr, "the PDF printer");
    ui::TFont body("Arial", 0, -10);
    print::TReport rpt;
    rpt.New("Clienti", {[&rpt] { return rpt.oHeader->SayHdr("ELENCO CLIENTI"); }}, "LEFT", {}, "CENTER", {}, "LEFT",
            {&body}, false, &job, false);
    rpt.AddColumn({[] { return std::string("Codice"); }}, {[] { return storage::FIELDGET(1); }});
    rpt.AddColumn({[] { return std::string("Nome"); }}, {[] { return storage::FIELDGET(2); }}, {}, 20);
    print::ReportActions act;
    act.bEndPage = [&] {
        if (f.firstPage == 0) f.firstPage = since(t0);
    };
    storage::DBGOTOP();
    rpt.Activate(act);
    f.total = since(t0);
    f.pages = int(job.aMeta.size());
    job.CloseWnd();
    print::TPreview preview;
    QTimer::singleShot(0, [&] {
        firstShown = since(t0);
        preview.Window()->End();
    });
    preview.New(job, false);
    return f;
}

// The reference: the same rows with QPainter on a PDF printer of the same resolution.
Figures painterIntoPdf()
{
    Figures f;
    const auto t0 = Clock::now();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName("riferimento.pdf");
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setFullPage(true);
    QPainter p(&printer);
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    p.setFont(font);
    const QFontMetrics fm(font, &printer);
    const int line = int(fm.height() * 1.1);
    const int margin = 2 * fm.horizontalAdvance(QLatin1Char('B'));
    const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
    const int codeWidth = fm.horizontalAdvance(QStringLiteral("BBBBBBBBBB"));
    int row = 0;
    auto heading = [&] {
        row = line;
        p.drawText(margin, row + fm.ascent(), QStringLiteral("ELENCO CLIENTI   PAG. %1").arg(f.pages + 1));
        row += line;
        p.drawText(margin, row + fm.ascent(), QStringLiteral("Codice"));
        p.drawText(margin + codeWidth + margin / 2, row + fm.ascent(), QStringLiteral("Nome"));
        row += line;
        p.drawLine(margin, row, page.width() - margin, row);
    };
    heading();
    storage::DBGOTOP();
    while (!storage::EOF_()) {
        if (row + fm.height() > page.height() - 2 * line) {
            if (f.firstPage == 0) f.firstPage = since(t0);
            ++f.pages;
            printer.newPage();
            heading();
        }
        p.drawText(margin, row + fm.ascent(), QString::fromLatin1(storage::FIELDGET(1).asText().c_str()));
        p.drawText(margin + codeWidth + margin / 2, row + fm.ascent(),
                   QString::fromLatin1(storage::FIELDGET(2).asText().c_str()));
        row += line;
        storage::DBSKIP(1);
    }
    p.end();
    ++f.pages;
    f.total = since(t0);
    return f;
}

bench::Result runReport(long n)
{
    bench::ensureApplication();
    bench::Scratch scratch;
    bench::createClients();
    // Only the first n clients go in: the report stops where the reference stops.
    storage::DBSETFILTER([n] { return storage::Value::logical(storage::RECNO() <= n); }, "RECNO() <= n");
    double shown = 0;
    const Figures ours = reportIntoPreview(shown);
    const Figures ref = painterIntoPdf();
    std::printf("report_preview: %ld rows; ours %d pages, first page recorded %.3f s, all recorded %.3f s, shown in the preview %.3f s, "
                "%.1f pages/s; QPainter %d pages, first page %.3f s, %.1f pages/s\n",
                n, ours.pages, ours.firstPage, ours.total, shown, ours.pages / ours.total, ref.pages, ref.firstPage,
                ref.pages / ref.total);
    return {shown, ref.total};
}

const bench::Registration reportPreview("report_preview", bench::kClients, runReport);

}  // namespace

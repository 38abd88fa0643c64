// Workload "paint": a window's paint of a 1000 x 800 client area with 40 rows of text, drawn
// through device contexts (ours) and with QPainter directly (ref) on the same kind of surface.
// N is the number of paints on each side.
#include <QImage>
#include <QPainter>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/qt_app.h"
#include "bench/workload.h"
#include "platform/gui/gdi.h"
#include "platform/gui/detail/gdi_qt.h"

namespace {

// Each of the 40 rows is 800 / 40 = 20 pixels tall.
constexpr int kWidth = 1000, kHeight = 800, kRows = 40, kRowHeight = kHeight / kRows;
constexpr int kFontHeight = -13;
constexpr platform::COLORREF kBackground = platform::RGB(255, 255, 255);

std::vector<std::string> rows()
{
    std::vector<std::string> out;
    for (int i = 0; i < kRows; ++i) {
        char line[128];
        std::snprintf(line, sizeof line, "%6d  12/03/2024  ROSSI MARIO - Città di Castello  Manutenzione caldaia  %8d,50",
                      1000 + i, 125 * i);
        out.emplace_back(line);
    }
    return out;
}

platform::COLORREF rowColour(int i) { return i % 2 ? platform::RGB(0, 0, 128) : platform::RGB(0, 0, 0); }

// Draws through the device-context layer on a painter: fill, select the font, then draw each row
// on a transparent background. Afterwards the old font is restored and the brush and context made
// for this paint are freed.
void paintThroughLayer(QImage& surface, platform::HFONT font, const std::vector<std::string>& text)
{
    using namespace platform;
    QPainter painter(&surface);
    HDC dc = createPainterDC(&painter);
    HBRUSH background = CreateSolidBrush(kBackground);
    RECT all{0, 0, kWidth, kHeight};
    FillRect(dc, &all, background);
    HGDIOBJ old = SelectObject(dc, font);
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < kRows; ++i) {
        SetTextColor(dc, rowColour(i));
        // y is the top of the row's text; row 3 is drawn at 3 * 20 + 2 = 62.
        TextOutA(dc, 8, i * kRowHeight + 2, text[std::size_t(i)].c_str(), int(text[std::size_t(i)].size()));
    }
    SelectObject(dc, old);
    DeleteObject(background);
    DeleteDC(dc);
}

void paintDirectly(QImage& surface, const QFont& font, double ascent, const std::vector<QString>& text)
{
    QPainter painter(&surface);
    painter.fillRect(QRect(0, 0, kWidth, kHeight), platform::qtColor(kBackground));
    painter.setFont(font);
    for (int i = 0; i < kRows; ++i) {
        painter.setPen(platform::qtColor(rowColour(i)));
        // QPainter places text by its baseline, so the ascent from the layer's text metrics is
        // added to reach the same position as the layer's row.
        painter.drawText(QPointF(8, i * kRowHeight + 2 + ascent), text[std::size_t(i)]);
    }
}

bench::Result run(long n)
{
    using namespace platform;
    bench::ensureApplication();
    const std::vector<std::string> text = rows();
    HFONT font = CreateFontA(kFontHeight, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Segoe UI");
    const QFont qfont = qtFont(font);
    // An information context serves only to read the font's metrics; the old object is selected
    // back before the context is deleted.
    HDC info = createInfoDC();
    HGDIOBJ old = SelectObject(info, font);
    TEXTMETRICA tm;
    GetTextMetricsA(info, &tm);
    SelectObject(info, old);
    DeleteDC(info);
    std::vector<QString> wide;
    // fromLatin1 maps each byte of a line to one character.
    for (const auto& line : text) wide.push_back(QString::fromLatin1(line.c_str()));

    QImage ours(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QImage ref(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Untimed first paints, so first-use costs stay out of the timings.
    paintThroughLayer(ours, font, text);  // warm the glyph caches on both sides
    paintDirectly(ref, qfont, tm.tmAscent, wide);
    bench::Result r;
    // Alternate in rounds so that both sides see the same machine load.
    constexpr int kRounds = 5;
    for (int round = 0; round < kRounds; ++round) {
        // Splits n over the rounds, with the remainder going to the first ones: n = 7 gives 2, 2,
        // 1, 1, 1.
        const long count = n / kRounds + (round < n % kRounds ? 1 : 0);
        r.ours += bench::timed([&] {
            for (long i = 0; i < count; ++i) paintThroughLayer(ours, font, text);
        });
        r.ref += bench::timed([&] {
            for (long i = 0; i < count; ++i) paintDirectly(ref, qfont, tm.tmAscent, wide);
        });
    }
    // A pixel difference is only reported; the timings are still returned.
    if (ours != ref) std::fprintf(stderr, "paint: the two sides drew different pixels\n");
    DeleteObject(font);
    return r;
}

const bench::Registration registration("paint", 300, run);

}  // namespace

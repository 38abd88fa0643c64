// The line-printer grid over a print job (see line_printer.h).
#include "print/line_printer.h"

#include <cmath>

#include "lib/format.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_text.h"
#include "print/text_lines.h"
#include "xbase/blanks.h"

namespace print {
namespace {

constexpr int kLines = 66;
constexpr int kColumns = 80;

// State shared by every call in this file: the current row in device units (0 means no row yet),
// the lines advanced per new row, and the margin in columns on each side.
int nRow_ = 0;
int nFeed_ = 1;
int nMargin_ = 5;

// Answers the value before the call and sets a new one only when given, so SETPROW() reads and
// SETPROW(n) sets.
int swap(int& state, std::optional<int> value)
{
    const int before = state;
    if (value) state = *value;
    return before;
}

std::string joined(const std::vector<std::string>& aTexts)
{
    std::string text;
    for (std::size_t i = 0; i < aTexts.size(); ++i) {
        if (i > 0) text += ' ';
        text += aTexts[i];
    }
    return lib::O2A(text);
}

}  // namespace

int SETPROW(std::optional<int> nRow) { return swap(nRow_, nRow); }
int PFEED(std::optional<int> nLines) { return swap(nFeed_, nLines); }
int PRNMARGIN(std::optional<int> nColumns) { return swap(nMargin_, nColumns); }

// The page is divided into 66 lines of 80 columns: at 4800 dots across one column is 60 dots, and
// with a margin of 5, columnX(oPrn, 0) is 300.
int lineHeight(const TPrinter& oPrn) { return oPrn.nVertRes() / kLines; }
int columnX(const TPrinter& oPrn, double nCol) { return columnsWidth(oPrn, nCol + nMargin_); }
int columnsWidth(const TPrinter& oPrn, double nColumns) { return int(std::lround(nColumns * oPrn.nHorzRes() / kColumns)); }

void PRINTTXT(const std::vector<std::string>& aTexts, TPrinter& oPrn, const ui::TFont* oFont, const PrintTxtArgs& args)
{
    // An explicit nCol of 0 continues at the current position on the same row, a missing nCol
    // starts a new row at column 0, and any other column stays on the current row.
    const bool lContinue = args.nCol && *args.nCol == 0;
    const int nCol = args.nCol.value_or(0);
    const int nLine = lineHeight(oPrn);
    // The first row starts two lines down before the advance applies, so with a feed of 1 the
    // first text sits three lines from the top.
    if (nRow_ == 0) nRow_ = 2 * nLine;
    if (!lContinue && nCol == 0) nRow_ += nFeed_ * nLine;
    // The row advances even when nothing is drawn, so an empty list works as a line feed.
    if (aTexts.empty() || !oPrn.lDrawing()) return;

    std::string text = joined(aTexts);
    HDC hOut = oPrn.hDCOut;
    const int nBkMode = args.nClrBack ? platform::OPAQUE : platform::TRANSPARENT;
    if (args.nClrBack) platform::SetBkColor(hOut, *args.nClrBack);
    const int x = columnX(oPrn, nCol);
    int nAlign = 0;
    bool lJustified = false;
    if (lContinue) {
        platform::SetTextAlign(hOut, platform::TA_LEFT | platform::TA_UPDATECP);
    } else if (args.lRight) {
        // Right alignment ends the text at column nCol plus nWidth, which defaults to the text's
        // length in characters.
        const int w = args.nWidth.value_or(int(text.size()));
        platform::MoveToEx(hOut, columnX(oPrn, nCol + w), nRow_, nullptr);
        platform::SetTextAlign(hOut, platform::TA_RIGHT | platform::TA_UPDATECP);
        nAlign = 1;
    } else if (args.lCenter) {
        const int xc = args.nWidth ? columnX(oPrn, nCol + *args.nWidth / 2.0) : oPrn.nHorzRes() / 2;
        platform::MoveToEx(hOut, xc, nRow_, nullptr);
        platform::SetTextAlign(hOut, platform::TA_CENTER | platform::TA_UPDATECP);
        nAlign = 2;
    } else {
        platform::MoveToEx(hOut, x, nRow_, nullptr);
        platform::SetTextAlign(hOut, platform::TA_LEFT | platform::TA_UPDATECP);
        if (args.lJustify) {
            text = xbase::trimBlanks(text);
            // A text ending in kParagraphMark, or with no blanks, is left as it is; otherwise the
            // gap up to the available width is spread over its blanks.
            if (!text.empty() && text.back() != kParagraphMark && SPACES(text) > 0) {
                const int nAvailable = args.nClip ? columnsWidth(oPrn, *args.nClip)
                                                  : oPrn.nHorzRes() - columnsWidth(oPrn, nMargin_) - x;
                platform::SetTextJustification(hOut, nAvailable - oPrn.GetTextWidth(text, oFont), SPACES(text));
                lJustified = true;
            }
        }
    }
    // With a clip width, Say gets the row, column, width and alignment; otherwise it writes at the
    // current position set above.
    if (args.nClip && !lContinue)
        oPrn.Say(nRow_, x, text, oFont, columnsWidth(oPrn, *args.nClip), args.nClrText, nBkMode, nAlign);
    else
        oPrn.Say(std::nullopt, std::nullopt, text, oFont, std::nullopt, args.nClrText, nBkMode);
    // Justification and background colour stay set on the device context, so they are reset before
    // the next text.
    if (lJustified) platform::SetTextJustification(hOut, 0, 0);
    if (args.nClrBack) platform::SetBkColor(hOut, 0xFFFFFF);
}

void PRINTLINE(TPrinter& oPrn, std::optional<int> nCol, int nLength, platform::HPEN hPen)
{
    const int nLine = lineHeight(oPrn);
    if (!nCol) {
        // Without a column the rule spans the page between the margins, two dots below the current
        // line.
        const int y = nRow_ + nLine + 2;
        oPrn.Line(y, columnsWidth(oPrn, nMargin_), y, oPrn.nHorzRes() - columnsWidth(oPrn, nMargin_), hPen);
        return;
    }
    const int y = nRow_ + nLine;
    oPrn.Line(y, columnX(oPrn, *nCol), y, columnX(oPrn, *nCol + nLength), hPen);
}

void PRINTVLINE(TPrinter& oPrn, int nCol, int nLines, platform::HPEN hPen)
{
    const int nLine = lineHeight(oPrn);
    const int x = columnX(oPrn, nCol);
    // The line runs from just below the current row down through nLines further lines.
    oPrn.Line(nRow_ + nLine + 2, x, nRow_ + (nLines + 1) * nLine, x, hPen);
}

void PRINTBOX(TPrinter& oPrn, int nCol, int nWidth, int nLines, platform::HPEN hPen)
{
    const int nLine = lineHeight(oPrn);
    oPrn.Box(nRow_ + nLine, columnX(oPrn, nCol), nRow_ + (nLines + 1) * nLine, columnX(oPrn, nCol + nWidth), hPen);
}

std::vector<std::string> AMEMOLINE(std::string_view cText, std::optional<int> nWidth, const TPrinter& oPrn,
                                   const ui::TFont* oFont)
{
    // The default width is the page minus both margins, 70 columns with a margin of 5; lines are
    // broken by width measured with the font, not by counted characters.
    const int nLimit = columnsWidth(oPrn, nWidth.value_or(kColumns - 2 * nMargin_));
    return AMEMOLINE(cText, nLimit, [&](std::string_view s) { return oPrn.GetTextWidth(s, oFont); });
}

std::string PLEFT(std::string_view cText, int nWidth, const TPrinter& oPrn, const ui::TFont* oFont)
{
    return PLEFT(cText, columnsWidth(oPrn, nWidth), [&](std::string_view s) { return oPrn.GetTextWidth(s, oFont); });
}

}  // namespace print

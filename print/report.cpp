// The column report (see report.h).
#include "print/report.h"

#include <algorithm>
#include <cmath>

#include "print/line_printer.h"
#include "storage/commands.h"
#include "ui/array_skipper.h"
#include "ui/font.h"
#include "ui/table_skipper.h"
#include "xbase/ascii_case.h"
#include "xbase/date.h"
#include "xbase/error.h"
#include "xbase/picture.h"

namespace print {
namespace {

// COLORREF 0 is black.
constexpr COLORREF kBlack = 0;
// Courier New prints larger than other faces of the same height; the report shrinks it.
constexpr double kCourierScale = 0.779;

// An empty date (0) and nil print as nothing. Every other value goes through its picture.
std::string formatted(const xbase::Value& v, const std::string& cPicture)
{
    if (v.isDate() && v.asDate() == 0) return {};
    if (v.isNil()) return {};
    return xbase::TRANSFORM(v, cPicture);
}

}  // namespace

// The match is exact and case-sensitive, so "right" in lower case gives left.
int alignmentOf(const std::string& cName)
{
    if (cName == "RIGHT") return kAlignRight;
    if (cName == "CENTER") return kAlignCenter;
    return kAlignLeft;
}

// ---- TRLine ----

TRLine::TRLine(TReport& oReport, std::vector<TextLine> aTitles, std::vector<DataLine> aLines,
               std::vector<std::string> aPictures, int nSizeChars, bool lTotalArg, const std::string& cAlign,
               int nFontIndex, bool lFooterArg)
    : oRpt(&oReport), aTitle(std::move(aTitles)), aLine(std::move(aLines)), lTotal(lTotalArg), lFooter(lFooterArg),
      nChars(nSizeChars)
{
    // A one-line column is aligned by the type of its value, whatever cAlign says: numbers right,
    // dates centred. The data line is evaluated here, so the value comes from whatever record or
    // element is current when the column is added.
    int nAlign = alignmentOf(cAlign);
    if (aLine.size() == 1) {
        const xbase::Value v = aLine.front()();
        if (v.isNumber()) nAlign = kAlignRight;
        if (v.isDate()) nAlign = kAlignCenter;
    }
    // Only the first picture is used, and it applies to every line of the column.
    aPicture.assign(aLine.size(), aPictures.empty() ? std::string() : aPictures.front());
    // Sized for the longer of titles and lines, because SayTitle and Say both index aAlign by
    // their own line number.
    aAlign.assign(std::max(aLine.size(), aTitle.size()), nAlign);
    aTitleFont.assign(aTitle.size(), 1);
    aFont.assign(aLine.size(), nFontIndex);
    aClrText.assign(aLine.size(), kBlack);
    // With no declared size the line spans the whole printable width. This serves the header,
    // title and footer blocks; AddColumn resets nSize to 0 for columns.
    if (nChars == 0) {
        nCol = oReport.nLeftMargin;
        nSize = oReport.nLineWidth;
    }
}

void TRLine::SayTitle()
{
    int nAt = oRpt->nRow;
    for (std::size_t i = 0; i < aTitle.size(); ++i) {
        // Subtracting 1 turns kAlignLeft, kAlignRight and kAlignCenter (1, 2, 3) into the device's
        // 0 left, 1 right and 2 centre, the same codes SayHdr passes.
        oRpt->oDevice->Say(nAt, nCol, aTitle[i](), oRpt->Font(aTitleFont[i]), nSize, kBlack, platform::TRANSPARENT,
                           aAlign[i] - 1);
        nAt += oRpt->nLineHeight;
    }
}

void TRLine::Say(bool lMove)
{
    // A footer is placed up from the sheet's bottom. For example, with nVertRes 6000, a 100-pixel
    // margin and 2 lines, it starts at 5700. NeedNewPage keeps body lines above that same point.
    int nAt = lFooter ? oRpt->oDevice->nVertRes() - oRpt->nTopMargin * (nLines() + 1) : oRpt->nRow;
    for (std::size_t i = 0; i < aLine.size(); ++i) {
        const xbase::Value v = aLine[i]();
        // Only the first line's numeric value adds to the column total.
        if (i == 0 && lTotal && v.isNumber()) nTotal += v.asNumber();
        const std::string text = v.isText() ? v.asText() : formatted(v, aPicture[i]);
        oRpt->oDevice->Say(nAt, nCol, text, oRpt->Font(aFont[i]), nSize, aClrText[i], platform::TRANSPARENT,
                           aAlign[i] - 1);
        nAt += oRpt->nLineHeight;
    }
    // Footers never move the row. SayData passes false and advances the row itself, by the tallest
    // column.
    if (lMove && !lFooter) oRpt->nRow = nAt;
}

void TRLine::SayTotal()
{
    const int nFont = aTitleFont.empty() ? 1 : aTitleFont.front();
    const int nAlign = aAlign.empty() ? kAlignRight : aAlign.front();
    oRpt->oDevice->Say(oRpt->nRow, nCol, formatted(xbase::Value::number(nTotal), aPicture.front()), oRpt->Font(nFont),
                       nSize, kBlack, platform::TRANSPARENT, nAlign - 1);
}

std::string TRLine::SayHdr(const std::string& cText)
{
    // The header heading sits one margin below the top; a footer heading sits two margins above
    // the bottom.
    const int nAt = lFooter ? oRpt->oDevice->nVertRes() - 2 * oRpt->nTopMargin : oRpt->nTopMargin;
    const ui::TFont* oFont = oRpt->Font(aFont.empty() ? 1 : aFont.front());
    TPrinter& oPrn = *oRpt->oDevice;
    oPrn.Say(nAt, nCol, cText, oFont, nSize, kBlack, platform::TRANSPARENT, 0);
    oPrn.Say(nAt, nCol, xbase::DTOC(xbase::today()), oFont, nSize, kBlack, platform::TRANSPARENT, 2);
    oPrn.Say(nAt, nCol, "PAG. " + std::to_string(oPrn.nPage), oFont, nSize, kBlack, platform::TRANSPARENT, 1);
    return {};
}

// ---- TRGroup ----

void TRGroup::Say(bool lFinal)
{
    // A group footer first gets its own page when it would not fit. It is printed across the whole
    // line width, and bEndGroup runs even when the group has no footer.
    TReport& r = *oRpt;
    if (bFooter) {
        if (r.NeedNewPage()) r.EndPage();
        const int nFont = bFont ? bFont() : 1;
        r.oDevice->Say(r.nRow, r.nLeftMargin, bFooter(), r.Font(nFont), r.nLineWidth, kBlack, platform::TRANSPARENT, 0);
    }
    if (r.actions.bEndGroup) r.actions.bEndGroup();
    if (bFooter) {
        // In a summary the footer line stays on the row until the final break, and a blank line
        // follows only if there is room.
        if (!r.lSummary || lFinal) r.EndLine();
        if (!r.NeedNewPage()) r.EndLine();
    }
    // After the final break no eject is done; Activate closes the last page itself.
    if (lEject && !lFinal) r.EndPage(false);
}

// ---- TReport ----

TReport::TReport() = default;
TReport::~TReport() = default;

// The index is clamped to 1..size, so 0 gives font 1 and too large an index gives the last font.
// The result is null once Activate has cleared the fonts.
const ui::TFont* TReport::Font(int nIndex) const
{
    if (aFont.empty()) return nullptr;
    return aFont[std::size_t(std::clamp(nIndex, 1, int(aFont.size())) - 1)].get();
}

int TReport::GetTextWidth(const std::string& cText, int nFontIndex) const
{
    return oDevice->GetTextWidth(cText, Font(nFontIndex));
}

TReport& TReport::New(const std::string& cDocument, std::vector<TextLine> aHeader, const std::string& cHeaderAlign,
                      std::vector<TextLine> aTitleLines, const std::string& cTitleAlign, std::vector<TextLine> aFooter,
                      const std::string& cFooterAlign, const std::vector<const ui::TFont*>& aFonts, bool lSummaryArg,
                      TPrinter* oJob, bool lPreviewArg)
{
    // lPreview is set only when the report opens its own job. A caller's job keeps its own mode.
    lSummary = lSummaryArg;
    if (oJob) {
        oDevice = oJob;
    } else {
        oOwnJob_ = std::make_unique<TPrinter>();
        oOwnJob_->New(cDocument, lPreviewArg);
        oDevice = oOwnJob_.get();
        lPreview = lPreviewArg;
    }
    for (const ui::TFont* f : aFonts) {
        // Fonts are recreated on the printer's context. Courier New heights are scaled: for
        // example, -12 times 0.779 is -9.348, which rounds to -9.
        const double nScale = xbase::upperAscii(f->cFaceName) == "COURIER NEW" ? kCourierScale : 1.0;
        aFont.push_back(std::make_unique<ui::TFont>(
            f->cFaceName, f->nInpWidth, int(std::lround(f->nInpHeight * nScale)), false, f->lBold, f->nEscapement,
            f->nOrientation, f->nWeight, f->lItalic, f->lUnderline, f->lStrikeOut, f->nCharSet, f->nOutPrecision,
            f->nClipPrecision, f->nQuality, oDevice->hDC, f->nPitchFamily));
    }
    // The work area current now is the one Activate will walk, unless SetArray replaces it.
    cAlias_ = storage::USED() ? storage::ALIAS() : std::string();
    // The layout comes from the body font. For example, a height of 50 gives a 55-pixel margin and
    // line height; the left margin is two widths of "B", and the line width is the horizontal
    // resolution minus both margins.
    nTopMargin = int(std::lround(1.1 * oDevice->nFontHeight(Font(1))));
    nLeftMargin = 2 * GetTextWidth("B");
    nLineHeight = nTopMargin;
    nLineWidth = oDevice->nHorzRes() - 2 * nLeftMargin;
    nRow = nTopMargin;
    oHeader = std::make_unique<TRLine>(*this, std::vector<TextLine>{}, std::vector<DataLine>{}, std::vector<std::string>{},
                                       0, false, cHeaderAlign, 1, false);
    oTitle = std::make_unique<TRLine>(*this, std::vector<TextLine>{}, std::vector<DataLine>{}, std::vector<std::string>{},
                                      0, false, cTitleAlign, 1, false);
    oFooter = std::make_unique<TRLine>(*this, std::vector<TextLine>{}, std::vector<DataLine>{}, std::vector<std::string>{},
                                       0, false, cFooterAlign, 1, true);
    // Blocks print texts: each text line becomes a data line of the block.
    auto lines = [](std::vector<TextLine> texts) {
        std::vector<DataLine> out;
        // Each text is moved into a data line returning a text value. TRLine::Say prints text
        // values as they are, without a picture.
        for (TextLine& t : texts) out.push_back([t = std::move(t)] { return xbase::Value::text(t()); });
        return out;
    };
    for (auto [block, texts] : {std::pair{oHeader.get(), &aHeader}, std::pair{oTitle.get(), &aTitleLines},
                                std::pair{oFooter.get(), &aFooter}}) {
        block->aLine = lines(std::move(*texts));
        block->aPicture.assign(block->aLine.size(), {});
        block->aAlign.assign(block->aLine.size(), block->aAlign.empty() ? kAlignLeft : block->aAlign.front());
        block->aFont.assign(block->aLine.size(), 1);
        block->aClrText.assign(block->aLine.size(), kBlack);
    }
    return *this;
}

TRLine& TReport::AddColumn(std::vector<TextLine> aTitles, std::vector<DataLine> aLines,
                           std::vector<std::string> aPictures, int nSizeChars, bool lTotalArg,
                           const std::string& cAlign, int nFontIndex)
{
    aColumns.push_back(std::make_unique<TRLine>(*this, std::move(aTitles), std::move(aLines), std::move(aPictures),
                                                nSizeChars, lTotalArg, cAlign, nFontIndex, false));
    // A column without a declared size is measured at Activate, not spread over the line.
    if (nSizeChars == 0) aColumns.back()->nSize = 0;
    // The report prints totals when at least one column asks for them.
    if (lTotalArg) lTotal = true;
    return *aColumns.back();
}

TRGroup& TReport::AddGroup(std::function<xbase::Value()> bGroup, std::function<std::string()> bFooter,
                           std::function<int()> bFont, bool lEject)
{
    auto g = std::make_unique<TRGroup>();
    g->oRpt = this;
    g->bGroup = std::move(bGroup);
    g->bFooter = std::move(bFooter);
    g->bFont = std::move(bFont);
    g->lEject = lEject;
    aGroups.push_back(std::move(g));
    return *aGroups.back();
}

void TReport::SetArray(const xbase::Array& aList)
{
    // Only the array's address is kept, so the array must outlive Activate.
    aArray_ = &aList;
    oSource_ = std::make_unique<ui::ArraySkipper>(aList);
}

void TReport::SetColTitFont(int nFontIndex)
{
    for (auto& c : aColumns) std::fill(c->aTitleFont.begin(), c->aTitleFont.end(), nFontIndex);
}

long TReport::nAt() const
{
    // When walking a table there is no element number, and 0 is returned.
    const auto* a = dynamic_cast<const ui::ArraySkipper*>(oSource_.get());
    return a ? a->nAt() : 0;
}

long TReport::Skip(long n) { return oSource_ ? oSource_->Skip(n) : 0; }

void TReport::AdjColumns()
{
    // Widths are measured as runs of "B". A date column declared at 7 characters or fewer is
    // widened to 8. Title widths count too. The width is clipped to what is left of the line, but
    // the next column still moves by the unclipped width plus one "B". For example, with left
    // margin 40, line width 1000 and two 600-pixel columns, the second starts at 660 with size
    // 380.
    const int nB = GetTextWidth("B");
    int nLeft = nLeftMargin;
    for (auto& c : aColumns) {
        int nWidth = 0;
        const xbase::Value first = c->aLine.empty() ? xbase::Value() : c->aLine.front()();
        if (c->nChars == 0) {
            for (std::size_t i = 0; i < c->aLine.size(); ++i) {
                const std::size_t nChars = formatted(c->aLine[i](), c->aPicture[i]).size();
                nWidth = std::max(nWidth, GetTextWidth(std::string(nChars, 'B'), c->aFont[i]));
            }
        } else {
            const int nChars = first.isDate() && c->nChars <= 7 ? 8 : c->nChars;
            nWidth = GetTextWidth(std::string(std::size_t(nChars), 'B'), c->aFont.empty() ? 1 : c->aFont.front());
        }
        for (std::size_t i = 0; i < c->aTitle.size(); ++i)
            nWidth = std::max(nWidth, GetTextWidth(c->aTitle[i](), c->aTitleFont[i]));
        c->nCol = nLeft;
        c->nSize = std::max(0, std::min(nWidth, nLeftMargin + nLineWidth - nLeft));
        nLeft += nWidth + nB;
    }
}

void TReport::Line()
{
    // The rule sits a twelfth of a line above the row: 5 pixels for a 60-pixel line.
    const int y = nRow - nLineHeight / 12;
    oDevice->Line(y, nLeftMargin, y, oDevice->nHorzRes() - nLeftMargin);
}

bool TReport::NeedNewPage() const
{
    // True when one more body-font line would reach into the footer area.
    return nRow + oDevice->nFontHeight(Font(1)) > oDevice->nVertRes() - nTopMargin * (oFooter->nLines() + 1);
}

void TReport::SayHeaderBlocks()
{
    oHeader->Say();
    oTitle->Say();
}

void TReport::SayFooter() { oFooter->Say(false); }

void TReport::SayTitles()
{
    // All column titles start on the same row. The row then moves past the column with the most
    // titles, and a rule follows.
    int nMost = 0;
    for (auto& c : aColumns) {
        c->SayTitle();
        nMost = std::max(nMost, c->nTitles());
    }
    nRow += nMost * nLineHeight;
    Line();
}

void TReport::SayData()
{
    // All columns print on the same row, and the row then moves past the tallest column.
    int nMost = 0;
    for (auto& c : aColumns) {
        c->Say(false);
        nMost = std::max(nMost, c->nLines());
    }
    nRow += nMost * nLineHeight;
    if (actions.bChange) actions.bChange();
    if (lSeparator) Line();
}

void TReport::SayTotals()
{
    // The grand-total label uses the first column's first title font and spans the whole line; the
    // column totals print over it on the same row.
    const int nFont = aColumns.empty() || aColumns.front()->aTitleFont.empty() ? 1 : aColumns.front()->aTitleFont.front();
    oDevice->Say(nRow, nLeftMargin, cGrandTotal, Font(nFont), nLineWidth, kBlack, platform::TRANSPARENT, 0);
    for (auto& c : aColumns)
        if (c->lTotal) c->SayTotal();
    EndLine();
}

void TReport::Say(int nColumn, const std::string& cText, int nFontIndex, int nAlign)
{
    // nColumn counts from 1. at() throws for a column that does not exist.
    const TRLine& c = *aColumns.at(std::size_t(nColumn - 1));
    // Left-aligned text may run on to the end of the line; other alignments stay in the column.
    const int nWidth = nAlign == kAlignLeft ? nLeftMargin + nLineWidth - c.nCol : c.nSize;
    oDevice->Say(nRow, c.nCol, cText, Font(nFontIndex), nWidth, kBlack, platform::TRANSPARENT, nAlign - 1);
}

void TReport::NewPage()
{
    oDevice->EndPage();
    oDevice->StartPage();
}

void TReport::StartLine()
{
    // Unlike EndPage, a break here draws no rule and runs no page actions.
    if (!NeedNewPage()) return;
    SayFooter();
    NewPage();
    nRow = nTopMargin;
    SayHeaderBlocks();
    SayTitles();
}

void TReport::EndPage(bool lRule)
{
    // The order matters: the footer goes on the old page, and the header and titles go on the new
    // one.
    if (lRule) Line();
    if (actions.bEndPage) actions.bEndPage();
    SayFooter();
    NewPage();
    if (actions.bStartPage) actions.bStartPage();
    nRow = nTopMargin;
    SayHeaderBlocks();
    SayTitles();
}

bool TReport::ChkGroups(bool lFinal)
{
    bool lPrinted = false;
    for (auto& g : aGroups) {
        // Each group is compared on its own, so an outer break does not force the inner groups to
        // print.
        const xbase::Value v = g->bGroup();
        // At the end the source stays on its last record, whose group has ended all the same.
        if (!lFinal && v == g->cValue) continue;
        if (!lSummary) Line();
        g->Say(lFinal);
        // Only a group with footer text counts as printed.
        lPrinted = lPrinted || bool(g->bFooter);
        g->cValue = v;
    }
    return lPrinted;
}

void TReport::Activate(ReportActions aActions)
{
    actions = std::move(aActions);
    // With no printer context, nothing is printed and the fonts are kept.
    if (!oDevice || !oDevice->hDC) return;
    if (!oSource_) oSource_ = std::make_unique<ui::TableSkipper>(cAlias_);
    const bool lTable = !aArray_;
    // The record to return to is kept only for an open table not at its end; 0 means the record is
    // left where the walk ends.
    const long nSavedRec = lTable && !cAlias_.empty() ? (storage::EOF_() ? 0 : storage::RECNO()) : 0;
    const long nSavedAt = nAt();
    // Emptiness is judged at the current position, before GoTop.
    const bool lHadRecord = lTable ? (!cAlias_.empty() && !storage::EOF_()) : !aArray_->empty();
    // With no open table, the source is dropped, so Skip answers 0 and the loop never runs.
    if (lTable && cAlias_.empty()) oSource_.reset();
    AdjColumns();

    xbase::protect([&] {
        oDevice->StartPage();
        if (actions.bStartPage) actions.bStartPage();
        nRow = nTopMargin;
        SayHeaderBlocks();
        SayTitles();
        if (actions.bInit) actions.bInit();
        if (oSource_) oSource_->GoTop();
        // Group values are primed from the first record, so the first record causes no break.
        for (auto& g : aGroups) g->cValue = lHadRecord ? g->bGroup() : xbase::Value();
        bool lFooterPrinted = false;
        while (lHadRecord && (!actions.bWhile || actions.bWhile())) {
            if (!actions.bFor || actions.bFor()) {
                lFooterPrinted = ChkGroups(false);
                // A page break draws its rule only when no group footer has just ended the data.
                if (NeedNewPage()) EndPage(!lFooterPrinted);
                if (actions.bStartLine) actions.bStartLine();
                if (!lSummary) SayData();
                if (actions.bEndLine) actions.bEndLine();
            }
            // The walk stops when Skip moves no records or the user has cancelled in the progress
            // window.
            if (Skip(1) == 0 || oDevice->lCancel) break;
        }
        // Final footers are printed for the last groups while the source still sits on the last
        // record.
        lFooterPrinted = lHadRecord && ChkGroups(true);
        // The closing rule is skipped when a group footer ended the data, except in a summary.
        if (!lFooterPrinted || lSummary) Line();
        if (lTotal && !cGrandTotal.empty()) SayTotals();
        if (actions.bEndPage) actions.bEndPage();
        if (actions.bEnd) actions.bEnd();
        SayFooter();
        oDevice->EndPage();
    });
    if (lTable && nSavedRec > 0) storage::DBGOTO(xbase::Value::number(double(nSavedRec)));
    // An array walk is put back from where it ended to the element it started on.
    if (!lTable && oSource_) oSource_->GoToPosition(nSavedAt, nAt());
    // Only a job the report opened itself is closed and sent. A caller's job stays open for the
    // caller.
    if (oOwnJob_) {
        oDevice->CloseWnd();
        oDevice->EndPrint();
    }
    // After this, Font answers null until New builds the fonts again.
    aFont.clear();
}

}  // namespace print

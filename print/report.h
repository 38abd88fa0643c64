// TReport: a table (the current work area, or an array) printed as columns over as many pages as
// needed: a header, a title and column titles on every page, one or more text lines per record,
// group breaks with group footers, column totals under a grand-total label, and a footer at the
// bottom of every page. It draws through a TPrinter job, normally previewed. Positions are
// printer pixels; column widths are measured with the report's fonts, recreated for the printer.
//
// TRLine is one column, or the header, title or footer block (which span the line width);
// TRGroup is one group break.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/printer.h"
#include "ui/browse_source.h"
#include "xbase/value.h"

namespace print {

class TReport;

inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignRight = 2;
inline constexpr int kAlignCenter = 3;

// "LEFT" 1, "RIGHT" 2, "CENTER" 3 (anything else: left).
int alignmentOf(const std::string& cName);

using TextLine = std::function<std::string()>;
using DataLine = std::function<xbase::Value()>;

class TRLine {
public:
    TReport* oRpt = nullptr;
    std::vector<TextLine> aTitle;
    std::vector<DataLine> aLine;
    std::vector<std::string> aPicture;
    std::vector<int> aAlign;
    std::vector<int> aTitleFont;
    std::vector<int> aFont;
    std::vector<COLORREF> aClrText;
    int nCol = 0, nSize = 0;
    bool lTotal = false;
    bool lFooter = false;
    double nTotal = 0;
    // The size the column was declared with, in characters (0: the values decide).
    int nChars = 0;

    TRLine(TReport& oReport, std::vector<TextLine> aTitles, std::vector<DataLine> aLines,
           std::vector<std::string> aPictures, int nSizeChars, bool lTotalArg, const std::string& cAlign,
           int nFontIndex, bool lFooterArg);

    // Prints the title lines from the report's row down, one line apart.
    void SayTitle();
    // Prints the data lines from the report's row down; moves the row past them when lMove.
    void Say(bool lMove = true);
    void SayTotal();
    // A heading on the block's row: the text on the left, today's date in the middle and
    // "PAG. n" on the right. Answers an empty text, so the line prints nothing more.
    std::string SayHdr(const std::string& cText);
    int nLines() const { return int(aLine.size()); }
    int nTitles() const { return int(aTitle.size()); }
};

class TRGroup {
public:
    TReport* oRpt = nullptr;
    std::function<xbase::Value()> bGroup;
    std::function<std::string()> bFooter;  // empty: no footer text
    std::function<int()> bFont;
    bool lEject = false;
    xbase::Value cValue;

    // Prints the group's footer (and a new page after it with eject, unless lFinal).
    void Say(bool lFinal);
};

// The caller's actions and conditions of Activate, all optional.
struct ReportActions {
    std::function<bool()> bFor, bWhile;
    std::function<void()> bInit, bEnd, bStartPage, bEndPage, bEndGroup, bStartLine, bEndLine, bChange;
};

class TReport {
public:
    std::vector<std::unique_ptr<ui::TFont>> aFont;
    std::unique_ptr<TRLine> oHeader, oTitle, oFooter;
    std::vector<std::unique_ptr<TRLine>> aColumns;
    std::vector<std::unique_ptr<TRGroup>> aGroups;
    bool lSummary = false;
    std::optional<bool> lPreview;
    TPrinter* oDevice = nullptr;
    int nTopMargin = 0, nLeftMargin = 0;
    int nLineHeight = 0, nLineWidth = 0;
    int nRow = 0;
    bool lSeparator = false;
    std::string cGrandTotal;
    bool lTotal = false;
    ReportActions actions;

    TReport();
    ~TReport();

    // The fonts are described by the caller's fonts (font 1 is the body font) and recreated for
    // the job's printer. Without a job the report opens its own, previewed when lPreviewArg.
    TReport& New(const std::string& cDocument, std::vector<TextLine> aHeader, const std::string& cHeaderAlign,
                 std::vector<TextLine> aTitleLines, const std::string& cTitleAlign, std::vector<TextLine> aFooter,
                 const std::string& cFooterAlign, const std::vector<const ui::TFont*>& aFonts, bool lSummaryArg,
                 TPrinter* oJob, bool lPreviewArg);
    TRLine& AddColumn(std::vector<TextLine> aTitles, std::vector<DataLine> aLines,
                      std::vector<std::string> aPictures = {}, int nSizeChars = 0, bool lTotalArg = false,
                      const std::string& cAlign = "LEFT", int nFontIndex = 1);
    TRGroup& AddGroup(std::function<xbase::Value()> bGroup, std::function<std::string()> bFooter = nullptr,
                      std::function<int()> bFont = nullptr, bool lEject = false);
    // Walks the array instead of the work area; data lines read the element at nAt().
    void SetArray(const xbase::Array& aList);
    void SetColTitFont(int nFontIndex);
    void Activate(ReportActions aActions = {});

    void Say(int nColumn, const std::string& cText, int nFontIndex = 1, int nAlign = kAlignLeft);
    void StartLine();
    void EndLine() { nRow += nLineHeight; }
    void BackLine() { nRow -= nLineHeight; }
    void EndPage(bool lRule = true);
    bool NeedNewPage() const;
    void Line();
    int GetTextWidth(const std::string& cText, int nFontIndex = 1) const;
    int nStdLineHeight() const { return nLineHeight; }
    long Skip(long n);
    // The current element of the array being walked (from 1).
    long nAt() const;
    const ui::TFont* Font(int nIndex) const;

private:
    void AdjColumns();
    void SayTitles();
    void SayData();
    void SayTotals();
    void SayHeaderBlocks();
    void SayFooter();
    // Footers of the groups whose value changed; true when one printed a footer.
    bool ChkGroups(bool lFinal);
    void NewPage();

    std::unique_ptr<TPrinter> oOwnJob_;
    std::unique_ptr<ui::BrowseSource> oSource_;
    std::string cAlias_;
    const xbase::Array* aArray_ = nullptr;
    bool lGroupFooterJustPrinted_ = false;
};

}  // namespace print

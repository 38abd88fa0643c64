// The page of a print job as a line printer of 66 lines by 80 columns: a line is one 66th of the
// printable height, a column one 80th of the printable width, and columns count from a left
// margin (in columns) that the whole program shares. Texts are placed by line and column, broken
// into lines that fit and justified; rules and boxes are drawn on the grid.
//
// Process-wide state, as a line printer has it: the current line position (printer pixels from
// the top, 0 at the start of each page), the line advance and the left margin.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "print/printer.h"

namespace print {

// The line position in printer pixels; a value sets it. Answers the position before the change.
int SETPROW(std::optional<int> nRow = std::nullopt);
// How many lines a new line advances (1 at the start of every job); a value sets it.
int PFEED(std::optional<int> nLines = std::nullopt);
// The left (and right) margin in columns (5 unless the program sets another); a value sets it.
int PRNMARGIN(std::optional<int> nColumns = std::nullopt);

// One line and the x of a column (counted from the margin) on the job's page, in printer pixels.
int lineHeight(const TPrinter& oPrn);
int columnX(const TPrinter& oPrn, double nCol);
// A width of n columns in printer pixels.
int columnsWidth(const TPrinter& oPrn, double nColumns);

struct PrintTxtArgs {
    // Absent: a new line at the margin. 0: the text continues the line right after the previous
    // piece. Any other: that column of the current line.
    std::optional<int> nCol = std::nullopt;
    bool lRight = false;            // right-aligned, ending at column + width
    std::optional<int> nWidth = std::nullopt;  // in columns
    bool lCenter = false;           // centred in the width, or in the page without one
    std::optional<int> nClip = std::nullopt;   // clip to this many columns
    bool lJustify = false;          // stretched to the right margin (or the clip width)
    COLORREF nClrText = 0;
    std::optional<COLORREF> nClrBack = std::nullopt;  // opaque background of this colour
};
// Prints one piece of a line: the texts joined with single blanks. No texts only moves the line.
void PRINTTXT(const std::vector<std::string>& aTexts, TPrinter& oPrn, const ui::TFont* oFont,
              const PrintTxtArgs& args = {});

// Without a column: a rule from margin to margin just under the current line. With one: a rule
// from that column over nLength columns.
void PRINTLINE(TPrinter& oPrn, std::optional<int> nCol = std::nullopt, int nLength = 0, platform::HPEN hPen = nullptr);
void PRINTVLINE(TPrinter& oPrn, int nCol, int nLines, platform::HPEN hPen = nullptr);
void PRINTBOX(TPrinter& oPrn, int nCol, int nWidth, int nLines, platform::HPEN hPen = nullptr);

// Text breaking measured in the job's font: widths in columns (AMEMOLINE's default: the space
// between the margins).
std::vector<std::string> AMEMOLINE(std::string_view cText, std::optional<int> nWidth, const TPrinter& oPrn,
                                   const ui::TFont* oFont);
std::string PLEFT(std::string_view cText, int nWidth, const TPrinter& oPrn, const ui::TFont* oFont);

}  // namespace print

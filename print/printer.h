// TPrinter: one print job. It owns a context of the chosen printer, counts pages and shows a small
// progress window with a Cancel button. It either prints straight to the printer or records every
// page into a page file, which the print preview shows, prints, saves as PDF or mails.
//
// Life of a job: New -> (StartPage, drawing, EndPage) repeated -> EndPrint. Printing directly,
// EndPrint ends the document at once; previewing, it opens the preview, which ends the job when
// the user closes it. After Cancel nothing more is drawn, but the caller still calls EndPage and
// EndPrint as usual. A job whose printer could not be opened draws nothing.
//
// Coordinates are printer pixels of the printable area.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/gui/gdi_defs.h"
#include "ui/font.h"

namespace ui {
class TDialog;
}

namespace print {

using platform::COLORREF;
using platform::HDC;
using platform::HWND;

// The folder page files and mailed PDFs go to: the program's private temporary folder with a
// trailing separator, or the current folder ("") when it has none yet.
std::string printTempFolder();

// The page file of page n of a previewed job.
std::string pageFileName(int nPage);

class TPrinter {
public:
    TPrinter();
    ~TPrinter();
    TPrinter(const TPrinter&) = delete;
    TPrinter& operator=(const TPrinter&) = delete;

    std::string cDocument;
    std::string cModel;
    HDC hDC = nullptr;
    HDC hDCOut = nullptr;
    int nXOffset = 0, nYOffset = 0;
    int nPage = 1;
    bool lPreview = false;
    bool lNoPrint = false;
    std::vector<std::string> aMeta;
    HWND hWnd = nullptr;
    std::unique_ptr<ui::TDialog> oDlg;
    bool lCancel = false;
    std::optional<long> nRec;

    // Opens the job on the selected printer, or on the named one. A printer that cannot be opened
    // is told to the user ("Impossibile trovare la stampante ...") and leaves a job that draws
    // nothing.
    TPrinter& New(std::string_view cDocumentArg = {}, bool lPreviewArg = false, bool lNoPrintArg = false,
                  const std::optional<std::string>& cPrinter = std::nullopt);

    void StartPage();
    void EndPage();
    void EndPrint();
    void Preview();
    void End();
    void CloseWnd();
    void Back(int nLines);

    // Whether drawing calls draw anything now: a printer, not cancelled, inside a page.
    bool lDrawing() const { return hDC && !lCancel && hDCOut; }

    // Text in printer pixels. nAlign: 0 left, 1 right, 2 centre. Without row and column the text
    // goes at the current position with the alignment already set on the context.
    void Say(std::optional<int> nRow, std::optional<int> nCol, std::string_view cText, const ui::TFont* oFont = nullptr,
             std::optional<int> nWidth = std::nullopt, COLORREF nClrText = 0, int nBkMode = platform::TRANSPARENT,
             int nAlign = 0);
    // As Say, with row, column and width in centimetres from the sheet's edges.
    void CmSay(double nRow, double nCol, std::string_view cText, const ui::TFont* oFont = nullptr,
               std::optional<double> nWidth = std::nullopt, COLORREF nClrText = 0, int nBkMode = platform::TRANSPARENT,
               int nAlign = 0);
    // Centimetres from the sheet's edges to printer pixels of the printable area.
    void Cmtr2Pix(double& nRow, double& nCol);
    void SayImage(int nRow, int nCol, const std::string& cFile, int nWidth, int nHeight,
                  platform::DWORD nRaster = platform::SRCCOPY);
    void SayBitmap(int nRow, int nCol, const std::string& cFile, int nWidth, int nHeight,
                   platform::DWORD nRaster = platform::SRCCOPY) {
        SayImage(nRow, nCol, cFile, nWidth, nHeight, nRaster);
    }
    // The page heading on line 1 (title and date on the left and in the middle, "PAG. n" ending at
    // column 78) and the page number "- n -" centred on line 64; neither moves the line position.
    void SayHeader(const std::optional<std::string>& cTitle, const ui::TFont* oFont,
                   const std::optional<std::string>& cDate = std::nullopt);
    void SayFooter(const ui::TFont* oFont);
    void SetPos(int nRow, int nCol);
    void Line(int nTop, int nLeft, int nBottom, int nRight, platform::HPEN hPen = nullptr);
    void Box(int nTop, int nLeft, int nBottom, int nRight, platform::HPEN hPen = nullptr);
    void FillRect(const platform::RECT& rect, platform::HBRUSH hBrush);

    int nHorzRes() const;
    int nVertRes() const;
    int nHorzSize() const;
    int nVertSize() const;
    int nLogPixelX() const;
    int nLogPixelY() const;
    int GetTextWidth(std::string_view cText, const ui::TFont* oFont) const;
    // The cell height of the font on the printer.
    int nFontHeight(const ui::TFont* oFont) const;

    // Writes the recorded pages to a PDF file (asking for its name unless one is given or the PDF
    // is for mailing), then opens it (lMail false) or mails it and deletes it (lMail true).
    // Answers the file written, empty when nothing was.
    std::string SavePDF(std::string cFile = {}, bool lKeepWindow = false, std::optional<bool> lMail = std::nullopt);

private:
    void OpenProgress();
    // Cell heights of the fonts measured so far: a report asks for them for every text it prints.
    mutable std::vector<std::pair<platform::HFONT, int>> aFontHeights_;
    void DeletePages();
    bool lEnded_ = false;
};

}  // namespace print

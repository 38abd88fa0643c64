// TPrinter: opening a job, its pages, its progress window, drawing in printer pixels, and ending
// it (see printer.h). Saving as PDF is in printer_pdf.cpp.
#include "print/printer.h"

#include <cmath>
#include <filesystem>

#include "lib/private_folder.h"
#include "lib/user_prompt.h"
#include "platform/gui/gdi_bitmap.h"
#include "platform/gui/gdi_blit.h"
#include "platform/gui/dialog_box.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/gdi_objects.h"
#include "platform/gui/gdi_text.h"
#include "platform/gui/metafile_pages.h"
#include "platform/gui/printer_devices.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "print/line_printer.h"
#include "print/preview.h"
#include "print/print_bitmaps.h"
#include "print/printer_selection.h"
#include "print/text_lines.h"
#include "storage/commands.h"
#include "ui/btnbmp.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/text_measure.h"
#include "xbase/date.h"
#include "xbase/error.h"

namespace print {
namespace {

// Control ids inside the PRINTDLG dialog resource: the picture button, the page-number text and
// the Cancel button.
constexpr int kIdPicture = 101;
constexpr int kIdPageNumber = 102;
constexpr int kIdCancel = 201;
// The text colour Say restores after every call, so one coloured Say does not tint later text.
constexpr COLORREF kBlack = 0;

// The progress window: Cancel marks the job cancelled; the job sees it at its next page.
class PrintProgress : public ui::TDialog {
public:
    // Holds a reference, so the job must outlive the dialog; the job owns it through oDlg and
    // CloseWnd resets it.
    explicit PrintProgress(TPrinter& oJob) : oJob_(oJob) {}
    ui::Reply Command(ui::WPARAM nWParam, ui::LPARAM nLParam) override
    {
        // Cancel only sets the flag; the window stays open until CloseWnd, and StartPage and every
        // drawing method see lCancel from then on. Returning here keeps TDialog::Command from also
        // handling the button.
        if (platform::LOWORD(nWParam) == kIdCancel) {
            oJob_.lCancel = true;
            return 0;
        }
        return TDialog::Command(nWParam, nLParam);
    }

private:
    TPrinter& oJob_;
};

}  // namespace

// Answers whatever SETTEMP currently holds, so redirecting SETTEMP moves the page files too.
std::string printTempFolder() { return lib::SETTEMP(); }

// The leading 0x7F character sets page files apart from other temporary files: page 3 becomes the
// temp folder plus that character plus "3.WMF".
std::string pageFileName(int nPage) { return printTempFolder() + '\x7F' + std::to_string(nPage) + ".WMF"; }

TPrinter::TPrinter() = default;

// A job left unfinished still closes its document, window and page files when destroyed; lEnded_
// makes this do nothing after an explicit End.
TPrinter::~TPrinter() { End(); }

TPrinter& TPrinter::New(std::string_view cDocumentArg, bool lPreviewArg, bool lNoPrintArg,
                        const std::optional<std::string>& cPrinter)
{
    // Every per-job field is reset, so one TPrinter can run several jobs through repeated New
    // calls.
    lEnded_ = false;
    cDocument = std::string(cDocumentArg);
    lPreview = lPreviewArg;
    lNoPrint = lNoPrintArg;
    nPage = 1;
    aMeta.clear();
    lCancel = false;
    // Without a name the default printer is used and its name read back for messages; a given name
    // is kept as it was passed.
    if (!cPrinter) {
        hDC = GETPRINTDEFAULT();
        cModel = PRNGETNAME();
    } else {
        hDC = PRINTERDCFROMNAME(*cPrinter);
        cModel = *cPrinter;
    }
    // With no context New returns before the offsets, StartDocA and the progress window; every
    // later method tests hDC, so the job draws nothing and End returns early.
    if (!hDC) {
        lib::userPrompt().info("Impossibile trovare la stampante " + cModel + ".", "Attenzione");
        return *this;
    }
    // Offsets of the printable area from the sheet's edges; Cmtr2Pix subtracts them so centimetres
    // count from the sheet.
    const PrinterOffset offset = PRNOFFSET(hDC);
    nXOffset = offset.x;
    nYOffset = offset.y;
    PFEED(1);
    SETPROW(0);
    // Printing directly starts the document now and draws on the printer context itself;
    // previewing leaves hDCOut empty until StartPage opens a page file.
    if (!lPreview) {
        platform::DOCINFOA info;
        info.lpszDocName = cDocument.c_str();
        platform::StartDocA(hDC, &info);
        hDCOut = hDC;
    }
    OpenProgress();
    // The current record is noted so End can move the table back to it.
    if (storage::USED()) nRec = storage::RECNO();
    return *this;
}

void TPrinter::OpenProgress()
{
    // The active window is disabled for the job's length and enabled again by CloseWnd.
    hWnd = platform::GetActiveWindow();
    auto oProgress = std::make_unique<PrintProgress>(*this);
    ui::DialogArgs args;
    args.cResName = "PRINTDLG";
    args.cCaption = cDocument;
    oProgress->New(args);
    ui::TControl::ReDefine(kIdPageNumber, *oProgress);
    // The pictures must be registered before the button looks up its "PRINT" bitmap.
    registerPrintBitmaps();
    ui::BtnBmpArgs picture;
    picture.cResName = "PRINT";
    ui::TBtnBmp::ReDefine(kIdPicture, nullptr, *oProgress, picture);
    ui::DialogActivateArgs act;
    act.lModal = false;
    act.lCentered = true;
    // The dialog's check fails while Escape is held down, so that key cannot dismiss the progress
    // window; CloseWnd clears the check before ending it.
    act.bValid = [](ui::TWindow&) { return (platform::GetKeyState(platform::VK_ESCAPE) & 0x8000) == 0; };
    oProgress->Activate(act);
    oDlg = std::move(oProgress);
    if (hWnd) platform::EnableWindow(hWnd, false);
}

void TPrinter::StartPage()
{
    if (!hDC) return;
    // The page number is set before SYSREFRESH lets the window repaint and handle clicks, so a
    // Cancel pressed now already stops this page.
    if (oDlg && oDlg->hWnd) platform::SetDlgItemText(oDlg->hWnd, kIdPageNumber, std::to_string(nPage));
    ui::SYSREFRESH();
    // A cancelled job opens no page; lDrawing is false from here on whatever hDCOut holds.
    if (lCancel) return;
    if (!lPreview) {
        platform::StartPage(hDC);
        hDCOut = hDC;
        return;
    }
    // The page file path is kept in aMeta in page order; the preview, SavePDF and DeletePages all
    // work from that list.
    aMeta.push_back(pageFileName(nPage));
    hDCOut = platform::CreateMetaFileA(aMeta.back().c_str());
}

void TPrinter::EndPage()
{
    if (!lPreview) {
        if (hDC && !lCancel) platform::EndPage(hDC);
    } else if (hDCOut) {
        // Closing the recording completes the page file on disk; only the handle is released, and
        // the file stays until DeletePages.
        platform::DeleteMetaFile(platform::CloseMetaFile(hDCOut));
        hDCOut = nullptr;
    }
    // The counter advances even after Cancel, since callers still call EndPage for each page.
    ++nPage;
    SETPROW(0);
}

void TPrinter::EndPrint()
{
    // Previewing hands the job to the preview, which ends it when closed; printing directly ends
    // it at once.
    if (lPreview)
        Preview();
    else
        End();
}

void TPrinter::Preview()
{
    if (!hDC) return;
    CloseWnd();
    // With no recorded pages the job ends instead of opening an empty preview.
    if (aMeta.empty()) {
        End();
        return;
    }
    TPreview().New(*this, lNoPrint);
}

void TPrinter::CloseWnd()
{
    if (hWnd) platform::EnableWindow(hWnd, true);
    if (oDlg) {
        // The check is cleared first so End(IDOK) is not refused while Escape happens to be down.
        oDlg->bValid = nullptr;
        if (oDlg->hWnd) oDlg->End(platform::IDOK);
        oDlg.reset();
    }
    ui::SYSREFRESH();
}

void TPrinter::End()
{
    // End runs its body once, though EndPrint, the preview and the destructor may all reach it.
    if (lEnded_) return;
    lEnded_ = true;
    if (!hDC) return;
    CloseWnd();
    if (!lPreview) {
        // A cancelled document is aborted rather than ended, so the spooler drops what was already
        // sent.
        if (lCancel)
            platform::AbortDoc(hDC);
        else
            platform::EndDoc(hDC);
    } else if (hDCOut) {
        // Closes a page still being recorded, as when End comes between StartPage and EndPage.
        platform::DeleteMetaFile(platform::CloseMetaFile(hDCOut));
    }
    hDCOut = nullptr;
    platform::DeleteDC(hDC);
    hDC = nullptr;
    // Page files are removed only here, after the preview or SavePDF has played them back.
    DeletePages();
    // Only when New noted a record and a table is still open; the move back goes through
    // xbase::protect.
    if (nRec && storage::USED()) xbase::protect([&] { storage::DBGOTO(xbase::Value::number(double(*nRec))); });
}

void TPrinter::DeletePages()
{
    std::error_code ec;
    for (const std::string& f : aMeta) std::filesystem::remove(f, ec);
}

// Moves the line position up by nLines times the current line height.
void TPrinter::Back(int nLines) { SETPROW(SETPROW() - nLines * lineHeight(*this)); }

void TPrinter::Say(std::optional<int> nRow, std::optional<int> nCol, std::string_view cText, const ui::TFont* oFont,
                   std::optional<int> nWidth, COLORREF nClrText, int nBkMode, int nAlign)
{
    if (!lDrawing()) return;
    const std::string text = withoutParagraphMarks(cText);
    platform::HGDIOBJ hOldFont = oFont ? platform::SelectObject(hDCOut, oFont->hFont) : nullptr;
    platform::SetTextColor(hDCOut, nClrText);
    platform::SetBkMode(hDCOut, nBkMode);
    if (!nRow || !nCol) {
        platform::TextOutA(hDCOut, 0, 0, text.c_str(), int(text.size()));
    } else if (!nWidth) {
        // Without a width, right and centre alignment are made by measuring: text 300 pixels wide
        // at column 1000 starts at 700 right-aligned and 850 centred, while the context stays
        // left-aligned.
        int x = *nCol;
        if (nAlign == 1) x -= GetTextWidth(text, oFont);
        if (nAlign == 2) x -= GetTextWidth(text, oFont) / 2;
        platform::SetTextAlign(hDCOut, platform::TA_LEFT | platform::TA_TOP | platform::TA_NOUPDATECP);
        platform::TextOutA(hDCOut, x, *nRow, text.c_str(), int(text.size()));
    } else {
        // With a width the context aligns the text and the anchor moves inside the box: column
        // 100, width 400 gives x 500 right-aligned and 300 centred.
        const platform::UINT align = nAlign == 1 ? platform::TA_RIGHT : nAlign == 2 ? platform::TA_CENTER : platform::TA_LEFT;
        const int x = nAlign == 1 ? *nCol + *nWidth : nAlign == 2 ? *nCol + *nWidth / 2 : *nCol;
        // The clip box reaches 3 pixels left and 2 right of the column and 1.5 font heights down:
        // a 100-pixel font clips at row plus 150.
        const platform::RECT clip{*nCol - 3, *nRow, *nCol + *nWidth + 2,
                                  *nRow + int(std::lround(1.5 * nFontHeight(oFont)))};
        platform::SetTextAlign(hDCOut, align | platform::TA_TOP | platform::TA_NOUPDATECP);
        // Clipping is costly on a recorded page (the page keeps every clip), so text that fits
        // its width is drawn without.
        const bool lFits = GetTextWidth(text, oFont) <= *nWidth;
        platform::ExtTextOutA(hDCOut, x, *nRow, lFits ? 0 : platform::ETO_CLIPPED, &clip, text.c_str(),
                              platform::UINT(text.size()), nullptr);
    }
    if (oFont) platform::SelectObject(hDCOut, hOldFont);
    platform::SetTextColor(hDCOut, kBlack);
}

void TPrinter::Cmtr2Pix(double& nRow, double& nCol)
{
    // Centimetres times 10 are millimetres, and RES / SIZE is pixels per millimetre: row 2 on a
    // 7016-pixel, 297 mm page is 140320 / 297, about 472 pixels, before the offset is taken off.
    nRow = nRow * 10 * nVertRes() / nVertSize() - nYOffset;
    nCol = nCol * 10 * nHorzRes() / nHorzSize() - nXOffset;
}

void TPrinter::CmSay(double nRow, double nCol, std::string_view cText, const ui::TFont* oFont,
                     std::optional<double> nWidth, COLORREF nClrText, int nBkMode, int nAlign)
{
    Cmtr2Pix(nRow, nCol);
    std::optional<int> width;
    if (nWidth) {
        // The width goes through Cmtr2Pix's column conversion, with a throwaway row beside it.
        double unusedRow = 0, w = *nWidth;
        Cmtr2Pix(unusedRow, w);
        width = int(std::lround(w));
    }
    Say(int(std::lround(nRow)), int(std::lround(nCol)), cText, oFont, width, nClrText, nBkMode, nAlign);
}

void TPrinter::SayImage(int nRow, int nCol, const std::string& cFile, int nWidth, int nHeight, platform::DWORD nRaster)
{
    // A missing file or a bitmap that fails to load draws nothing and reports nothing.
    if (!lDrawing() || !std::filesystem::exists(cFile)) return;
    auto hBitmap = static_cast<platform::HBITMAP>(
        platform::LoadImageA(nullptr, cFile.c_str(), platform::IMAGE_BITMAP, 0, 0, platform::LR_LOADFROMFILE));
    if (!hBitmap) return;
    platform::BITMAP bm{};
    platform::GetObjectA(hBitmap, sizeof bm, &bm);
    // The bitmap goes into a memory context matching the output so StretchBlt can scale it from
    // bm's own size to nWidth x nHeight.
    HDC hMem = platform::CreateCompatibleDC(hDCOut);
    platform::HGDIOBJ hOld = platform::SelectObject(hMem, hBitmap);
    // HALFTONE averages pixels when scaling; the brush origin is set after choosing it, as that
    // mode needs.
    platform::SetStretchBltMode(hDCOut, platform::HALFTONE);
    platform::SetBrushOrgEx(hDCOut, 0, 0, nullptr);
    platform::SetBkMode(hDCOut, platform::TRANSPARENT);
    platform::StretchBlt(hDCOut, nCol, nRow, nWidth, nHeight, hMem, 0, 0, bm.bmWidth, bm.bmHeight, nRaster);
    // The memory context gets its old bitmap back before both the context and the bitmap are
    // deleted.
    platform::SelectObject(hMem, hOld);
    platform::DeleteDC(hMem);
    platform::DeleteObject(hBitmap);
}

void TPrinter::SayHeader(const std::optional<std::string>& cTitle, const ui::TFont* oFont,
                         const std::optional<std::string>& cDate)
{
    if (!lDrawing()) return;
    const int nSavedMargin = PRNMARGIN();
    const int nSavedRow = SETPROW();
    PRNMARGIN(1);
    const int nLine1 = lineHeight(*this);
    if (cTitle) {
        Say(nLine1, columnX(*this, 0), *cTitle, oFont);
        // Without a given date today's is used; an empty date prints eight spaces in its place.
        const std::string date = cDate ? *cDate : xbase::DTOC(xbase::today());
        Say(nLine1, nHorzRes() / 2, date.empty() ? std::string(8, ' ') : date, oFont, std::nullopt, kBlack,
            platform::TRANSPARENT, 2);
    }
    Say(nLine1, columnX(*this, 78), "PAG. " + std::to_string(nPage), oFont, std::nullopt, kBlack,
        platform::TRANSPARENT, 1);
    PRNMARGIN(nSavedMargin);
    SETPROW(nSavedRow);
}

void TPrinter::SayFooter(const ui::TFont* oFont)
{
    Say(64 * lineHeight(*this), nHorzRes() / 2, "- " + std::to_string(nPage) + " -", oFont, std::nullopt, kBlack,
        platform::TRANSPARENT, 2);
}

void TPrinter::SetPos(int nRow, int nCol)
{
    // Only moves the current position, and without lDrawing's test, so it also works before
    // drawing starts.
    if (hDCOut) platform::MoveToEx(hDCOut, nCol, nRow, nullptr);
}

void TPrinter::Line(int nTop, int nLeft, int nBottom, int nRight, platform::HPEN hPen)
{
    if (!lDrawing()) return;
    // A null pen draws with whatever pen the context already has.
    platform::HGDIOBJ hOld = hPen ? platform::SelectObject(hDCOut, hPen) : nullptr;
    platform::MoveToEx(hDCOut, nLeft, nTop, nullptr);
    platform::LineTo(hDCOut, nRight, nBottom);
    if (hPen) platform::SelectObject(hDCOut, hOld);
}

void TPrinter::Box(int nTop, int nLeft, int nBottom, int nRight, platform::HPEN hPen)
{
    if (!lDrawing()) return;
    platform::HGDIOBJ hOldPen = hPen ? platform::SelectObject(hDCOut, hPen) : nullptr;
    // The hollow brush leaves the inside unpainted, so Box draws an outline only.
    platform::HGDIOBJ hOldBrush = platform::SelectObject(hDCOut, platform::GetStockObject(platform::HOLLOW_BRUSH));
    platform::Rectangle(hDCOut, nLeft, nTop, nRight, nBottom);
    platform::SelectObject(hDCOut, hOldBrush);
    if (hPen) platform::SelectObject(hDCOut, hOldPen);
}

void TPrinter::FillRect(const platform::RECT& rect, platform::HBRUSH hBrush)
{
    if (lDrawing()) platform::FillRect(hDCOut, &rect, hBrush);
}

// Read from the printer context even while drawing goes into a page file; 0 when there is no
// printer.
int TPrinter::nHorzRes() const { return hDC ? platform::GetDeviceCaps(hDC, platform::HORZRES) : 0; }
int TPrinter::nVertRes() const { return hDC ? platform::GetDeviceCaps(hDC, platform::VERTRES) : 0; }
int TPrinter::nHorzSize() const { return hDC ? platform::GetDeviceCaps(hDC, platform::HORZSIZE) : 0; }
int TPrinter::nVertSize() const { return hDC ? platform::GetDeviceCaps(hDC, platform::VERTSIZE) : 0; }
int TPrinter::nLogPixelX() const { return hDC ? platform::GetDeviceCaps(hDC, platform::LOGPIXELSX) : 0; }
int TPrinter::nLogPixelY() const { return hDC ? platform::GetDeviceCaps(hDC, platform::LOGPIXELSY) : 0; }

int TPrinter::GetTextWidth(std::string_view cText, const ui::TFont* oFont) const
{
    // Measured on the printer context with paragraph marks removed, as Say draws the text.
    if (!hDC) return 0;
    return ui::GETTEXTWIDTH(hDC, withoutParagraphMarks(cText), oFont ? oFont->hFont : nullptr);
}

int TPrinter::nFontHeight(const ui::TFont* oFont) const
{
    if (!hDC) return 0;
    const platform::HFONT hFont = oFont ? oFont->hFont : nullptr;
    // Looked up by font handle, a null handle standing for the context's current font; only a
    // handle not yet seen is measured.
    for (const auto& [h, n] : aFontHeights_)
        if (h == hFont) return n;
    platform::HGDIOBJ hOld = oFont ? platform::SelectObject(hDC, oFont->hFont) : nullptr;
    platform::TEXTMETRICA tm{};
    platform::GetTextMetricsA(hDC, &tm);
    if (oFont) platform::SelectObject(hDC, hOld);
    // The height is cached whatever GetTextMetricsA left in tm, zero included.
    aFontHeights_.emplace_back(hFont, tm.tmHeight);
    return tm.tmHeight;
}

}  // namespace print

// The print preview: its window, layout, keys, scrolling and zoom (see preview.h). The print box
// is in preview_print.cpp.
#include "print/preview.h"

#include <algorithm>
#include <cmath>

#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_defs.h"
#include "platform/gui/gdi_text.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_scroll.h"
#include "platform/gui/win_window.h"
#include "print/metafile_view.h"
#include "print/print_bitmaps.h"
#include "print/printer.h"
#include "ui/bar.h"
#include "ui/btnbmp.h"
#include "ui/brush.h"
#include "ui/control.h"
#include "ui/cursor.h"
#include "ui/font.h"
#include "ui/icon.h"
#include "ui/msgbar.h"

namespace print {

using namespace platform;

// The preview's top-level window: its size and its scroll bars drive the preview.
class PreviewWindow : public ui::TWindow {
public:
    explicit PreviewWindow(TPreview& oPreview) : oPreview_(oPreview) {}
    // The window is created and sized before oMeta exists, so early resizes are skipped and New
    // calls Resize itself.
    ui::Reply ReSize(int nSizeType, int nWidthArg, int nHeightArg) override
    {
        TWindow::ReSize(nSizeType, nWidthArg, nHeightArg);
        if (oPreview_.oMeta) oPreview_.Resize();
        return 0;
    }
    ui::Reply VScroll(WPARAM nWParam, LPARAM nLParam) override
    {
        // Messages from any other scroll bar go to the base window.
        if (!oPreview_.oVScroll || reinterpret_cast<HWND>(nLParam) != oPreview_.oVScroll->hWnd)
            return TWindow::VScroll(nWParam, nLParam);
        switch (LOWORD(nWParam)) {
        case SB_LINEUP: oPreview_.ChkScroll(kKeyUp); break;
        case SB_LINEDOWN: oPreview_.ChkScroll(kKeyDown); break;
        case SB_PAGEUP: oPreview_.ChkScroll(kKeyPageUp); break;
        case SB_PAGEDOWN: oPreview_.ChkScroll(kKeyPageDown); break;
        // HIWORD carries the 16-bit thumb position. kKeyRecheck then clamps it to the pages or to
        // the page's edges and loads the page.
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            // Not zoomed the bar counts pages, zoomed it counts printer pixels of the page.
            if (oPreview_.lZoom)
                oPreview_.oMeta->nYOrig = HIWORD(nWParam);
            else
                oPreview_.nPage = HIWORD(nWParam);
            oPreview_.CheckKey(kKeyRecheck);
            break;
        default: break;
        }
        return 0;
    }
    ui::Reply HScroll(WPARAM nWParam, LPARAM nLParam) override
    {
        if (!oPreview_.oHScroll || reinterpret_cast<HWND>(nLParam) != oPreview_.oHScroll->hWnd)
            return TWindow::HScroll(nWParam, nLParam);
        switch (LOWORD(nWParam)) {
        // Arrow and page clicks both move by kZoomStep. CheckKey ignores them when not zoomed,
        // since the horizontal bar is then out of view.
        case SB_LINEUP:
        case SB_PAGEUP: oPreview_.CheckKey(kKeyLeft); break;
        case SB_LINEDOWN:
        case SB_PAGEDOWN: oPreview_.CheckKey(kKeyRight); break;
        case SB_THUMBPOSITION:
        case SB_THUMBTRACK:
            oPreview_.oMeta->nXOrig = HIWORD(nWParam);
            oPreview_.CheckKey(kKeyRecheck);
            break;
        default: break;
        }
        return 0;
    }

private:
    TPreview& oPreview_;
};

TPreview::TPreview() = default;

TPreview::~TPreview() = default;

// A preview with no device has no pages.
int TPreview::nPages() const { return oDevice ? int(oDevice->aMeta.size()) : 0; }

std::string TPreview::PageText() const
{
    return "Pagina: " + std::to_string(nPage) + " di " + std::to_string(nPages());
}

int TPreview::nBarHeight() const { return oBar_ ? oBar_->nHeight() : 0; }

int TPreview::nMsgBarHeight() const { return oWnd_ && oWnd_->oMsgBar ? oWnd_->oMsgBar->nHeight() : 0; }

// The bitmaps are registered first so the buttons find them by name. Each action calls back into
// the preview through the captured this. The two PDF buttons differ only in SavePDF's last flag:
// keep and open, or hand to mail and delete.
void TPreview::BuildBar(bool lNoPrint)
{
    registerPrintBitmaps();
    oBar_ = ui::TBar::New(*oWnd_, 33, 33, "TOP");
    auto button = [this](const char* cBitmap, const char* cTip, bool lGroup, std::function<void()> action) {
        ui::BtnBmpArgs args;
        args.cResName = cBitmap;
        args.cToolTip = std::string(cTip);
        ui::TBtnBmp::NewBar([action = std::move(action)](ui::TBtnBmp&) { action(); }, lGroup, *oBar_, args);
    };
    button("TOP", "Prima pagina", false, [this] { CheckKey(kKeyHome); });
    button("PREVIOUS", "Pagina precedente", false, [this] { CheckKey(kKeyPageUp); });
    button("NEXT", "Pagina successiva", false, [this] { CheckKey(kKeyPageDown); });
    button("BOTTOM", "Ultima pagina", false, [this] { CheckKey(kKeyEnd); });
    button("ZOOM", "Zoom", true, [this] { Zoom(); });
    if (!lNoPrint) button("PRINT", "Stampa documento", true, [this] { Print(); });
    button("SAVEPDF", "Salva come PDF", true, [this] { oDevice->SavePDF({}, true, false); });
    button("SENDMAIL", "Invia PDF per email", false, [this] { oDevice->SavePDF({}, true, true); });
    button("EXIT", "Esci dall'anteprima di stampa", true, [this] { oWnd_->End(); });
    // The page indicator is part of the bar's picture.
    oBar_->bPainted = [this](HDC hDC, const PAINTSTRUCT*, ui::TWindow&) -> ui::Reply {
        const std::string cText = PageText();
        HGDIOBJ hOld = SelectObject(hDC, oFont_->hFont);
        SetBkMode(hDC, TRANSPARENT);
        SetTextColor(hDC, RGB(0, 0, 0));
        SetTextAlign(hDC, TA_LEFT | TA_TOP | TA_NOUPDATECP);
        TextOutA(hDC, 340, 10, cText.c_str(), int(cText.size()));
        SelectObject(hDC, hOld);
        return 0;
    };
}

// This call blocks: it shows the preview, hides the caller's windows, runs its own message loop
// until closed, then tears everything down and ends the device. The device must hold at least one
// recorded page, since the first one is loaded with front().
void TPreview::New(TPrinter& oDeviceArg, bool lNoPrint)
{
    oDevice = &oDeviceArg;
    // Focus goes back here at the end: the printer's own window if it has one, else whichever is
    // active now.
    hWndPrevious_ = oDevice->hWnd ? oDevice->hWnd : GetActiveWindow();
    nPage = 1;
    lZoom = false;
    lClosed_ = false;
    oFont_ = std::make_unique<ui::TFont>(ui::GETSYSFONT(), 0, -12);
    oCursor = std::make_shared<ui::TCursor>("ZOOM");
    // The system crosshair is used when the ZOOM resource gives no cursor handle.
    if (!oCursor->hCursor) oCursor = std::make_shared<ui::TCursor>("", "CROSS");

    oWnd_ = std::make_unique<PreviewWindow>(*this);
    ui::WindowArgs args;
    const ui::TWindow* oMain = ui::WNDMAIN();
    args.cTitle = oMain && oMain->hWnd ? oMain->cTitle() + " - " + oDevice->cDocument : oDevice->cDocument;
    args.oBrush = std::make_shared<ui::TBrush>("", COLORREF(RGB(86, 86, 86)));
    args.oIcon = std::make_shared<ui::TIcon>("ICONA");
    args.nStyle = WS_OVERLAPPEDWINDOW;
    oWnd_->New(args);
    BuildBar(lNoPrint);
    ui::TMsgBar::New(*oWnd_, "Anteprima di stampa");

    oVScroll = ui::TControl::New(*oWnd_, "SCROLLBAR", "", 0, 0, 100, 16, WS_CHILD | WS_VISIBLE | SBS_VERT);
    oHScroll = ui::TControl::New(*oWnd_, "SCROLLBAR", "", 0, 0, 16, 100, WS_CHILD | WS_VISIBLE | SBS_HORZ);

    // The 200x200 start size is replaced by Resize's real layout below.
    oMeta = TMetaFile::New(0, 0, 200, 200, oDevice->aMeta.front(), *oWnd_, oDevice->nHorzRes(), oDevice->nVertRes());
    oMeta->bKeyDown = [this](int nKey, LPARAM, ui::TWindow&) -> ui::Reply {
        CheckKey(nKey, true);
        return 0;
    };
    oMeta->bMouseWheel = [this](int, int nDelta, int, int) -> ui::Reply {
        ChkWheel(nDelta);
        return 0;
    };
    oMeta->bLClicked = [this](int nRow, int nCol, WPARAM, ui::TWindow&) -> ui::Reply {
        // The click point arrives as row and column in control pixels, swapped here into x and y.
        Zoom(POINT{nCol, nRow});
        return 0;
    };
    oMeta->oCursor = oCursor;

    // Closing shows the hidden windows again and sets lClosed_, which ends the wait loop.
    oWnd_->bValid = [this](ui::TWindow&) {
        ShowAll();
        lClosed_ = true;
        return true;
    };
    // The window is maximised before Resize so the layout, and the nMaxWidth it records, use the
    // final client size. Page 1 is then loaded, and the caller's windows are hidden last.
    ShowWindow(oWnd_->hWnd, SW_SHOWMAXIMIZED);
    oWnd_->lVisible = true;
    Resize();
    CheckKey(kKeyRecheck);
    HideAll();

    // Waits, as a blocking call, until the user closes the preview.
    while (!lClosed_) {
        // A false SYSREFRESH ends the preview as if it were closed. lClosed_ is checked again
        // before WaitMessage, so a close handled inside SYSREFRESH does not leave the loop
        // sleeping.
        if (!ui::SYSREFRESH()) {
            oWnd_->End();
            break;
        }
        if (!lClosed_) WaitMessage();
    }
    // The window and its controls are destroyed before the pointers are dropped. Focus goes back
    // only if the earlier window still exists.
    if (oWnd_->hWnd) DestroyWindow(oWnd_->hWnd);
    oMeta = nullptr;
    oVScroll = oHScroll = nullptr;
    oBar_ = nullptr;
    oDevice->End();
    if (hWndPrevious_ && IsWindow(hWndPrevious_)) {
        SetActiveWindow(hWndPrevious_);
        SetFocus(hWndPrevious_);
    }
    oWnd_.reset();
    oFont_.reset();
    oCursor.reset();
}

void TPreview::HideAll()
{
    // Walks from the previous window up its owner chain and hides each one.
    for (HWND h = hWndPrevious_; h; h = GetWindow(h, GW_OWNER)) ShowWindow(h, SW_HIDE);
}

void TPreview::ShowAll()
{
    const ui::TWindow* oMain = ui::WNDMAIN();
    for (HWND h = hWndPrevious_; h; h = GetWindow(h, GW_OWNER)) {
        // The main window stays hidden when it has no message bar.
        if (oMain && h == oMain->hWnd && !oMain->oMsgBar) continue;
        ShowWindow(h, SW_SHOW);
    }
}

// Not zoomed, the whole page is fitted and centred, keeping its ratio r. For example, with w=1000,
// h=700 and a portrait page of r≈0.707, w/h=1.43≥r, so the width becomes int(700*0.707)=494 and
// the page moves (1000-494)/2=253 pixels right.
void TPreview::Resize()
{
    if (!oWnd_ || !oWnd_->hWnd || IsIconic(oWnd_->hWnd) || !oMeta) return;
    RECT rc{};
    GetClientRect(oWnd_->hWnd, &rc);
    const int nScrollW = GetSystemMetrics(SM_CXVSCROLL), nScrollH = GetSystemMetrics(SM_CYHSCROLL);
    int nTop = nBarHeight();
    int nLeft = 2;
    const int w = rc.right - rc.left - nScrollW - 4;
    int h = rc.bottom - rc.top - nTop - nMsgBarHeight() - (lZoom ? nScrollH : 1);
    // The zoom scale is fixed by the first width seen. A later, wider window shows a larger part
    // of the page at the same scale.
    if (!nMaxWidth) nMaxWidth = w;
    const int nHorz = oDevice->nHorzRes(), nVert = oDevice->nVertRes();
    const double r = double(nHorz) / nVert;
    // Not zoomed, the horizontal bar is placed at the right edge of the client area, out of view.
    if (!lZoom || h <= 0) {
        oVScroll->Move(nTop, w + 4, nScrollW, std::max(h, 1));
        oHScroll->Move(nTop, rc.right, std::max(w, 1), nScrollH);
    } else {
        oVScroll->Move(nTop, w + 4, nScrollW, std::max(h - 2, 1));
        oHScroll->Move(h + nTop, 2, std::max(w, 1), nScrollH);
    }
    if (w <= 0 || h <= 0) return;
    int nPixelW = w, nPixelH = h;
    if (!lZoom) {
        oMeta->nWidth = nHorz;
        oMeta->nHeight = nVert;
        if (double(w) / h >= r) {
            nPixelW = int(h * r);
            nLeft += (w - nPixelW) / 2;
        } else {
            nPixelH = int(std::lround(w / r));
            nTop += (h - nPixelH) / 2;
        }
    } else {
        // Zoomed, one screen pixel shows nHorz/nMaxWidth printer pixels. For example, 4960 over
        // 992 gives 5, so a 992x600 control shows 4960x3000. Landscape pages (r>1) show a part 1.4
        // times smaller, that is, magnified more.
        h -= 2;
        nPixelH = h;
        double nPartW = double(w) * nHorz / *nMaxWidth, nPartH = double(h) * nHorz / *nMaxWidth;
        if (r > 1) {
            nPartW /= 1.4;
            nPartH /= 1.4;
        }
        oMeta->nWidth = int(std::lround(nPartW));
        oMeta->nHeight = int(std::lround(nPartH));
        ClampOrigins();
    }
    oMeta->nPixelWidth = nPixelW;
    oMeta->nPixelHeight = nPixelH;
    oMeta->Move(nTop, nLeft, nPixelW, nPixelH);
    SetScrollBars();
    SetFocus(oMeta->hWnd);
}

void TPreview::ClampOrigins()
{
    // When the part is larger than the page the upper bound is 0, so the origin stays at the
    // corner.
    oMeta->nXOrig = std::clamp(oMeta->nXOrig, 0, std::max(0, oDevice->nHorzRes() - oMeta->nWidth));
    oMeta->nYOrig = std::clamp(oMeta->nYOrig, 0, std::max(0, oDevice->nVertRes() - oMeta->nHeight));
}

void TPreview::SetScrollBars()
{
    // Not zoomed, the vertical bar runs over the pages. Zoomed, both bars run over how far the
    // page exceeds the shown part, with the origin as position.
    auto set = [](ui::TControl* oBar, int nMax, int nPos) {
        SCROLLINFO si;
        si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
        si.nMin = 1;
        si.nMax = std::max(1, nMax);
        si.nPage = 1;
        si.nPos = nPos;
        SetScrollInfo(oBar->hWnd, SB_CTL, &si, true);
    };
    if (!lZoom) {
        set(oVScroll, nPages(), nPage);
    } else {
        set(oVScroll, oDevice->nVertRes() - oMeta->nHeight, oMeta->nYOrig);
        set(oHScroll, oDevice->nHorzRes() - oMeta->nWidth, oMeta->nXOrig);
    }
}

// Each key either returns early when there is nothing to move, so nothing is redrawn, or falls
// through to reload and refresh. Zoomed, Home and End from the page control scroll to the top or
// bottom of the page; from the bar they go to the first or last page.
void TPreview::CheckKey(int nKey, bool lFromPage)
{
    if (!oMeta) return;
    const int nOldPage = nPage;
    const int nBottom = std::max(0, oDevice->nVertRes() - oMeta->nHeight);
    const int nRightmost = std::max(0, oDevice->nHorzRes() - oMeta->nWidth);
    int& nY = oMeta->nYOrig;
    int& nX = oMeta->nXOrig;
    const bool lScrollPage = lZoom && lFromPage;
    switch (nKey) {
    case kKeyHome:
        if (lScrollPage) {
            if (nY == 0) return;
            nY = 0;
        } else {
            if (nPage == 1) return;
            nPage = 1;
        }
        break;
    case kKeyEnd:
        if (lScrollPage) {
            if (nY >= nBottom) return;
            nY = nBottom;
        } else {
            if (nPage == nPages()) return;
            nPage = nPages();
        }
        break;
    case kKeyPageUp:
        if (nPage == 1) return;
        --nPage;
        break;
    case kKeyPageDown:
        if (nPage >= nPages()) return;
        ++nPage;
        break;
    case kKeyUp:
        if (lZoom) {
            if (nY == 0) return;
            nY = std::max(0, nY - kZoomStep);
        } else {
            if (nPage == 1) return;
            --nPage;
        }
        break;
    case kKeyDown:
        if (lZoom) {
            if (nY >= nBottom) return;
            nY = std::min(nBottom, nY + kZoomStep);
        } else {
            if (nPage >= nPages()) return;
            ++nPage;
        }
        break;
    case kKeyLeft:
        if (!lZoom || nX == 0) return;
        nX = std::max(0, nX - kZoomStep);
        break;
    case kKeyRight:
        if (!lZoom || nX >= nRightmost) return;
        nX = std::min(nRightmost, nX + kZoomStep);
        break;
    case kKeyRecheck:
        nPage = std::clamp(nPage, 1, std::max(1, nPages()));
        if (lZoom) ClampOrigins();
        break;
    default: return;
    }
    // A new page is shown from its top.
    if (nPage != nOldPage) nY = 0;
    // The file is reloaded on a page change, and on an unzoomed kKeyRecheck. Zoomed rechecks keep
    // the loaded page.
    if (nPage != nOldPage || (nKey == kKeyRecheck && !lZoom)) oMeta->SetFile(oDevice->aMeta[std::size_t(nPage - 1)]);
    // Repainting the bar updates the page indicator.
    if (oBar_) oBar_->Refresh(false);
    oMeta->Refresh(false);
    SetFocus(oMeta->hWnd);
    SetScrollBars();
}

// Zoomed, every scroll-bar click scrolls by kZoomStep. Not zoomed, the arrows step one page and
// the page areas jump ten pages. For example, page 3 of 8 plus ten is 13, which kKeyRecheck clamps
// to 8. CheckKey sees the page already moved, so the reload comes from the unzoomed kKeyRecheck
// rule.
void TPreview::ChkScroll(int nKey)
{
    if (lZoom) {
        CheckKey(nKey == kKeyUp || nKey == kKeyPageUp ? kKeyUp : kKeyDown);
        return;
    }
    switch (nKey) {
    case kKeyUp: CheckKey(kKeyPageUp); break;
    case kKeyDown: CheckKey(kKeyPageDown); break;
    case kKeyPageUp:
        nPage -= 10;
        CheckKey(kKeyRecheck);
        break;
    case kKeyPageDown:
        nPage += 10;
        CheckKey(kKeyRecheck);
        break;
    default: break;
    }
}

// Any positive delta is one step up and any other one step down, whatever its size.
void TPreview::ChkWheel(int nDelta) { CheckKey(nDelta > 0 ? kKeyUp : kKeyDown); }

// fx and fy are the printer pixels per screen pixel before the switch, so a click becomes a page
// point and the zoomed view centres on it. For example, 4960 over 494 gives fx≈10.04: a click at
// x=247 is page x≈2480, and a part 1000 wide gets nXOrig 1980. Leaving zoom, or zooming from the
// bar, resets the view to the corner, and the recheck clamps the origins.
void TPreview::Zoom(std::optional<POINT> aPoint)
{
    const double fx = oMeta->nPixelWidth ? double(oMeta->nWidth) / oMeta->nPixelWidth : 0;
    const double fy = oMeta->nPixelHeight ? double(oMeta->nHeight) / oMeta->nPixelHeight : 0;
    lZoom = !lZoom;
    Resize();
    if (lZoom && aPoint) {
        oMeta->nYOrig = int(std::lround(aPoint->y * fy - oMeta->nHeight / 2.0));
        oMeta->nXOrig = int(std::lround(aPoint->x * fx - oMeta->nWidth / 2.0));
    } else {
        oMeta->nXOrig = oMeta->nYOrig = 0;
    }
    CheckKey(kKeyRecheck);
    // The arrow cursor is shown while zoomed; leaving zoom brings back the zoom cursor.
    oMeta->oCursor = lZoom ? std::make_shared<ui::TCursor>("", "ARROW") : oCursor;
}

}  // namespace print

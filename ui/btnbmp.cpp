// TBtnBmp: creating and binding bitmap buttons, their bitmaps, painting in a bar and in a
// dialog, the hover state, the click on release and the arrow part's menu.
#include "ui/btnbmp.h"

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/bar.h"
#include "ui/bitmap_draw.h"
#include "ui/font.h"
#include "ui/frames.h"
#include "ui/gradient.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"

namespace ui {

using namespace platform;

namespace {

constexpr COLORREF kSilver = RGB(192, 192, 192);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// The picture sits in the width minus this much when the button has an arrow part.
constexpr int kPopupPictureShift = 11;
// A caption under the picture raises it by the text height divided by this.
constexpr double kCaptionRaise = 2.2;
// A caption at the left starts this far from the edge.
constexpr int kLeftCaptionMargin = 5;

// A resource name wins over a file; with neither, the slot gets null, so SetFile with empty names
// clears that bitmap.
HBITMAP loadBitmap(const std::string& cFile, const std::string& cRes)
{
    if (!cRes.empty()) return LoadBitmapA(nullptr, cRes.c_str());
    if (!cFile.empty()) return READBITMAP(nullptr, cFile);
    return nullptr;
}

// Measures the font selected in hDC; Paint selects the button's font first, so captions are
// measured in that font.
int textHeight(HDC hDC)
{
    TEXTMETRICA tm;
    GetTextMetricsA(hDC, &tm);
    return int(tm.tmHeight);
}

// The caption drawn transparently, single line, in the rectangle.
void drawCaption(HDC hDC, const std::string& cText, RECT r, UINT nAlign, COLORREF nColor)
{
    // Transparent, so the bar's gradient or the dialog background shows around the letters.
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, nColor);
    DrawTextA(hDC, cText.c_str(), int(cText.size()), &r, nAlign | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

void DRAWTRANSBMP(HDC hDC, HBITMAP hBitmap, int nRow, int nCol, int nWidth, int nHeight)
{
    if (!hBitmap) return;
    const int w = NBMPWIDTH(hBitmap), h = NBMPHEIGHT(hBitmap);
    // Width or height 0 falls back to the bitmap's own size. The caller's background colour is set
    // to white for the copy and restored afterwards.
    const COLORREF old = SetBkColor(hDC, kWhite);
    TRANSBMP(hBitmap, w, h, hDC, nCol, nRow, nWidth ? nWidth : w, nHeight ? nHeight : h);
    SetBkColor(hDC, old);
}

// FreeBitmaps nulls the handles, so running it here after Destroy already freed them deletes
// nothing twice.
TBtnBmp::~TBtnBmp()
{
    FreeBitmaps();
}

// Moves from args, which the caller must not use afterwards. A cPosition of "right" in any case
// sets lLeft, a left-aligned caption. Only the normal bitmap is loaded; the pressed one is
// cleared.
void TBtnBmp::Apply(BtnAction bActionArg, BtnBmpArgs& args)
{
    bAction = std::move(bActionArg);
    bWhen = std::move(args.bWhen);
    cToolTip = std::move(args.cToolTip);
    cCaption = std::move(args.cCaption);
    oFont = std::move(args.oFont);
    lBorder = args.lBorder;
    lLeft = xbase::upperAscii(args.cPosition) == "RIGHT";
    oPopup = std::move(args.oPopup);
    SetFile(args.cBmpFile, {}, args.cResName);
}

TBtnBmp* TBtnBmp::NewBar(BtnAction bActionArg, bool lGroupArg, TBar& oBar, BtnBmpArgs args)
{
    auto owned = std::make_unique<TBtnBmp>();
    TBtnBmp* o = owned.get();
    // Kept for the bar's layout and for Add.
    const std::optional<int> nPos = args.nPos;
    o->Apply(std::move(bActionArg), args);
    o->lGroup = lGroupArg;
    // A bar button never gets a border, whatever args.lBorder says (its default is true).
    o->lBorder = false;
    o->nTop = oBar.GetBtnTop(lGroupArg, nPos);
    o->nLeft = oBar.GetBtnLeft(lGroupArg, nPos);
    o->nBottom = o->nTop + oBar.nBtnHeight;
    // The arrow part widens the button by kPopupWidth: a bar button 40 wide with a menu becomes
    // 53.
    o->nRight = o->nLeft + oBar.nBtnWidth + (o->HasPopup() ? kPopupWidth : 0);
    o->nStyle = WS_CHILD | WS_VISIBLE;
    o->oWnd = &oBar;
    o->Register(CS_VREDRAW | CS_HREDRAW);
    // The bar owns the button from here on; o still points to the same object, because moving the
    // unique_ptr does not move it.
    oBar.TakeControl(std::move(owned));
    o->Create();
    o->Default();
    oBar.Add(o, nPos);
    // The bWhen condition is evaluated once here; if it is false, the new button starts disabled.
    if (!o->lWhen()) o->Disable();
    return o;
}

TBtnBmp* TBtnBmp::New(int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg, BtnAction bActionArg,
                      TWindow& oContainer, BtnBmpArgs args)
{
    auto owned = std::make_unique<TBtnBmp>();
    TBtnBmp* o = owned.get();
    o->Apply(std::move(bActionArg), args);
    o->SetColor(std::nullopt, GetSysColor(COLOR_BTNFACE));
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    // Bottom and right are inclusive: top 10 with height 24 gives bottom 33, which the tests read
    // back as a height of 24.
    o->nBottom = nTopArg + nHeightArg - 1;
    o->nRight = nLeftArg + nWidthArg - 1;
    // lBorder defaults to true in BtnBmpArgs, so a New button has WS_BORDER unless the caller
    // turns it off.
    o->nStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (o->lBorder ? WS_BORDER : 0);
    o->nId = GetNewId();
    o->oWnd = &oContainer;
    o->cWinClass = o->ClassName();
    o->Register(CS_VREDRAW | CS_HREDRAW);
    return static_cast<TBtnBmp*>(Place(std::move(owned), oContainer));
}

TBtnBmp* TBtnBmp::ReDefine(int nIdArg, BtnAction bActionArg, TWindow& oDlg, BtnBmpArgs args, std::source_location where)
{
    auto o = std::make_unique<TBtnBmp>();
    o->Apply(std::move(bActionArg), args);
    o->SetColor(std::nullopt, GetSysColor(COLOR_BTNFACE));
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    // The template's item is made of this class, so the class exists before the dialog.
    o->Register(CS_VREDRAW | CS_HREDRAW);
    return static_cast<TBtnBmp*>(Join(std::move(o), oDlg));
}

// A font given in args is applied; without one, GetFont is called, and Paint also selects
// GetFont()->hFont.
void TBtnBmp::Default()
{
    if (oFont)
        SetFont(oFont);
    else
        GetFont();
}

void TBtnBmp::Initiate(HWND hDlg)
{
    TControl::Initiate(hDlg);
    // The caption is set only after the base class has bound the template item; an empty caption
    // keeps the template's text.
    if (!cCaption.empty()) SetText(cCaption);
}

Reply TBtnBmp::Click()
{
    if (bAction) bAction(*this);
    return 0;
}

void TBtnBmp::GoUp()
{
    lPressed = false;
    Refresh(false);
}

void TBtnBmp::GoDown()
{
    // The button counts as pressed only when a pressed bitmap exists, so a button with one bitmap
    // looks the same when down.
    lPressed = hBitmap2 != nullptr;
    Refresh(false);
}

void TBtnBmp::SetFile(const std::string& cFile1, const std::string& cFile2, const std::string& cRes1,
                      const std::string& cRes2)
{
    // Both old bitmaps are freed first, so naming only the normal bitmap also removes the pressed
    // one.
    FreeBitmaps();
    hBitmap1 = loadBitmap(cFile1, cRes1);
    hBitmap2 = loadBitmap(cFile2, cRes2);
    // Before the window exists there is nothing to redraw; the first Paint uses the new bitmaps.
    if (hWnd) Refresh(false);
}

void TBtnBmp::FreeBitmaps()
{
    if (hBitmap1) DeleteObject(hBitmap1);
    if (hBitmap2) DeleteObject(hBitmap2);
    hBitmap1 = hBitmap2 = nullptr;
}

void TBtnBmp::Disable()
{
    TControl::Disable();
    Refresh(false);
}

void TBtnBmp::Enable()
{
    TControl::Enable();
    Refresh(false);
}

TBar* TBtnBmp::InBar() const
{
    // A parent that is a TBar chooses the bar look in Paint; any other parent gets the dialog
    // look.
    return dynamic_cast<TBar*>(oWnd);
}

Reply TBtnBmp::Paint()
{
    const DispInfo info = DispBegin();
    RECT client;
    GetClientRect(hWnd, &client);
    // The font is selected before either painter runs, because both measure and draw the caption
    // with it; the previous font is restored afterwards.
    const HGDIOBJ oldFont = SelectObject(hDC, GetFont()->hFont);
    if (TBar* oBar = InBar())
        PaintInBar(hDC, client.right, client.bottom, *oBar);
    else
        PaintInDialog(hDC, client.right, client.bottom);
    // The raised border is drawn last, over the edges of the picture and background.
    if (lBorder) WNDRAISED(hWnd, hDC);
    SelectObject(hDC, oldFont);
    DispEnd(info);
    return 0;
}

void TBtnBmp::PaintInBar(HDC hDCArg, int nWidth, int nHeight, TBar& oBar)
{
    // The bar supplies the gradient, which depends on whether the mouse is over the button.
    GRADIENTFILL(hDCArg, 0, 0, nHeight - 1, nWidth, oBar.bClrGrad(lMOver));
    const std::string cText = xbase::trimBlanks(GetText());
    const bool lPopup = HasPopup();
    const int nTextHeight = textHeight(hDCArg);
    if (hBitmap1) {
        // With an arrow part, the picture is centred in the width minus 11: a width of 53 and a
        // 16-pixel bitmap give an area of 42 and column 13.
        const int nArea = nWidth - (lPopup ? kPopupPictureShift : 0);
        const int nCol = (nArea - NBMPWIDTH(hBitmap1)) / 2;
        int nRow = (nHeight - NBMPHEIGHT(hBitmap1)) / 2;
        // A caption raises the picture by the text height / 2.2, truncated: a 16-pixel font gives
        // 7, so row 12 in a 40-pixel button becomes 5.
        if (!cText.empty()) nRow -= int(nTextHeight / kCaptionRaise);
        if (IsWindowEnabled(hWnd))
            DRAWTRANSBMP(hDCArg, hBitmap1, nRow, nCol);
        else
            DRAWGRAY(hDCArg, hBitmap1, nRow, nCol);
    }
    if (!cText.empty()) {
        // The caption takes a band of text height + 1 at the bottom and stops short of the arrow
        // part.
        const RECT r{0, nHeight - nTextHeight - 1, nWidth - (lPopup ? kPopupWidth : 0), nHeight};
        // A disabled button's caption is greyed with its picture.
        drawCaption(
            hDCArg, cText, r, DT_CENTER,
            IsWindowEnabled(hWnd) ? nClrText.value_or(GetSysColor(COLOR_BTNTEXT)) : GetSysColor(COLOR_GRAYTEXT));
    }
    if (lPopup) PaintPopupArrow(hDCArg, nWidth, nHeight);
}

void TBtnBmp::PaintPopupArrow(HDC hDCArg, int nWidth, int nHeight)
{
    // The separator lines of the arrow part are drawn only while the mouse is over the button.
    if (lMOver) {
        drawLine(hDCArg, nWidth - kPopupWidth, 0, nWidth - kPopupWidth, nHeight, kSilver);
        drawLine(hDCArg, nWidth - kPopupWidth + 1, 0, nWidth - kPopupWidth + 1, nHeight, kWhite);
        drawLine(hDCArg, nWidth - 1, 0, nWidth - 1, nHeight, kSilver);
    }
    // A small triangle pointing down: its top edge, the two sides back to the start, its tip.
    const int y = (nHeight - 2) / 2;
    const COLORREF black = RGB(0, 0, 0);
    drawLine(hDCArg, nWidth - 9, y, nWidth - 5, y, black);
    drawLine(hDCArg, nWidth - 5, y, nWidth - 7, y + 2, black);
    drawLine(hDCArg, nWidth - 7, y + 2, nWidth - 9, y, black);
    SetPixel(hDCArg, nWidth - 7, y + 2, black);
}

void TBtnBmp::PaintInDialog(HDC hDCArg, int nWidth, int nHeight)
{
    // The button's own brush comes first, then the parent's; with neither, no background is
    // painted.
    if (oBrush)
        PaintBack(hDCArg);
    else if (oWnd && oWnd->oBrush)
        oWnd->PaintBack(hDCArg);
    const bool lEnabled = IsWindowEnabled(hWnd);
    if (lEnabled)
        DRAWTRANSBMP(hDCArg, lPressed && hBitmap2 ? hBitmap2 : hBitmap1, 1, 0);
    else
        DRAWGRAY(hDCArg, hBitmap1, 1, 0);
    const std::string cText = xbase::trimBlanks(GetText());
    if (cText.empty()) return;
    // A left caption starts 5 pixels in; otherwise it is centred over the whole button.
    const RECT r{lLeft ? kLeftCaptionMargin : 0, 0, nWidth, nHeight};
    drawCaption(hDCArg, cText, r, lLeft ? DT_LEFT : DT_CENTER,
                lEnabled ? nClrText.value_or(GetSysColor(COLOR_BTNTEXT)) : GetSysColor(COLOR_GRAYTEXT));
}

Reply TBtnBmp::LButtonUp(int nRow, int nCol, WPARAM nKeyFlags)
{
    RECT client;
    GetClientRect(hWnd, &client);
    // A button released away from it does nothing: the press was taken back.
    if (nRow >= client.bottom || nCol >= client.right) return TControl::LButtonUp(nRow, nCol, nKeyFlags);
    // A release over the last 13 pixels of a button with a menu opens the menu instead of running
    // the action.
    if (HasPopup() && nCol >= client.right - kPopupWidth)
        ShowPopup();
    else if (bAction)
        Click();
    return 0;
}

Reply TBtnBmp::MouseMove(int nRow, int nCol, WPARAM nKeyFlags)
{
    // The redraw happens only on the first move over the button, not on every move.
    if (!lMOver) {
        lMOver = true;
        Refresh(false);
    }
    TControl::MouseMove(nRow, nCol, nKeyFlags);
    // A leave notification is asked for on each move, which is what later brings MouseLeave to
    // clear lMOver.
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = hWnd;
    TrackMouseEvent(&tme);
    return 0;
}

Reply TBtnBmp::MouseLeave(int nRow, int nCol, WPARAM nKeyFlags)
{
    lMOver = false;
    Refresh(false);
    return TControl::MouseLeave(nRow, nCol, nKeyFlags);
}

Reply TBtnBmp::LostFocus(HWND hWndGetFocus)
{
    // A system command tells the bar's buttons this, so that none stays highlighted.
    if (lMOver) {
        lMOver = false;
        Refresh(false);
    }
    return TControl::LostFocus(hWndGetFocus);
}

Reply TBtnBmp::Destroy()
{
    // The bitmaps go with the window; since the handles are nulled, the destructor later finds
    // nothing to free.
    FreeBitmaps();
    return TControl::Destroy();
}

void TBtnBmp::ShowPopup()
{
    // oMade keeps a menu made for this opening alive until ShowPopup returns, then destroys it; a
    // kept menu is not owned here.
    std::unique_ptr<TMenu> oMade;
    TMenu* oMenu = nullptr;
    if (const auto* kept = std::get_if<std::shared_ptr<TMenu>>(&oPopup))
        oMenu = kept->get();
    else if (const auto* make = std::get_if<std::function<std::unique_ptr<TMenu>(TBtnBmp&)>>(&oPopup))
        oMenu = (oMade = (*make)(*this)).get();
    if (!oMenu) return;
    // Row nHeight() and column 0 place the menu just below the button's bottom-left corner.
    oMenu->Activate(nHeight(), 0, *this, false);
    // The chosen command has reached the menu by now; a menu made for this opening goes away.
    TWindow::oPopup = nullptr;
}

}  // namespace ui

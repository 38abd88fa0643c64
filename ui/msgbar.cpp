// TMsgBar and TMsgItem: the bar's rectangle at the bottom of its window, its panels (keyboard
// lights, date, clock) laid out from the right, the timer that redraws them, painting, and the
// mouse over the panels.
#include "ui/msgbar.h"

#include <ctime>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/bitmap_draw.h"
#include "ui/btnbmp.h"
#include "ui/cursor.h"
#include "ui/font.h"
#include "ui/frames.h"
#include "ui/gradient.h"
#include "ui/timer.h"
#include "xbase/blanks.h"
#include "xbase/date.h"

namespace ui {

using namespace platform;

namespace {

// A negative height, as GDI reads it, asks for the character height rather than the cell height.
constexpr int kFontHeight = -12;
// Timed panels are redrawn five times a second.
constexpr UINT kTimerInterval = 200;  // milliseconds
// A panel is as wide as its text plus this.
constexpr int kPanelPadding = 12;
// The message starts this far from the bar's left edge.
constexpr int kMessageMargin = 4;
// Where a panel's picture goes, from its top and its left edge.
constexpr int kPictureTop = 3;
constexpr int kPictureLeft = 2;

// The last bar created; cleared when that bar is destroyed or ended.
TMsgBar* defaultBar = nullptr;

// "HH:MM:SS" is 8 characters plus the terminator, which fits the 9-byte buffer; localtime_r fills
// the caller's own struct.
std::string clockText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[9];
    std::strftime(text, sizeof text, "%H:%M:%S", &local);
    return text;
}

// The bar's client rectangle.
RECT clientOf(const TMsgBar& oBar)
{
    RECT r;
    GetClientRect(oBar.hWnd, &r);
    return r;
}

}  // namespace

TMsgBar* GETMSGBARDEFAULT()
{
    return defaultBar;
}

// Panels.

TMsgItem::~TMsgItem()
{
    End();
}

TMsgItem* TMsgItem::New(TMsgBar& oBar, std::string cMsgArg, int nSizeArg, std::shared_ptr<TFont> oFontArg,
                        std::optional<COLORREF> nClrTextArg, const std::string& cBmpActive,
                        const std::string& cBmpInactive, std::function<void(int, int)> bActionArg,
                        std::string cToolTipArg)
{
    auto o = std::make_unique<TMsgItem>();
    o->oMsgBar = &oBar;
    o->oFont = oFontArg ? std::move(oFontArg) : oBar.oFont;
    // A size of 0 means the text's width in the panel's font plus 12: text 30 pixels wide gives a
    // 42-pixel panel.
    o->nSize = nSizeArg ? nSizeArg : oBar.GetWidth(cMsgArg, o->oFont) + kPanelPadding;
    o->cMsg = std::move(cMsgArg);
    // Text colour: the argument first, then the bar's colour, then the system window text colour.
    o->nClrText = nClrTextArg.value_or(oBar.nClrText.value_or(GetSysColor(COLOR_WINDOWTEXT)));
    // Inactive text is drawn in the window background colour, so a lit-off panel such as Caps
    // fades out.
    o->nClrDisabled = GetSysColor(COLOR_WINDOW);
    // Empty names leave the handles null, and the panel then draws its text instead of a picture.
    if (!cBmpActive.empty()) o->hBitmap1 = LoadBitmapA(nullptr, cBmpActive.c_str());
    if (!cBmpInactive.empty()) o->hBitmap2 = LoadBitmapA(nullptr, cBmpInactive.c_str());
    o->bAction = std::move(bActionArg);
    o->cToolTip = std::move(cToolTipArg);
    // The bar takes ownership; the pointer answered stays valid while the bar holds the panel.
    return oBar.AddItem(std::move(o));
}

void TMsgItem::End()
{
    // Called from the destructor and from the bar's Destroy; nulling the handles makes a second
    // call harmless.
    if (hBitmap1) DeleteObject(hBitmap1);
    if (hBitmap2) DeleteObject(hBitmap2);
    hBitmap1 = hBitmap2 = nullptr;
}

std::string TMsgItem::Text()
{
    // A text function, set for timed panels, is asked anew on every paint; otherwise the fixed
    // text is used.
    return bMsg ? bMsg(*this) : cMsg;
}

// Panels are laid out from the right in reverse order, so the last added is rightmost: with client
// right 400 and widths 50, 60, 42 in order, lefts are 248, 298 and 358.
int TMsgItem::nLeft() const
{
    int nRight = clientOf(*oMsgBar).right;
    for (auto at = oMsgBar->aItems.rbegin(); at != oMsgBar->aItems.rend(); ++at) {
        nRight -= (*at)->nSize;
        if (at->get() == this) break;
    }
    return nRight;
}

bool TMsgItem::IsOver(int nCol) const
{
    const int x = nLeft();
    // Half-open range: the column at x + nSize belongs to the next panel to the right.
    return nCol >= x && nCol < x + nSize;
}

void TMsgItem::Refresh()
{
    // Draws outside the paint cycle through the bar's own DC, as the timer does.
    HDC hDC = oMsgBar->GetDC();
    Paint(hDC);
    oMsgBar->ReleaseDC();
}

void TMsgItem::Paint(HDC hDC)
{
    const RECT bar = clientOf(*oMsgBar);
    const int x = nLeft();
    // The bar's background under the panel, so that a redraw outside the paint cycle replaces
    // the old text.
    GRADIENTFILL(hDC, 0, x, bar.bottom - 1, x + nSize, headerGradient());
    // A shadow line and a highlight line next to it make an engraved divider at the panel's left
    // edge.
    drawLine(hDC, x, 1, x, bar.bottom - 1, GetSysColor(COLOR_BTNSHADOW));
    drawLine(hDC, x + 1, 1, x + 1, bar.bottom - 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    const std::string cText = xbase::trimBlanks(Text());
    // Pictures replace the text: when either bitmap exists, the active or the inactive one is
    // drawn and the text is skipped.
    if (hBitmap1 || hBitmap2) {
        DRAWTRANSBMP(hDC, lActive ? hBitmap1 : hBitmap2, kPictureTop, x + kPictureLeft);
        return;
    }
    // The previous font is restored after drawing so the DC is left as it was found.
    const HGDIOBJ oldFont = SelectObject(hDC, oFont ? oFont->hFont : nullptr);
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, lActive ? nClrText : nClrDisabled);
    RECT r{x, 0, x + nSize, bar.bottom};
    DrawTextA(hDC, cText.c_str(), int(cText.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hDC, oldFont);
}

// The bar.

TMsgBar::~TMsgBar()
{
    if (defaultBar == this) defaultBar = nullptr;
}

TMsgBar* TMsgBar::New(TWindow& oWnd, std::string cMsgDefArg, bool lClock, bool lDate, bool lKbd,
                      std::shared_ptr<TFont> oFontArg, std::optional<COLORREF> nClrTextArg)
{
    auto owned = std::make_unique<TMsgBar>();
    TMsgBar* o = owned.get();
    if (!oFontArg) {
        // With no font given, a system font at height -12 is made; lDestroy marks it for TFont to
        // free.
        oFontArg = std::make_shared<TFont>(GETSYSFONT(), 0, kFontHeight);
        oFontArg->lDestroy = true;
    }
    o->oFont = std::move(oFontArg);
    o->nClrText = nClrTextArg.value_or(GetSysColor(COLOR_WINDOWTEXT));
    // The bar is twice as tall as the font's nHeight.
    o->nBarHeight = 2 * o->oFont->nHeight();
    o->cMsgDef = cMsgDefArg;
    o->cMsg = std::move(cMsgDefArg);
    o->nStyle = WS_VISIBLE | WS_CHILD | WS_BORDER;
    o->oWnd = &oWnd;
    RECT client;
    GetClientRect(oWnd.hWnd, &client);
    // The bar covers the bottom nBarHeight rows; left -1 and right + 1 push its side borders
    // outside the client area.
    o->nTop = client.bottom - o->nBarHeight;
    o->nLeft = -1;
    o->nBottom = client.bottom;
    o->nRight = client.right + 1;
    o->Register(CS_VREDRAW | CS_HREDRAW);
    // The window takes ownership before Create; o stays usable as a plain pointer afterwards.
    oWnd.TakeControl(std::move(owned));
    o->Create();
    o->SetFont(o->oFont);
    oWnd.oMsgBar = o;
    // Panels added later sit further right, so in the end the clock is rightmost and Num leftmost.
    if (lKbd) o->KeybOn();
    if (lDate) o->DateOn();
    if (lClock) o->ClockOn();
    // The newest bar becomes the default for GETMSGBARDEFAULT.
    defaultBar = o;
    return o;
}

TMsgItem* TMsgBar::AddItem(std::unique_ptr<TMsgItem> oItem)
{
    aItems.push_back(std::move(oItem));
    // The new panel pushes the panels before it to the left, so the whole bar is repainted.
    Refresh(false);
    return aItems.back().get();
}

TMsgItem* TMsgBar::AddTimed(const std::string& cWidest, std::function<std::string(TMsgItem&)> bText)
{
    // The sample text (today's date, the current time) sizes the panel once; the text function
    // supplies the later texts.
    TMsgItem* o = TMsgItem::New(*this, cWidest);
    o->bMsg = std::move(bText);
    o->lTimer = true;
    // One timer serves every timed panel.
    CheckTimer();
    return o;
}

void TMsgBar::KeybOn()
{
    AddTimed("Num", [](TMsgItem& o) {
        // The low bit of GetKeyState is the key's toggle state; lActive picks the text colour.
        o.lActive = (GetKeyState(VK_NUMLOCK) & 1) != 0;
        return std::string("Num");
    });
    AddTimed("Caps", [](TMsgItem& o) {
        o.lActive = (GetKeyState(VK_CAPITAL) & 1) != 0;
        return std::string("Caps");
    });
}

void TMsgBar::DateOn()
{
    AddTimed(xbase::DTOC(xbase::today()), [](TMsgItem&) { return xbase::DTOC(xbase::today()); });
}

void TMsgBar::ClockOn()
{
    AddTimed(clockText(), [](TMsgItem&) { return clockText(); });
}

void TMsgBar::CheckTimer()
{
    // Only the first call creates a timer, whichever panel asks.
    if (oTimer) return;
    oTimer = std::make_unique<TTimer>(
        kTimerInterval, [this] { TimerEval(); }, hWnd);
    oTimer->Activate();
}

void TMsgBar::TimerEval()
{
    for (const auto& o : aItems)
        if (o->lTimer) o->Refresh();
}

void TMsgBar::Adjust()
{
    if (!oWnd || !hWnd) return;
    RECT client;
    GetClientRect(oWnd->hWnd, &client);
    // Same geometry as at creation: 1 pixel left of the window, 2 wider and 1 taller, keeping the
    // side borders out of sight.
    MoveWindow(hWnd, -1, client.bottom - nBarHeight, client.right + 2, nBarHeight + 1, true);
    CoorsUpdate();
}

void TMsgBar::SetMsg(const std::string& cText)
{
    // Unchanged text skips the repaint.
    if (cText == cMsg) return;
    cMsg = cText;
    Refresh(false);
}

Reply TMsgBar::Paint()
{
    const DispInfo info = DispBegin();
    const RECT client = clientOf(*this);
    GRADIENTFILL(hDC, 0, 0, client.bottom - 1, client.right, headerGradient());
    // An empty message shows the default message.
    const std::string& cText = cMsg.empty() ? cMsgDef : cMsg;
    const HGDIOBJ oldFont = SelectObject(hDC, oFont->hFont);
    SetBkMode(hDC, TRANSPARENT);
    SetTextColor(hDC, nClrText.value_or(GetSysColor(COLOR_WINDOWTEXT)));
    // The message stops where the panels begin.
    RECT r{kMessageMargin, 0, aItems.empty() ? client.right : aItems.front()->nLeft(), client.bottom};
    DrawTextA(hDC, cText.c_str(), int(cText.size()), &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(hDC, oldFont);
    // Panels are painted after the message, over the same background.
    for (const auto& o : aItems) o->Paint(hDC);
    DispEnd(info);
    return 0;
}

TMsgItem* TMsgBar::ItemAt(int nCol) const
{
    // Only panels with an action react to the mouse; the others let the event pass to the control.
    for (const auto& o : aItems)
        if (o->bAction && o->IsOver(nCol)) return o.get();
    return nullptr;
}

Reply TMsgBar::MouseMove(int nRow, int nCol, WPARAM nKeyFlags)
{
    // Over a clickable panel: its tooltip and a hand cursor, and the base handler is skipped.
    if (TMsgItem* o = ItemAt(nCol)) {
        cToolTip = o->cToolTip;
        ShowToolTip(nRow, nCol);
        SetCursor(CURSORHAND());
        return 0;
    }
    // Away from the panels the tooltip is cleared before the base handling.
    cToolTip = {};
    return TControl::MouseMove(nRow, nCol, nKeyFlags);
}

Reply TMsgBar::LButtonDown(int nRow, int nCol, WPARAM nKeyFlags, bool lTouch)
{
    if (TMsgItem* o = ItemAt(nCol)) {
        o->Click(nRow, nCol);
        return 0;
    }
    return TControl::LButtonDown(nRow, nCol, nKeyFlags, lTouch);
}

Reply TMsgBar::Destroy()
{
    // The timer stops first, so TimerEval does not redraw panels whose bitmaps are being freed.
    oTimer.reset();
    // Frees each panel's bitmaps; the panels themselves stay in aItems.
    for (const auto& o : aItems) o->End();
    if (defaultBar == this) defaultBar = nullptr;
    return TControl::Destroy();
}

}  // namespace ui

// TBar: the bar's rectangle at its window's edge, the layout of its buttons with group gaps, and
// its painting with the separators between groups.
#include "ui/bar.h"

#include <algorithm>
#include <array>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/btnbmp.h"
#include "ui/frames.h"
#include "ui/gradient.h"
#include "xbase/ascii_case.h"

namespace ui {

using namespace platform;

namespace {

GradientDesc plain(COLORREF nColor)
{
    // A single entry whose two colours are the same, so the fill shows one flat colour.
    return {{1, nColor, nColor}};
}

int modeOf(const std::string& cMode)
{
    static const std::array<std::string, 4> modes{"TOP", "LEFT", "RIGHT", "BOTTOM"};
    // The comparison ignores case; a known name answers its place in the list counted from 1
    // ("right" gives 3), and any other text falls back to kTop.
    const auto at = std::find(modes.begin(), modes.end(), xbase::upperAscii(cMode));
    return at == modes.end() ? TBar::kTop : int(at - modes.begin()) + 1;
}

// A bar object with its button size, mode and border, before it has a place.
std::unique_ptr<TBar> made(int nBtnWidth, int nBtnHeight, const std::string& cMode, bool lBorder)
{
    auto o = std::make_unique<TBar>();
    o->nBtnWidth = nBtnWidth;
    o->nBtnHeight = nBtnHeight;
    o->lBorder = lBorder;
    o->nMode = modeOf(cMode);
    return o;
}

}  // namespace

TBar* TBar::New(TWindow& oWnd, int nBtnWidthArg, int nBtnHeightArg, const std::string& cMode,
                std::shared_ptr<TCursor> oCursorArg, bool lBorderArg, std::optional<int> nBarHeight)
{
    auto owned = made(nBtnWidthArg, nBtnHeightArg, cMode, lBorderArg);
    TBar* o = owned.get();
    RECT client;
    GetClientRect(oWnd.hWnd, &client);
    // The extra line of a window with a menu.
    const int nMenuLine = oWnd.oMenu ? 1 : 0;
    // E.g. a 400x300 client area, button height 30, no bar height and a menu: the bar is 31 high,
    // so a top bar spans rows 0 or -1 (with border) to 31, and a bottom bar starts at 300 - 31 =
    // 269.
    const int nHeightBar = nBarHeight.value_or(nBtnHeightArg) + nMenuLine;
    if (o->nMode == kBottom)
        o->nTop = client.bottom - nHeightBar;
    else
        o->nTop = (lBorderArg ? -1 : 0) + nMenuLine;
    o->nLeft = o->nMode == kRight ? client.right - nBtnWidthArg : -1;
    o->nRight = o->nMode == kLeft ? nBtnWidthArg : client.right + 2;
    o->nBottom = o->nMode == kTop ? nHeightBar : client.bottom + 1;
    // From here the window owns the bar; o stays a borrowed pointer into it, used by Build and the
    // side slot below.
    oWnd.TakeControl(std::move(owned));
    o->Build(oWnd, std::move(oCursorArg));
    // Only the slot matching the mode is set; kBottom is the default branch.
    switch (o->nMode) {
        case kTop:
            oWnd.oTop = o;
            break;
        case kLeft:
            oWnd.oLeft = o;
            break;
        case kRight:
            oWnd.oRight = o;
            break;
        default:
            oWnd.oBottom = o;
            break;
    }
    return o;
}

TBar* TBar::NewAt(int nTopArg, int nLeftArg, int nWidthArg, TWindow& oWnd, int nHeightArg, int nBtnWidthArg,
                  int nBtnHeightArg, const std::string& cMode, std::shared_ptr<TCursor> oCursorArg, bool lBorderArg)
{
    auto owned = made(nBtnWidthArg, nBtnHeightArg, cMode, lBorderArg);
    TBar* o = owned.get();
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    // The rectangle is inclusive: top 10 and height 30 give bottom 39. Unlike New, no side slot of
    // the window is set.
    o->nBottom = nTopArg + nHeightArg - 1;
    o->nRight = nLeftArg + nWidthArg - 1;
    oWnd.TakeControl(std::move(owned));
    o->Build(oWnd, std::move(oCursorArg));
    return o;
}

void TBar::Build(TWindow& oWnd, std::shared_ptr<TCursor> oCursorArg)
{
    // Style, cursor and owner are set before Register and Create; Build then sets oWnd.oBar, so
    // the bar built last becomes the window's oBar.
    nStyle = (lBorder ? WS_BORDER : 0) | WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN;
    oCursor = std::move(oCursorArg);
    this->oWnd = &oWnd;
    SetGradients(plain(kBarColor), plain(kBarHoverColor));
    Register(CS_VREDRAW | CS_HREDRAW);
    Create();
    GetFont();
    oWnd.AddControl(this);
    oWnd.oBar = this;
}

void TBar::SetGradients(const GradientDesc& aNormal, const GradientDesc& aOver)
{
    // The descriptions are copied into the lambda, which picks one by the mouse-over flag.
    bClrGrad = [aNormal, aOver](bool lMOver) { return lMOver ? aOver : aNormal; };
}

void TBar::Add(TBtnBmp* oBtn, std::optional<int> nPos)
{
    // nPos counts from 1; a position within the list inserts before the button there, and anything
    // else, including size + 1, appends.
    if (nPos && *nPos >= 1 && std::size_t(*nPos) <= aControls.size())
        aControls.insert(aControls.begin() + (*nPos - 1), oBtn);
    else
        aControls.push_back(oBtn);
}

int TBar::GetBtnTop(bool lGroup, std::optional<int> nPos)
{
    // Only column bars stack buttons downwards; a row bar answers -1.
    if (IsRow()) return -1;
    if (lGroup) ++nGroups;
    const std::size_t nBefore =
        nPos && *nPos >= 1 ? std::min(std::size_t(*nPos - 1), aControls.size()) : aControls.size();
    return int(nBefore) * nBtnHeight + nGroups * nGroupSep;
}

int TBar::GetBtnLeft(bool lGroup, std::optional<int> nPos)
{
    if (!IsRow()) return 0;
    int nLeftNew = 0;
    if (nPos && *nPos >= 1 && std::size_t(*nPos) <= aControls.size()) {
        // The new button starts at the right edge of the one before its position, read before
        // those buttons are shifted.
        if (*nPos > 1) nLeftNew = aControls[std::size_t(*nPos - 2)]->nRight;
        // The buttons from the position on make room for the new one (and its group gap).
        const int nShift = nBtnWidth + (lGroup ? nGroupSep : 0);
        for (std::size_t n = std::size_t(*nPos - 1); n < aControls.size(); ++n) {
            TControl* o = aControls[n];
            o->Move(o->nTop, o->nLeft + nShift);
        }
    } else if (!aControls.empty()) {
        nLeftNew = aControls.back()->nRight;
    }
    if (lGroup) {
        ++nGroups;
        nLeftNew += nGroupSep;
    }
    return nLeftNew;
}

Reply TBar::Paint()
{
    const DispInfo info = DispBegin();
    RECT client;
    GetClientRect(hWnd, &client);
    // Rows are inclusive, columns run up to the far edge.
    GRADIENTFILL(hDC, 0, 0, client.bottom - 1, client.right, bClrGrad(false));
    // Each button that starts a group gets its separator drawn in the gap before it.
    for (const TControl* o : aControls)
        if (const auto* oBtn = dynamic_cast<const TBtnBmp*>(o); oBtn && oBtn->lGroup) CloseGroup(hDC, *oBtn);
    // The owner's paint hook runs after the background and separators, then every button is
    // invalidated so it repaints over the bar; answering 0 consumes the message.
    if (bPainted) bPainted(hDC, cPS, *this);
    for (const TControl* o : aControls) InvalidateRect(o->hWnd, nullptr, false);
    DispEnd(info);
    return 0;
}

void TBar::CloseGroup(HDC hDCArg, const TBtnBmp& oBtn)
{
    RECT client;
    GetClientRect(hWnd, &client);
    const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW), highlight = GetSysColor(COLOR_BTNHIGHLIGHT);
    if (IsRow()) {
        // Two lines, shadow then highlight, sit in the middle of the group gap before the button,
        // 2 pixels short of each bar edge.
        const int x = oBtn.nLeft - nGroupSep / 2;
        drawLine(hDCArg, x, 2, x, client.bottom - 2, shadow);
        drawLine(hDCArg, x + 1, 2, x + 1, client.bottom - 2, highlight);
    } else {
        const int y = oBtn.nTop - nGroupSep / 2;
        drawLine(hDCArg, 2, y, client.right - 2, y, shadow);
        drawLine(hDCArg, 2, y + 1, client.right - 2, y + 1, highlight);
    }
}

}  // namespace ui

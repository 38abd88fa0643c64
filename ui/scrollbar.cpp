// TScrollBar: making the bar (a window's own, or a control), its position and range in the
// platform bar, and the requests that move it and run its actions.
#include "ui/scrollbar.h"

#include "platform/gui/win_message.h"
#include "platform/gui/win_scroll.h"
#include "ui/control_place.h"

namespace ui {

using namespace platform;

namespace {

constexpr int kBarThickness = 16;
constexpr int kHorzBarHeight = 17;
constexpr int kBarLength = 100;

void run(const ScrollAction& b) {
    if (b) b();
}

void run(const ThumbAction& b, int nPos) {
    if (b) b(nPos);
}

}  // namespace

// Copies what the three makers share into the members, moving the callables out of args. The range
// is left to each maker because the defaults differ; ScrollBarArgs carries no top or bottom
// action, so bGoTop and bGoBottom keep whatever they held.
void TScrollBar::Apply(ScrollBarArgs& args) {
    nPgStep = args.nPgStep;
    lVertical = args.lVertical;
    bGoUp = std::move(args.bGoUp);
    bGoDown = std::move(args.bGoDown);
    bPageUp = std::move(args.bPageUp);
    bPageDown = std::move(args.bPageDown);
    bPos = std::move(args.bPos);
    bTrack = std::move(args.bTrack);
    nClrText = args.nClrText;
    nClrPane = args.nClrPane;
    bWhen = std::move(args.bWhen);
    bValid = std::move(args.bValid);
    cMsg = std::move(args.cMsg);
}

// The object is handed to the window before SetRange and SetPos. The raw pointer stays valid
// because the window now holds it. With lIsChild set, BarWindow answers the owner's window, so the
// range lands on the window's own bar.
TScrollBar* TScrollBar::WinNew(TWindow& oWnd, ScrollBarArgs args) {
    auto owned = std::make_unique<TScrollBar>();
    TScrollBar* o = owned.get();
    o->Apply(args);
    o->lIsChild = true;
    o->oWnd = &oWnd;
    oWnd.TakeControl(std::move(owned));
    // A window's bar defaults to 1..2 and starts at the minimum.
    o->SetRange(args.nMin.value_or(1), args.nMax.value_or(2));
    o->SetPos(o->nMin);
    return o;
}

TScrollBar* TScrollBar::New(TWindow& oContainer, int nTopArg, int nLeftArg, ScrollBarArgs args, int nWidthArg,
                            int nHeightArg) {
    auto owned = std::make_unique<TScrollBar>();
    TScrollBar* o = owned.get();
    o->Apply(args);
    // The range is only stored here. Default sends it to the bar through SetRange.
    o->nMin = args.nMin.value_or(0);
    o->nMax = args.nMax.value_or(0);
    o->cWinClass = "SCROLLBAR";
    // The sizes are inclusive rectangles. A vertical bar at top 10 with height 0 becomes 100 tall,
    // giving a bottom of 10 + 100 - 1 = 109.
    if (!nWidthArg) nWidthArg = o->lVertical ? kBarThickness : kBarLength;
    if (!nHeightArg) nHeightArg = o->lVertical ? kBarLength : kHorzBarHeight;
    const DWORD nStyleNew = WS_CHILD | WS_VISIBLE | (o->lVertical ? SBS_VERT : SBS_HORZ);
    return PlaceControl(std::move(owned), oContainer, &TScrollBar::Join, nTopArg, nLeftArg,
                        nTopArg + nHeightArg - 1, nLeftArg + nWidthArg - 1, nStyleNew);
}

TScrollBar* TScrollBar::ReDefine(int nIdArg, TWindow& oDlg, ScrollBarArgs args, std::source_location where) {
    auto o = std::make_unique<TScrollBar>();
    o->Apply(args);
    o->nMin = args.nMin.value_or(0);
    o->nMax = args.nMax.value_or(0);
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    // Binding to the template item happens in Initiate, where the direction is read and Default
    // sends the range.
    return static_cast<TScrollBar*>(Join(std::move(o), oDlg));
}

void TScrollBar::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    // A bar's direction is the template's, whatever the program assumed.
    lVertical = (GetWindowLong(hWnd, GWL_STYLE) & SBS_VERT) != 0;
    Default();
}

void TScrollBar::Default() {
    SetRange(nMin, nMax);
    SetPos(nMin);
}

// For a window's own bar with no owner yet, this is nullptr.
HWND TScrollBar::BarWindow() const { return lIsChild ? (oWnd ? oWnd->hWnd : nullptr) : hWnd; }

int TScrollBar::BarKind() const {
    if (!lIsChild) return SB_CTL;
    return lVertical ? SB_VERT : SB_HORZ;
}

int TScrollBar::GetPos() const { return GetScrollPos(BarWindow(), BarKind()); }

void TScrollBar::SetPos(int nPos) { SetScrollPos(BarWindow(), BarKind(), nPos, lReDraw); }

void TScrollBar::SetRange(int nMinArg, int nMaxArg) {
    nMin = nMinArg;
    nMax = nMaxArg;
    SetScrollRange(BarWindow(), BarKind(), nMin, nMax, lReDraw);
}

// Only the page field is in the mask, so the position and range are left as they are.
void TScrollBar::SetPage(int nPage, bool lRedraw) {
    SCROLLINFO si;
    si.fMask = SIF_PAGE;
    si.nPage = UINT(nPage);
    SetScrollInfo(BarWindow(), BarKind(), &si, lRedraw);
}

// The bar moves before the action runs, so the action sees the new position. The action runs even
// when the position cannot change, as with a line up at the minimum.
void TScrollBar::GoUp() {
    SetPos(GetPos() - 1);
    run(bGoUp);
}

void TScrollBar::GoDown() {
    SetPos(GetPos() + 1);
    run(bGoDown);
}

void TScrollBar::GoTop() {
    SetPos(nMin);
    run(bGoTop);
}

void TScrollBar::GoBottom() {
    SetPos(nMax);
    run(bGoBottom);
}

// Pages move by nPgStep: from 50 with a step of 10, PageUp goes to 40.
void TScrollBar::PageUp() {
    SetPos(GetPos() - nPgStep);
    run(bPageUp);
}

void TScrollBar::PageDown() {
    SetPos(GetPos() + nPgStep);
    run(bPageDown);
}

// The thumb requests only pass the position to the action and do not move the bar. An action that
// wants the thumb to follow must call SetPos itself.
void TScrollBar::ThumbPos(int nPos) { run(bPos, nPos); }

void TScrollBar::ThumbTrack(int nPos) { run(bTrack, nPos); }

// The private messages carry the thumb's position in wParam. Each handled request answers 0, and
// every other message goes to the base control.
Reply TScrollBar::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    switch (nMsg) {
    case WMF_LINEUP: GoUp(); return 0;
    case WMF_LINEDOWN: GoDown(); return 0;
    case WMF_PAGEUP: PageUp(); return 0;
    case WMF_PAGEDOWN: PageDown(); return 0;
    case WMF_THUMBPOS: ThumbPos(int(nWParam)); return 0;
    case WMF_THUMBTRACK: ThumbTrack(int(nWParam)); return 0;
    default: return TControl::HandleEvent(nMsg, nWParam, nLParam);
    }
}

}  // namespace ui

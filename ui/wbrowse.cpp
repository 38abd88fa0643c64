// TWBrowse: building and binding the grid, forwarding its input to the navigator, and drawing
// what the navigator answers: the header band with the sort mark, the rows, the selected row
// and the grid lines.
#include "ui/wbrowse.h"

#include <algorithm>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_paint.h"
#include "platform/gui/win_scroll.h"
#include "storage/commands.h"
#include "ui/array_skipper.h"
#include "ui/bitmap_draw.h"
#include "ui/browse_cells.h"
#include "ui/control_place.h"
#include "ui/font.h"
#include "ui/scrollbar.h"
#include "ui/table_skipper.h"

namespace ui {

using namespace platform;

namespace {

// Background of the selected row while the grid lacks the keyboard focus; with the focus, PaintRow
// uses the highlight colour instead.
constexpr COLORREF kNoFocusBack = RGB(128, 128, 128);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
// Style of a grid placed by New: a visible tab-stop child with a border and both scroll bars.
constexpr DWORD kBrowseStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | WS_HSCROLL | WS_BORDER;

// The end point becomes the current position, so callers can chain a LineTo to draw a second
// connected segment.
void line(HDC hDC, int x1, int y1, int x2, int y2) {
    MoveToEx(hDC, x1, y1, nullptr);
    LineTo(hDC, x2, y2);
}

// Draws with a pen of one colour and puts the previous pen back.
class PenScope {
public:
    // The pen is created before it is selected, and the old object is kept so that the destructor
    // can select it back before deleting the pen; a pen must not be deleted while it is still
    // selected into a context.
    PenScope(HDC hDC, COLORREF nColor) : hDC_(hDC), hPen_(CreatePen(PS_SOLID, 1, nColor)) {
        hOld_ = SelectObject(hDC_, hPen_);
    }
    ~PenScope() {
        SelectObject(hDC_, hOld_);
        DeleteObject(hPen_);
    }
    PenScope(const PenScope&) = delete;
    PenScope& operator=(const PenScope&) = delete;

private:
    HDC hDC_;
    HPEN hPen_;
    HGDIOBJ hOld_;
};

}  // namespace

// Builds an unbound grid from the arguments and fills in a default wherever an argument is left
// empty; ReDefine and New both start here.
std::unique_ptr<TWBrowse> TWBrowse::Make(BrowseArgs args) {
    auto o = std::make_unique<TWBrowse>();
    o->bLine = std::move(args.bLine);
    o->oNav.oGeom.aHeaders = std::move(args.aHeaders);
    // An empty size list becomes a single column of width 0. The geometry therefore always has at
    // least one column, and aJustify below gets at least one entry.
    o->oNav.oGeom.aColSizes = args.aColSizes.empty() ? std::vector<int>{0} : std::move(args.aColSizes);
    o->bChange = std::move(args.bChange);
    o->bLDblClick = std::move(args.bLDblClick);
    o->bRClicked = std::move(args.bRClicked);
    o->bLClicked = std::move(args.bLClicked);
    // A font made here is marked lDestroy; a font the caller passes in is left unmarked.
    o->oFont = args.oFont ? std::move(args.oFont) : std::make_shared<TFont>("Segoe UI", 0, -13);
    if (!args.oFont) o->oFont->lDestroy = true;
    // Zero means "not given", so the system colours are used. Pure black, RGB(0,0,0), is also 0
    // and therefore also yields the system colour.
    o->nClrText = args.nClrFore ? args.nClrFore : GetSysColor(COLOR_WINDOWTEXT);
    o->nClrPane = args.nClrBack ? args.nClrBack : GetSysColor(COLOR_WINDOW);
    o->nClrForeHead = GetSysColor(COLOR_BTNTEXT);
    o->nClrForeFocus = GetSysColor(COLOR_HIGHLIGHTTEXT);
    o->nClrBackFocus = GetSysColor(COLOR_HIGHLIGHT);
    o->cMsg = std::move(args.cMsg);
    o->bWhen = std::move(args.bWhen);
    o->bValid = std::move(args.bValid);
    o->aActions = std::move(args.aActions);
    // Each column starts with a logical false justification, one entry per column size.
    o->aJustify.assign(o->oNav.oGeom.aColSizes.size(), xbase::Value::logical(false));
    // An empty alias takes the current work area's alias. If that is empty too, there is no table
    // source until SetArray supplies an array.
    o->cAlias = args.cAlias.empty() ? storage::ALIAS() : std::move(args.cAlias);
    if (!o->cAlias.empty()) o->oSource_ = std::make_unique<TableSkipper>(o->cAlias);
    // Enter opens the row as a double click does; other keys go on to the container.
    o->bKeyDown = [](int nKey, LPARAM nFlags, TWindow& self) -> Reply {
        // Enter calls the double-click handler with zero row, column and flags, and the key goes
        // no further.
        if (nKey == VK_RETURN && self.bLDblClick) {
            self.bLDblClick(0, 0, 0, self);
            return 0;
        }
        // Without a container the default Reply is answered.
        return self.oWnd ? self.oWnd->KeyDown(nKey, nFlags) : Reply();
    };
    return o;
}

// Binds to a control the dialog already defines under that id. Where it was defined is recorded,
// and Join hands ownership to the dialog.
TWBrowse* TWBrowse::ReDefine(int nIdArg, TWindow& oDlg, BrowseArgs args, std::source_location where) {
    auto o = Make(std::move(args));
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    o->Register(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    return static_cast<TWBrowse*>(Join(std::move(o), oDlg));
}

// The corners are inclusive: top 10 and height 100 give bottom 109. Only grids made here get a
// horizontal scroll bar.
TWBrowse* TWBrowse::New(TWindow& oContainer, int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg,
                        BrowseArgs args) {
    auto owned = Make(std::move(args));
    TWBrowse* o = owned.get();
    o->cWinClass = o->ClassName();
    o->oNav.lHScroll = true;
    o->Register(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS);
    return PlaceControl(std::move(owned), oContainer, &TWBrowse::Join, nTopArg, nLeftArg, nTopArg + nHeightArg - 1,
                        nLeftArg + nWidthArg - 1, kBrowseStyle);
}

// A null bitmap switches the background picture off. The grid is repainted at once either way.
void TWBrowse::SetBkgBmp(HBITMAP hBitmap) {
    hBkgBmp = hBitmap;
    oNav.lBkgPicture = hBitmap != nullptr;
    DrawBrowse();
}

// The grid keeps ownership of the new array source; the navigator is only given its pointer.
void TWBrowse::SetArray(const xbase::Array& aList) {
    oSource_ = std::make_unique<ArraySkipper>(aList);
    cAlias = "ARRAY";
    oNav.SetSource(oSource_.get());
}

// The row position within an array source; 0 with a table source or with no source.
long TWBrowse::nAt() const {
    const auto* a = dynamic_cast<const ArraySkipper*>(oSource_.get());
    return a ? a->nAt() : 0;
}

// Default needs the window handle that the base class binds first.
void TWBrowse::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    Default();
}

// The order matters. Measure must run before oNav.Default so the geometry has a text height and
// client size. AdjustSize may then change the height, and Stabilize draws without taking the
// focus.
void TWBrowse::Default() {
    // The grid's own bars as objects: the vertical one holds the selected row's logical
    // position over 1..length, the horizontal one the first column shown.
    if (!oVScroll) oVScroll = TScrollBar::WinNew(*this);
    // The horizontal bar is made only when lHScroll is set, which New does.
    if (!oHScroll && oNav.lHScroll) {
        ScrollBarArgs h;
        h.lVertical = false;
        oHScroll = TScrollBar::WinNew(*this, std::move(h));
    }
    // Both callbacks capture this, so the navigator must not call them after the grid is gone.
    oNav.bLine = [this] { return bLine ? bLine(*this) : xbase::Array{}; };
    oNav.bRowColors = [this](int nRow) { return ReadColors(nRow); };
    // A source the navigator already holds, such as one from SetArray, is kept.
    if (!oNav.Source()) oNav.SetSource(oSource_.get());
    Measure();
    oNav.Default();
    AdjustSize();
    Stabilize(false);
}

// Fills the geometry with the font's text height, the control's width and the client height. It
// does nothing before a window exists.
void TWBrowse::Measure() {
    if (!hWnd) return;
    HDC hMeasure = platform::GetDC(hWnd);
    const HGDIOBJ hOld = SelectObject(hMeasure, oFont->hFont);
    TEXTMETRICA tm;
    GetTextMetricsA(hMeasure, &tm);
    SelectObject(hMeasure, hOld);
    platform::ReleaseDC(hWnd, hMeasure);
    oNav.oGeom.nTextHeight = int(tm.tmHeight);
    RECT r;
    GetClientRect(hWnd, &r);
    oNav.oGeom.nWidth = nWidth();
    oNav.oGeom.nClientHeight = r.bottom - r.top;
}

// The geometry answers the height to use from the current height and the horizontal bar's height.
// The control is resized only when that differs, then measured again because the client height may
// have changed.
void TWBrowse::AdjustSize() {
    const int nHScroll = oNav.lHScroll ? GetSystemMetrics(SM_CYHSCROLL) : 0;
    const int h = oNav.oGeom.AdjustedHeight(nHeight(), nHScroll);
    if (h != nHeight()) SetSize(nWidth(), h);
    Measure();
    oNav.ReSize(oNav.oGeom.nWidth, oNav.oGeom.nClientHeight);
}

// The navigator is resized with fresh measurements before the base class handles the size change.
Reply TWBrowse::ReSize(int nSizeType, int nWidthArg, int nHeightArg) {
    Measure();
    oNav.ReSize(oNav.oGeom.nWidth, oNav.oGeom.nClientHeight);
    return TControl::ReSize(nSizeType, nWidthArg, nHeightArg);
}

// The bar's range is reset only when it differs from 1..max; the position is always set.
void TWBrowse::SyncBars() {
    if (!hWnd) return;
    auto follow = [](TScrollBar* oBar, int nMaxArg, int nPos) {
        if (!oBar) return;
        if (oBar->nMax != nMaxArg || oBar->nMin != 1) oBar->SetRange(1, nMaxArg);
        oBar->SetPos(nPos);
    };
    // An empty source gives nVMax 0, which is raised to a range of 1..1.
    follow(oVScroll, int(std::max(1L, oNav.nVMax())), int(oNav.nVPos()));
    if (oNav.lHScroll) follow(oHScroll, std::max(1, oNav.nHMax()), oNav.nHPos());
}

// Does nothing without a source or a window; otherwise the navigator's update is painted and the
// bars follow.
void TWBrowse::Stabilize(bool lFocus) {
    if (!oNav.Source() || !hWnd) return;
    Carry(oNav.Stabilize());
    if (lFocus) SetFocus();
}

// Paint handling. Only the update's whole-grid items are drawn here, between BeginPaint and
// EndPaint, and the bars are synced before drawing.
Reply TWBrowse::Display() {
    Measure();
    const BrowseUpdate u = oNav.Display();
    SyncBars();
    HDC hPaint = BeginPaint();
    for (const BrowsePaint& p : u.aPaint)
        if (p.eKind == BrowsePaint::Kind::All) PaintAll(hPaint, p.aRows);
    EndPaint();
    return 0;
}

// Carries out a navigator update: repaint one row, scroll by one line, or repaint everything. The
// change callbacks run even when there is no window.
void TWBrowse::Carry(const BrowseUpdate& u) {
    if (hWnd) {
        for (const BrowsePaint& p : u.aPaint) {
            switch (p.eKind) {
            case BrowsePaint::Kind::Row: {
                HDC hRow = GetDC();
                PaintRow(hRow, p.nRow, p.oRow, p.lSelected, p.lCellOnly, false);
                ReleaseDC();
                break;
            }
            // Direction 1 moves the contents up by one line height, since ScrollRows shifts by
            // minus the direction.
            case BrowsePaint::Kind::ScrollUp: ScrollRows(1); break;
            case BrowsePaint::Kind::ScrollDown: ScrollRows(-1); break;
            case BrowsePaint::Kind::All: {
                HDC hAll = GetDC();
                PaintAll(hAll, p.aRows);
                ReleaseDC();
                break;
            }
            }
        }
        SyncBars();
    }
    // The callbacks run after painting, so they see the grid already redrawn.
    if (u.lChanged && bChange) bChange(*this);
    if (u.lColChanged && bColChange) bColChange(*this);
}

// Repaints every visible row as the navigator reads them now.
void TWBrowse::DrawBrowse() {
    if (!hWnd) return;
    Measure();
    HDC hAll = GetDC();
    PaintAll(hAll, oNav.ReadVisibleRows());
    ReleaseDC();
}

// Redraws only the row at nRowPos from the current line. When the row is selected in cell style,
// only the active cell is drawn; nothing is drawn when the source is empty.
void TWBrowse::DrawSelectedRow(bool lSelected) {
    if (!hWnd || !oNav.Source() || oNav.nVMax() == 0) return;
    BrowseRow oRow;
    oRow.aValues = oNav.bLine();
    if (oNav.bRowColors) oRow.aColors = oNav.bRowColors(oNav.nRowPos);
    HDC hRow = GetDC();
    PaintRow(hRow, oNav.nRowPos, oRow, lSelected, lSelected && oNav.lCellStyle, false);
    ReleaseDC();
}

// Only the data area moves. With line height 16 and nDir -1, the contents shift down 16 pixels.
// The span's bottom is inclusive, hence the +1 on the rectangle.
void TWBrowse::ScrollRows(int nDir) {
    const PixelSpan s = oNav.oGeom.DataArea();
    RECT area{0, s.nTop, oNav.oGeom.nWidth, s.nBottom + 1};
    ScrollWindowEx(hWnd, 0, -nDir * oNav.oGeom.nLineHeight(), &area, &area, nullptr, 0);
}

// hDC is pointed at the target for the duration, so DispBegin and DispEnd work on it; it is
// restored at the end. The steps are the pane fill, then the header, the picture and the rows. Row
// n of aRows is drawn at position n+1.
void TWBrowse::PaintAll(HDC hTarget, const std::vector<BrowseRow>& aRows) {
    HDC hSaved = hDC;
    hDC = hTarget;
    const DispInfo info = DispBegin();
    RECT r;
    GetClientRect(hWnd, &r);
    HBRUSH hBack = CreateSolidBrush(nClrPane.value_or(kWhite));
    FillRect(hDC, &r, hBack);
    DeleteObject(hBack);
    const HGDIOBJ hOldFont = SelectObject(hDC, oFont->hFont);
    if (oNav.oGeom.lHeaders()) PaintHeader(hDC);
    if (hBkgBmp) {
        const BrowseGeometry& g = oNav.oGeom;
        // The picture starts below the header band. With a client height of 200, text height 14
        // and a 17-pixel bar: top 16, height 200-16-17-4 = 163.
        const int nTop = g.lHeaders() ? g.nTextHeight + 2 : 0;
        const int nHScroll = oNav.lHScroll ? GetSystemMetrics(SM_CYHSCROLL) : 0;
        PALBMPDRAW(hDC, nTop, 0, hBkgBmp, g.nUsableWidth(), int(r.bottom - r.top) - nTop - nHScroll - 4);
    }
    for (std::size_t n = 0; n < aRows.size(); ++n) {
        const int nRow = int(n) + 1;
        const bool lSel = nRow == oNav.nRowPos;
        PaintRow(hDC, nRow, aRows[n], lSel, lSel && oNav.lCellStyle, lCellLines);
    }
    SelectObject(hDC, hOldFont);
    DispEnd(info);
    hDC = hSaved;
}

// Fills the band of one line height with a gradient. Each column gets a black frame, a raised edge
// (light on the top-left, shadow on the bottom-right) and its header text, and the column
// nColOrder also gets the sort mark.
void TWBrowse::PaintHeader(HDC hTarget) {
    const BrowseGeometry& g = oNav.oGeom;
    const int L = g.nLineHeight();
    GRADIENTFILL(hTarget, 0, 0, L - 1, g.nWidth, headerGradient());
    SetBkMode(hTarget, TRANSPARENT);
    SetTextColor(hTarget, nClrForeHead);
    HBRUSH hBlack = CreateSolidBrush(kBlack);
    for (const BrowseColumn& c : g.Columns()) {
        const HeaderBoxes b = HeaderLayout(g, c);
        FrameRect(hTarget, &b.oOuter, hBlack);
        {
            PenScope light(hTarget, GetSysColor(COLOR_BTNHIGHLIGHT));
            line(hTarget, b.oRaised.left, b.oRaised.bottom, b.oRaised.left, b.oRaised.top);
            // Continues from the end of the left edge and draws the top edge.
            LineTo(hTarget, b.oRaised.right, b.oRaised.top);
        }
        {
            PenScope shadow(hTarget, GetSysColor(COLOR_BTNSHADOW));
            line(hTarget, b.oRaised.right, b.oRaised.top, b.oRaised.right, b.oRaised.bottom);
            LineTo(hTarget, b.oRaised.left, b.oRaised.bottom);
        }
        // Columns are 1-based; a column beyond the header list gets no text.
        const std::size_t i = std::size_t(c.nCol - 1);
        if (i < g.aHeaders.size()) {
            const Justify j = i < aJustify.size() ? JustifyOf(aJustify[i]) : Justify::Left;
            DrawCellText(hTarget, c.nCol, TRIMDATA(g.aHeaders[i], Justify::Centre), b.oText, CellTextFormat(j));
        }
        // The three points from HeaderLayout form the mark: two sides are drawn grey, the third
        // white.
        if (c.nCol == nColOrder) {
            const auto& m = b.aSortMark;
            {
                PenScope grey(hTarget, RGB(128, 128, 128));
                line(hTarget, m[2].x, m[2].y, m[0].x, m[0].y);
                LineTo(hTarget, m[1].x, m[1].y);
            }
            PenScope white(hTarget, kWhite);
            line(hTarget, m[1].x, m[1].y, m[2].x, m[2].y);
        }
    }
    DeleteObject(hBlack);
}

void TWBrowse::PaintRow(HDC hTarget, int nRow, const BrowseRow& oRow, bool lSelected, bool lCellOnly,
                        bool lLines) {
    const BrowseGeometry& g = oNav.oGeom;
    // Focus decides which background the selected row gets.
    const bool lFocus = platform::GetFocus() == hWnd;
    // The colours of a cell: the grid's, the row's or the cell's as read, the focus colours
    // on the selected row.
    auto colorsOf = [&](int nCol) {
        COLORREF nFore = nClrText.value_or(kBlack);
        COLORREF nBack = nClrPane.value_or(kWhite);
        // Two entries or fewer hold one pair for the whole row; more hold a pair per column, so
        // column 3 reads entries 4 and 5. A pair that is not two numbers is ignored.
        const std::size_t i = oRow.aColors.size() > 2 ? std::size_t(2 * (nCol - 1)) : 0;
        if (i + 1 < oRow.aColors.size() && oRow.aColors[i].isNumber() && oRow.aColors[i + 1].isNumber()) {
            nFore = COLORREF(oRow.aColors[i].asNumber());
            nBack = COLORREF(oRow.aColors[i + 1].asNumber());
        }
        // The selected row always takes the focus colours, over any colours read for it.
        if (lSelected) {
            nFore = nClrForeFocus;
            nBack = lFocus ? nClrBackFocus : kNoFocusBack;
        }
        return std::pair(nFore, nBack);
    };
    // Over a background picture only cells with colours of their own are filled; the selected
    // row too only in cell colour mode.
    const bool lFill = !hBkgBmp || (lSelected ? lCellColor : bool(bClrPane));
    const HGDIOBJ hOldFont = SelectObject(hTarget, oFont->hFont);
    SetBkMode(hTarget, TRANSPARENT);
    // The pen exists only when lines are drawn, and it is reset before the font is put back.
    std::optional<PenScope> pen;
    if (lLines) pen.emplace(hTarget, GetSysColor(COLOR_BTNSHADOW));
    for (const BrowseColumn& c : g.Columns()) {
        // In cell-only mode just the active column is painted.
        if (lCellOnly && c.nCol != oNav.nColAct) continue;
        const std::size_t i = std::size_t(c.nCol - 1);
        const RECT back = CellBackground(g, nRow, c, lCellLines);
        const auto [nFore, nBack] = colorsOf(c.nCol);
        if (lFill) {
            SetBkColor(hTarget, nBack);
            // An opaque output of an empty string fills the rectangle with the background colour.
            ExtTextOutA(hTarget, back.left, back.top, ETO_OPAQUE, &back, "", 0, nullptr);
        }
        const Justify j = i < aJustify.size() ? JustifyOf(aJustify[i]) : Justify::Left;
        if (i < oRow.aValues.size()) {
            const xbase::Value& v = oRow.aValues[i];
            if (v.isNumber()) {
                // A number in a row is a bitmap handle, drawn as a picture.
                const auto hBmp = reinterpret_cast<HBITMAP>(std::uintptr_t(v.asNumber()));
                // A handle with no width draws nothing.
                if (const int nBmpWidth = NBMPWIDTH(hBmp)) {
                    const POINT at = CellBitmapOrigin(g, nRow, c, j, nBmpWidth, NBMPHEIGHT(hBmp));
                    // DRAWBITMAP takes the row coordinate before the column coordinate.
                    DRAWBITMAP(hTarget, hBmp, int(at.y), int(at.x));
                }
            } else {
                SetTextColor(hTarget, nFore);
                // A value that is neither a number nor text draws as empty text.
                DrawCellText(hTarget, c.nCol, TRIMDATA(v.isText() ? v.asText() : std::string(), j),
                             CellTextBox(g, nRow, c), CellTextFormat(j));
            }
        }
        // Each cell's lines are two connected segments through three points.
        if (lLines) {
            const auto pts = CellLines(g, nRow, c);
            line(hTarget, pts[0].x, pts[0].y, pts[1].x, pts[1].y);
            LineTo(hTarget, pts[2].x, pts[2].y);
        }
    }
    if (lLines) {
        const auto aCols = g.Columns();
        if (!aCols.empty()) {
            const PixelSpan s = g.RowSpan(nRow);
            // A closing vertical line at the last column's right edge, one pixel in: nRight 199
            // gives x 198.
            const int x = aCols.back().nRight + 1 - 2;
            line(hTarget, x, s.nTop, x, s.nBottom);
        }
    }
    pen.reset();
    SelectObject(hTarget, hOldFont);
}

// Answers nothing when there are no colour blocks. Otherwise it answers one pair asked for column
// 0, or, in cell colour mode, one pair per column. This is the layout PaintRow reads, and a
// missing block gives the fixed colour.
xbase::Array TWBrowse::ReadColors(int nRow) const {
    xbase::Array a;
    if (!bClrText && !bClrPane) return a;
    auto add = [&](int nCol) {
        a.push_back(xbase::Value::number(bClrText ? bClrText(nCol, nRow) : nClrText.value_or(kBlack)));
        a.push_back(xbase::Value::number(bClrPane ? bClrPane(nCol, nRow) : nClrPane.value_or(kWhite)));
    };
    if (!lCellColor) add(0);
    else
        for (int nCol = 1; nCol <= oNav.oGeom.nColumns(); ++nCol) add(nCol);
    return a;
}

void TWBrowse::DrawCellText(HDC hTarget, int nCol, const std::string& cText, RECT box, UINT nFormat) const {
    // A column font is used only when bFont answers one, and the previous font is restored after
    // drawing.
    const std::shared_ptr<TFont> oColFont = bFont ? bFont(nCol) : nullptr;
    const HGDIOBJ hOld = oColFont ? SelectObject(hTarget, oColFont->hFont) : nullptr;
    DrawTextA(hTarget, cText.c_str(), int(cText.size()), &box, nFormat);
    if (hOld) SelectObject(hTarget, hOld);
}

// The selection is redrawn after the base class, so it changes to the focused colours.
Reply TWBrowse::GotFocus(HWND hCtlLost) {
    const Reply r = TControl::GotFocus(hCtlLost);
    DrawSelect();
    return r;
}

// The selection is redrawn only when there is a source.
Reply TWBrowse::LostFocus(HWND hWndGetFocus) {
    const Reply r = TControl::LostFocus(hWndGetFocus);
    if (oNav.Source()) DrawSelect();
    return r;
}

Reply TWBrowse::KeyDown(int nKey, LPARAM nFlags) {
    // Keys the navigator handles stop here; every other key goes to the base class.
    if (auto u = oNav.KeyDown(nKey)) {
        Carry(*u);
        return 0;
    }
    return TControl::KeyDown(nKey, nFlags);
}

// The update is carried first. Header actions run only on a left click, chosen by the 1-based
// column, and the row callbacks run only for clicks on the data.
void TWBrowse::Click(const BrowseClick& c, int y, int x, WPARAM nKeyFlags, bool lRight) {
    Carry(c.oUpdate);
    if (!lRight && c.lHeader) {
        const std::size_t i = std::size_t(c.nCol - 1);
        if (i < aActions.size() && aActions[i]) aActions[i](*this, y, x);
    }
    if (!c.lOnData) return;
    if (lRight && bRClicked) bRClicked(y, x, nKeyFlags, *this);
    if (!lRight && bLClicked) bLClicked(y, x, nKeyFlags, *this);
}

Reply TWBrowse::LButtonDown(int nRow, int nCol, WPARAM nKeyFlags, bool) {
    Click(oNav.LButtonDown(nRow, nCol), nRow, nCol, nKeyFlags, false);
    // A left click takes the focus after it is handled; a right click takes it before.
    SetFocus();
    return 0;
}

Reply TWBrowse::RButtonDown(int nRow, int nCol, WPARAM nKeyFlags) {
    SetFocus();
    Click(oNav.RButtonDown(nRow, nCol), nRow, nCol, nKeyFlags, true);
    return 0;
}

Reply TWBrowse::LDblClick(int nRow, int nCol, WPARAM nKeyFlags) {
    // The handler runs only when the navigator accepts the position.
    if (bLDblClick && oNav.LDblClick(nRow, nCol)) bLDblClick(nRow, nCol, nKeyFlags, *this);
    return 0;
}

Reply TWBrowse::MouseWheel(int nKeys, int nDelta, int, int) {
    Carry(oNav.MouseWheel(unsigned(nKeys), nDelta));
    return 0;
}

// Only the track position is requested and read.
int TWBrowse::TrackPos(int nBar) const {
    SCROLLINFO si;
    si.fMask = SIF_TRACKPOS;
    GetScrollInfo(hWnd, nBar, &si);
    return si.nTrackPos;
}

Reply TWBrowse::VScroll(WPARAM nWParam, LPARAM) {
    const int nRequest = LOWORD(nWParam);
    // The 32-bit track position: tables longer than 32767 rows scroll right too.
    Carry(oNav.VScroll(nRequest, nRequest == SB_THUMBTRACK ? TrackPos(SB_VERT) : 0));
    return 0;
}

Reply TWBrowse::HScroll(WPARAM nWParam, LPARAM) {
    const int nRequest = LOWORD(nWParam);
    Carry(oNav.HScroll(nRequest, nRequest == SB_THUMBTRACK ? TrackPos(SB_HORZ) : 0));
    return 0;
}

}  // namespace ui

// TWBrowse: the browse grid as a window. It owns a BrowseNavigator, which decides where the
// selection goes and what must be drawn, and a source the navigator walks (a table's work area
// or a list). The window forwards keys, the wheel, clicks and scroll-bar requests to the
// navigator and carries out its drawing steps: a one-row move draws the row left and the row
// entered through GetDC and shifts the rows by one line with ScrollWindowEx, outside the paint
// cycle; page moves, jumps and paint messages draw everything through an off-screen bitmap.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <vector>

#include "ui/browse_navigator.h"
#include "ui/control.h"

namespace ui {

class TWBrowse;

// What New and ReDefine share, with their defaults.
struct BrowseArgs {
    // Row reader: the values of the source's current row, one per column.
    std::function<xbase::Array(TWBrowse& self)> bLine;
    std::vector<std::string> aHeaders;
    std::vector<int> aColSizes{0};
    // bChange, bLDblClick and bRClicked of the control.
    Action<Reply(TControl& self)> bChange;
    MouseAction bLDblClick, bRClicked, bLClicked;
    std::shared_ptr<TFont> oFont;
    std::optional<COLORREF> nClrFore, nClrBack;
    std::string cMsg;
    // The work area shown; empty: the current one when the grid is built.
    std::string cAlias;
    Condition bWhen, bValid;
    // Per column: what a click on its header runs, with the grid and the click's y and x.
    std::vector<std::function<void(TWBrowse& self, int y, int x)>> aActions;
};

class TWBrowse : public TControl {
public:
    std::string ClassName() const override { return "TWBROWSE"; }

    std::string cAlias;
    std::function<xbase::Array(TWBrowse& self)> bLine;
    // Per column: true right, "C" centre, anything else left.
    xbase::Array aJustify;
    std::vector<std::function<void(TWBrowse& self, int y, int x)>> aActions;
    Action<Reply(TWBrowse& self)> bColChange;
    // The column whose header shows the sort mark (0: none).
    int nColOrder = 0;
    bool lCellLines = true;
    COLORREF nClrForeHead;
    COLORREF nClrForeFocus;
    COLORREF nClrBackFocus;
    // Text and background colours read with the source on the row, in place of nClrText and
    // nClrPane: once per row (nCol 0), or once per cell with lCellColor.
    std::function<COLORREF(int nCol, int nRow)> bClrText, bClrPane;
    bool lCellColor = false;
    // Per column: the font its header and cells are drawn in; nothing: the grid's.
    std::function<std::shared_ptr<TFont>(int nCol)> bFont;
    // A picture drawn under the rows (set through SetBkgBmp; the caller keeps it alive). Over it
    // every move repaints the whole grid, and rows are not filled unless they have colours.
    platform::HBITMAP hBkgBmp = nullptr;
    void SetBkgBmp(platform::HBITMAP hBitmap);

    // The grid's rows, columns and selection; its geometry follows the window.
    BrowseNavigator oNav;

    // A grid bound to the item nId of the dialog's template.
    static TWBrowse* ReDefine(int nIdArg, TWindow& oDlg, BrowseArgs args,
                              std::source_location where = std::source_location::current());
    // A grid made in code: at once in a container that has a window, else from its template.
    static TWBrowse* New(TWindow& oContainer, int nTopArg, int nLeftArg, int nWidthArg, int nHeightArg,
                         BrowseArgs args);

    // The grid walks a list instead of a table: the current row is element nAt().
    void SetArray(const xbase::Array& aList);
    long nAt() const;

    void Initiate(HWND hDlg) override;
    void Default() override;
    Reply ReSize(int nSizeType = 0, int nWidth = 0, int nHeight = 0) override;
    Reply GotFocus(HWND hCtlLost) override;
    Reply LostFocus(HWND hWndGetFocus) override;
    Reply Display() override;
    Reply EraseBkGnd(HDC) override { return 1; }
    Reply GetDlgCode(WPARAM) override { return 4; }
    Reply KeyDown(int nKey, LPARAM nFlags) override;
    Reply LButtonDown(int nRow, int nCol, WPARAM nKeyFlags, bool lTouch = false) override;
    Reply RButtonDown(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply LDblClick(int nRow, int nCol, WPARAM nKeyFlags) override;
    Reply MouseWheel(int nKeys, int nDelta, int nXPos, int nYPos) override;
    Reply VScroll(WPARAM nWParam, LPARAM nLParam) override;
    Reply HScroll(WPARAM nWParam, LPARAM nLParam) override;

    // Everything drawn again, now, through the off-screen bitmap.
    void DrawBrowse();
    // The selected row drawn again, unselected or selected.
    void DrawLine() { DrawSelectedRow(false); }
    void DrawSelect() { DrawSelectedRow(true); }

    void GoUp() { Carry(oNav.GoUp()); }
    void GoDown() { Carry(oNav.GoDown()); }
    void PageUp() { Carry(oNav.PageUp()); }
    void PageDown() { Carry(oNav.PageDown()); }
    void GoTop() { Carry(oNav.GoTop()); }
    void GoBottom() { Carry(oNav.GoBottom()); }
    void GoLeft() { Carry(oNav.GoLeft()); }
    void GoRight() { Carry(oNav.GoRight()); }
    int nRowCount() const { return oNav.nRowCount(); }

    // After something outside the grid moved or changed the source: the grid reads its
    // position again, repaints, runs bChange and, when asked, takes the focus.
    void Stabilize(bool lFocus = true);

    // Edits the active cell in place: a borderless field over the cell, on a copy of the value
    // (the cell's own when none is given) shown through the picture (its commas dropped),
    // aligned as the column. Enter answers the edited value; Escape answers nothing. Writing
    // the value back is the caller's.
    std::optional<xbase::Value> EditColumn(std::optional<xbase::Value> uValue = std::nullopt,
                                           std::string cPicture = {});
    // Puts the editing form over the active cell and its field across the cell.
    void AdjustEdit(TWindow& oForm, TWindow& oEdit);

private:
    // Carries out a navigator's answer, then runs bChange and bColChange as it says.
    void Carry(const BrowseUpdate& u);
    // The navigator's geometry taken from the window and its font.
    void Measure();
    // The window's scroll bars set to the navigator's.
    void SyncBars();
    void AdjustSize();
    void PaintAll(HDC hDC, const std::vector<BrowseRow>& aRows);
    void PaintHeader(HDC hDC);
    void PaintRow(HDC hDC, int nRow, const BrowseRow& oRow, bool lSelected, bool lCellOnly, bool lLines);
    // The colours of the current row (or of each of its cells) while the source stands on it.
    xbase::Array ReadColors(int nRow) const;
    // A column's text drawn in its own font when bFont gives one.
    void DrawCellText(HDC hDC, int nCol, const std::string& cText, platform::RECT box, UINT nFormat) const;
    void DrawSelectedRow(bool lSelected);
    // Shifts the rows' area by one line: up (1) or down (-1).
    void ScrollRows(int nDir);
    // Where the slider of a scroll bar is being dragged.
    int TrackPos(int nBar) const;
    void Click(const BrowseClick& c, int y, int x, WPARAM nKeyFlags, bool lRight);
    static std::unique_ptr<TWBrowse> Make(BrowseArgs args);

    std::unique_ptr<BrowseSource> oSource_;
};

}  // namespace ui

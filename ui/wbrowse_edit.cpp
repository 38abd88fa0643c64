// TWBrowse in-place editing: a borderless form holding one edit field, laid over the active
// cell, whose Enter gives the edited value back to the caller.
#include <algorithm>

#include "platform/gui/win_message.h"
#include "ui/browse_cells.h"
#include "ui/dialog.h"
#include "ui/get.h"
#include "ui/set_get.h"
#include "ui/wbrowse.h"

namespace ui {

using namespace platform;

// Lays the popup form over the active cell: the cell's client rectangle from the navigator's
// geometry has its top-left corner turned into screen coordinates, the form gets the cell's size,
// and the field fills the form from its origin.
void TWBrowse::AdjustEdit(TWindow& oForm, TWindow& oEdit) {
    RECT cell = ABRWPOSRECT(oNav.oGeom, oNav.nRowPos, oNav.nColAct);
    POINT at{cell.left, cell.top};
    ClientToScreen(hWnd, &at);
    const int nCellWidth = int(cell.right - cell.left);
    const int nCellHeight = int(cell.bottom - cell.top);
    SetWindowPos(oForm.hWnd, nullptr, int(at.x), int(at.y), nCellWidth, nCellHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    MoveWindow(oEdit.hWnd, 0, 0, nCellWidth, nCellHeight, true);
    oForm.CoorsUpdate();
    oEdit.CoorsUpdate();
}

std::optional<xbase::Value> TWBrowse::EditColumn(std::optional<xbase::Value> uValue, std::string cPicture) {
    // Without a window, a source or any row (nVMax 0) there is nothing to edit.
    if (!hWnd || !oNav.Source() || oNav.nVMax() == 0) return std::nullopt;
    // nColAct counts from 1, so column 2 reads element 1; a column past the row's values reads
    // empty text.
    const std::size_t nCol = std::size_t(oNav.nColAct - 1);
    if (!uValue) {
        const xbase::Array aRow = bLine ? bLine(*this) : xbase::Array{};
        uValue = nCol < aRow.size() ? aRow[nCol] : xbase::Value::text("");
    }
    // The field edits this copy; the caller sees it only after Enter.
    xbase::Value xValue = *uValue;
    std::erase(cPicture, ',');

    TDialog oForm;
    DialogArgs a;
    a.nStyle = WS_POPUP;
    // A provisional size; AdjustEdit sets the real one once the form exists.
    a.nBottom = oNav.oGeom.nLineHeight();
    a.nRight = 100;
    a.oWnd = oWnd;
    oForm.New(a);
    GetArgs g;
    g.cPicture = cPicture;
    g.oFont = oFont;
    g.lNoBorder = true;
    const Justify j = nCol < aJustify.size() ? JustifyOf(aJustify[nCol]) : Justify::Left;
    g.lCenter = j == Justify::Centre;
    g.lRight = j == Justify::Right;
    g.cVarName = "xValue";
    TGet* oGet = TGet::New(0, 0, VarAccessor(xValue), oForm, 100, oNav.oGeom.nLineHeight() - 1, g);
    // Enter stores the field's text into xValue before ending with IDOK; other keys keep their
    // usual handling.
    oGet->bKeyDown = [&](int nKey, LPARAM, TWindow&) -> Reply {
        if (nKey != VK_RETURN) return std::nullopt;
        oGet->Assign();
        oForm.End(IDOK);
        return 0;
    };
    DialogActivateArgs act;
    act.bInit = [&](TWindow& self) -> std::optional<bool> {
        AdjustEdit(self, *oGet);
        return std::nullopt;
    };
    oForm.Activate(act);
    // Any ending other than IDOK answers nothing.
    const auto* r = std::get_if<LRESULT>(&oForm.nResult);
    if (!r || *r != IDOK) return std::nullopt;
    return xValue;
}

}  // namespace ui

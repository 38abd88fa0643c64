// DBCOMBO: opening the picked table in a work area of its own, limiting and positioning it,
// the popup with its one-column grid and the handlers that preview, pick and cancel, and the
// hand-back to the field and to the caller's work area.
#include "lib/record_picker.h"

#include "lib/browse_search.h"
#include "lib/orders.h"
#include "lib/picker_layout.h"
#include "lib/table_open.h"
#include "lib/views.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "storage/workareas.h"
#include "ui/dialog.h"
#include "ui/font.h"
#include "ui/get.h"
#include "ui/wbrowse.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "xbase/expr.h"
#include "xbase/number_text.h"

namespace lib {

using namespace platform;
using xbase::Value;

namespace {

// The popup's frame: a pop-up window with a thin border and no caption.
constexpr DWORD kPopupStyle = WS_POPUP | WS_BORDER;
// The list's column is this much narrower than the popup (the grid's border and scroll bar).
constexpr int kColumnInset = 14;
constexpr int kPopupInset = 2;

ScreenRect screenRect(HWND hWnd) {
    RECT r;
    GetWindowRect(hWnd, &r);
    return {int(r.top), int(r.left), int(r.bottom), int(r.right)};
}

// An expression text compiled once and evaluated on the current work area's record; a text that
// does not compile is an error like any other (it breaks out of the picker's protected block).
storage::Block compiled(const std::string& text) {
    xbase::CompileResult r = xbase::compileExpr(text);
    if (!r) xbase::raise(r.error);
    return [expr = r.expr] {
        storage::WorkArea* area = storage::Workareas::instance().currentArea();
        return area ? expr->eval(*area) : Value();
    };
}

bool isEmptyValue(const Value& v) {
    switch (v.type()) {
    case xbase::Type::Text: return xbase::trimRight(v.asText()).empty();
    case xbase::Type::Number: return v.asNumber() == 0;
    case xbase::Type::Date: return v.asDate() == 0;
    case xbase::Type::Logical: return !v.asLogical();
    default: return true;
    }
}

bool isMemoField(const std::string& text) {
    const int pos = storage::FIELDPOS(xbase::upperAscii(xbase::trimRight(text)));
    return pos > 0 && storage::FIELDTYPE(pos) == "M";
}

// Only the records meeting the condition (when given) and not deleted; within the scope (when
// given) and in the order of the view key (when given).
void limitRecords(const DbComboArgs& a, bool lUnique) {
    storage::Block condition = [] { return Value::logical(!storage::DELETED()); };
    if (!a.cCondition.empty()) {
        storage::Block user = compiled(a.cCondition);
        condition = [user] { return Value::logical(storage::holds(user) && !storage::DELETED()); };
    }
    ViewOptions o;
    o.keyText = a.cKey;
    if (a.cScope.empty()) {
        if (a.cCondition.empty() && a.cKey.empty()) return;
        if (o.keyText.empty()) o.keyText = storage::ORDKEY();
        o.unique = lUnique;
    } else {
        storage::ORDSCOPE(0, Value::text(a.cScope));
        storage::ORDSCOPE(1, Value::text(a.cScope));
        storage::DBGOTOP();
        o.subset = true;
    }
    DBSETVIEW(condition, a.cCondition, o);
}

// The record the list opens on, from the field's value; the first one when nothing matches.
void positionOn(const DbComboArgs& a, const Value& uOld, char cType) {
    if (isEmptyValue(uOld)) return;
    bool lFound = false;
    if (uOld.isText()) {
        const std::string cText = uOld.asText();
        if (a.lSearch) {
            const bool lNumericKey = storage::ORDKEY().empty() ? false : compiled(storage::ORDKEY())().isNumber();
            if (cType == 'C' && lNumericKey)
                lFound = storage::DBSEEK(Value::number(xbase::VAL(cText).value));
            else if (cType == 'C')
                lFound = storage::DBSEEK(Value::text(a.cScope + xbase::upperAscii(xbase::trimRight(cText))));
            else
                lFound = storage::DBSEEK(Value::text(a.cScope + xbase::upperAscii(pickerOneLine(cText))));
        } else if (a.cLocate.empty()) {
            lFound = storage::DBSEEK(Value::text(a.cScope + xbase::trimRight(cText)));
        } else {
            const storage::Block locate = compiled(a.cLocate);
            const std::string cWanted = xbase::upperAscii(xbase::trimRight(cText));
            lFound = storage::__DBLOCATE(
                [&] { return Value::logical(locate().asText().compare(0, cWanted.size(), cWanted) == 0); });
        }
    } else {
        lFound = storage::DBSEEK(uOld);
    }
    if (!lFound) storage::DBGOTOP();
}

}  // namespace

void DBCOMBO(const DbComboArgs& a) {
    ui::TGet& oGet = *a.oGet;
    ui::TWindow& oBtn = *a.oBtn;
    const Value uOld = oGet.VarGet();
    const bool lUnique =
        a.lUnique.value_or(storage::USED() && !storage::ORDKEY().empty() && storage::ORDISUNIQUE());
    const ScreenRect field = screenRect(oGet.hWnd);
    const int nWidth = a.nWidth.value_or(pickerDefaultWidth(field, screenRect(oBtn.hWnd)));
    const ScreenRect place = pickerPlace(field, nWidth, a.nRows, GetSystemMetrics(SM_CYSCREEN));
    std::shared_ptr<ui::TFont> oFont = a.oFont;
    if (!oFont) {
        oFont = std::make_shared<ui::TFont>();
        oFont->lDestroy = true;
    }

    oGet.SetFocus();
    ui::SYSREFRESH();

    const int nOldArea = storage::SELECT();
    storage::DBSELECTAREA(Value::number(0));
    const std::string cAlias = GETNEWALIAS();
    bool lPicked = false;
    oBtn.Disable();
    xbase::protect([&] {
        DBOPEN(false, {}, a.cTable, Value::text(cAlias), true, false);
        ORDADD(a.cIndex);
        const storage::Block display = compiled(a.cDisplay);
        const char cType = pickerValueType(display(), isMemoField(a.cDisplay));
        limitRecords(a, lUnique);
        positionOn(a, uOld, cType);

        bool lGone = false;
        ui::TDialog oDlg;
        ui::DialogArgs d;
        d.nTop = place.top;
        d.nLeft = place.left;
        d.nBottom = place.bottom - 1;
        d.nRight = place.right - 1;
        d.nStyle = kPopupStyle;
        d.oWnd = oGet.oWnd;
        oDlg.New(d);
        ui::TControl::New(oDlg, "BUTTON", "", -1, -1, -1, -1, WS_CHILD | WS_VISIBLE | WS_DISABLED);

        ui::BrowseArgs b;
        b.bLine = [display, cType](ui::TWBrowse&) {
            return xbase::Array{Value::text(pickerCellText(display(), cType))};
        };
        b.aHeaders = {""};
        b.aColSizes = {place.width() - kColumnInset};
        b.oFont = oFont;
        b.cAlias = cAlias;
        // The field previews the highlighted record.
        b.bChange = [&oGet, display](ui::TControl&) {
            oGet.VarPut(display());
            oGet.Refresh();
        };
        auto pick = [&] {
            lPicked = true;
            oDlg.End();
        };
        b.bLClicked = [pick](int, int, WPARAM, ui::TWindow&) { pick(); };
        b.bLDblClick = [pick](int, int, WPARAM, ui::TWindow&) {
            ui::SYSREFRESH();
            pick();
        };
        ui::TWBrowse* oBrw = ui::TWBrowse::New(oDlg, 0, 0, place.width() - kPopupInset,
                                               place.height() - kPopupInset, std::move(b));
        oBrw->lCellLines = false;
        oBrw->aJustify = {Value::logical(a.lRight.value_or(cType == 'N'))};
        oBrw->bLostFocus = [&](ui::TWindow&, HWND) {
            if (!lGone) oDlg.End();
        };
        // Typed letters search the list's order after the scope's key, or jump to the next record
        // starting with the letter.
        KEYSEARCH(nullptr, 0);
        oBrw->bKeyChar = [&a](int nKey, LPARAM, ui::TWindow& self) -> ui::Reply {
            auto& oBrowse = static_cast<ui::TWBrowse&>(self);
            if (a.lSearch) KEYSEARCH(&oBrowse, nKey, a.cScope);
            else if (a.cLocate.empty()) KEYSEEK(oBrowse, nKey, a.cScope);
            else KEYLOCATE(oBrowse, nKey, a.cLocate);
            return 0;
        };

        ui::DialogActivateArgs act;
        act.lModal = false;
        oDlg.Activate(act);
        oDlg.bValid = [&](ui::TWindow&) {
            oBrw->bChange = nullptr;
            oBrw->bLostFocus = nullptr;
            lGone = true;
            return true;
        };
        // The popup and its grid are sized in pixels here: the dialog-unit round trip of a dialog
        // built from coordinates would leave them a few pixels off.
        SetWindowPos(oDlg.hWnd, nullptr, place.left, place.top, place.width(), place.height(), SWP_NOZORDER);
        SetWindowLong(oBrw->hWnd, GWL_STYLE, GetWindowLong(oBrw->hWnd, GWL_STYLE) & ~LONG(WS_BORDER));
        oBrw->Move(0, 0, place.width() - kPopupInset, place.height() - kPopupInset);
        oBrw->oNav.oGeom.aColSizes = {place.width() - kColumnInset};
        oBrw->Stabilize();

        STOPUNTIL([&] { return lGone; });

        if (!lPicked) {
            oGet.VarPut(uOld);
            oGet.Refresh();
        } else if (!a.cCodeExpr.empty()) {
            oGet.oGet.cCode = compiled(a.cCodeExpr)().asText();
        }
    });
    DBCLOSE(cAlias);
    storage::DBSELECTAREA(Value::number(nOldArea));
    if (lPicked && oGet.oGet.bChange) oGet.oGet.bChange(Value(), Value());
    oBtn.Enable();
}

}  // namespace lib

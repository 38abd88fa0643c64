// The closing check, control validation with the red line under a refused field, and the
// control helpers of the forms.
#include "lib/dialog_check.h"

#include <functional>

#include "lib/popmsg.h"
#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "ui/frames.h"
#include "ui/get.h"
#include "ui/multiget.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "xbase/date.h"
#include "xbase/picture.h"

namespace lib {

namespace {

using xbase::Value;

// In the 0x00BBGGRR layout of a COLORREF the low byte is red, so this is pure red, the colour the
// tests look for under a refused field.
constexpr platform::COLORREF kRed = 0x0000FF;
constexpr int kMarkHeight = 2;

// Anything in Cargo other than an int, or nothing at all, gives no number, so VALID takes it as a
// close that is not confirming.
std::optional<int> cargoNumber(const std::any& cargo)
{
    if (const int* n = std::any_cast<int>(&cargo)) return *n;
    return std::nullopt;
}

// The strip under a control, in its container's coordinates: {top, left, bottom, right}.
platform::RECT stripUnder(const ui::TControl& oCtl)
{
    // GETCOORS gives top, left, bottom and right; the strip begins one pixel below the bottom edge
    // and spans the control's width. For example, {10, 20, 30, 120} gives rows 31 to 32 across
    // columns 20 to 120.
    const std::vector<int> c = ui::GETCOORS(oCtl.hWnd);
    return platform::RECT{c[1], c[2] + 1, c[3], c[2] + kMarkHeight};
}

// Tells why a control was refused: a red line under it while the message is up, then the focus.
bool refuse(ui::TWindow& oDlg, ui::TControl& oCtl, const char* cMsg)
{
    // The line is drawn straight onto the dialog's device context, outside any paint, so it stays
    // visible only until that area is next painted.
    const platform::RECT r = stripUnder(oCtl);
    if (platform::HDC hDC = oDlg.GetDC()) {
        ui::WNDBOX2007(hDC, r.top, r.left, r.bottom, r.right - 1, kRed);
        oDlg.ReleaseDC();
    }
    // The message is modal, so the line is seen for as long as it is up.
    POPMSG(cMsg, kPopInfo);
    // The invalidated area is one row taller than the strip, and the repaint it causes wipes the
    // line once the message is gone.
    const platform::RECT erase{r.left, r.top, r.right, r.bottom + 1};
    platform::InvalidateRect(oDlg.hWnd, &erase, true);
    // The focus is set last, after the message box has given it back. The false result lets VALID2
    // return this call directly.
    oCtl.SetFocus();
    return false;
}

// Whether a control's own validation (kept in its Cargo) refuses it.
bool failsOwnCheck(ui::TControl& oCtl)
{
    // any_cast on a pointer yields null unless Cargo holds exactly that std::function type, so
    // each of the three signatures is tried in turn. An empty Cargo, or one of any other type,
    // never refuses the control.
    if (auto* f = std::any_cast<std::function<bool(ui::TGet&)>>(&oCtl.Cargo))
        return !(*f)(static_cast<ui::TGet&>(oCtl));
    if (auto* f = std::any_cast<std::function<bool(ui::TMultiGet&)>>(&oCtl.Cargo))
        return !(*f)(static_cast<ui::TMultiGet&>(oCtl));
    if (auto* f = std::any_cast<std::function<bool(ui::TControl&)>>(&oCtl.Cargo)) return !(*f)(oCtl);
    return false;
}

// Exact, case-sensitive comparison of the class name.
bool isClass(const ui::TControl& oCtl, std::string_view cName) { return oCtl.ClassName() == cName; }

// The text an edit field shows for its value, as REFRESHALL compares it; nothing for an
// impossible date, which the field keeps showing as typed.
std::optional<std::string> shownValue(ui::TGet& oGet)
{
    const Value v = oGet.VarGet();
    switch (v.type()) {
    case xbase::Type::Number: return xbase::TRANSFORM(v, xbase::trimBlanks(oGet.oGet.cPicture));
    case xbase::Type::Date:
        // An empty date whose text does not parse means the user typed an impossible date; no text
        // is returned so that REFRESHALL leaves what was typed.
        if (v.asDate() == xbase::kEmptyDate && ui::GetEditor::BadDate(oGet.GetText())) return std::nullopt;
        return v.asDate() == xbase::kEmptyDate ? std::string(8, ' ') : xbase::DTOC(v.asDate());
    default: return xbase::TRANSFORM(v, xbase::trimBlanks(oGet.oGet.cPicture));
    }
}

}  // namespace

bool VALID(ui::TDialog& oDlg, bool lAsk)
{
    // This branch covers kCargoCancel and no Cargo at all (Escape, the close box). Closing is
    // allowed at once without lAsk or when nothing was modified.
    if (cargoNumber(oDlg.Cargo) != kCargoConfirm) {
        if (!lAsk || !oDlg.lModify) return true;
        // The focus is saved before the question, because the message box takes it.
        const platform::HWND hHad = platform::GetFocus();
        if (POPMSG(kAskDiscard, kPopYesNoNo)) return true;
        // The control may have been destroyed while the box ran its own loop, so the saved handle
        // is checked first.
        if (hHad && platform::IsWindow(hHad)) platform::SetFocus(hHad);
        return false;
    }
    // Cargo is cleared so that a later close made some other way is not taken as confirmed.
    oDlg.Cargo.reset();
    // A field still being edited hands over what was typed before anything is checked.
    if (auto* oGet = dynamic_cast<ui::TGet*>(oDlg.oCtlFocus)) oGet->Assign();
    else if (auto* oMulti = dynamic_cast<ui::TMultiGet*>(oDlg.oCtlFocus)) oMulti->Assign();
    return VALID2(oDlg);
}

bool VALID2(ui::TWindow& oDlg)
{
    // A copy: a refused control's message runs the loop, and nothing may change the list under us.
    const std::vector<ui::TControl*> aCtrls = oDlg.aControls;
    for (ui::TControl* oCtl : aCtrls) {
        // Static texts hold no value and are never validated.
        if (!oCtl || isClass(*oCtl, "TSAY")) continue;
        // The combo box's text is stored even when its when-condition is false, because that check
        // comes afterwards.
        if (isClass(*oCtl, "TCOMBOBOX") && oCtl->bSetGet) oCtl->VarPut(Value::text(oCtl->GetText()));
        if (!oCtl->lWhen()) continue;
        if (auto* oGet = dynamic_cast<ui::TGet*>(oCtl)) {
            const Value v = oGet->VarGet();
            if (v.isDate() && v.asDate() == xbase::kEmptyDate && ui::GetEditor::BadDate(oGet->GetText()))
                return refuse(oDlg, *oCtl, kBadDate);
            // The value is formatted with its picture and checked for overflow. For example, 12345
            // under "999" cannot be shown, which gives "Numero troppo grande.".
            if (v.isNumber() && ui::GetEditor::BadNumber(xbase::TRANSFORM(v, xbase::trimBlanks(oGet->oGet.cPicture))))
                return refuse(oDlg, *oCtl, kBadNumber);
        }
        // The first refused control ends the loop, and the controls after it are not checked.
        if (failsOwnCheck(*oCtl)) return refuse(oDlg, *oCtl, kBadField);
    }
    return true;
}

// The first control in list order with that identifier is returned; null entries are skipped.
ui::TControl* ITEM(ui::TWindow& oDlg, int nId)
{
    for (ui::TControl* oCtl : oDlg.aControls)
        if (oCtl && oCtl->nId == nId) return oCtl;
    return nullptr;
}

ui::TControl* CTL(ui::TWindow& oDlg, const std::variant<int, std::string_view>& key)
{
    if (const int* n = std::get_if<int>(&key)) {
        // Positions count from 1, so 0, negative values and anything past the end give null.
        if (*n < 1 || std::size_t(*n) > oDlg.aControls.size()) return nullptr;
        return oDlg.aControls[std::size_t(*n - 1)];
    }
    const std::string_view cName = std::get<std::string_view>(key);
    for (ui::TControl* oCtl : oDlg.aControls)
        if (oCtl && xbase::equalIgnoringAsciiCase(oCtl->cVarName, cName)) return oCtl;
    return nullptr;
}

void CTLDISABLE(ui::TControl& oCtl)
{
    if (isClass(oCtl, "TCOMBOBOX") && oCtl.hWnd) {
        // The selected index is −1 when nothing is selected, and then the list is left as it is.
        const auto nAt = platform::SendMessage(oCtl.hWnd, platform::CB_GETCURSEL, 0, 0);
        if (nAt >= 0) {
            // The selected item's string is swapped for an empty one at the same index and then
            // reselected, so the disabled combo box shows blank.
            platform::SendMessage(oCtl.hWnd, platform::CB_DELETESTRING, platform::WPARAM(nAt), 0);
            platform::SendMessage(oCtl.hWnd, platform::CB_INSERTSTRING, platform::WPARAM(nAt),
                                  platform::LPARAM(""));
            platform::SendMessage(oCtl.hWnd, platform::CB_SETCURSEL, platform::WPARAM(nAt), 0);
        }
        if (oCtl.bSetGet) oCtl.VarPut(Value::text(""));
    }
    oCtl.Disable();
}

void REFRESHALL(ui::TWindow& oDlg)
{
    // Refresh can send messages that lead back to REFRESHALL. The static flag turns such a nested
    // call into a no-op, and the destructor of Done clears it on any exit, including an exception.
    static bool lRunning = false;
    if (lRunning) return;
    lRunning = true;
    struct Done {
        ~Done() { lRunning = false; }
    } done;
    const std::vector<ui::TControl*> aCtrls = oDlg.aControls;
    for (ui::TControl* oCtl : aCtrls) {
        // List boxes and controls with no bound variable are never refreshed.
        if (!oCtl || isClass(*oCtl, "TLISTBOX") || !oCtl->bSetGet) continue;
        if (auto* oGet = dynamic_cast<ui::TGet*>(oCtl)) {
            const std::optional<std::string> cText = shownValue(*oGet);
            // Trailing blanks are ignored, and a field is redrawn only when its text differs from
            // its value, or never when shownValue gives nothing.
            if (cText && xbase::trimRight(*cText) != xbase::trimRight(oGet->GetText())) oGet->Refresh();
        } else if (auto* oMulti = dynamic_cast<ui::TMultiGet*>(oCtl)) {
            const Value v = oMulti->VarGet();
            // A value that is not text is compared as an empty string.
            if (xbase::trimRight(v.isText() ? v.asText() : std::string()) != xbase::trimRight(oMulti->GetText()))
                oMulti->Refresh();
        } else if (isClass(*oCtl, "TCOMBOBOX")) {
            const Value v = oCtl->VarGet();
            // A combo box that has the focus is left alone so that what the user is choosing is
            // not replaced; here the texts are compared without trimming.
            if (!oCtl->lFocused && (v.isText() ? v.asText() : std::string()) != oCtl->GetText()) oCtl->Refresh();
        } else {
            oCtl->Refresh(false);
        }
    }
}

}  // namespace lib

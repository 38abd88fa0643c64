// How controls answer their container's colour request and paint their background: a
// transparent control shows its container's brush, its pattern continued under the control;
// an opaque one its own brush. Dialogs paint their background with their brush too.
#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_paint.h"
#include "ui/brush.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

// Non-buttons answer DWORD(-1), which matches no button kind.
DWORD buttonKind(HWND hWnd) {
    if (GetClassName(hWnd) != "BUTTON") return DWORD(-1);
    return DWORD(GetWindowLong(hWnd, GWL_STYLE)) & BS_TYPEMASK;
}

bool isCheckOrRadio(HWND hWnd) {
    const DWORD kind = buttonKind(hWnd);
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_3STATE || kind == BS_AUTO3STATE ||
           kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

}  // namespace

void DRAWPBACK(HWND hWnd, HDC hDC) { DrawThemeParentBackground(hWnd, hDC, nullptr); }

// Colours not yet set are taken from the DC, and a missing brush is made from them.
Reply TControl::Colors(HDC hDCArg) {
    if (!nClrText) nClrText = GetTextColor(hDCArg);
    if (!nClrPane) nClrPane = GetBkColor(hDCArg);
    if (!lTransparent) lTransparent = false;
    if (!oBrush) SetColor(nClrText, nClrPane);
    SetTextColor(hDCArg, *nClrText);
    SetBkColor(hDCArg, *nClrPane);
    TBrush* oBack = oWnd && oWnd->oBrush ? oWnd->oBrush.get() : nullptr;
    if (*lTransparent) {
        SetBkMode(hDCArg, TRANSPARENT);
        // A transparent control paints the container's bitmap pattern under itself, except for
        // group boxes. A check or radio button without a bitmap instead has the container erase
        // into this DC.
        if (oBack && oBack->hBitmap && buttonKind(hWnd) != BS_GROUPBOX) PaintBack(hDCArg);
        else if (isCheckOrRadio(hWnd) && oWnd) SendMessage(oWnd->hWnd, WM_ERASEBKGND, WPARAM(hDCArg), 0);
        if (oBack) return LRESULT(oBack->hBrush);
    } else if (isCheckOrRadio(hWnd) || buttonKind(hWnd) == BS_GROUPBOX) {
        DRAWPBACK(hWnd, hDCArg);
    }
    return LRESULT(oBrush->hBrush);
}

// A transparent control paints with the container's brush offset by -nLeft,-nTop, so a control at
// (10,40) continues the pattern from (-10,-40).
Reply TControl::PaintBack(HDC hDCArg) {
    if (lTransparent.value_or(false) && oWnd && oWnd->oBrush) fillBackground(*oWnd->oBrush, *oWnd, hWnd, hDCArg, -nLeft, -nTop);
    else if (oBrush) fillBackground(*oBrush, *this, hWnd, hDCArg, 0, 0);
    return 0;
}

// A transparent control answers 1 without painting, leaving its background to Colors.
Reply TControl::EraseBkGnd(HDC hDCArg) {
    if (!oBrush) return std::nullopt;
    if (!lTransparent.value_or(false)) PaintBack(hDCArg);
    return 1;
}

// A dialog's bEraseBkGnd, when set, replaces the brush painting entirely.
Reply TDialog::EraseBkGnd(HDC hDCArg) {
    if (bEraseBkGnd) return bEraseBkGnd(hDCArg);
    if (!oBrush) return std::nullopt;
    PaintBack(hDCArg);
    return 1;
}

}  // namespace ui

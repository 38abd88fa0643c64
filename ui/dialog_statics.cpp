// FIXSAYS: static texts of a transparent dialog drawn over the dialog's own background. The
// layer's static texts paint their text without filling a background, so what is left here is
// to keep the platform from erasing behind them and from repainting them on a change of the
// keyboard cues; their previous procedure is kept in the property "__KVTRANS".
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/win_message.h"
#include "ui/dialog.h"

namespace ui {

using namespace platform;

namespace {

constexpr const char* kPrevProc = "__KVTRANS";
// Icons, rectangles and frames (style types with any of these bits) keep their own painting.
constexpr DWORD kNotText = 0x13;

LRESULT transparentStaticProc(HWND hWnd, UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    const auto prev = reinterpret_cast<WNDPROC>(GetProp(hWnd, kPrevProc));
    switch (nMsg) {
    case WM_ERASEBKGND: return 1;
    case WM_UPDATEUISTATE: return 0;
    default: return CallWindowProc(prev, hWnd, nMsg, nWParam, nLParam);
    }
}

}  // namespace

void FIXSAYS(HWND hDlg) {
    for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
        if (xbase::upperAscii(GetClassName(h)) != "STATIC") continue;
        if (DWORD(GetWindowLong(h, GWL_STYLE)) & kNotText) continue;
        if (GetProp(h, kPrevProc)) continue;
        SetProp(h, kPrevProc, LPARAM(SubclassWindow(h, transparentStaticProc)));
    }
}

}  // namespace ui

// Tooltips of framework windows: one tooltip at a time, shown when the mouse comes over a window
// that has a cToolTip and removed when the mouse reaches another window, on losing the focus,
// on a menu selection and on a non-client mouse move.
#include <memory>

#include "platform/gui/control_tooltip.h"
#include "platform/gui/win_message.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

constexpr int kDefaultTipWidth = 300;

struct ToolTipState {
    std::unique_ptr<TWindow> oToolTip;  // the tooltip shown, a window owned by the tool's window
    const TWindow* oWndUnderMouse = nullptr;
};
ToolTipState tips;

ToolTipSpec specOf(const ToolTip& tip, TWindow& self, int nRow, int nCol) {
    if (const auto* text = std::get_if<std::string>(&tip)) {
        ToolTipSpec spec;
        spec.cText = *text;
        return spec;
    }
    if (const auto* spec = std::get_if<ToolTipSpec>(&tip)) return *spec;
    if (const auto* f = std::get_if<std::function<ToolTipSpec(TWindow&, int, int)>>(&tip)) return (*f)(self, nRow, nCol);
    return {};
}

// The standard icon of the tip's title: the number given, else the information icon when there
// is a title. The layer's tooltips show only their standard icons, so a named icon shows as the
// information icon.
WPARAM titleIcon(const ToolTipSpec& spec) {
    if (const int* n = std::get_if<int>(&spec.icon)) return WPARAM(*n);
    return spec.cTitle.empty() ? TTI_NONE : TTI_INFO;
}

}  // namespace

// Makes the platform tooltip over the whole client area of the window and shows it.
std::unique_ptr<TWindow> CREATETOOLTIP(TWindow& oWnd, const ToolTipSpec& spec, bool lBalloon) {
    const DWORD style = WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX | (lBalloon ? TTS_BALLOON : 0);
    HWND hTip = CreateWindowEx(0, "tooltips_class32", "", style, 0, 0, 0, 0, oWnd.hWnd, 0);
    if (!hTip) return nullptr;
    SetClassLong(hTip, GCL_STYLE, GetClassLong(hTip, GCL_STYLE) | CS_DROPSHADOW);
    auto oTip = std::make_unique<TWindow>();
    oTip->hWnd = hTip;
    oTip->oWnd = &oWnd;
    TOOLINFO ti;
    ti.hwnd = oWnd.hWnd;
    GetClientRect(oWnd.hWnd, &ti.rect);
    ti.text = spec.cText;
    SendMessage(hTip, TTM_ADDTOOL, 0, LPARAM(&ti));
    SendMessage(hTip, TTM_ACTIVATE, 1, 0);
    SendMessage(hTip, TTM_SETMAXTIPWIDTH, 0, spec.nMaxWidth.value_or(kDefaultTipWidth));
    if (!spec.cTitle.empty()) SendMessage(hTip, TTM_SETTITLE, titleIcon(spec), LPARAM(spec.cTitle.c_str()));
    if (spec.nClrText) SendMessage(hTip, TTM_SETTIPTEXTCOLOR, *spec.nClrText, 0);
    if (spec.nClrBack) SendMessage(hTip, TTM_SETTIPBKCOLOR, *spec.nClrBack, 0);
    if (spec.nDelayTime) {
        const int kind = spec.nDelayKind && *spec.nDelayKind >= 0 && *spec.nDelayKind <= 3 ? *spec.nDelayKind : 2;
        SendMessage(hTip, TTM_SETDELAYTIME, WPARAM(kind), MAKELPARAM(WORD(*spec.nDelayTime), 0));
    }
    SendMessage(hTip, TTM_POPUP, 0, 0);
    return oTip;
}

// Releasing the tooltip's object destroys its window.
void hideToolTip() { tips.oToolTip.reset(); }

void forgetWindowUnderMouse() { tips.oWndUnderMouse = nullptr; }

void forgetToolTipWindow(const TWindow& oWnd) {
    if (tips.oWndUnderMouse == &oWnd) tips.oWndUnderMouse = nullptr;
    if (tips.oToolTip && tips.oToolTip->oWnd == &oWnd) hideToolTip();
}

HWND shownToolTip() { return tips.oToolTip ? tips.oToolTip->hWnd : nullptr; }

void TWindow::CheckToolTip() {
    if (std::holds_alternative<std::monostate>(cToolTip)) {
        tips.oWndUnderMouse = this;
        hideToolTip();
        return;
    }
    if (tips.oWndUnderMouse == this) return;
    tips.oWndUnderMouse = this;
    hideToolTip();
    ShowToolTip();
}

void TWindow::ShowToolTip(std::optional<int> nRow, std::optional<int> nCol, const ToolTip* cTip) {
    if (tips.oToolTip) return;
    const ToolTip& tip = cTip ? *cTip : cToolTip;
    const ToolTipSpec spec = specOf(tip, *this, nRow.value_or(nHeight() + 7), nCol.value_or(7));
    if (spec.cText.empty() && spec.cTitle.empty()) return;
    tips.oToolTip = CREATETOOLTIP(*this, spec, SETBALLOON());
}

}  // namespace ui

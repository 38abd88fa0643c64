// What a window does with its graphic resources and its menu: class registration with its
// background brush and icon, colours and brushes, fonts and text measures, the icon, the cursor,
// the menu, background painting, gradients, text output, and releasing them all on destruction.
// A brush or font a window made itself (lDestroy) is ended by the last window holding it, so a
// control that shares its container's brush never ends it under the container.
#include <map>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/brush.h"
#include "ui/cursor.h"
#include "ui/font.h"
#include "ui/gradient.h"
#include "ui/icon.h"
#include "ui/text_measure.h"
#include "ui/scrollbar.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

namespace {

// lRegistered, one per class name.
std::map<std::string, bool>& registeredClasses() {
    static std::map<std::string, bool> classes;
    return classes;
}

template <class T>
void endIfLast(std::shared_ptr<T>& o) {
    if (o && o->lDestroy && o.use_count() == 1) o->End();
}

// A brush the window makes for itself, ended with it.
std::shared_ptr<TBrush> ownBrush(std::shared_ptr<TBrush> o) {
    o->lDestroy = true;
    return o;
}

std::shared_ptr<TBrush> solidBrush(COLORREF nColor) { return ownBrush(std::make_shared<TBrush>(std::string(), nColor)); }

}  // namespace

HICON TWindow::iconHandle() const { return oIcon ? oIcon->hIcon : nullptr; }

bool TWindow::Register(std::optional<UINT> nClsStyle) {
    const std::string cls = xbase::upperAscii(ClassName());
    if (registeredClasses()[cls]) return true;
    if (!nClrPane) nClrPane = GetSysColor(COLOR_WINDOW);
    if (!oBrush) oBrush = solidBrush(*nClrPane);
    WNDCLASS wc;
    wc.style = nClsStyle.value_or(CS_VREDRAW | CS_HREDRAW) | CS_GLOBALCLASS | CS_DBLCLKS;
    // The class outlives this window: a brush the window made goes with it, so the class
    // background is then the system brush of the window colour.
    wc.hbrBackground = oBrush->lDestroy ? GetSysColorBrush(COLOR_WINDOW) : oBrush->hBrush;
    // The icon belongs to the window and goes with it, while the class stays registered: each
    // window shows its own icon instead (New sends it with WM_SETICON).
    wc.hIcon = nullptr;
    wc.lpszClassName = cls;
    const bool lOk = RegisterClass(wc) || GetClassInfo(cls, nullptr);
    registeredClasses()[cls] = lOk;
    return lOk;
}

Reply TWindow::Destroy() {
    endIfLast(oBrush);
    endIfLast(oFont);
    if (!hWnd && std::get_if<LRESULT>(&nResult) && std::get<LRESULT>(nResult) == 0) return std::nullopt;
    if (oCursor) oCursor->End();
    if (oIcon) oIcon->End();
    if (oMenu) oMenu->End();
    if (oVScroll) oVScroll->Destroy();
    if (oHScroll) oHScroll->Destroy();
    UnLink();
    if (hWnd && hWnd == GETWNDAPP()) PostQuitMessage(0);
    if (GETWNDDEFAULT() == this) SETWNDDEFAULT(nullptr);
    forgetToolTipWindow(*this);
    hWnd = nullptr;
    return std::nullopt;
}

void TWindow::SetColor(std::optional<COLORREF> nClrFore, std::optional<COLORREF> nClrBack,
                       std::shared_ptr<TBrush> oNewBrush) {
    nClrText = nClrFore;
    nClrPane = nClrBack;
    endIfLast(oBrush);
    oBrush = oNewBrush ? std::move(oNewBrush) : solidBrush(nClrPane.value_or(GetSysColor(COLOR_WINDOW)));
}

void TWindow::SetBrush(std::shared_ptr<TBrush> oNewBrush) {
    endIfLast(oBrush);
    oBrush = std::move(oNewBrush);
    Refresh();
}

void TWindow::SetFont(std::shared_ptr<TFont> oNewFont) {
    if (!oNewFont || !oNewFont->hFont) return;
    oFont = std::move(oNewFont);
    SendMsg(WM_SETFONT, WPARAM(oFont->hFont), 1);
}

std::shared_ptr<TFont> TWindow::GetFont() {
    if (!oFont && oWnd && oWnd->oFont) {
        oFont = oWnd->oFont;
        SendMsg(WM_SETFONT, WPARAM(oFont->hFont), 0);
    }
    if (oFont) return oFont;
    if (auto hFont = reinterpret_cast<HFONT>(SendMsg(WM_GETFONT))) {
        oFont = std::make_shared<TFont>(TFont::FromHandle(hFont));
        nChrHeight = std::abs(oFont->nInpHeight);
        nChrWidth = GetWidth("B");
    } else {
        oFont = std::make_shared<TFont>(GETSYSFONT(), 0, -12);
        oFont->lDestroy = true;
    }
    return oFont;
}

int TWindow::nGetChrHeight() {
    HDC hDCText = GetDC();
    HGDIOBJ old = oFont ? SelectObject(hDCText, oFont->hFont) : nullptr;
    TEXTMETRICA tm;
    GetTextMetricsA(hDCText, &tm);
    if (old) SelectObject(hDCText, old);
    ReleaseDC();
    nChrHeight = tm.tmHeight;
    return nChrHeight;
}

int TWindow::GetWidth(std::string_view cText, std::shared_ptr<TFont> oFontArg) {
    const std::shared_ptr<TFont>& f = oFontArg ? oFontArg : oFont;
    const int nWidthText = GETTEXTWIDTH(GetDC(), cText, f ? f->hFont : nullptr);
    ReleaseDC();
    return nWidthText;
}

void TWindow::SetIcon(std::shared_ptr<TIcon> oNewIcon) {
    if (oIcon) oIcon->End();
    oIcon = std::move(oNewIcon);
    SendMsg(WM_SETICON, ICON_BIG, LPARAM(iconHandle()));
}

void TWindow::SetMenu(TMenu* oNewMenu) {
    oMenu = oNewMenu;
    if (oMenu) oMenu->Activate(hWnd);
}

void fillBackground(TBrush& oBrushArg, TWindow& oOwner, HWND hWnd, HDC hDCArg, int x, int y) {
    oBrushArg.Resize(oOwner.hWnd, x, y);
    SetBrushOrgEx(hDCArg, x, y, nullptr);
    RECT r;
    GetClientRect(hWnd, &r);
    FillRect(hDCArg, &r, oBrushArg.hBrush);
}

Reply TWindow::PaintBack(HDC hDCArg) {
    if (oBrush) fillBackground(*oBrush, *this, hWnd, hDCArg, 0, 0);
    return 0;
}

void TWindow::Gradient(const GradientDesc& aColors) {
    if (aColors.empty()) return;
    aGradColors = aColors;
    endIfLast(oBrush);
    oBrush = ownBrush(std::make_shared<TBrush>(std::string(), BrushColor(), std::string(), std::string(), aColors));
    int x = 0, y = 0;
    oBrush->Resize(hWnd, x, y);
}

void TWindow::Say(int nRow, int nCol, std::string_view cText, std::optional<COLORREF> nClrFore,
                  std::optional<COLORREF> nClrBack, std::shared_ptr<TFont> oFontArg, bool lTransparent) {
    HDC hDCText = GetDC();
    const std::shared_ptr<TFont>& f = oFontArg ? oFontArg : oFont;
    HGDIOBJ old = f ? SelectObject(hDCText, f->hFont) : nullptr;
    SetTextColor(hDCText, nClrFore.value_or(nClrText.value_or(GetSysColor(COLOR_WINDOWTEXT))));
    SetBkColor(hDCText, nClrBack.value_or(nClrPane.value_or(GetSysColor(COLOR_WINDOW))));
    SetBkMode(hDCText, lTransparent ? TRANSPARENT : OPAQUE);
    TextOutA(hDCText, nCol, nRow, cText.data(), int(cText.size()));
    if (old) SelectObject(hDCText, old);
    ReleaseDC();
}

}  // namespace ui

// TSay: binding and making the static text, formatting its value and fitting its width.
#include "ui/say.h"

#include "platform/gui/gdi_syscolor.h"
#include "platform/gui/win_message.h"
#include "ui/control_place.h"
#include "ui/cursor.h"
#include "ui/dialog.h"
#include "ui/font.h"
#include "xbase/blanks.h"
#include "xbase/picture.h"

namespace ui {

using namespace platform;

namespace {

// This is the height used when New is given neither a height nor a font.
constexpr int kDefaultHeight = 15;
// Room left beside a text that widens to fit.
constexpr int kAdjustMargin = 20;

}  // namespace

// Several fields are moved out of args, so cPicture, oFont and Cargo must not be read from args
// afterwards.
void TSay::Apply(SayValue bGetArg, SayArgs& args) {
    cPicture = std::move(args.cPicture);
    if (const auto* n = std::get_if<COLORREF>(&args.nClrText)) nClrText = *n;
    // A colour callable is evaluated now, and Refresh evaluates it again. A variant holding
    // monostate leaves nClrText as it was.
    if (const auto* b = std::get_if<SayColor>(&args.nClrText)) {
        bClrText = *b;
        nClrText = bClrText();
    }
    if (args.nClrBack) nClrPane = args.nClrBack;
    oFont = std::move(args.oFont);
    lTransparent = args.lTransparent;
    lAdjust = args.lAdjust;
    Cargo = std::move(args.Cargo);
    bGet = std::move(bGetArg);
    // Without a value callable, the caption and bSetGet are left untouched.
    if (!bGet) return;
    cCaption = Format(bGet(*this));
    // The value callable is the accessor: storing a value makes it answer that value.
    bSetGet = [this](const std::optional<xbase::Value>& v) {
        // Storing a value replaces bGet with one that returns a copy of that value, so later
        // Refresh calls show the stored value. Called without a value, it only asks bGet.
        if (v) bGet = [keep = *v](TSay&) { return keep; };
        return bGet(*this);
    };
}

TSay* TSay::ReDefine(int nIdArg, SayValue bGetArg, TWindow& oDlg, SayArgs args, std::source_location where) {
    auto o = std::make_unique<TSay>();
    // The dialog's text colour applies only when no colour was given. The background defaults to
    // the button face colour.
    if (std::holds_alternative<std::monostate>(args.nClrText) && oDlg.nClrText) args.nClrText = *oDlg.nClrText;
    if (!args.nClrBack) args.nClrBack = GetSysColor(COLOR_BTNFACE);
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    o->Apply(std::move(bGetArg), args);
    return static_cast<TSay*>(Join(std::move(o), oDlg));
}

TSay* TSay::New(int nTopArg, int nLeftArg, SayValue bGetArg, TWindow& oContainer, SayArgs args) {
    auto owned = std::make_unique<TSay>();
    TSay* o = owned.get();
    const bool lPlainWindow = !dynamic_cast<TDialog*>(&oContainer);
    if (std::holds_alternative<std::monostate>(args.nClrText) && oContainer.nClrText) args.nClrText = *oContainer.nClrText;
    // A plain window lends its own pane colour. Dialogs, and windows that have no pane colour,
    // give the button face colour.
    if (!args.nClrBack) args.nClrBack = lPlainWindow && oContainer.nClrPane ? *oContainer.nClrPane : GetSysColor(COLOR_BTNFACE);
    const bool lTransparentArg = args.lTransparent;
    const int nWidthArg = args.nWidth;
    int nHeightArg = args.nHeight;
    std::shared_ptr<TFont> oMeasure = args.oFont;
    DWORD nStyleNew = WS_CHILD | WS_VISIBLE;
    if (args.lCenter) nStyleNew |= SS_CENTER;
    else if (args.lRight) nStyleNew |= SS_RIGHT;
    if (args.lBorder) nStyleNew |= WS_BORDER;
    if (args.lBlackRect) nStyleNew |= SS_BLACKRECT;
    if (args.lGrayRect) nStyleNew |= SS_GRAYRECT;
    if (args.lWhiteRect) nStyleNew |= SS_WHITERECT;
    const DWORD nExStyleNew = args.lSunken ? kClientEdge : 0;
    // An empty-text callable still lets Apply set the caption to "" and install bSetGet.
    if (!bGetArg) bGetArg = [](TSay&) { return xbase::Value::text(""); };
    o->oWnd = &oContainer;
    o->Apply(std::move(bGetArg), args);
    // The width is measured on the formatted caption with the given font, unless a width was
    // passed.
    const int nTextWidth = nWidthArg ? nWidthArg : oContainer.GetWidth(o->cCaption, oMeasure);
    if (!nHeightArg) nHeightArg = oMeasure ? oMeasure->nHeight() : kDefaultHeight;
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    // With top 10 and the default height of 15, the bottom is 27. With left 5 and width 100, the
    // right is 104.
    o->nBottom = nTopArg + nHeightArg + 2;
    o->nRight = nLeftArg + nTextWidth - 1;
    o->nStyle = nStyleNew;
    o->nExStyle = nExStyleNew;
    o->nId = GetNewId();
    o->cWinClass = "STATIC";
    // A transparent text over a window or dialog with a brush shows that brush.
    if (lTransparentArg && oContainer.oBrush) o->oBrush = oContainer.oBrush;
    return static_cast<TSay*>(Place(std::move(owned), oContainer));
}

void TSay::Initiate(HWND hDlg) {
    TControl::Initiate(hDlg);
    // A bound text with no caption takes the text from the template.
    if (cCaption.empty()) cCaption = GetText();
    Default();
}

void TSay::Default() {
    if (oFont) SetFont(oFont);
    SetWindowText(hWnd, cCaption);
    // A clickable text gets the HAND cursor unless a cursor was already set.
    if (lWantClick && !oCursor) oCursor = std::make_shared<TCursor>("HAND");
}

Reply TSay::HandleEvent(UINT nMsg, WPARAM nWParam, LPARAM nLParam) {
    // A clickable text is hit where the platform would hit any window, so it gets the mouse.
    if (nMsg == WM_NCHITTEST && lWantClick) return DefWindowProc(hWnd, nMsg, nWParam, nLParam);
    return TControl::HandleEvent(nMsg, nWParam, nLParam);
}

std::string TSay::Format(const xbase::Value& value) const {
    if (!cPicture.empty()) return xbase::TRANSFORM(value, cPicture);
    // Without a picture numbers show without the blanks of their default width.
    const std::string c = xbase::TRANSFORM(value, "");
    // A number without a picture loses its padding blanks, while text keeps its own blanks.
    return value.isNumber() ? xbase::trimBlanks(c) : c;
}

void TSay::SetText(const xbase::Value& value) {
    cCaption = Format(value);
    if (!hWnd) return;
    const DWORD nAlign = DWORD(GetWindowLong(hWnd, GWL_STYLE)) & (SS_CENTER | SS_RIGHT);
    // Widening applies only to left-aligned text and only ever grows the control. A text 90 wide
    // asks for 110 and widens a control narrower than that.
    if (lAdjust && nAlign == 0) {
        const int nWanted = GetWidth(cCaption) + kAdjustMargin;
        if (nWanted > nWidth()) SetSize(nWanted, nHeight());
    }
    SetWindowText(hWnd, cCaption);
}

void TSay::Refresh() {
    // The colour is read before the value, and the window is invalidated with erase so the new
    // text repaints.
    if (bClrText) nClrText = bClrText();
    if (bGet) SetText(bGet(*this));
    if (hWnd) InvalidateRect(hWnd, nullptr, true);
}

}  // namespace ui

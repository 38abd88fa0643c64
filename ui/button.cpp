// TButton: binding and creating push buttons, the click with its focus and look rules, and the
// keys a focused button answers.
#include "ui/button.h"

#include <algorithm>

#include "platform/gui/win_message.h"
#include "ui/font.h"

namespace ui {

using namespace platform;

namespace {

// Pixels given to each caption character when New works out a width, e.g. "&Button" has 7
// characters, so 42.
constexpr int kCharWidth = 6;
// Floor on that width: "OK" gives 6 * 2 = 12, so the button is 30 wide.
constexpr int kMinWidth = 30;
// Style bit ORed into nStyle only when args.lMultiLine is set.
constexpr DWORD kMultiLine = 0x2000;

}  // namespace

// Shared by ReDefine and New. Its strings and callables are moved out of args, so args is left
// moved-from afterwards. The window class is fixed to "BUTTON".
void TButton::Apply(ButtonAction bActionArg, ButtonArgs& args)
{
    bAction = std::move(bActionArg);
    cMsg = std::move(args.cMsg);
    bWhen = std::move(args.bWhen);
    bValid = std::move(args.bValid);
    cCaption = std::move(args.cCaption);
    // bSetGet is replaced only by a real accessor. Without one it stays empty, and Initiate falls
    // back to cCaption.
    if (args.bCaption) bSetGet = std::move(args.bCaption);
    lCancel = args.lCancel;
    oFont = std::move(args.oFont);
    cWinClass = "BUTTON";
}

// Binds the object to the existing dialog item nIdArg. Ownership goes to Join with oDlg, and the
// pointer Join hands back is the one returned. where records the call site.
TButton* TButton::ReDefine(int nIdArg, ButtonAction bActionArg, TWindow& oDlg, ButtonArgs args,
                           std::source_location where)
{
    auto o = std::make_unique<TButton>();
    o->Apply(std::move(bActionArg), args);
    o->nId = nIdArg;
    o->oWnd = &oDlg;
    o->oDefinedAt = where;
    return static_cast<TButton*>(Join(std::move(o), oDlg));
}

// Fills in geometry, style and a fresh id before Place, which takes ownership. The raw pointer o
// is kept so that the object can still be reached after the move.
TButton* TButton::New(int nTopArg, int nLeftArg, std::string cCaptionArg, TWindow& oContainer, ButtonAction bActionArg,
                      ButtonArgs args)
{
    if (cCaptionArg.empty()) cCaptionArg = "&Button";
    auto owned = std::make_unique<TButton>();
    TButton* o = owned.get();
    // An explicit nWidth wins. Otherwise the caption length decides: an empty caption becomes
    // "&Button", 6 * 7 = 42.
    const int nWidthArg = args.nWidth.value_or(std::max(kCharWidth * int(cCaptionArg.size()), kMinWidth));
    args.cCaption = std::move(cCaptionArg);
    o->Apply(std::move(bActionArg), args);
    o->nTop = nTopArg;
    o->nLeft = nLeftArg;
    // The default height of 13 puts nBottom at nTopArg + 13.
    o->nBottom = nTopArg + args.nHeight;
    o->nRight = nLeftArg + nWidthArg;
    o->lDefault = args.lDefault;
    // Only lDefault picks the default-push-button style. nStyleExtra is ORed in last, unchecked.
    o->nStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (args.lDefault ? BS_DEFPUSHBUTTON : 0) |
                (args.lMultiLine ? kMultiLine : 0) | args.nStyleExtra;
    o->nId = GetNewId();
    o->oWnd = &oContainer;
    TControl* placed = Place(std::move(owned), oContainer);
    // hWnd is set only if Place made the window at once. In a dialog built later from its template
    // it stays null, and the font step is skipped.
    if (o->hWnd) {
        if (o->oFont)
            o->SetFont(o->oFont);
        else
            o->GetFont();
    }
    return static_cast<TButton*>(placed);
}

// lDefault is read back from the real window style, so a template's default button is known as
// such. A text accessor value wins over cCaption. With neither, the template's caption stays.
void TButton::Initiate(HWND hDlg)
{
    TControl::Initiate(hDlg);
    lDefault = (DWORD(GetWindowLong(hWnd, GWL_STYLE)) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    if (bSetGet) {
        const xbase::Value caption = VarGet();
        if (caption.isText()) SetText(caption.asText());
    } else if (!cCaption.empty()) {
        SetText(cCaption);
    }
}

// Every path returns 0. lProcessing makes a click that arrives while the action runs, for example
// one sent from inside it, return at once.
Reply TButton::Click()
{
    if (lProcessing) return 0;
    lProcessing = true;
    // When the condition says no, the guard must be cleared here, or every later click would be
    // ignored.
    if (!lWhen()) {
        lProcessing = false;
        return 0;
    }
    // The focus is moved only when the button lacks it and has an owner. A button already focused
    // runs its action directly.
    if (GetFocus() != hWnd && oWnd) {
        // Taking the focus makes the field being left store its value; no navigation key is
        // recorded while it happens.
        const bool lWasValidating = oWnd->lValidating;
        oWnd->lValidating = true;
        platform::SetFocus(hWnd);
        // The previous flag is put back instead of false, so an outer validation in progress is
        // not ended early.
        oWnd->lValidating = lWasValidating;
    }
    // The action may end or destroy the dialog. That is why the window checks below come after it.
    if (bAction) bAction(*this);
    // A cancel button skips the base click, and so does one whose owner window the action
    // destroyed.
    if (!lCancel && oWnd && oWnd->hWnd && IsWindow(oWnd->hWnd)) TControl::Click();
    // After the action, the look follows the focus: on if focused or the template default,
    // otherwise off.
    if (hWnd && IsWindow(hWnd)) SetDefaultLook(GetFocus() == hWnd || lDefault);
    lProcessing = false;
    return 0;
}

// Sends BM_SETSTYLE with the redraw flag set. lPost queues the change instead of applying it
// before returning.
void TButton::SetDefaultLook(bool lOn, bool lPost)
{
    const WPARAM style = lOn ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
    if (lPost)
        PostMessage(hWnd, BM_SETSTYLE, style, 1);
    else
        SendMessage(hWnd, BM_SETSTYLE, style, 1);
}

// The base reply is discarded, and nullopt is always returned.
Reply TButton::MouseMove(int nRow, int nCol, WPARAM nKeyFlags)
{
    TControl::MouseMove(nRow, nCol, nKeyFlags);
    return std::nullopt;
}

Reply TButton::GotFocus(HWND hCtlLost)
{
    // Posted, so the style change runs after the focus change has been handled.
    SetDefaultLook(true, true);
    return TControl::GotFocus(hCtlLost);
}

Reply TButton::LostFocus(HWND hWndGetFocus)
{
    // A template default button keeps its look when it loses the focus.
    if (!lDefault && IsWindow(hWnd)) SetDefaultLook(false);
    return TControl::LostFocus(hWndGetFocus);
}

Reply TButton::GetDlgCode(WPARAM nKey)
{
    // No key is recorded while the owner is validating. This keeps the focus taken in Click from
    // overwriting the navigation key.
    if (oWnd && nKey && !oWnd->lValidating) oWnd->nLastKey = int(nKey);
    return std::nullopt;
}

// The key is stored unconditionally, and only the arrow keys and Return are taken over. A bKeyDown
// handler replaces the built-in move or click.
Reply TButton::KeyDown(int nKey, LPARAM nFlags)
{
    if (oWnd) oWnd->nLastKey = nKey;
    switch (nKey) {
        case VK_UP:
        case VK_LEFT:
            if (bKeyDown)
                bKeyDown(nKey, nFlags, *this);
            else if (oWnd)
                oWnd->GoPrevCtrl(hWnd);
            return 0;
        case VK_DOWN:
        case VK_RIGHT:
            if (bKeyDown)
                bKeyDown(nKey, nFlags, *this);
            else if (oWnd)
                oWnd->GoNextCtrl(hWnd);
            return 0;
        case VK_RETURN:
            if (bKeyDown)
                bKeyDown(nKey, nFlags, *this);
            else
                PostMessage(hWnd, WMF_CLICK, 0, 0);
            return 0;
        default:
            return TControl::KeyDown(nKey, nFlags);
    }
}

}  // namespace ui

// The window core's routing of commands, system commands, scrolling, menus, control colours and
// resizing to the objects they concern: the tracked pop-up, the menu, the control that sent a
// notification, the scroll-bar objects, the docked bars.
#include <algorithm>
#include <cctype>

#include "platform/gui/win_message.h"
#include "ui/bar.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/hot_keys.h"
#include "ui/mnemonic.h"
#include "ui/msgbar.h"
#include "ui/scrollbar.h"
#include "ui/window_state.h"

namespace ui {

using namespace platform;

// While a pop-up is tracked it takes every command, even a control's. Otherwise a zero control
// handle marks a menu command for the menu. A control's notification code is sent back to that
// control as the matching private message, and any other code gets no reply, so default processing
// runs.
Reply TWindow::Command(WPARAM nWParam, LPARAM nLParam) {
    const int nCode = HIWORD(nWParam);
    const int nIdCmd = LOWORD(nWParam);
    HWND hCtl = reinterpret_cast<HWND>(nLParam);
    if (oPopup) return oPopup->Command(nIdCmd);
    if (!hCtl && oMenu) return oMenu->Command(nIdCmd);
    switch (nCode) {
    case BN_CLICKED: SendMessage(hCtl, WMF_CLICK, 0, 0); return 0;
    case CBN_SELCHANGE: SendMessage(hCtl, WMF_CHANGE, 0, 0); return 0;
    case CBN_DROPDOWN: SendMessage(hCtl, WMF_DROPDOWN, 0, 0); return 0;
    case CBN_CLOSEUP: SendMessage(hCtl, WMF_CLOSEUP, 0, 0); return 0;
    // Other notification codes, such as an edit control's, are left to default processing.
    default: return std::nullopt;
    }
}

// Bitmap buttons lose their highlight first. SC_KEYMENU (Alt or F10) then runs the action held for
// F10 if one is set, and a close command ends the window, with End's result as the reply.
Reply TWindow::SysCommand(WPARAM nCmd) {
    // No bitmap button stays highlighted once a system command (a menu, a close) starts.
    std::vector<TControl*> aButtons = oBar ? oBar->Controls() : std::vector<TControl*>{};
    // A dialog's own controls can be bitmap buttons too, so they join the bar's list.
    if (dynamic_cast<TDialog*>(this)) aButtons.insert(aButtons.end(), aControls.begin(), aControls.end());
    for (TControl* o : aButtons)
        if (o && o->ClassName() == "TBTNBMP") o->LostFocus(nullptr);
    if (nCmd == SC_KEYMENU) {
        if (HotKeyAction bKey = SETKEY(VK_F10)) {
            bKey(*this);
            return 0;
        }
        // Without an F10 action the key menu is left to default processing, which opens the menu
        // bar.
        return std::nullopt;
    }
    if (isCloseCommand(nCmd)) return logicalReply(End());
    return std::nullopt;
}

// Scroll requests of the window's own bars go to its scroll-bar objects; those of scroll-bar
// controls go to the controls as private messages.
namespace {

// A zero control handle means the window's own bar: the request moves its scroll-bar object, and
// the reply is 0 even when there is none. A scroll-bar control gets the request as a private
// message, with the position as WPARAM.
Reply scroll(TScrollBar* oBar, WPARAM nWParam, LPARAM nLParam) {
    const WORD nRequest = LOWORD(nWParam);
    // The high word holds a position only for the two thumb requests.
    const int nPos = HIWORD(nWParam);
    HWND hScroll = reinterpret_cast<HWND>(nLParam);
    if (!hScroll) {
        if (!oBar) return 0;
        switch (nRequest) {
        case SB_LINEUP: oBar->GoUp(); break;
        case SB_LINEDOWN: oBar->GoDown(); break;
        case SB_PAGEUP: oBar->PageUp(); break;
        case SB_PAGEDOWN: oBar->PageDown(); break;
        case SB_THUMBPOSITION: oBar->ThumbPos(nPos); break;
        case SB_THUMBTRACK: oBar->ThumbTrack(nPos); break;
        // Top, bottom and end-of-scroll requests are ignored here.
        default: break;
        }
        return 0;
    }
    static constexpr UINT kPrivate[] = {WMF_LINEUP, WMF_LINEDOWN, WMF_PAGEUP, WMF_PAGEDOWN, WMF_THUMBPOS,
                                        WMF_THUMBTRACK};
    // The table follows the SB_ codes 0 to 5, so SB_PAGEDOWN (3) sends WMF_PAGEDOWN. SB_TOP,
    // SB_BOTTOM and SB_ENDSCROLL lie above SB_THUMBTRACK and send nothing.
    if (nRequest <= SB_THUMBTRACK) SendMessage(hScroll, kPrivate[nRequest], WPARAM(nPos), 0);
    return 0;
}

}  // namespace

Reply TWindow::VScroll(WPARAM nWParam, LPARAM nLParam) { return scroll(oVScroll, nWParam, nLParam); }
Reply TWindow::HScroll(WPARAM nWParam, LPARAM nLParam) { return scroll(oHScroll, nWParam, nLParam); }

// The system menu is left alone. Otherwise the tracked pop-up, or else the menu, prepares its
// items before the pop-up shows.
Reply TWindow::InitMenuPopup(bool lSystemMenu) {
    if (!lSystemMenu) {
        if (TMenu* m = oPopup ? oPopup : oMenu) m->Initiate();
    }
    return std::nullopt;
}

Reply TWindow::MenuSelect(int nIdItem, int nFlags, LPARAM hMenu) {
    hideToolTip();
    SYSREFRESH();
    // Flags 0xFFFF with no menu handle mean the menu closed, so no item stays selected.
    if (nFlags == 0xFFFF && !hMenu) {
        oMItemSelect = nullptr;
        return std::nullopt;
    }
    TMenuItem* oItem = nullptr;
    if (oPopup) oItem = oPopup->GetMenuItem(nIdItem);
    if (!oItem && oMenu) oItem = oMenu->GetMenuItem(nIdItem);
    // The pop-up is searched before the menu. An id found in neither clears the message bar rather
    // than leaving the old text.
    if (oPopup || oMenu) {
        oMItemSelect = oItem;
        SetMsg(oItem ? oItem->Message() : std::string());
    }
    return std::nullopt;
}

// The key's low byte, upper-cased, is compared with the marked character of each prompt in the
// menu that owns the handle. Example: 'f' matching the item at index 1 replies MAKELRESULT(1,
// MNC_EXECUTE), which chooses it. No match replies 0, which ignores the key.
Reply TWindow::MenuChar(int nKey, LPARAM hMenu) {
    TMenu* m = oPopup ? oPopup : oMenu;
    if (!m) return std::nullopt;
    const auto aItems = m->ItemsOf(reinterpret_cast<HMENU>(hMenu));
    // A handle this menu does not own is left to default processing.
    if (!aItems) return std::nullopt;
    const char wanted = char(std::toupper(nKey & 0xFF));
    for (std::size_t n = 0; n < aItems->size(); ++n)
        if ((*aItems)[n] && markedChar((*aItems)[n]->Prompt()) == wanted) return MAKELRESULT(WORD(n), MNC_EXECUTE);
    return 0;
}

Reply TWindow::CtlColor(HWND hWndCtl, HDC hDCCtl) {
    // Only a direct child whose id is not 65535 chooses its own colours, through WMF_CTLCOLOR. Its
    // reply goes back to the system as is.
    if (GetWindowLong(hWndCtl, GWL_ID) != 65535 && GetParent(hWndCtl) == hWnd)
        return SendMessage(hWndCtl, WMF_CTLCOLOR, WPARAM(hDCCtl), 0);
    return std::nullopt;
}

Reply TWindow::MeasureItem(WPARAM nIdCtl, LPARAM pMitStruct) {
    // A zero id means a menu item, answered with 0 here. Otherwise the first control with the id
    // fills the structure.
    if (!nIdCtl) return 0;
    for (TControl* o : aControls)
        if (o && o->nId == int(nIdCtl)) return o->FillMeasure(pMitStruct);
    return std::nullopt;
}

// The sender is found by its handle: a selection change (103, or -402 from a tab control) goes to
// its SelChanged, anything else to the sender's own Notify.
Reply TWindow::Notify(WPARAM nIdCtl, LPARAM pNMHDR) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(pNMHDR);
    // Only senders in the live-window list are found; others get default processing.
    TWindow* oSender = hdr ? OWNDFROMHWND(hdr->hwndFrom) : nullptr;
    if (!oSender) return std::nullopt;
    const int nCode = int(hdr->code);
    if (nCode == 103 || nCode == -402) return oSender->SelChanged();
    // A notification sent by this window itself is not passed on, since Notify would call itself
    // again.
    if (oSender != this) return oSender->Notify(nIdCtl, pNMHDR);
    return std::nullopt;
}
// Each of these hands the message to the action set for it, or to default processing when none is
// set.
Reply TWindow::CommNotify(WPARAM nWParam, LPARAM nLParam) {
    return bCommNotify ? bCommNotify(nWParam, nLParam) : std::nullopt;
}
Reply TWindow::AsyncSelect(WPARAM nWParam, LPARAM nLParam) {
    return bSocket ? bSocket(nWParam, nLParam) : std::nullopt;
}
Reply TWindow::TaskBar(WPARAM nWParam, LPARAM nLParam) {
    return bTaskBar ? bTaskBar(nWParam, nLParam) : std::nullopt;
}

Reply TWindow::Moved(int nRow, int nCol) {
    // The action's result is dropped, so a move always gets default processing too.
    if (bMoved) bMoved(nRow, nCol);
    return std::nullopt;
}

// Coordinates are recomputed first. The top bar, a message bar not docked at the bottom, and the
// client control are re-laid in that order, then the resize action gives the reply.
Reply TWindow::ReSize(int nSizeType, int nWidthArg, int nHeightArg) {
    CoorsUpdate();
    if (auto* o = dynamic_cast<TControl*>(oTop)) o->AdjTop();
    if (oMsgBar && dynamic_cast<TMsgBar*>(oBottom) != oMsgBar) oMsgBar->Adjust();
    if (auto* o = dynamic_cast<TControl*>(oClient)) o->AdjClient();
    if (bResized) return bResized(nSizeType, nWidthArg, nHeightArg);
    return std::nullopt;
}

// Replying 1 tells the system the background is erased, so Paint alone draws it.
Reply TWindow::EraseBkGnd(HDC) { return 1; }
Reply TWindow::GetDlgCode(WPARAM) { return std::nullopt; }

// The text goes to the window's message bar, else to a message bar docked at the bottom, else to
// the owner, which repeats the search. With none of these it is dropped.
void TWindow::SetMsg(std::string_view cText) {
    if (oMsgBar) oMsgBar->SetMsg(std::string(cText));
    else if (auto* bar = dynamic_cast<TMsgBar*>(oBottom)) bar->SetMsg(std::string(cText));
    else if (oWnd) oWnd->SetMsg(cText);
}

}  // namespace ui

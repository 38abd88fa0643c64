// Menus, menu items, accelerator tables and the definition stack.
#include "ui/menu.h"

#include <algorithm>

#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "ui/window.h"

namespace ui {

using namespace platform;

namespace {

// Identifiers run 16385 ... 32768 and then go on from 17409.
constexpr int kLastMenuId = 32768;
// Wrapping resets the counter to this value, and nextMenuId adds one before answering, so the
// first identifier after the wrap is 17409.
constexpr int kRestartAfter = 17408;

// Pre-increments the class-wide nNextId: starting from 16384 the first answer is 16385; from 32767
// the answer is 32768, and the next call sees 32768, resets to 17408 and answers 17409.
int nextMenuId()
{
    if (TMenuItem::nNextId >= kLastMenuId) TMenuItem::nNextId = kRestartAfter;
    return ++TMenuItem::nNextId;
}

}  // namespace

// bAltAction replaces bAction when it is set; an accelerator key goes into the table of the menu
// at the front of the stack (the bar), created on first use, and with an empty stack the key is
// registered nowhere.
std::unique_ptr<TMenuItem> TMenuItem::New(std::optional<std::string> prompt, std::string msg, bool checked,
                                          MenuAction action, MenuAction altAction, BYTE vkState, WORD virtKey,
                                          MenuCondition when)
{
    auto item = std::make_unique<TMenuItem>();
    item->cPrompt = std::move(prompt);
    item->cMsg = std::move(msg);
    item->lChecked = checked;
    item->bAction = altAction ? std::move(altAction) : std::move(action);
    item->bWhen = std::move(when);
    item->nVKState = vkState;
    item->nVirtKey = virtKey;
    // Every item takes an identifier, separators and submenu prompts included, which is why
    // submenu prompts use up numbers.
    item->nId = nextMenuId();
    if (virtKey && !TMenu::aMenus().empty()) {
        TMenu* bar = TMenu::aMenus().front();
        if (!bar->oAccTable) bar->oAccTable = std::make_unique<TAccTable>();
        bar->oAccTable->Add(virtKey, vkState, item->nId);
    }
    return item;
}

void TMenuItem::End()
{
    if (!oMenu) return;
    TMenu* menu = oMenu;
    // Removes the platform entry by command identifier, then erases the owning pointer from
    // aItems, which destroys this object; only the holding menu's own entries are searched, and
    // nothing of this object may be used after erase_if.
    RemoveMenu(menu->hMenu, UINT(nId), MF_BYCOMMAND);
    std::erase_if(menu->aItems, [this](const auto& entry) {
        const auto* item = std::get_if<std::unique_ptr<TMenuItem>>(&entry);
        return item && item->get() == this;
    });
}

void TMenuItem::SetCheck(bool lOn)
{
    lChecked = lOn;
    // lChecked always changes; the platform menu only when the item sits in a menu.
    if (oMenu) CheckMenuItem(oMenu->hMenu, UINT(nId), lOn ? MF_CHECKED : MF_UNCHECKED);
}

TAccTable::~TAccTable()
{
    if (nHandle) DestroyAcceleratorTable(nHandle);
}

void TAccTable::Add(WORD nKey, BYTE nFlags, int nId)
{
    // Key and flags together identify an entry: Ctrl+O and Ctrl+Shift+O are separate entries,
    // while a second Ctrl+O points the existing entry at the new identifier.
    const auto same = std::find_if(aItems.begin(), aItems.end(),
                                   [&](const Entry& e) { return e.nKey == nKey && e.nFlags == nFlags; });
    if (same != aItems.end())
        same->nId = nId;
    else
        aItems.push_back({nKey, nFlags, nId});
}

void TAccTable::Activate()
{
    // Any earlier platform table is destroyed first, so calling Activate again after adding
    // entries rebuilds the table rather than leaking the old one.
    if (nHandle) DestroyAcceleratorTable(nHandle);
    std::vector<ACCEL> entries;
    // FVIRTKEY is added to every entry, so each nKey is read as a virtual-key code; identifiers up
    // to 32768 fit the WORD field.
    for (const Entry& e : aItems) entries.push_back({BYTE(e.nFlags | FVIRTKEY), e.nKey, WORD(e.nId)});
    nHandle = CreateAcceleratorTable(entries.data(), int(entries.size()));
}

std::vector<TMenu*>& TMenu::aMenus()
{
    // Function-local static: one stack shared by all menus, created on first use.
    static std::vector<TMenu*> stack;
    return stack;
}

std::unique_ptr<TMenu> TMenu::New(bool lPopup)
{
    // new rather than make_unique, because the constructor is private.
    std::unique_ptr<TMenu> menu(new TMenu);
    menu->hMenu = lPopup ? CreatePopupMenu() : CreateMenu();
    // Pushed on the stack for the following MENUITEM calls; ENDMENU pops it, and the destructor
    // removes it if it is still there.
    aMenus().push_back(menu.get());
    return menu;
}

TMenu::~TMenu()
{
    // Removes this menu from anywhere in the stack, so a menu destroyed before its ENDMENU leaves
    // no dangling pointer behind.
    std::erase(aMenus(), this);
    Destroy();
}

std::variant<TMenu*, TMenuItem*> TMenu::Add(std::unique_ptr<TMenuItem> oItem)
{
    // A prompt without an action makes a submenu: New pushes it, so the following MENUITEM calls
    // fill it until ENDMENU; the item object itself is dropped on return, and its identifier goes
    // unused.
    if (oItem->cPrompt && !oItem->bAction) {
        std::unique_ptr<TMenu> sub = New(true);
        // The submenu inherits the window of the menu it is added to.
        sub->oWnd = oWnd;
        AppendMenu(hMenu, MF_POPUP, reinterpret_cast<std::uintptr_t>(sub->hMenu), *oItem->cPrompt);
        TMenu* added = sub.get();
        aItems.emplace_back(std::move(sub));
        return added;
    }
    // No prompt gives a separator; the identifier is the command value the platform menu reports
    // for the entry.
    AppendMenu(hMenu, oItem->cPrompt ? MF_STRING : MF_SEPARATOR, std::uintptr_t(oItem->nId), oItem->Prompt());
    oItem->oMenu = this;
    TMenuItem* added = oItem.get();
    aItems.emplace_back(std::move(oItem));
    return added;
}

void TMenu::Initiate()
{
    for (auto& entry : aItems) {
        if (auto* sub = std::get_if<std::unique_ptr<TMenu>>(&entry)) {
            (*sub)->Initiate();
            continue;
        }
        TMenuItem& item = *std::get<std::unique_ptr<TMenuItem>>(entry);
        // Items without a condition keep their enabled state; the check mark is always rewritten
        // from lChecked.
        if (item.bWhen) EnableMenuItem(hMenu, UINT(item.nId), item.bWhen(item) ? MF_ENABLED : MF_GRAYED);
        CheckMenuItem(hMenu, UINT(item.nId), item.lChecked ? MF_CHECKED : MF_UNCHECKED);
    }
}

void TMenu::Activate(int nRow, int nCol, TWindow& oWindow, bool lEnd)
{
    UINT flags = TPM_RIGHTBUTTON;
    // A negative row becomes row 0, and TPM_BOTTOMALIGN puts the menu's bottom edge there: row -40
    // at column 30 opens the menu above the window's client origin, 30 pixels to the right.
    if (nRow < 0) {
        nRow = 0;
        flags |= TPM_BOTTOMALIGN;
    }
    POINT at{nCol, nRow};
    ClientToScreen(oWindow.hWnd, &at);
    // With lEnd, a different pop-up still recorded on the window is destroyed before this one
    // takes its place.
    if (lEnd && oWindow.oPopup && oWindow.oPopup != this) oWindow.oPopup->Destroy();
    oWnd = &oWindow;
    oWindow.oPopup = this;
    // oPopup points to this menu from before tracking until after the refresh below.
    TrackPopupMenu(hMenu, flags, at.x, at.y, 0, oWindow.hWnd, nullptr);
    SYSREFRESH();  // the chosen command, posted to the window, reaches this menu now
    // Only with lEnd is the pop-up forgotten and destroyed; Destroy leaves hMenu null.
    if (lEnd) {
        oWindow.oPopup = nullptr;
        Destroy();
    }
}

std::optional<LRESULT> TMenu::Command(int nId)
{
    // Searches the whole tree; an item without an action still counts as handled and answers 0.
    TMenuItem* item = GetMenuItem(nId);
    if (!item) return std::nullopt;
    if (item->bAction) item->bAction(*item);
    return 0;
}

TMenuItem* TMenu::GetMenuItem(int nId)
{
    // Depth-first: a submenu is searched fully before the entries that follow it.
    for (auto& entry : aItems) {
        if (auto* sub = std::get_if<std::unique_ptr<TMenu>>(&entry)) {
            if (TMenuItem* found = (*sub)->GetMenuItem(nId)) return found;
        } else if (std::get<std::unique_ptr<TMenuItem>>(entry)->nId == nId) {
            return std::get<std::unique_ptr<TMenuItem>>(entry).get();
        }
    }
    return nullptr;
}

std::optional<std::vector<TMenuItem*>> TMenu::ItemsOf(HMENU hWanted)
{
    // Submenus appear as null entries, so indexes match the positions in the platform menu.
    if (hWanted == hMenu) {
        std::vector<TMenuItem*> items;
        for (auto& entry : aItems) {
            auto* item = std::get_if<std::unique_ptr<TMenuItem>>(&entry);
            items.push_back(item ? item->get() : nullptr);
        }
        return items;
    }
    for (auto& entry : aItems)
        if (auto* sub = std::get_if<std::unique_ptr<TMenu>>(&entry))
            if (auto found = (*sub)->ItemsOf(hWanted)) return found;
    return std::nullopt;
}

void TMenu::Activate(HWND hWndOwner)
{
    oWnd = OWNDFROMHWND(hWndOwner);
    SetMenu(hWndOwner, hMenu);
    if (oAccTable) oAccTable->Activate();
}

void TMenu::Destroy()
{
    // Destroying a menu destroys its pop-ups: the submenus' handles go with it.
    auto forget = [](TMenu& menu, auto& self) -> void {
        menu.hMenu = nullptr;
        for (auto& entry : menu.aItems)
            if (auto* sub = std::get_if<std::unique_ptr<TMenu>>(&entry)) self(**sub, self);
    };
    // IsMenu guards against a handle that is already gone; DestroyMenu takes the submenus with it,
    // so for them only the stored handles are cleared.
    if (hMenu && IsMenu(hMenu)) DestroyMenu(hMenu);
    forget(*this, forget);
}

std::variant<TMenu*, TMenuItem*> MENUITEM(std::optional<std::string> cPrompt, std::string cMsg, bool lChecked,
                                          MenuAction bAction, MenuAction bAltAction, BYTE nVKState, WORD nVirtKey,
                                          MenuCondition bWhen)
{
    auto item = TMenuItem::New(std::move(cPrompt), std::move(cMsg), lChecked, std::move(bAction),
                               std::move(bAltAction), nVKState, nVirtKey, std::move(bWhen));
    // The item is built first, taking an identifier and possibly an accelerator entry, even when
    // no menu is being defined; then it is dropped and a null item answered.
    if (TMenu::aMenus().empty()) return static_cast<TMenuItem*>(nullptr);  // no menu is being defined
    // The back of the stack is the menu being defined, the innermost open submenu.
    return TMenu::aMenus().back()->Add(std::move(item));
}

void ENDMENU()
{
    // Pops only the pointer; the menu itself lives on. An empty stack is left as it is.
    if (!TMenu::aMenus().empty()) TMenu::aMenus().pop_back();
}

bool TRANSLATEACCELERATOR(HWND hWnd, HACCEL hAccTable, HWND hWndFocus, UINT nMsg, WPARAM nWParam, LPARAM nLParam)
{
    MSG msg;
    msg.hwnd = hWndFocus;
    msg.message = nMsg;
    msg.wParam = nWParam;
    msg.lParam = nLParam;
    // A null table answers false without calling the platform; the message carries the focus
    // window as its target.
    return hAccTable && TranslateAccelerator(hWnd, hAccTable, &msg);
}

}  // namespace ui

// Menus: a window's menu bar and context menus, defined in code with a definition stack. The
// program makes the bar (TMenu::New, pushed on the stack), then adds items to the menu on top of
// the stack (MENUITEM); an item with a prompt and no action opens a submenu that is pushed in its
// turn and receives the following items until the program pops it (ENDMENU). Items carry an
// action, a when-condition that greys them, a check mark, a message for the message bar and an
// optional accelerator, which goes into the TAccTable of the bar at the bottom of the stack.
//
// A menu owns its items and submenus; the bar belongs to whoever made it (the window it is
// attached to destroys it with itself).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gui/handles.h"
#include "platform/gui/menu_menus.h"

namespace ui {

class TMenu;
class TWindow;
class TMenuItem;

using MenuAction = std::function<void(TMenuItem& oItem)>;
using MenuCondition = std::function<bool(TMenuItem& oItem)>;

class TMenuItem {
public:
    // The item's identifier is the next one (16385, 16386 ...). An accelerator key adds an entry
    // to the accelerator table of the menu at the bottom of the definition stack. bAltAction,
    // when given, is the action. A prompt of nothing makes a separator.
    static std::unique_ptr<TMenuItem> New(std::optional<std::string> cPrompt = std::nullopt, std::string cMsg = {},
                                          bool lChecked = false, MenuAction bAction = {},
                                          MenuAction bAltAction = {}, platform::BYTE nVKState = 0,
                                          platform::WORD nVirtKey = 0, MenuCondition bWhen = {});

    // Removes the item from its menu, on screen too. The item object goes with it.
    void End();
    // Sets the check mark, on screen too.
    void SetCheck(bool lOn);

    // What the window core asks of an item.
    std::string Prompt() const { return cPrompt.value_or(""); }
    std::string Message() const { return cMsg; }

    std::optional<std::string> cPrompt;  // "&" marks the mnemonic; nothing: a separator
    std::string cMsg;
    bool lChecked = false;
    MenuAction bAction;
    MenuCondition bWhen;
    int nId = 0;
    platform::BYTE nVKState = 0;
    platform::WORD nVirtKey = 0;
    TMenu* oMenu = nullptr;  // the menu that holds it

    // Class-wide: the last identifier handed out.
    static inline int nNextId = 16384;
};

// A table of keyboard accelerators, built into a platform table by Activate.
class TAccTable {
public:
    struct Entry {
        platform::WORD nKey = 0;
        platform::BYTE nFlags = 0;
        int nId = 0;
    };
    ~TAccTable();

    // An entry with the same key and flags is replaced, any other appended.
    void Add(platform::WORD nKey, platform::BYTE nFlags, int nId);
    // Builds the platform table from the entries (every key a virtual key), replacing the old one.
    void Activate();

    std::vector<Entry> aItems;
    platform::HACCEL nHandle = nullptr;
};

class TMenu {
public:
    // A menu bar, or a pop-up menu; either way pushed on the definition stack.
    static std::unique_ptr<TMenu> New(bool lPopup = false);
    // Destroys the platform menu when it is still there.
    ~TMenu();
    TMenu(const TMenu&) = delete;
    TMenu& operator=(const TMenu&) = delete;

    // Adds an item: a prompt without action makes (and pushes) a submenu under that prompt; any
    // other item joins this menu. Answers the submenu or the item added.
    std::variant<TMenu*, TMenuItem*> Add(std::unique_ptr<TMenuItem> oItem);
    // Refreshes enabled and checked states, submenus included.
    void Initiate();
    // Shows the menu as the context menu of the window at a client point (a negative row puts
    // the menu's bottom edge at row 0), routes the chosen command to it and, with lEnd, destroys
    // it afterwards.
    void Activate(int nRow, int nCol, TWindow& oWnd, bool lEnd = true);
    // Runs the action of the item with that identifier (answer 0); nothing when no item has it.
    std::optional<platform::LRESULT> Command(int nId);
    // Depth-first: the first item with that identifier, submenus searched as they come.
    TMenuItem* GetMenuItem(int nId);
    // The entries, by position, of this menu or the submenu with that platform handle (null for
    // a submenu); nothing when the handle is not one of this menu's.
    std::optional<std::vector<TMenuItem*>> ItemsOf(platform::HMENU hMenu);
    // Attaches a menu bar to its window and turns its accelerators on.
    void Activate(platform::HWND hWndOwner);
    platform::HMENU Handle() const { return hMenu; }
    platform::HACCEL Accelerators() const { return oAccTable ? oAccTable->nHandle : nullptr; }
    void Destroy();
    void End() { Destroy(); }

    // The definition stack.
    static std::vector<TMenu*>& aMenus();

    TWindow* oWnd = nullptr;
    platform::HMENU hMenu = nullptr;
    std::unique_ptr<TAccTable> oAccTable;
    std::vector<std::variant<std::unique_ptr<TMenuItem>, std::unique_ptr<TMenu>>> aItems;

private:
    TMenu() = default;
    friend class TMenuItem;
};

// The definition commands: an item added to the menu on top of the stack, and the end of the
// menu on top of the stack.
std::variant<TMenu*, TMenuItem*> MENUITEM(std::optional<std::string> cPrompt = std::nullopt, std::string cMsg = {},
                                          bool lChecked = false, MenuAction bAction = {},
                                          MenuAction bAltAction = {}, platform::BYTE nVKState = 0,
                                          platform::WORD nVirtKey = 0, MenuCondition bWhen = {});
void ENDMENU();

// Offers one key message to the table's accelerators for the window; true when it became a
// command.
bool TRANSLATEACCELERATOR(platform::HWND hWnd, platform::HACCEL hAccTable, platform::HWND hWndFocus,
                          platform::UINT nMsg, platform::WPARAM nWParam, platform::LPARAM nLParam);

}  // namespace ui

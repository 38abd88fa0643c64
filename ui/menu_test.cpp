// Menus defined with the definition stack: nested submenus and their identifiers, states
// refreshed before a menu opens, commands reaching their items, accelerators, removal, and a
// context menu tracked over a real window.
#include "ui/menu.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "platform/gui/win_constants.h"
#include "platform/gui/win_message.h"
#include "ui/ui_test_support.h"
#include "ui/window.h"

namespace ui {
namespace {

using namespace platform;

// std::get throws if MENUITEM answered the other alternative, which fails the test instead of
// using a wrong pointer.
TMenuItem* itemOf(std::variant<TMenu*, TMenuItem*> added) { return std::get<TMenuItem*>(added); }
TMenu* submenuOf(std::variant<TMenu*, TMenuItem*> added) { return std::get<TMenu*>(added); }

TEST(Menu, NestedSubmenusTakeTheFollowingItemsWithConsecutiveIdentifiers)
{
    testing::application();
    // nNextId is class-wide and other tests advance it, so it is reset to make the identifiers
    // predictable.
    TMenuItem::nNextId = 16384;
    auto bar = TMenu::New();
    // A prompt with no action opens a submenu, pushed on the stack; its identifier 16385 goes
    // unused.
    TMenu* edit = submenuOf(MENUITEM("&Modifica"));
    TMenuItem* interventions = itemOf(MENUITEM("&Interventi...", "Gestione interventi", false, [](TMenuItem&) {}));
    TMenuItem* separator = itemOf(MENUITEM());
    TMenuItem* clients = itemOf(MENUITEM("&Clienti...", "Gestione clienti", false, [](TMenuItem&) {}));
    // Pops Modifica, so the next MENUITEM goes to the bar.
    ENDMENU();
    TMenu* service = submenuOf(MENUITEM("&Servizio"));
    TMenuItem* maintenance = itemOf(MENUITEM("&Manutenzione archivi", "Compatta gli archivi", false, [](TMenuItem&) {}));
    ENDMENU();
    // The third ENDMENU pops the bar itself; the bar object still lives in bar.
    ENDMENU();
    EXPECT_TRUE(TMenu::aMenus().empty());

    // The submenu prompts took 16385 and 16389.
    EXPECT_EQ(interventions->nId, 16386);
    EXPECT_EQ(separator->nId, 16387);
    EXPECT_EQ(clients->nId, 16388);
    EXPECT_EQ(maintenance->nId, 16390);
    EXPECT_EQ(interventions->oMenu, edit);
    EXPECT_EQ(maintenance->oMenu, service);

    // The bar holds exactly the two submenu entries; Modifica is checked by handle, Servizio by
    // its text.
    ASSERT_EQ(GetMenuItemCount(bar->hMenu), 2);
    EXPECT_EQ(GetSubMenu(bar->hMenu, 0), edit->hMenu);
    EXPECT_EQ(GetMenuString(bar->hMenu, 1, MF_BYPOSITION), "&Servizio");
    ASSERT_EQ(GetMenuItemCount(edit->hMenu), 3);
    EXPECT_EQ(GetMenuItemID(edit->hMenu, 0), 16386u);
    // Position 1 of Modifica is the separator.
    EXPECT_NE(GetMenuState(edit->hMenu, 1, MF_BYPOSITION) & MF_SEPARATOR, 0u);
    EXPECT_EQ(GetMenuString(edit->hMenu, 2, MF_BYPOSITION), "&Clienti...");

    EXPECT_EQ(bar->GetMenuItem(16388), clients);
    // A submenu prompt never becomes a TMenuItem, so its identifier finds nothing.
    EXPECT_EQ(bar->GetMenuItem(16385), nullptr) << "a submenu's prompt is not an item";
    EXPECT_EQ(bar->ItemsOf(edit->hMenu), (std::vector<TMenuItem*>{interventions, separator, clients}));
    // ItemsOf answers null for each submenu position of the bar.
    EXPECT_EQ(bar->ItemsOf(bar->hMenu), (std::vector<TMenuItem*>{nullptr, nullptr})) << "two submenus";
    // A handle no menu in this tree has answers nothing at all.
    EXPECT_FALSE(bar->ItemsOf(reinterpret_cast<HMENU>(std::uintptr_t(0x12345))).has_value());
}

TEST(Menu, IdentifiersRestartAfterTheLastOne)
{
    testing::application();
    auto bar = TMenu::New(true);
    // From 32767 the next identifier is 32768; the one after wraps to 17409.
    TMenuItem::nNextId = 32767;
    EXPECT_EQ(itemOf(MENUITEM("a", "", false, [](TMenuItem&) {}))->nId, 32768);
    EXPECT_EQ(itemOf(MENUITEM("b", "", false, [](TMenuItem&) {}))->nId, 17409);
    // Pops the pop-up; bar destroys the menu when the test ends.
    ENDMENU();
}

TEST(Menu, CommandsRunTheirItemsActionAndStatesFollowTheConditionsWhenTheMenuOpens)
{
    testing::application();
    auto bar = TMenu::New();
    // &File has no action, so it opens the submenu the next items go into.
    MENUITEM("&File");
    std::vector<int> ran;
    bool allowed = false;
    TMenuItem* open = itemOf(MENUITEM("&Apri", "", false, [&](TMenuItem& i) { ran.push_back(i.nId); }, {}, 0, 0,
                                      [&](TMenuItem&) { return allowed; }));
    TMenuItem* alt = itemOf(MENUITEM("&Salva", "", true, [&](TMenuItem&) { ran.push_back(-1); },
                                     [&](TMenuItem& i) { ran.push_back(i.nId); }));
    ENDMENU();
    ENDMENU();
    HMENU file = open->oMenu->hMenu;

    // Initiate applies the condition (false, so greyed) and lChecked (true, so checked) to the
    // platform menu.
    bar->Initiate();
    EXPECT_NE(GetMenuState(file, UINT(open->nId), MF_BYCOMMAND) & MF_GRAYED, 0u) << "greyed while its condition fails";
    EXPECT_NE(GetMenuState(file, UINT(alt->nId), MF_BYCOMMAND) & MF_CHECKED, 0u);
    allowed = true;
    // Changing lChecked directly shows on screen only after the next Initiate.
    alt->lChecked = false;
    bar->Initiate();
    EXPECT_EQ(GetMenuState(file, UINT(open->nId), MF_BYCOMMAND) & MF_GRAYED, 0u);
    EXPECT_EQ(GetMenuState(file, UINT(alt->nId), MF_BYCOMMAND) & MF_CHECKED, 0u);

    EXPECT_EQ(bar->Command(open->nId), 0);
    EXPECT_EQ(bar->Command(alt->nId), 0);
    // An unknown identifier answers nothing rather than 0.
    EXPECT_FALSE(bar->Command(99).has_value());
    EXPECT_EQ(ran, (std::vector<int>{open->nId, alt->nId})) << "the alternative action stands for the action";

    alt->SetCheck(true);
    EXPECT_NE(GetMenuState(file, UINT(alt->nId), MF_BYCOMMAND) & MF_CHECKED, 0u);
    // The identifier is kept beforehand, because End destroys the item and alt dangles afterwards.
    const int gone = alt->nId;
    alt->End();
    EXPECT_EQ(bar->GetMenuItem(gone), nullptr);
    // Only Apri is left in the submenu.
    EXPECT_EQ(GetMenuItemCount(file), 1);
}

TEST(Menu, AcceleratorsGoToTheBarsTableWhereALaterEntryForTheSameKeyReplacesTheFirst)
{
    testing::application();
    auto bar = TMenu::New();
    MENUITEM("&File");
    // The same key and flags twice: the second item's entry replaces the first one's.
    TMenuItem* first = itemOf(MENUITEM("&Apri", "", false, [](TMenuItem&) {}, {}, FCONTROL, 'O'));
    TMenuItem* second = itemOf(MENUITEM("&Apri di nuovo", "", false, [](TMenuItem&) {}, {}, FCONTROL, 'O'));
    TMenuItem* shifted = itemOf(MENUITEM("A&ltro", "", false, [](TMenuItem&) {}, {}, FCONTROL | FSHIFT, 'O'));
    ENDMENU();
    ENDMENU();
    ASSERT_NE(bar->oAccTable, nullptr);
    // Two entries remain: Ctrl+O, now pointing to the second item, and Ctrl+Shift+O.
    ASSERT_EQ(bar->oAccTable->aItems.size(), 2u);
    EXPECT_EQ(bar->oAccTable->aItems[0].nId, second->nId);
    EXPECT_EQ(bar->oAccTable->aItems[1].nId, shifted->nId);
    // The first item keeps its own identifier even though the table no longer points to it.
    EXPECT_NE(first->nId, second->nId);
    bar->oAccTable->Activate();
    EXPECT_NE(bar->oAccTable->nHandle, nullptr);
}

// A shown framework window.
std::unique_ptr<TWindow> shownWindow()
{
    testing::application();
    auto o = std::make_unique<TWindow>();
    WindowArgs a;
    a.nTop = 50;
    a.nLeft = 60;
    a.nBottom = 249;
    a.nRight = 359;
    // Shown so the window has real screen coordinates for menus and context menus.
    o->New(a);
    ShowWindow(o->hWnd, SW_SHOW);
    return o;
}

TEST(Menu, AWindowsBarGreysAWhenFalseItemEachTimeItsSubmenuOpensAndRunsChosenItems)
{
    auto bar = TMenu::New();
    MENUITEM("&Archivi");
    int ran = 0;
    bool allowed = false;
    TMenuItem* item = itemOf(MENUITEM("&Clienti...", "Gestione clienti", false, [&](TMenuItem&) { ++ran; }, {}, 0, 0,
                                      [&](TMenuItem&) { return allowed; }));
    ENDMENU();
    ENDMENU();
    auto window = shownWindow();
    // Attaching the bar must also record the window in the menu.
    window->SetMenu(bar.get());
    EXPECT_EQ(GetMenu(window->hWnd), bar->hMenu);
    EXPECT_EQ(bar->oWnd, window.get());
    const HMENU archives = item->oMenu->hMenu;

    for (const bool state : {false, true, false}) {
        allowed = state;
        // The test expects the window to re-run the condition each time the submenu opens: greyed
        // for false, enabled for true, greyed again for false.
        SendMessage(window->hWnd, WM_INITMENUPOPUP, WPARAM(archives), 0);
        EXPECT_EQ((GetMenuState(archives, UINT(item->nId), MF_BYCOMMAND) & MF_GRAYED) != 0, !state);
    }
    // The item identifier in the low word of wParam must reach the item's action exactly once.
    SendMessage(window->hWnd, WM_COMMAND, MAKEWPARAM(WORD(item->nId), 0), 0);
    EXPECT_EQ(ran, 1);
    DestroyWindow(window->hWnd);
    // Destroying the window destroys its menu, and Destroy leaves the stored handle null.
    EXPECT_EQ(bar->hMenu, nullptr) << "the window destroyed its menu";
}

TEST(Menu, AContextMenuAtANegativeRowEndsAtRowZeroRoutesTheChoiceAndGoes)
{
    auto window = shownWindow();
    // Waits until the window is exposed, so ClientToScreen and the pop-up's geometry match the
    // screen.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(testing::frameOf(window->hWnd)));
    auto popup = TMenu::New(true);
    std::string chosen;
    MENUITEM("&Primo", "", false, [&](TMenuItem& i) { chosen = i.Prompt(); });
    MENUITEM("&Secondo", "", false, [&](TMenuItem& i) { chosen = i.Prompt(); });
    ENDMENU();

    POINT origin{0, 0};
    ClientToScreen(window->hWnd, &origin);
    int bottom = -1, left = -1;
    // Runs while Activate is inside tracking: waits up to 2000 ms for the pop-up, records where it
    // sits, then presses Down twice and Return to pick the second item.
    testing::later([&] {
        QMenu* shown = nullptr;
        if (!QTest::qWaitFor([&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; },
                             2000))
            return;
        bottom = shown->geometry().bottom();
        left = shown->geometry().left();
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
    TMenu* menu = popup.get();
    // A negative row puts the bottom edge at row 0; the column is 30 client pixels from the left.
    menu->Activate(-40, 30, *window);
    EXPECT_EQ(chosen, "&Secondo");
    // Qt's bottom() is the last row inside the menu, so bottom() + 1 is the row its edge sits on.
    EXPECT_EQ(bottom + 1, origin.y) << "the menu's bottom edge sits on row 0";
    EXPECT_EQ(left, origin.x + 30);
    // lEnd defaults to true, so the window forgets the pop-up and the menu is destroyed.
    EXPECT_EQ(window->oPopup, nullptr);
    EXPECT_EQ(menu->hMenu, nullptr) << "destroyed once tracked";
    DestroyWindow(window->hWnd);
}

}  // namespace
}  // namespace ui

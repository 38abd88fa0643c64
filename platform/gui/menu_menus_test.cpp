// Menus and accelerators: item states, the menu bar of a window, a tracked pop-up chosen with
// the keyboard, and accelerator keys typed into a window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include "platform/gui/gui_test_support.h"
#include "platform/gui/menu_menus.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// Records what ownerProc sees. SetUp resets it after the window is shown, so messages from
// creating and showing the window are not counted. commands and commandSources hold the low and
// high words of each WM_COMMAND. greyOnOpen is the identifier to grey whenever a pop-up opens; 0
// greys nothing. menuCharAnswer is what every WM_MENUCHAR returns.
struct Seen {
    std::vector<int> commands;
    std::vector<int> commandSources;
    std::vector<HMENU> popupsOpened;
    HACCEL accelerators = nullptr;
    UINT greyOnOpen = 0;
    std::vector<std::pair<WPARAM, LPARAM>> menuChars;
    LRESULT menuCharAnswer = MNC_IGNORE;
    std::vector<std::pair<WPARAM, LPARAM>> menuSelects;
} seen;

LRESULT ownerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    switch (m) {
    case WM_COMMAND:
        seen.commands.push_back(LOWORD(w));
        seen.commandSources.push_back(HIWORD(w));
        return 0;
    case WM_INITMENUPOPUP:
        seen.popupsOpened.push_back(reinterpret_cast<HMENU>(w));
        // The flags carry no MF_BYPOSITION, so greyOnOpen is looked up as an identifier in the
        // pop-up that is opening. The owner changes it before the pop-up's items are shown.
        if (seen.greyOnOpen) EnableMenuItem(reinterpret_cast<HMENU>(w), seen.greyOnOpen, MF_GRAYED);
        return 0;
    case WM_MENUSELECT: seen.menuSelects.emplace_back(w, l); return 0;
    case WM_MENUCHAR:
        seen.menuChars.emplace_back(w, l);
        // The answer is handed straight back to the menu code. Its high word picks the action
        // (MNC_EXECUTE, MNC_SELECT, MNC_CLOSE or MNC_IGNORE) and its low word picks the item
        // position.
        return seen.menuCharAnswer;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
        // The way the window framework offers every key to its accelerator table.
        MSG msg{h, m, w, l, 0, POINT{}};
        // A translated key is consumed and returns 0. Any other key breaks out of the switch to
        // DefWindowProc, so the window framework still handles keys that are not accelerators.
        if (seen.accelerators && TranslateAccelerator(h, seen.accelerators, &msg)) return 0;
        break;
    }
    }
    return DefWindowProc(h, m, w, l);
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test waits until the frame is really active, because the keyboard cases send keys to
        // whatever window holds focus.
        owner = testing::makeWindow("MENUOWNER", ownerProc, WS_OVERLAPPEDWINDOW, 500, 300);
        ShowWindow(owner, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowActive(windowFromHandle(owner)->frame));
        seen = Seen{};
        // archives holds, by position: 0 = 101, 1 = 102, 2 = separator, 3 = 103 and 4 = the tools
        // pop-up (201). bar holds the archives pop-up at 0 and command 301 at 1.
        bar = CreateMenu();
        archives = CreatePopupMenu();
        AppendMenu(archives, MF_STRING, 101, "&Interventi");
        AppendMenu(archives, MF_STRING, 102, "&Clienti");
        AppendMenu(archives, MF_SEPARATOR, 0, "");
        AppendMenu(archives, MF_STRING, 103, "&Esci");
        tools = CreatePopupMenu();
        AppendMenu(tools, MF_STRING, 201, "&Stampante");
        AppendMenu(archives, MF_POPUP, std::uintptr_t(tools), "&Utilità");
        AppendMenu(bar, MF_POPUP, std::uintptr_t(archives), "&Archivi");
        AppendMenu(bar, MF_STRING, 301, "&Informazioni");
    }
    void TearDown() override {
        DestroyWindow(owner);
        // Destroying bar also destroys archives and tools. The IsMenu check skips that when bar is
        // no longer a live menu.
        if (IsMenu(bar)) DestroyMenu(bar);
    }
    // Drains the thread's queue so that posted WM_COMMAND messages reach ownerProc. Without it, a
    // posted command is never observed.
    static void dispatchPosted() {
        MSG m;
        while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&m);
    }
    HWND owner = nullptr;
    HMENU bar = nullptr, archives = nullptr, tools = nullptr;
};

TEST_F(MenuTest, ItemStatesAreFoundByCommandThroughPopupsOrByPosition) {
    EXPECT_EQ(GetMenuItemCount(archives), 5);
    EXPECT_EQ(GetMenuItemID(archives, 1), 102u);
    EXPECT_EQ(GetMenuItemID(archives, 4), 0xFFFFFFFFu);  // a pop-up has no identifier
    EXPECT_EQ(GetSubMenu(archives, 4), tools);
    EXPECT_EQ(GetMenuString(bar, 201, MF_BYCOMMAND), "&Stampante");
    // The identifier 201 is found from bar through archives into tools. The answer is the state
    // before the change.
    EXPECT_EQ(EnableMenuItem(bar, 201, MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(EnableMenuItem(bar, 201, MF_ENABLED), UINT(MF_GRAYED));
    EXPECT_EQ(CheckMenuItem(bar, 102, MF_CHECKED), DWORD(MF_UNCHECKED));
    // Position 1 is item 102, which was checked two lines above by identifier.
    EXPECT_EQ(GetMenuState(archives, 1, MF_BYPOSITION) & MF_CHECKED, UINT(MF_CHECKED));
    EXPECT_EQ(GetMenuState(archives, 2, MF_BYPOSITION) & MF_SEPARATOR, UINT(MF_SEPARATOR));
    EXPECT_EQ(EnableMenuItem(bar, 999, MF_GRAYED), 0xFFFFFFFFu);
    EXPECT_TRUE(DeleteMenu(archives, 103, MF_BYCOMMAND));
    EXPECT_EQ(GetMenuState(bar, 103, MF_BYCOMMAND), 0xFFFFFFFFu);
    // Once 103 (position 3) is deleted, the tools pop-up moves up from position 4 to position 3.
    EXPECT_TRUE(DeleteMenu(archives, 3, MF_BYPOSITION));  // the pop-up goes with its item
    EXPECT_FALSE(IsMenu(tools));
}

TEST_F(MenuTest, TheMenuBarOpensAPopupAfterInitMenuPopupAndPostsTheChosenCommand) {
    ASSERT_TRUE(SetMenu(owner, bar));
    QMenuBar* qbar = windowFromHandle(owner)->menuBar;
    ASSERT_NE(qbar, nullptr);
    ASSERT_EQ(qbar->actions().size(), 2);
    EXPECT_EQ(qbar->actions()[0]->text(), QStringLiteral("&Archivi"));
    // Item 102 must already be greyed when the pop-up's actions are inspected. This proves that
    // WM_INITMENUPOPUP arrives before the menu is shown.
    seen.greyOnOpen = 102;
    QMenu* popup = qbar->actions()[0]->menu();
    popup->popup(QPoint(0, 0));
    ASSERT_EQ(seen.popupsOpened, std::vector<HMENU>{archives});
    const auto items = popup->actions();
    ASSERT_EQ(items.size(), 5);
    EXPECT_FALSE(items[1]->isEnabled());  // greyed by the owner as the menu opened
    items[0]->trigger();
    popup->hide();
    EXPECT_TRUE(seen.commands.empty());  // posted, not sent
    dispatchPosted();
    EXPECT_EQ(seen.commands, std::vector<int>{101});
    // Source 0 marks a command that came from a menu. The accelerator test expects source 1.
    EXPECT_EQ(seen.commandSources, std::vector<int>{0});
    // The closed menu ends the menu: 0xFFFF in the flags and no menu.
    ASSERT_TRUE(testing::settle([] { return !seen.menuSelects.empty(); }));
    // A closed menu is reported as wParam MAKEWPARAM(0, 0xFFFF) with an lParam of 0.
    EXPECT_EQ(seen.menuSelects.back(), std::make_pair(MAKEWPARAM(0, 0xFFFF), LPARAM(0)));
}

TEST_F(MenuTest, ATrackedPopupAnswersTheItemChosenWithTheKeyboard) {
    struct Case {
        std::vector<Qt::Key> keys;
        LRESULT chosen;
    };
    // Item 102 is greyed directly here, not by the owner, so it is already greyed when tracking
    // starts.
    EnableMenuItem(archives, 102, MF_GRAYED);
    const std::vector<Case> cases = {
        {{Qt::Key_Down, Qt::Key_Return}, 101},
        {{Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}, 103},  // skips the greyed item and the separator
        {{Qt::Key_Escape}, 0},
    };
    for (const Case& c : cases) {
        // TrackPopupMenu blocks in its own event loop until the menu closes. A zero-delay timer
        // queued just before the call therefore runs inside that loop, once the pop-up is active,
        // and types the keys there.
        QTimer::singleShot(0, [keys = c.keys] {
            QWidget* popup = QApplication::activePopupWidget();
            if (!popup) return;
            for (Qt::Key k : keys) QTest::keyClick(popup, k);
        });
        EXPECT_EQ(TrackPopupMenu(archives, TPM_RETURNCMD | TPM_RIGHTBUTTON, 50, 50, 0, owner, nullptr), c.chosen);
    }
    // TPM_RETURNCMD makes the choice the return value, so no WM_COMMAND is posted for any case.
    EXPECT_TRUE(seen.commands.empty());
}

TEST_F(MenuTest, AKeyThatIsNoMnemonicOfATrackedPopupAsksTheOwnerAndItsAnswerHolds) {
    // answer is what the owner returns to WM_MENUCHAR. chosen is TrackPopupMenu's result. asked
    // lists every WM_MENUCHAR expected, in order.
    struct Case {
        const char* what;
        std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        LRESULT answer;
        LRESULT chosen;
        std::vector<std::pair<WPARAM, LPARAM>> asked;
    };
    // The owner is asked with the key as a lower-case character in the low word, MF_POPUP in the
    // high word, and the pop-up as lParam.
    const WPARAM popupX = MAKEWPARAM('x', MF_POPUP);
    // Positions refer to archives. "select" only highlights position 1, so Return is still needed
    // to choose 102. "alt too" shows that Alt+X is asked about like a plain X.
    const std::vector<Case> cases = {
        {"execute", {{Qt::Key_X, Qt::NoModifier}}, MAKELRESULT(3, MNC_EXECUTE), 103, {{popupX, LPARAM(archives)}}},
        {"alt too", {{Qt::Key_X, Qt::AltModifier}}, MAKELRESULT(0, MNC_EXECUTE), 101, {{popupX, LPARAM(archives)}}},
        {"close", {{Qt::Key_X, Qt::NoModifier}}, MAKELRESULT(0, MNC_CLOSE), 0, {{popupX, LPARAM(archives)}}},
        {"select", {{Qt::Key_X, Qt::NoModifier}, {Qt::Key_Return, Qt::NoModifier}}, MAKELRESULT(1, MNC_SELECT), 102,
         {{popupX, LPARAM(archives)}}},
        // Ignored keys leave the menu open: Escape is still needed to close it.
        {"ignore", {{Qt::Key_X, Qt::NoModifier}, {Qt::Key_Z, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}},
         MAKELRESULT(2, MNC_IGNORE), 0, {{popupX, LPARAM(archives)}, {MAKEWPARAM('z', MF_POPUP), LPARAM(archives)}}},
        // A separator never executes.
        {"separator", {{Qt::Key_X, Qt::NoModifier}, {Qt::Key_Escape, Qt::NoModifier}}, MAKELRESULT(2, MNC_EXECUTE), 0,
         {{popupX, LPARAM(archives)}}},
        // A mnemonic of the menu is the menu's own business.
        {"mnemonic", {{Qt::Key_C, Qt::NoModifier}}, MAKELRESULT(0, MNC_EXECUTE), 102, {}},
    };
    for (const Case& c : cases) {
        // Each case starts with an empty list, so asked is compared only with that case's
        // messages.
        seen.menuChars.clear();
        seen.menuCharAnswer = c.answer;
        QTimer::singleShot(0, [keys = c.keys] {
            for (const auto& [key, mods] : keys)
                if (QWidget* popup = QApplication::activePopupWidget()) QTest::keyClick(popup, key, mods);
        });
        EXPECT_EQ(TrackPopupMenu(archives, TPM_RETURNCMD, 50, 50, 0, owner, nullptr), c.chosen) << c.what;
        EXPECT_EQ(seen.menuChars, c.asked) << c.what;
        // Every case must leave no pop-up open. Otherwise the next case's timer would type into a
        // stale pop-up.
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << c.what;
    }
}

TEST_F(MenuTest, AltWithALetterOfNoMenuBarItemAsksTheWindowWhichMayChooseAnItem) {
    ASSERT_TRUE(SetMenu(owner, bar));
    QWidget* client = windowFromHandle(owner)->client;
    client->setFocus();
    // Position 1 of the bar is a command: executing it posts the command.
    seen.menuCharAnswer = MAKELRESULT(1, MNC_EXECUTE);
    // Neither A (&Archivi) nor I (&Informazioni) is Q, so the window is asked. The high word of
    // wParam is 0 rather than MF_POPUP because the menu in question is the bar.
    QTest::keyClick(client, Qt::Key_Q, Qt::AltModifier);
    ASSERT_EQ(seen.menuChars.size(), 1u);
    EXPECT_EQ(seen.menuChars[0], std::make_pair(MAKEWPARAM('q', 0), LPARAM(bar)));
    // Executing the bar's command item posts WM_COMMAND, so 301 appears only after the queue is
    // drained.
    dispatchPosted();
    EXPECT_EQ(seen.commands, std::vector<int>{301});
    // Position 0 is a pop-up: executing it opens it.
    seen.menuCharAnswer = MAKELRESULT(0, MNC_EXECUTE);
    QTest::keyClick(client, Qt::Key_Q, Qt::AltModifier);
    EXPECT_EQ(seen.menuChars.size(), 2u);
    // The pop-up opens asynchronously, so the test polls for it with settle instead of checking at
    // once.
    ASSERT_TRUE(testing::settle([] { return QApplication::activePopupWidget() != nullptr; }));
    EXPECT_EQ(seen.popupsOpened, std::vector<HMENU>{archives});
    QApplication::activePopupWidget()->close();
    // Ignored, nothing happens; the mnemonic of an item opens its pop-up without asking.
    seen.menuCharAnswer = MNC_IGNORE;
    seen.commands.clear();
    QTest::keyClick(client, Qt::Key_Q, Qt::AltModifier);
    dispatchPosted();
    EXPECT_TRUE(seen.commands.empty());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    QTest::keyClick(client, Qt::Key_A, Qt::AltModifier);
    // The count stays at 3: the third question came from the ignored Alt+Q. Alt+A matches &Archivi
    // and asks nothing.
    EXPECT_EQ(seen.menuChars.size(), 3u);
    ASSERT_TRUE(testing::settle([] { return QApplication::activePopupWidget() != nullptr; }));
    QApplication::activePopupWidget()->close();
}

TEST_F(MenuTest, AcceleratorKeysBecomeCommandsUnlessTheirMenuItemIsGreyed) {
    // The entries are Ctrl plus virtual key 'S', plain F2, and the character 'q' without FVIRTKEY.
    // The 'q' entry maps to 103, which is greyed in the menu below.
    const ACCEL entries[] = {{BYTE(FVIRTKEY | FCONTROL), 'S', 401}, {FVIRTKEY, WORD(VK_F2), 402}, {0, 'q', 103}};
    seen.accelerators = CreateAcceleratorTable(entries, 3);
    SetMenu(owner, bar);
    // Item 103 sits in archives. It is reached from the window's bar by identifier, which is how
    // TranslateAccelerator checks for greyed commands.
    EnableMenuItem(bar, 103, MF_GRAYED);
    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::vector<int> commands;
    };
    // The modifiers must match the entry exactly. Plain S lacks Ctrl, and Ctrl+Shift+S carries a
    // Shift the entry does not have, so neither produces a command.
    const Case cases[] = {
        {Qt::Key_S, Qt::ControlModifier, {401}},
        {Qt::Key_S, Qt::NoModifier, {}},
        {Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier, {}},
        {Qt::Key_F2, Qt::NoModifier, {402}},
    };
    QWidget* client = windowFromHandle(owner)->client;
    for (const Case& c : cases) {
        seen.commands.clear();
        QTest::keyClick(client, c.key, c.mods);
        EXPECT_EQ(seen.commands, c.commands) << c.key;
        // Each command produced by an accelerator carries source 1 in its high word.
        EXPECT_TRUE(seen.commandSources.empty() || seen.commandSources.back() == 1);
    }
    // ownerProc translates only key-down messages, so the character entry is exercised with a
    // hand-built WM_CHAR.
    MSG greyed{owner, WM_CHAR, 'q', 0, 0, POINT{}};
    seen.commands.clear();
    // The key still counts as translated (true) even though the greyed command sends nothing.
    EXPECT_TRUE(TranslateAccelerator(owner, seen.accelerators, &greyed));
    EXPECT_TRUE(seen.commands.empty());
    EXPECT_TRUE(DestroyAcceleratorTable(seen.accelerators));
    // Once the table is destroyed, its handle matches no entry, so the call answers false.
    EXPECT_FALSE(TranslateAccelerator(owner, seen.accelerators, &greyed));
}

}  // namespace
}  // namespace platform

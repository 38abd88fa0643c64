// Menus kept as item lists and shown through QMenuBar and QMenu; accelerator tables.
#include "platform/gui/menu_menus.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>
#include <algorithm>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/detail/handle_table.h"
#include "platform/gui/detail/text_mnemonic.h"
#include "platform/gui/detail/win_frame.h"
#include "platform/gui/detail/win_loop.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {

struct MenuItem {
    UINT flags = 0;
    UINT id = 0;
    HMENU popup = nullptr;
    std::string text;
};

class Menu : public Handled<Menu, HMENU> {
public:
    bool isPopup = false;
    bool destroying = false;  // DestroyMenu is under way (a pop-up holding its own menu ends there)
    std::vector<MenuItem> items;
    HWND bar = nullptr;  // the window showing this menu as its menu bar
};

class AcceleratorTable : public Handled<AcceleratorTable, HACCEL> {
public:
    std::vector<ACCEL> entries;
};

namespace {

constexpr UINT kNoItem = 0xFFFFFFFF;
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_HILITE;
// Each Qt action remembers the position of the item it shows.
constexpr const char* kPositionProperty = "palombra.position";

Menu* menuOf(HMENU h) { return Menu::live(h); }

HMENU newMenu(bool popup) {
    auto* m = new Menu;
    m->isPopup = popup;
    return m->handle;
}

// The item an address names: by position in this menu, or by identifier here and, depth first,
// in the pop-ups.
MenuItem* findItem(Menu* m, UINT item, UINT flags, Menu** owner = nullptr) {
    if (!m) return nullptr;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return nullptr;
        if (owner) *owner = m;
        return &m->items[item];
    }
    for (MenuItem& it : m->items) {
        if (it.popup) {
            if (MenuItem* inner = findItem(menuOf(it.popup), item, flags, owner)) return inner;
        } else if (it.id == item && !(it.flags & MF_SEPARATOR)) {
            if (owner) *owner = m;
            return &it;
        }
    }
    return nullptr;
}

void refreshBar(Menu* m);

bool hasMnemonic(const Menu& m, QChar c) {
    return std::any_of(m.items.begin(), m.items.end(), [c](const MenuItem& it) {
        return !(it.flags & MF_SEPARATOR) && mnemonicKey(fromCp1252(it.text)) == c.toUpper();
    });
}

// The action that shows the item at a position of our menu (separators of a menu bar have
// none).
QAction* actionAt(const QWidget* shown, int position) {
    for (QAction* a : shown->actions())
        if (a->property(kPositionProperty).toInt() == position && !a->isSeparator()) return a;
    return nullptr;
}

// Carries out the owner's answer to WM_MENUCHAR on the pop-up or menu bar showing the menu.
void honourMenuChar(QWidget* shown, LRESULT answer) {
    const auto how = LRESULT(HIWORD(std::uintptr_t(answer)));
    QAction* item = actionAt(shown, LOWORD(std::uintptr_t(answer)));
    auto* popup = qobject_cast<QMenu*>(shown);
    auto* bar = qobject_cast<QMenuBar*>(shown);
    if (how == MNC_CLOSE) {
        // The whole menu closes, every pop-up of it and the menu bar's highlight.
        for (QWidget* open = QApplication::activePopupWidget(); open; open = QApplication::activePopupWidget()) {
            open->close();
            if (open == QApplication::activePopupWidget()) break;
        }
        if (bar) bar->setActiveAction(nullptr);
        return;
    }
    if ((how != MNC_EXECUTE && how != MNC_SELECT) || !item || !item->isEnabled()) {
        QApplication::beep();
        return;
    }
    if (popup) {
        popup->setActiveAction(item);
        if (how == MNC_EXECUTE) {
            // Choosing goes through the pop-up's own keyboard handling, so that it closes and
            // reports the item exactly as if the user had pressed Enter on it.
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(popup, &enter);
        }
    } else if (bar) {
        // Highlighting a pop-up's title opens the pop-up: Qt's menu bar has no state between.
        if (how == MNC_EXECUTE && !item->menu()) item->trigger();
        else bar->setActiveAction(item);
    }
}

// Asks the owner what a character that matches no mnemonic of the shown menu means, and does
// it. A pop-up passes MF_POPUP in the high word of wParam, a menu bar nothing; lParam is the menu.
void askOwner(QWidget* shown, HMENU h, HWND owner, char c) {
    const WORD kind = qobject_cast<QMenu*>(shown) ? WORD(MF_POPUP) : WORD(0);
    const LRESULT answer =
        SendMessage(owner, WM_MENUCHAR, MAKEWPARAM(WORD(static_cast<unsigned char>(c)), kind), LPARAM(h));
    honourMenuChar(shown, answer);
}

// Characters typed into a shown pop-up or into a menu bar that has the keyboard.
class MenuCharFilter : public QObject {
public:
    MenuCharFilter(QWidget* shown, HMENU menu, HWND owner) : QObject(shown), menu_(menu), owner_(owner) {}

    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::KeyPress) return false;
        const auto* k = static_cast<QKeyEvent*>(e);
        if (k->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) return false;
        const QString text = k->text();
        if (text.size() != 1 || !text.at(0).isPrint() || text.at(0).isSpace()) return false;
        HMENU h = menu_ ? menu_ : GetMenu(owner_);
        Menu* m = menuOf(h);
        const std::string c = toCp1252(text);
        if (!m || !IsWindow(owner_) || c.size() != 1 || hasMnemonic(*m, text.at(0))) return false;
        askOwner(static_cast<QWidget*>(obj), h, owner_, c[0]);
        return true;
    }

private:
    HMENU menu_;  // null for a menu bar, which shows whatever menu its window has now
    HWND owner_;
};

void watchMenuCharacters(QWidget* shown, HMENU menu, HWND owner) {
    shown->installEventFilter(new MenuCharFilter(shown, menu, owner));
}

// Fills a Qt menu with the items of one of ours; pop-ups fill themselves each time they open,
// after their owner had WM_INITMENUPOPUP. Items of a menu bar post their command when chosen;
// a tracked menu collects the choice itself.
void fill(QMenu* q, HMENU h, HWND owner, bool post);

QMenu* popupFor(QWidget* parent, HMENU h, HWND owner, int position, bool post) {
    auto* q = new QMenu(parent);
    watchMenuCharacters(q, h, owner);
    QObject::connect(q, &QMenu::aboutToShow, q, [q, h, owner, position, post] {
        if (!menuOf(h)) return;
        SendMessage(owner, WM_INITMENUPOPUP, WPARAM(h), MAKELPARAM(WORD(position), 0));
        fill(q, h, owner, post);
    });
    QObject::connect(q, &QMenu::hovered, q, [h, owner](QAction* a) {
        const UINT id = a->data().toUInt();
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(WORD(id), WORD(a->menu() ? MF_POPUP : 0)), LPARAM(h));
    });
    if (qobject_cast<QMenuBar*>(parent)) {
        // A menu of the menu bar closing ends the menu, unless the user went on to another of
        // the bar's menus: the owner is told with 0xFFFF and no menu, as a tracked menu ends.
        QObject::connect(q, &QMenu::aboutToHide, q, [owner] {
            QTimer::singleShot(0, [owner] {
                if (!QApplication::activePopupWidget() && IsWindow(owner))
                    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
            });
        });
    }
    return q;
}

// Adds one item to a QMenu or a QMenuBar: a pop-up of its own, or an action.
template <class Container>
void addItem(Container* container, const MenuItem& it, int position, HWND owner, bool post) {
    QAction* a = nullptr;
    if (it.popup) {
        QMenu* sub = popupFor(container, it.popup, owner, position, post);
        sub->setTitle(fromCp1252(it.text));
        a = container->addMenu(sub);
    } else {
        a = container->addAction(fromCp1252(it.text));
        if (post)
            QObject::connect(a, &QAction::triggered, a, [owner, id = it.id] {
                PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(id), 0), 0);
            });
    }
    a->setData(it.id);
    a->setProperty(kPositionProperty, position);
    a->setEnabled(!(it.flags & (MF_GRAYED | MF_DISABLED)));
    a->setCheckable(it.flags & MF_CHECKED);
    a->setChecked(it.flags & MF_CHECKED);
}

void fill(QMenu* q, HMENU h, HWND owner, bool post) {
    q->clear();
    Menu* m = menuOf(h);
    if (!m) return;
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        if (m->items[i].flags & MF_SEPARATOR) q->addSeparator();
        else addItem(q, m->items[i], int(i), owner, post);
    }
}

void refreshBar(Menu* m) {
    if (!m) return;
    Window* w = windowFromHandle(m->bar);
    if (!w || !w->menuBar) return;
    QMenuBar* bar = w->menuBar;
    bar->clear();
    for (std::size_t i = 0; i < m->items.size(); ++i)
        if (!(m->items[i].flags & MF_SEPARATOR)) addItem(bar, m->items[i], int(i), m->bar, true);
}

bool holds(Menu* root, Menu* m) {
    if (root == m) return true;
    for (const MenuItem& it : root->items)
        if (it.popup && holds(menuOf(it.popup), m)) return true;
    return false;
}

// Every change shows at once on a menu bar that holds the menu.
void changed(Menu* m) {
    Menu::forEachLive([m](Menu* candidate) {
        if (candidate->bar && holds(candidate, m)) refreshBar(candidate);
    });
}

bool insertAt(HMENU h, std::size_t at, UINT flags, std::uintptr_t idOrPopup, std::string_view text) {
    Menu* m = menuOf(h);
    if (!m) return false;
    MenuItem it;
    it.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP) {
        Menu* popup = menuOf(reinterpret_cast<HMENU>(idOrPopup));
        if (!popup) return false;
        popup->isPopup = true;
        it.popup = popup->handle;
    } else {
        it.id = UINT(idOrPopup);
    }
    if (!(flags & MF_SEPARATOR)) it.text = std::string(text);
    if (text.empty() && !(flags & MF_POPUP)) it.flags |= MF_SEPARATOR;
    m->items.insert(m->items.begin() + std::ptrdiff_t(std::min(at, m->items.size())), it);
    changed(m);
    return true;
}

bool removeItem(HMENU h, UINT item, UINT flags, bool destroyPopup) {
    Menu* owner = nullptr;
    MenuItem* it = findItem(menuOf(h), item, flags, &owner);
    if (!it) return false;
    HMENU popup = it->popup;
    owner->items.erase(owner->items.begin() + (it - owner->items.data()));
    if (destroyPopup && popup) DestroyMenu(popup);
    changed(owner);
    return true;
}

UINT setState(HMENU h, UINT item, UINT flags, UINT mask) {
    Menu* owner = nullptr;
    MenuItem* it = findItem(menuOf(h), item, flags, &owner);
    if (!it) return kNoItem;
    const UINT previous = it->flags & mask;
    it->flags = (it->flags & ~mask) | (flags & mask);
    changed(owner);
    return previous;
}

}  // namespace

std::size_t liveMenuCount() { return Menu::liveCount(); }
std::size_t liveAcceleratorTableCount() { return AcceleratorTable::liveCount(); }

HMENU CreateMenu() { return newMenu(false); }
HMENU CreatePopupMenu() { return newMenu(true); }

bool DestroyMenu(HMENU h) {
    Menu* m = menuOf(h);
    if (!m || m->destroying) return false;
    m->destroying = true;
    for (MenuItem& it : m->items)
        if (it.popup) DestroyMenu(it.popup);
    if (Window* w = windowFromHandle(m->bar); w && w->menu == h) {
        w->menu = nullptr;
        if (w->menuBar) w->menuBar->clear();
    }
    delete m;
    return true;
}

bool IsMenu(HMENU h) { return menuOf(h) != nullptr; }

bool AppendMenu(HMENU h, UINT flags, std::uintptr_t idOrPopup, std::string_view text) {
    return insertAt(h, std::size_t(-1), flags, idOrPopup, text);
}

bool InsertMenu(HMENU h, UINT position, UINT flags, std::uintptr_t idOrPopup, std::string_view text) {
    Menu* m = menuOf(h);
    if (!m) return false;
    std::size_t at = position;
    if (!(flags & MF_BYPOSITION)) {
        at = m->items.size();
        for (std::size_t i = 0; i < m->items.size(); ++i)
            if (!m->items[i].popup && m->items[i].id == position) at = i;
    }
    return insertAt(h, at, flags, idOrPopup, text);
}

bool RemoveMenu(HMENU h, UINT item, UINT flags) { return removeItem(h, item, flags, false); }
bool DeleteMenu(HMENU h, UINT item, UINT flags) { return removeItem(h, item, flags, true); }

UINT EnableMenuItem(HMENU h, UINT item, UINT flags) { return setState(h, item, flags, MF_GRAYED | MF_DISABLED); }
DWORD CheckMenuItem(HMENU h, UINT item, UINT flags) { return setState(h, item, flags, MF_CHECKED); }

UINT GetMenuState(HMENU h, UINT item, UINT flags) {
    MenuItem* it = findItem(menuOf(h), item, flags);
    if (!it) return kNoItem;
    UINT state = it->flags & (kStateBits | MF_SEPARATOR | MF_POPUP);
    if (const Menu* popup = menuOf(it->popup)) state |= UINT(popup->items.size()) << 8;
    return state;
}

int GetMenuItemCount(HMENU h) {
    Menu* m = menuOf(h);
    return m ? int(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU h, int position) {
    Menu* m = menuOf(h);
    if (!m || position < 0 || std::size_t(position) >= m->items.size() || m->items[std::size_t(position)].popup)
        return kNoItem;
    return m->items[std::size_t(position)].id;
}

HMENU GetSubMenu(HMENU h, int position) {
    Menu* m = menuOf(h);
    if (!m || position < 0 || std::size_t(position) >= m->items.size()) return nullptr;
    return m->items[std::size_t(position)].popup;
}

std::string GetMenuString(HMENU h, UINT item, UINT flags) {
    MenuItem* it = findItem(menuOf(h), item, flags);
    return it ? it->text : std::string();
}

bool SetMenu(HWND hwnd, HMENU h) {
    Window* w = windowFromHandle(hwnd);
    if (!w || w->parent || w->builtIn) return false;
    Menu* m = menuOf(h);
    if (h && !m) return false;
    if (Menu* old = menuOf(w->menu)) old->bar = nullptr;
    w->menu = h;
    auto* frame = static_cast<FrameWidget*>(w->frame.data());
    if (!m) {
        frame->setMenuBar(nullptr);
        delete w->menuBar;
        w->menuBar = nullptr;
        return true;
    }
    if (!w->menuBar) {
        w->menuBar = new QMenuBar(frame);
        watchMenuCharacters(w->menuBar, nullptr, hwnd);
    }
    w->menuBar->show();
    frame->setMenuBar(w->menuBar);
    m->bar = hwnd;
    refreshBar(m);
    return true;
}

bool menuBarCharacter(HWND hwnd, char c) {
    Window* w = windowFromHandle(hwnd);
    Menu* m = w ? menuOf(w->menu) : nullptr;
    if (!m || !w->menuBar) return false;
    const QChar wanted = fromCp1252(std::string_view(&c, 1)).at(0).toUpper();
    for (std::size_t i = 0; i < m->items.size(); ++i) {
        QAction* a = mnemonicKey(fromCp1252(m->items[i].text)) == wanted ? actionAt(w->menuBar, int(i)) : nullptr;
        if (!a || !a->isEnabled()) continue;
        if (a->menu()) w->menuBar->setActiveAction(a);
        else a->trigger();
        return true;
    }
    askOwner(w->menuBar, w->menu, hwnd, c);
    return true;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->menu : nullptr;
}

bool DrawMenuBar(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !menuOf(w->menu)) return false;
    refreshBar(menuOf(w->menu));
    return true;
}

LRESULT TrackPopupMenu(HMENU h, UINT flags, int x, int y, int, HWND owner, const RECT*) {
    if (!menuOf(h) || !IsWindow(owner)) return 0;
    QMenu q;
    watchMenuCharacters(&q, h, owner);
    UINT chosen = 0;
    QObject::connect(&q, &QMenu::aboutToShow, &q, [&] {
        SendMessage(owner, WM_INITMENUPOPUP, WPARAM(h), 0);
        fill(&q, h, owner, false);
    });
    QObject::connect(&q, &QMenu::hovered, &q, [&](QAction* a) {
        SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(WORD(a->data().toUInt()), 0), LPARAM(h));
    });
    QObject::connect(&q, &QMenu::triggered, &q, [&](QAction* a) {
        if (!a->menu()) chosen = a->data().toUInt();
    });
    fill(&q, h, owner, false);
    const QSize size = q.sizeHint();
    QPoint at(x, y);
    if (flags & TPM_RIGHTALIGN) at.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN) at.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN) at.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN) at.ry() -= size.height() / 2;
    const HWND active = GetActiveWindow();
    runNativeLoop([&] { q.exec(at); });
    // The window that was active is active again, its focused control still focused.
    reactivateAfterPopup(active);
    SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    if (flags & TPM_RETURNCMD) return chosen;
    if (chosen) PostMessage(owner, WM_COMMAND, MAKEWPARAM(WORD(chosen), 0), 0);
    return 1;
}

HACCEL CreateAcceleratorTable(const ACCEL* entries, int count) {
    if (!entries || count <= 0) return nullptr;
    auto* t = new AcceleratorTable;
    t->entries.assign(entries, entries + count);
    return t->handle;
}

bool DestroyAcceleratorTable(HACCEL h) {
    AcceleratorTable* table = AcceleratorTable::live(h);
    if (!table) return false;
    delete table;
    return true;
}

int CopyAcceleratorTable(HACCEL h, ACCEL* entries, int count) {
    const AcceleratorTable* table = AcceleratorTable::live(h);
    if (!table) return 0;
    const int size = int(table->entries.size());
    if (!entries) return size;
    const int copied = std::min(size, std::max(count, 0));
    std::copy_n(table->entries.begin(), copied, entries);
    return copied;
}

bool TranslateAccelerator(HWND hwnd, HACCEL h, const MSG* msg) {
    const AcceleratorTable* table = AcceleratorTable::live(h);
    if (!msg || !table || !IsWindow(hwnd)) return false;
    const bool keyDown = msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN;
    const bool character = msg->message == WM_CHAR || msg->message == WM_SYSCHAR;
    if (!keyDown && !character) return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = (msg->lParam & KF_ALTDOWN_BIT) || GetKeyState(VK_MENU) < 0;
    for (const ACCEL& a : table->entries) {
        const bool virtualKey = a.fVirt & FVIRTKEY;
        if (virtualKey != keyDown || a.key != msg->wParam) continue;
        if (virtualKey && (bool(a.fVirt & FSHIFT) != shift || bool(a.fVirt & FCONTROL) != control ||
                           bool(a.fVirt & FALT) != alt))
            continue;
        const UINT state = GetMenuState(GetMenu(hwnd), a.cmd, MF_BYCOMMAND);
        if (state != kNoItem && (state & (MF_GRAYED | MF_DISABLED))) return true;
        SendMessage(hwnd, WM_COMMAND, MAKEWPARAM(a.cmd, 1), 0);
        return true;
    }
    return false;
}

}  // namespace platform

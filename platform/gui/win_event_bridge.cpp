// Qt events of a window's widgets become the window's messages. A message that reaches the
// default procedure unchanged hands the event back to the widget, so a standard control keeps
// its own Qt behaviour for everything its procedure declines.
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/win_keys.h"
#include "platform/gui/detail/win_loop.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_frame.h"
#include "platform/gui/detail/win_object.h"
#include "platform/gui/win_paint.h"

namespace platform {
namespace {

struct Origin {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    bool reachedDefault = false;
};

std::vector<Origin*> origins;
const QObject* bypassed = nullptr;  // widget receiving an event we made ourselves
HWND lastFocus = nullptr;
HWND parked = nullptr;       // a disabled control that keeps the focus
HWND underPopup = nullptr;   // the focused control while a pop-up holds Qt's focus
bool focusSilenced = false;  // Qt's focus moves that stand for no change of the window focus

WPARAM keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    WPARAM f = 0;
    if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
    if (buttons & Qt::RightButton) f |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
    if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
    if (mods & Qt::ControlModifier) f |= MK_CONTROL;
    return f;
}

LPARAM packPoint(QPoint p) { return MAKELPARAM(WORD(p.x()), WORD(p.y())); }

UINT mouseMessage(QEvent::Type type, Qt::MouseButton button, bool doubleClicks) {
    const int base = button == Qt::RightButton ? WM_RBUTTONDOWN
                     : button == Qt::MiddleButton ? WM_MBUTTONDOWN : WM_LBUTTONDOWN;
    switch (type) {
    case QEvent::MouseButtonPress: return UINT(base);
    case QEvent::MouseButtonRelease: return UINT(base + 1);
    default: return UINT(doubleClicks ? base + 2 : base);
    }
}

// The dialog a window lives in: its top-level window when that is a dialog box.
Window* dialogOf(Window& w) {
    Window* root = w.root();
    return root->dialog ? root : nullptr;
}

// The Windows-1252 character a key press types, or 0. Ctrl with a letter types the control
// character of that letter.
int characterOf(const QKeyEvent* k) {
    const QString text = k->text();
    if ((k->modifiers() & Qt::ControlModifier) && k->key() >= Qt::Key_A && k->key() <= Qt::Key_Z)
        return k->key() - Qt::Key_A + 1;
    if (text.isEmpty()) return 0;
    const std::string bytes = toCp1252(text.left(1));
    return bytes.empty() ? 0 : static_cast<unsigned char>(bytes[0]);
}

// The modifier keys as the key event saw them, so that GetKeyState agrees with the event.
void syncModifiers(Qt::KeyboardModifiers mods) {
    setKeyDown(VK_SHIFT, mods & Qt::ShiftModifier);
    setKeyDown(VK_CONTROL, mods & Qt::ControlModifier);
    setKeyDown(VK_MENU, mods & Qt::AltModifier);
}

bool keyPress(Window& w, QKeyEvent* k) {
    const bool keypad = k->modifiers() & Qt::KeypadModifier;
    const int vk = virtualKeyOf(k->key(), keypad);
    const int c = characterOf(k);
    if (!vk && !c) return false;
    syncModifiers(k->modifiers());
    setKeyDown(vk, true);
    const bool alt = k->modifiers() & Qt::AltModifier;
    const LPARAM lp = 1 | (alt ? KF_ALTDOWN_BIT : 0);
    setCurrentMessageInfo(0);
    const HWND hwnd = w.hwnd;
    if (Window* dlg = dialogOf(w)) {
        MSG m{hwnd, WM_KEYDOWN, WPARAM(vk), lp, DWORD(GetMessageTime()), POINT{}};
        if (vk == VK_TAB || vk == VK_ESCAPE || vk == VK_RETURN || (vk >= VK_LEFT && vk <= VK_DOWN))
            if (IsDialogMessage(dlg->hwnd, &m)) return true;
    }
    // A key without a virtual key of its own (punctuation of a national layout) only types.
    const bool qtKey = !vk || deliverFromQt(w, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, WPARAM(vk), lp);
    if (!c || !windowFromHandle(hwnd)) return !qtKey;
    if (Window* dlg = alt ? dialogOf(w) : nullptr) {
        MSG m{hwnd, WM_SYSCHAR, WPARAM(c), lp, DWORD(GetMessageTime()), POINT{}};
        if (IsDialogMessage(dlg->hwnd, &m)) return true;
    }
    const bool qtChar = deliverFromQt(w, alt ? WM_SYSCHAR : WM_CHAR, WPARAM(c), lp);
    return !(qtKey && qtChar);
}

bool keyRelease(Window& w, QKeyEvent* k) {
    const int vk = virtualKeyOf(k->key(), k->modifiers() & Qt::KeypadModifier);
    if (!vk) return false;
    syncModifiers(k->modifiers());
    setKeyDown(vk, false);
    const bool alt = k->modifiers() & Qt::AltModifier;
    const LPARAM lp = 1 | KF_UP_BIT | (alt ? KF_ALTDOWN_BIT : 0);
    return !deliverFromQt(w, alt ? WM_SYSKEYUP : WM_KEYUP, WPARAM(vk), lp);
}

// A press in a top-level window that is not the active one activates it first, as the platform
// does before it hands the click on: the window left behind loses the focus (a drop-down list
// closes on that), and the click then lands in an active window.
void activateOnPress(Window& w) {
    QWidget* top = w.root()->frame;
    if (!top || !top->isEnabled() || QApplication::activeWindow() == top) return;
    top->activateWindow();
    QApplication::setActiveWindow(top);
}

bool mouse(Window& w, QObject* target, QMouseEvent* m) {
    if (m->type() == QEvent::MouseButtonPress || m->type() == QEvent::MouseButtonDblClick) activateOnPress(w);
    const QPoint p = static_cast<QWidget*>(target)->mapTo(w.frame->window(), m->position().toPoint());
    const QPoint client = w.client->mapFrom(w.frame->window(), p);
    setCurrentMessageInfo(m->source() == Qt::MouseEventNotSynthesized ? 0 : LPARAM(0xFF515700));
    const UINT msg = m->type() == QEvent::MouseMove ? WM_MOUSEMOVE
                                                    : mouseMessage(m->type(), m->button(), w.classStyle & CS_DBLCLKS);
    const HWND hwnd = w.hwnd;
    chooseCursor(w, msg);
    if (!windowFromHandle(hwnd)) return true;
    // A disabled window takes no mouse input: a disabled button drawn by the program must not
    // act on a click (Qt leaves that to the widget, after this filter).
    if (!w.frame->isEnabled()) return true;
    if (m->type() == QEvent::MouseMove)
        return !deliverFromQt(w, WM_MOUSEMOVE, keyFlags(m->buttons(), m->modifiers()), packPoint(client));
    return !deliverFromQt(w, msg, keyFlags(m->buttons(), m->modifiers()), packPoint(client));
}

class EventBridge : public QObject {
public:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (obj == bypassed) return false;
        Window* w = windowFromWidget(obj);
        if (!w || w->destroying) return false;
        const bool isFrame = obj == w->frame;
        const bool isClient = obj == w->client;
        switch (e->type()) {
        case QEvent::Close:
            // The close box is a system command: the window's procedure sees SC_CLOSE first,
            // and only the default processing of it asks the window to close. The window goes
            // only by DestroyWindow, never by Qt closing the widget.
            if (!isFrame || w->parent) return false;
            SendMessage(w->hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
            e->ignore();
            return true;
        case QEvent::Resize:
            if (isClient) {
                const QSize s = w->client->size();
                const WPARAM kind = w->frame->isMaximized() ? 2 : w->frame->isMinimized() ? 1 : 0;
                deliverFromQt(*w, WM_SIZE, kind, MAKELPARAM(WORD(s.width()), WORD(s.height())));
            }
            return false;
        case QEvent::Move:
            if (isFrame) deliverFromQt(*w, WM_MOVE, 0, packPoint(w->frame->pos()));
            return false;
        case QEvent::Show:
        case QEvent::Hide:
            if (isFrame) deliverFromQt(*w, WM_SHOWWINDOW, e->type() == QEvent::Show, 0);
            return false;
        case QEvent::WindowActivate:
        case QEvent::WindowDeactivate:
            if (isFrame && !w->parent) {
                const bool on = e->type() == QEvent::WindowActivate;
                deliverFromQt(*w, WM_NCACTIVATE, on, 0);
                deliverFromQt(*w, WM_ACTIVATE, on, 0);
            }
            return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            // A pop-up (a menu, a combo box's list) takes Qt's focus for a while; the window
            // focus does not move.
            if (focusSilenced) return false;
            if (e->type() == QEvent::FocusOut && obj == w->inputTarget &&
                (static_cast<QFocusEvent*>(e)->reason() == Qt::PopupFocusReason || QApplication::activePopupWidget())) {
                underPopup = w->hwnd;
                return false;
            }
            if (e->type() == QEvent::FocusIn && obj == w->inputTarget && underPopup) {
                const bool back = underPopup == w->hwnd;
                underPopup = nullptr;
                if (back) return false;
            }
            if (e->type() == QEvent::FocusOut && obj == w->inputTarget && windowFromHandle(parked) &&
                windowFromHandle(parked)->root()->client == obj) {
                // The focus leaves the disabled control that kept it.
                Window* kept = windowFromHandle(parked);
                parked = nullptr;
                deliverFromQt(*kept, WM_KILLFOCUS, WPARAM(GetFocus()), 0);
                return false;
            }
            if (e->type() == QEvent::FocusIn && obj == w->inputTarget) {
                HWND previous = lastFocus == w->hwnd || !IsWindow(lastFocus) ? nullptr : lastFocus;
                lastFocus = w->hwnd;
                deliverFromQt(*w, WM_SETFOCUS, WPARAM(previous), 0);
            }
            if (e->type() == QEvent::FocusOut && obj == w->inputTarget)
                deliverFromQt(*w, WM_KILLFOCUS, WPARAM(GetFocus()), 0);
            return false;
        case QEvent::KeyPress:
            return (obj == w->inputTarget || isClient) && keyPress(*w, static_cast<QKeyEvent*>(e));
        case QEvent::KeyRelease:
            return (obj == w->inputTarget || isClient) && keyRelease(*w, static_cast<QKeyEvent*>(e));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            return (obj == w->mouseTarget || isClient) && mouse(*w, obj, static_cast<QMouseEvent*>(e));
        case QEvent::Leave:
            if ((obj == w->mouseTarget || isClient) && w->trackLeave) {
                w->trackLeave = false;
                deliverFromQt(*w, WM_MOUSELEAVE, 0, 0);
            }
            return false;
        case QEvent::Wheel: {
            if (obj != w->mouseTarget && !isClient) return false;
            auto* we = static_cast<QWheelEvent*>(e);
            const int delta = we->angleDelta().y();
            const QPoint g = we->globalPosition().toPoint();
            return !deliverFromQt(*w, WM_MOUSEWHEEL,
                                  MAKEWPARAM(WORD(keyFlags(we->buttons(), we->modifiers())), WORD(short(delta))),
                                  packPoint(g));
        }
        case QEvent::Paint:
            if (w->builtIn && (isClient || obj == w->mouseTarget)) applyControlColours(*w);
            if (!isClient || w->builtIn) return false;
            {
                QPainter painter(w->client);
                const QRect r = static_cast<QPaintEvent*>(e)->rect();
                paintWindow(w->hwnd, painter, RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1});
            }
            return true;
        default: return false;
        }
    }
};

EventBridge& bridge() {
    static EventBridge* b = new EventBridge;
    return *b;
}

}  // namespace

void installEventBridge(QWidget* widget) { widget->installEventFilter(&bridge()); }

void setWindowEnabled(Window& w, bool enable) {
    Window* root = w.root();
    const HWND focus = GetFocus();
    const bool holdsFocus = focus && (focus == w.hwnd || IsChild(w.hwnd, focus));
    focusSilenced = true;
    if (!enable && holdsFocus && w.parent && root->client->isEnabled()) {
        w.frame->setEnabled(false);
        root->client->setFocus(Qt::OtherFocusReason);
        parked = focus;
    } else if (enable && !w.frame->isEnabled() && windowFromHandle(parked) &&
               (parked == w.hwnd || IsChild(w.hwnd, parked))) {
        w.frame->setEnabled(true);
        windowFromHandle(parked)->inputTarget->setFocus(Qt::OtherFocusReason);
        parked = nullptr;
    } else {
        focusSilenced = false;
        w.frame->setEnabled(enable);
    }
    focusSilenced = false;
}

void reactivateAfterPopup(HWND active) {
    Window* w = windowFromHandle(active);
    if (!w || QApplication::activeWindow() == w->root()->frame) return;
    focusSilenced = true;
    w->root()->frame->activateWindow();
    QApplication::setActiveWindow(w->root()->frame);
    focusSilenced = false;
}

HWND parkedFocus() {
    // While a pop-up is open, and after it closed until Qt's focus comes back, the control
    // that had the focus still has it.
    if (!QApplication::focusWidget() && IsWindow(underPopup)) return underPopup;
    Window* kept = windowFromHandle(parked);
    if (!kept) return nullptr;
    return QApplication::focusWidget() == kept->root()->client.data() ? parked : nullptr;
}

bool deliverFromQt(Window& window, UINT msg, WPARAM wParam, LPARAM lParam) {
    Origin origin{window.hwnd, msg, wParam};
    origins.push_back(&origin);
    SendMessage(window.hwnd, msg, wParam, lParam);
    origins.pop_back();
    return origin.reachedDefault;
}

bool claimQtDefault(HWND hwnd, UINT msg, WPARAM wParam) {
    if (origins.empty()) return false;
    Origin& top = *origins.back();
    if (top.reachedDefault || top.hwnd != hwnd || top.msg != msg || top.wParam != wParam) return false;
    top.reachedDefault = true;
    return true;
}

// The modifier keys down, as the last key event left them.
Qt::KeyboardModifiers keyModifiers() {
    Qt::KeyboardModifiers mods;
    if (GetKeyState(VK_SHIFT) < 0) mods |= Qt::ShiftModifier;
    if (GetKeyState(VK_CONTROL) < 0) mods |= Qt::ControlModifier;
    if (GetKeyState(VK_MENU) < 0) mods |= Qt::AltModifier;
    return mods;
}

// Keys whose effect on a control comes with the WM_CHAR that follows their key-down: the
// key-down itself then does nothing, so the key does not act twice.
bool typesCharacter(int vk) {
    return vk == VK_BACK || vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_SPACE ||
           (vk >= '0' && vk <= 'Z') || (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) || vk >= 0xBA;
}

void synthesizeInput(Window& w, UINT msg, WPARAM wParam, LPARAM lParam) {
    QWidget* target = nullptr;
    std::unique_ptr<QEvent> event;
    const Qt::KeyboardModifiers mods = keyModifiers();
    switch (msg) {
    case WM_KEYDOWN:
    case WM_KEYUP:
        if (msg == WM_KEYDOWN && typesCharacter(int(wParam))) return;
        target = w.inputTarget;
        event = std::make_unique<QKeyEvent>(msg == WM_KEYDOWN ? QEvent::KeyPress : QEvent::KeyRelease,
                                            qtKeyOf(int(wParam)), mods);
        break;
    case WM_CHAR: {
        target = w.inputTarget;
        const char c = char(wParam);
        const auto code = static_cast<unsigned char>(c);
        if (code >= 1 && code <= 26 && c != '\t' && c != '\r' && c != '\n' && c != '\b') {
            // Ctrl with a letter: the control's own command for that key (select all ...).
            event = std::make_unique<QKeyEvent>(QEvent::KeyPress, Qt::Key_A + code - 1, Qt::ControlModifier);
            break;
        }
        const QString text = fromCp1252(std::string_view(&c, 1));
        const int key = c == '\t' ? Qt::Key_Tab : c == '\r' ? Qt::Key_Return
                        : c == '\b' ? Qt::Key_Backspace : c == 27 ? Qt::Key_Escape
                        : int(text.at(0).toUpper().unicode());
        event = std::make_unique<QKeyEvent>(QEvent::KeyPress, key, mods & Qt::ShiftModifier, text);
        break;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK: {
        target = w.mouseTarget;
        const QPoint client(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        const QPointF local = target->mapFrom(w.client, client);
        const QEvent::Type type = msg == WM_LBUTTONDOWN ? QEvent::MouseButtonPress
                                  : msg == WM_LBUTTONUP ? QEvent::MouseButtonRelease
                                                        : QEvent::MouseButtonDblClick;
        const Qt::MouseButtons buttons = msg == WM_LBUTTONUP ? Qt::NoButton : Qt::LeftButton;
        event = std::make_unique<QMouseEvent>(type, local, target->mapToGlobal(local), Qt::LeftButton,
                                              buttons, mods);
        break;
    }
    default: return;
    }
    if (!target) return;
    const QObject* saved = bypassed;
    bypassed = target;
    QApplication::sendEvent(target, event.get());
    bypassed = saved;
}

}  // namespace platform

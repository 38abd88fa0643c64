// The thread's message queue and the loops that take from it, over Qt's event loop.
#include "platform/gui/win_message.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <array>
#include <deque>

#include "platform/gui/win_keys.h"
#include "platform/gui/detail/win_loop.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// Ours marks GetMessage, PeekMessage or WaitMessage spinning Qt's events. Native marks a Qt loop
// started through runNativeLoop, which never takes from the queue itself.
enum class LoopKind { Ours, Native };

// One state for the whole process, held in a function-local static. down and toggled are indexed
// by virtual key 1..255, and wakePending keeps at most one wake event in flight.
struct MessageState {
    std::deque<MSG> queue;
    std::vector<LoopKind> loops;  // innermost last
    std::array<bool, 256> down{};
    std::array<bool, 256> toggled{};
    DWORD currentTime = 0;
    LPARAM currentExtra = 0;
    bool wakePending = false;
};

MessageState& state() {
    static MessageState s;
    return s;
}

// Milliseconds since the first call, truncated to DWORD; every posted message and the
// current-message time are stamped with it.
DWORD now() {
    static QElapsedTimer clock;
    if (!clock.isValid()) clock.start();
    return DWORD(clock.elapsed());
}

// WM_QUIT matches every filter, so a filtered loop still sees it. A window filter also accepts the
// window's descendants, and min = max = 0 accepts every message.
bool matches(const MSG& m, HWND hwnd, UINT min, UINT max) {
    if (m.message == WM_QUIT) return true;
    if (hwnd && m.hwnd != hwnd && !IsChild(hwnd, m.hwnd)) return false;
    return (min == 0 && max == 0) || (m.message >= min && m.message <= max);
}

// Returns the first match in posting order; out may be null to test only, and the message is
// erased only when remove is set.
bool take(MSG* out, HWND hwnd, UINT min, UINT max, bool remove) {
    auto& q = state().queue;
    for (auto it = q.begin(); it != q.end(); ++it) {
        if (!matches(*it, hwnd, min, max)) continue;
        if (out) *out = *it;
        if (remove) q.erase(it);
        return true;
    }
    return false;
}

// Dispatches posted messages while a loop of Qt's own (a native modal box, a tracked menu)
// runs, since such a loop does not take from our queue. While one of our loops waits it does
// nothing: that loop takes the messages itself.
class Pump : public QObject {
public:
    static const QEvent::Type kWake;
    // Does nothing unless the innermost loop is Native, since a loop of ours takes its own
    // messages.
    bool event(QEvent* e) override {
        if (e->type() != kWake) return QObject::event(e);
        state().wakePending = false;
        if (state().loops.empty() || state().loops.back() != LoopKind::Native) return true;
        MSG m;
        // The first message is only peeked, and it is removed only after the check, so a WM_QUIT
        // stays queued for the loop that ends on it.
        while (take(&m, nullptr, 0, 0, false) && m.message != WM_QUIT) {
            take(&m, nullptr, 0, 0, true);
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        return true;
    }
};
const QEvent::Type Pump::kWake = QEvent::Type(QEvent::registerEventType());

Pump& pump() {
    static Pump* p = new Pump;
    return *p;
}

// Skips posting when a wake is already pending or no Qt application exists; Pump clears the flag
// when the event arrives.
void wake() {
    if (state().wakePending || !QCoreApplication::instance()) return;
    state().wakePending = true;
    QCoreApplication::postEvent(&pump(), new QEvent(Pump::kWake));
}

// The character a key-down yields when translated, or 0.
char characterOf(int vk, bool shift) {
    // These keys return their virtual-key code itself as the character. Letters are upper case
    // only with Shift. Shifted main-block digits give 0, and keypad digits ignore Shift.
    if (vk == VK_TAB || vk == VK_RETURN || vk == VK_ESCAPE || vk == VK_BACK || vk == VK_SPACE)
        return char(vk);
    if (vk >= 'A' && vk <= 'Z') return shift ? char(vk) : char(vk - 'A' + 'a');
    if (vk >= '0' && vk <= '9' && !shift) return char(vk);
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return char('0' + vk - VK_NUMPAD0);
    return 0;
}

}  // namespace

// Native is pushed before wake, so the posted wake event, handled inside run(), finds Native
// innermost and drains the queue.
void runNativeLoop(const std::function<void()>& run) {
    state().loops.push_back(LoopKind::Native);
    if (!state().queue.empty()) wake();
    run();
    state().loops.pop_back();
}

void removeQueuedFor(HWND hwnd) {
    std::erase_if(state().queue, [&](const MSG& m) { return m.hwnd == hwnd; });
}

bool isQueued(HWND hwnd, UINT msg, WPARAM wParam) {
    for (const MSG& m : state().queue)
        if (m.hwnd == hwnd && m.message == msg && m.wParam == wParam) return true;
    return false;
}

void removeQueued(HWND hwnd, UINT msg, WPARAM wParam) {
    std::erase_if(state().queue, [&](const MSG& m) { return m.hwnd == hwnd && m.message == msg && m.wParam == wParam; });
}

// toggled flips only on an up-to-down change, so repeated downs while the key is held leave it
// unchanged.
void setKeyDown(int vk, bool down) {
    if (vk <= 0 || vk > 255) return;
    auto& s = state();
    if (down && !s.down[std::size_t(vk)]) s.toggled[std::size_t(vk)] = !s.toggled[std::size_t(vk)];
    s.down[std::size_t(vk)] = down;
}

void setCurrentMessageInfo(LPARAM extra) {
    state().currentTime = now();
    state().currentExtra = extra;
}

// Calls the procedure directly with no queuing. A broadcast goes to each top-level window and
// returns 0, and an unknown handle also returns 0.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        EnumWindows([&](HWND top) {
            SendMessage(top, msg, wParam, lParam);
            return true;
        });
        return 0;
    }
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    return w->proc(hwnd, msg, wParam, lParam);
}

// A null hwnd is queued as a thread message, which DispatchMessage then drops.
bool PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        EnumWindows([&](HWND top) { return PostMessage(top, msg, wParam, lParam); });
        return true;
    }
    if (hwnd && !IsWindow(hwnd)) return false;
    state().queue.push_back(MSG{hwnd, msg, wParam, lParam, now(), POINT{}});
    wake();
    return true;
}

void PostQuitMessage(int exitCode) {
    state().queue.push_back(MSG{nullptr, WM_QUIT, WPARAM(exitCode), 0, now(), POINT{}});
    wake();
}

// Spins Qt's event loop until a match arrives. It returns false only for WM_QUIT, which is removed
// like any other message.
bool GetMessage(MSG* msg, HWND hwnd, UINT min, UINT max) {
    for (;;) {
        if (take(msg, hwnd, min, max, true)) return msg->message != WM_QUIT;
        state().loops.push_back(LoopKind::Ours);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        state().loops.pop_back();
    }
}

// Qt's events run at most once, and only when nothing matches yet. Without PM_REMOVE the message
// stays queued.
bool PeekMessage(MSG* msg, HWND hwnd, UINT min, UINT max, UINT removeFlag) {
    if (!take(nullptr, hwnd, min, max, false)) {
        state().loops.push_back(LoopKind::Ours);
        QCoreApplication::processEvents();
        state().loops.pop_back();
    }
    return take(msg, hwnd, min, max, removeFlag & PM_REMOVE);
}

// The character goes to the queue's front, so it is taken right after its key-down, before any
// other waiting message. Shift is read at translation time.
bool TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return false;
    const char c = characterOf(int(msg->wParam), GetKeyState(VK_SHIFT) < 0);
    if (!c) return false;
    const UINT charMsg = msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
    state().queue.push_front(
        MSG{msg->hwnd, charMsg, WPARAM(static_cast<unsigned char>(c)), msg->lParam, msg->time, msg->pt});
    return true;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    state().currentTime = msg->time;
    state().currentExtra = 0;
    // A nonzero lParam on WM_TIMER holds the timer's callback.
    if (msg->message == WM_TIMER && msg->lParam) {
        // A timer with its own procedure: the procedure gets the tick instead of the window.
        auto proc = reinterpret_cast<void (*)(HWND, UINT, WPARAM, DWORD)>(msg->lParam);
        proc(msg->hwnd, WM_TIMER, msg->wParam, msg->time);
        return 0;
    }
    return msg->hwnd ? SendMessage(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

bool WaitMessage() {
    if (!state().queue.empty()) return true;
    state().loops.push_back(LoopKind::Ours);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    state().loops.pop_back();
    return true;
}

// Drains the queue and puts a WM_QUIT back, so an outer GetMessage loop still ends; false tells
// the caller that a quit was seen.
bool processPendingMessages() {
    MSG m;
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            PostQuitMessage(int(m.wParam));
            return false;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

// Bit 0x8000 means down, which makes the short negative, as TranslateMessage tests. Bit 1 means
// toggled. Modifiers and mouse buttons also count as down from Qt's current state, even when
// setKeyDown missed the press. The lock keys take their on state from the system lights, not from
// counted presses.
short GetKeyState(int vk) {
    if (vk <= 0 || vk > 255) return 0;
    const auto& s = state();
    bool down = s.down[std::size_t(vk)];
    const Qt::KeyboardModifiers mods = QGuiApplication::keyboardModifiers();
    if (vk == VK_SHIFT) down = down || (mods & Qt::ShiftModifier);
    if (vk == VK_CONTROL) down = down || (mods & Qt::ControlModifier);
    if (vk == VK_MENU) down = down || (mods & Qt::AltModifier);
    const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
    if (vk == VK_LBUTTON) down = down || (buttons & Qt::LeftButton);
    if (vk == VK_RBUTTON) down = down || (buttons & Qt::RightButton);
    if (vk == VK_MBUTTON) down = down || (buttons & Qt::MiddleButton);
    const bool lock = vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL;
    const bool on = lock ? lockKeyOn(vk) : s.toggled[std::size_t(vk)];
    return short((down ? 0x8000 : 0) | (on ? 1 : 0));
}

LPARAM GetMessageExtraInfo() { return state().currentExtra; }

LONG GetMessageTime() { return LONG(state().currentTime); }

}  // namespace platform

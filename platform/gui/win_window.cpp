// Window classes, creation and destruction, window slots and properties, geometry, family,
// focus and capture.
#include "platform/gui/win_window.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <algorithm>
#include <cctype>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/handle_table.h"
#include "platform/gui/menu_menus.h"
#include "platform/gui/timer_windows.h"
#include "platform/gui/detail/win_frame.h"
#include "platform/gui/detail/win_loop.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// A registered class: its WNDCLASS and, for built-in controls, the factory that makes their
// widgets. Entries with a factory cannot be unregistered.
struct ClassEntry {
    WNDCLASS wc;
    ControlFactory factory = nullptr;
};

const char* const kWindowProperty = "palombra.hwnd";

// Class and property names are matched by uppercase key, so lookups ignore case. The cast to
// unsigned char keeps std::toupper defined for bytes above 127.
std::string upper(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::map<std::string, ClassEntry>& classes() {
    static std::map<std::string, ClassEntry> table;
    return table;
}

// Maps handles to live Window objects. This file treats a null find as a handle whose window is
// gone.
HandleTable<Window, HWND>& liveWindows() {
    static HandleTable<Window, HWND> table;
    return table;
}

// The class a window was made of, or null when it has been unregistered since.
ClassEntry* classEntryOf(const Window& w) {
    auto it = classes().find(upper(w.className));
    return it == classes().end() ? nullptr : &it->second;
}

// Windows without a parent, owned ones included, in the order that GetWindow and SetWindowPos use
// for siblings.
std::vector<Window*>& topLevelWindows() {
    static std::vector<Window*> list;
    return list;
}

// Copies the handles so a walk can go on while callbacks destroy windows and shrink the list.
std::vector<HWND> handlesOf(const std::vector<Window*>& windows) {
    std::vector<HWND> out;
    out.reserve(windows.size());
    for (const Window* w : windows) out.push_back(w->hwnd);
    return out;
}

std::vector<Window*>& siblingsOf(Window& w) {
    return w.parent ? w.parent->children : topLevelWindows();
}

// The style bits that Qt keeps (shown, disabled) folded into the stored ones.
DWORD currentStyle(const Window& w) {
    // WS_VISIBLE and WS_DISABLED in the stored style are ignored and taken from the frame instead,
    // so showing or disabling through Qt shows up in GWL_STYLE.
    DWORD s = w.style & ~(WS_VISIBLE | WS_DISABLED);
    if (w.frame && !w.frame->isHidden()) s |= WS_VISIBLE;
    if (w.frame && w.frame->testAttribute(Qt::WA_ForceDisabled)) s |= WS_DISABLED;
    return s;
}

// Moves and sizes a window's frame. Qt lays a hidden widget out only when it is shown, so the
// frame lays its client out at once: a window's client area is right before it is first shown.
void placeFrame(Window& w, int x, int y, int width, int height) {
    // Negative sizes become 0. Only non-built-in frames are FrameWidgets and get the immediate
    // layout.
    w.frame->setGeometry(x, y, std::max(width, 0), std::max(height, 0));
    if (!w.builtIn) static_cast<FrameWidget*>(w.frame.data())->layoutParts();
}

Qt::WindowFlags topLevelFlags(DWORD style, DWORD exStyle, bool dialog) {
    Qt::WindowFlags f = dialog ? Qt::Dialog : Qt::Window;
    if ((style & WS_CAPTION) != WS_CAPTION) f |= Qt::FramelessWindowHint;
    if (exStyle & WS_EX_TOPMOST) f |= Qt::WindowStaysOnTopHint;
    return f;
}

}  // namespace

Window* Window::root() {
    Window* w = this;
    while (w->parent) w = w->parent;
    return w;
}

Window* windowFromHandle(HWND hwnd) { return liveWindows().find(hwnd); }

std::size_t liveWindowCount() { return liveWindows().liveCount(); }

// Walks up the Qt parents to the first object tagged with a handle. It stops at a top-level widget
// so nothing is credited to a window beyond it.
Window* windowFromWidget(const QObject* widget) {
    for (const QObject* o = widget; o; o = o->parent()) {
        const QVariant v = o->property(kWindowProperty);
        if (v.isValid()) return windowFromHandle(reinterpret_cast<HWND>(v.value<quintptr>()));
        if (o->isWidgetType() && static_cast<const QWidget*>(o)->isWindow()) break;
    }
    return nullptr;
}

// Tags the widget with the window's handle, which windowFromWidget reads, and passes the widget to
// installEventBridge.
void attachWidget(Window& window, QWidget* widget) {
    widget->setProperty(kWindowProperty, QVariant::fromValue(quintptr(window.hwnd)));
    installEventBridge(widget);
}

void registerControlClass(std::string_view name, WNDPROC proc, ControlFactory factory,
                          UINT classStyle) {
    WNDCLASS wc;
    wc.lpszClassName = std::string(name);
    wc.lpfnWndProc = proc;
    wc.style = classStyle;
    // operator[] replaces an existing entry of the same name, unlike RegisterClass.
    classes()[upper(name)] = ClassEntry{wc, factory};
}

bool RegisterClass(const WNDCLASS& wc) {
    // Built-in classes are registered first, so emplace refuses a program class that takes a
    // built-in name, just as it refuses any duplicate.
    ensureBuiltInClasses();
    if (wc.lpszClassName.empty()) return false;
    return classes().emplace(upper(wc.lpszClassName), ClassEntry{wc, nullptr}).second;
}

bool UnregisterClass(std::string_view className) {
    auto it = classes().find(upper(className));
    if (it == classes().end() || it->second.factory) return false;
    // A class stays while any window of it lives.
    bool inUse = false;
    // Records whether the window is of this class and returns false on a match, which stops the
    // walk.
    const auto check = [&](HWND h) { return !(inUse = upper(GetClassName(h)) == it->first); };
    // Each top-level window is checked, then its descendants, and the walk ends at the first
    // match.
    EnumWindows([&](HWND top) { return check(top) && EnumChildWindows(top, check); });
    if (inUse) return false;
    classes().erase(it);
    return true;
}

bool GetClassInfo(std::string_view className, WNDCLASS* out) {
    ensureBuiltInClasses();
    auto it = classes().find(upper(className));
    if (it == classes().end()) return false;
    if (out) *out = it->second.wc;
    return true;
}

LPARAM GetClassLong(HWND hwnd, int index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    switch (index) {
    case GCL_STYLE: return LPARAM(w->classStyle);
    case GCL_HBRBACKGROUND: return reinterpret_cast<LPARAM>(w->classBrush);
    case GCL_HCURSOR: return reinterpret_cast<LPARAM>(w->classCursor);
    // The icon is read from the class entry rather than a copy on the window, so it is null once
    // the class is unregistered.
    case GCL_HICON: return reinterpret_cast<LPARAM>(classEntryOf(*w) ? classEntryOf(*w)->wc.hIcon : nullptr);
    default: return 0;
    }
}

LPARAM SetClassLong(HWND hwnd, int index, LPARAM value) {
    Window* w = windowFromHandle(hwnd);
    ClassEntry* entry = w ? classEntryOf(*w) : nullptr;
    if (!entry) return 0;
    // Read before the change, since the previous value is returned. Unknown indexes change nothing
    // and return 0.
    const LPARAM previous = GetClassLong(hwnd, index);
    WNDCLASS& wc = entry->wc;
    switch (index) {
    case GCL_STYLE: wc.style = UINT(value); break;
    case GCL_HBRBACKGROUND: wc.hbrBackground = reinterpret_cast<HBRUSH>(value); break;
    case GCL_HCURSOR: wc.hCursor = reinterpret_cast<HCURSOR>(value); break;
    case GCL_HICON: wc.hIcon = reinterpret_cast<HICON>(value); break;
    default: return 0;
    }
    // Windows keep what they read from their class at creation; all of the class see the change.
    const std::string cls = upper(w->className);
    // Every live window of the class, this one included, gets the new copies, matched by uppercase
    // name. The icon has no per-window copy.
    liveWindows().forEach([&](Window* other) {
        if (upper(other->className) != cls) return;
        other->classStyle = wc.style;
        other->classBrush = wc.hbrBackground;
        other->classCursor = wc.hCursor;
    });
    return previous;
}

std::string GetClassName(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->className : std::string();
}

HWND CreateWindowEx(DWORD exStyle, std::string_view className, std::string_view windowName,
                    DWORD style, int x, int y, int width, int height, HWND hwndParent, int id,
                    LPARAM lpParam) {
    ensureBuiltInClasses();
    auto it = classes().find(upper(className));
    // Unknown class names fail, and so does WS_CHILD without a live parent.
    if (it == classes().end()) return nullptr;
    Window* parent = windowFromHandle(hwndParent);
    if ((style & WS_CHILD) && !parent) return nullptr;

    auto* w = new Window;
    // The name kept is the registered spelling, not the caller's.
    w->className = it->second.wc.lpszClassName;
    w->proc = it->second.wc.lpfnWndProc ? it->second.wc.lpfnWndProc : DefWindowProc;
    w->classStyle = it->second.wc.style;
    w->classBrush = it->second.wc.hbrBackground;
    w->classCursor = it->second.wc.hCursor;
    w->style = style;
    w->exStyle = exStyle;
    w->id = id;
    w->text = std::string(windowName);
    if (style & WS_CHILD) w->parent = parent;
    else w->owner = parent ? parent->root() : nullptr;
    // The handle exists before any widget is made, so the factory and attachWidget can use it.
    w->hwnd = liveWindows().add(w);
    siblingsOf(*w).push_back(w);

    // Top-level windows have no Qt parent: an owner is ours to track, and disabling an owner
    // while its modal dialog runs must not disable the dialog.
    QWidget* parentWidget = w->parent ? w->parent->client.data() : nullptr;
    // Children are plain widgets inside the parent's client. Top-level flags come from the style,
    // with Qt::Dialog when the class name equals kDialogClassName.
    const Qt::WindowFlags flags =
        w->parent ? Qt::Widget : topLevelFlags(style, exStyle, className == kDialogClassName);
    if (it->second.factory) {
        // The factory returns its widget and optional input and mouse targets. Missing targets
        // fall back to the widget, and extra targets are tagged so their events map back to this
        // window.
        ControlWidgets made = it->second.factory(*w, parentWidget);
        // Top-level flags are applied only when the factory did not already make a window widget.
        if (!w->parent && !made.widget->isWindow()) made.widget->setWindowFlags(flags);
        w->builtIn = true;
        w->frame = w->client = made.widget;
        w->inputTarget = made.inputTarget ? made.inputTarget : made.widget;
        w->mouseTarget = made.mouseTarget ? made.mouseTarget : made.widget;
        attachWidget(*w, made.widget);
        if (made.inputTarget && made.inputTarget != made.widget) attachWidget(*w, made.inputTarget);
        if (made.mouseTarget && made.mouseTarget != made.widget) attachWidget(*w, made.mouseTarget);
    } else {
        auto* frame = new FrameWidget(*w, parentWidget, flags);
        w->frame = frame;
        // Client area, keyboard input and mouse input all go to the frame's client widget.
        w->client = w->inputTarget = w->mouseTarget = frame->client();
        attachWidget(*w, frame);
        attachWidget(*w, frame->client());
        // WS_VSCROLL and WS_HSCROLL make their bars at once; other bars wait for barOf.
        if (style & WS_VSCROLL) w->scrollBars[SB_VERT] = frame->scrollBar(SB_VERT, true);
        if (style & WS_HSCROLL) w->scrollBars[SB_HORZ] = frame->scrollBar(SB_HORZ, true);
    }
    if (!w->parent) {
        w->frame->setWindowTitle(fromCp1252(w->text));
        showWindowIcon(*w);
    }

    // CW_USEDEFAULT gives 640 by 480. In x it puts the window at 0,0 whatever y says, so x
    // CW_USEDEFAULT with y 200 still lands at 0,0.
    if (width == CW_USEDEFAULT) width = 640;
    if (height == CW_USEDEFAULT) height = 480;
    if (x == CW_USEDEFAULT) x = y = 0;
    // Placed before WM_CREATE, so the procedure sees the final client size.
    placeFrame(*w, x, y, width, height);
    if (style & WS_DISABLED) w->frame->setEnabled(false);

    const HWND hwnd = w->hwnd;
    // A -1 from WM_CREATE destroys the window, which still gets WM_DESTROY and WM_NCDESTROY, and
    // the call returns null.
    if (SendMessage(hwnd, WM_CREATE, 0, lpParam) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    // The window is shown only after WM_CREATE has accepted it.
    if (style & WS_VISIBLE) w->frame->show();
    return hwnd;
}

bool DestroyWindow(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    // destroying stops a second call, such as one from a WM_DESTROY handler, from tearing the
    // window down twice.
    if (!w || w->destroying) return false;
    w->destroying = true;
    if (w->frame && !w->frame->isHidden()) w->frame->hide();
    if (GetCapture() == hwnd) ReleaseCapture();
    // WM_DESTROY reaches the window before its children and owned windows are destroyed;
    // WM_NCDESTROY comes after all of them.
    SendMessage(hwnd, WM_DESTROY, 0, 0);
    // Handles are copied because each child's destruction removes it from children.
    for (HWND child : handlesOf(w->children)) DestroyWindow(child);
    std::vector<HWND> owned;
    // Owned windows are collected first, since destroying them edits the top-level list.
    for (Window* other : topLevelWindows())
        if (other->owner == w) owned.push_back(other->hwnd);
    for (HWND other : owned) DestroyWindow(other);
    SendMessage(hwnd, WM_NCDESTROY, 0, 0);
    if (w->menu) DestroyMenu(w->menu);
    killTimersOf(hwnd);

    auto& sib = siblingsOf(*w);
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    // The handle dies with the window, and so does everything posted to it.
    removeQueuedFor(w->hwnd);
    liveWindows().remove(w->hwnd);
    if (w->frame) {
        // The widgets lose their handle tag, so they no longer resolve to this window's handle.
        for (QWidget* wd : {w->frame.data(), w->client.data(), w->inputTarget.data(),
                            w->mouseTarget.data()})
            if (wd) wd->setProperty(kWindowProperty, QVariant());
        if (auto* frame = dynamic_cast<FrameWidget*>(w->frame.data())) frame->detachWindow();
        // deleteLater defers deletion to the event loop, so a Qt event handler still on the call
        // stack keeps its widget.
        w->frame->deleteLater();
    }
    // After this the handle finds nothing, and raw Window pointers held elsewhere must not be
    // used.
    delete w;
    return true;
}

bool IsWindow(HWND hwnd) { return windowFromHandle(hwnd) != nullptr; }

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return proc ? proc(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

LPARAM GetWindowLong(HWND hwnd, int index) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    switch (index) {
    case GWL_WNDPROC: return LPARAM(w->proc);
    case GWL_STYLE: return LPARAM(currentStyle(*w));
    case GWL_EXSTYLE: return LPARAM(w->exStyle);
    case GWL_ID: return w->id;
    case GWL_USERDATA: return w->userData;
    case DWL_MSGRESULT: return w->dialog ? w->dialog->msgResult : 0;
    // Answers the parent or, for a top-level window, its owner.
    case GWL_HWNDPARENT: return LPARAM(GetParent(hwnd));
    default: return 0;
    }
}

LPARAM SetWindowLong(HWND hwnd, int index, LPARAM value) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    // The current value is read first. It is what gets returned, and it supplies the old visible
    // and disabled bits.
    const LPARAM old = GetWindowLong(hwnd, index);
    switch (index) {
    case GWL_WNDPROC: w->proc = reinterpret_cast<WNDPROC>(value); break;
    case GWL_STYLE: {
        const DWORD s = DWORD(value);
        const DWORD before = w->style;
        // Visible and disabled are not stored, and only a change in either one touches the frame.
        w->style = s & ~(WS_VISIBLE | WS_DISABLED);
        if (bool(s & WS_VISIBLE) != bool(old & WS_VISIBLE)) w->frame->setVisible(s & WS_VISIBLE);
        if (bool(s & WS_DISABLED) != bool(old & WS_DISABLED)) w->frame->setEnabled(!(s & WS_DISABLED));
        // Only built-in controls get WM_STYLECHANGED, carrying the old stored style, and only when
        // the stored style differs from before.
        if (w->builtIn && before != w->style) SendMessage(hwnd, WM_STYLECHANGED, WPARAM(GWL_STYLE), LPARAM(before));
        break;
    }
    case GWL_EXSTYLE: w->exStyle = DWORD(value); break;
    case GWL_ID: w->id = int(value); break;
    case GWL_USERDATA: w->userData = value; break;
    case DWL_MSGRESULT:
        if (w->dialog) w->dialog->msgResult = value;
        break;
    default: return 0;
    }
    return old;
}

WNDPROC SubclassWindow(HWND hwnd, WNDPROC proc) {
    // Returns the old procedure so the new one can chain to it through CallWindowProc.
    return reinterpret_cast<WNDPROC>(SetWindowLong(hwnd, GWL_WNDPROC, LPARAM(proc)));
}

bool SetProp(HWND hwnd, std::string_view name, LPARAM value) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    w->props[upper(name)] = value;
    return true;
}

// A missing property reads as 0, the same as a stored 0.
LPARAM GetProp(HWND hwnd, std::string_view name) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    auto it = w->props.find(upper(name));
    return it == w->props.end() ? 0 : it->second;
}

LPARAM RemoveProp(HWND hwnd, std::string_view name) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    auto it = w->props.find(upper(name));
    if (it == w->props.end()) return 0;
    const LPARAM v = it->second;
    w->props.erase(it);
    return v;
}

bool SetWindowText(HWND hwnd, std::string_view text) {
    // Copied so the text sent in WM_SETTEXT ends with a NUL, which a string_view need not have.
    const std::string copy(text);
    return SendMessage(hwnd, WM_SETTEXT, 0, LPARAM(copy.c_str())) != 0;
}

std::string GetWindowText(HWND hwnd) {
    const auto length = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
    // One extra byte holds the terminator. Length 5 gives a 6-byte buffer, and a copy of 5 trims
    // it back to the text; a negative count leaves it empty.
    std::string buffer(std::size_t(length) + 1, '\0');
    const auto copied = SendMessage(hwnd, WM_GETTEXT, buffer.size(), LPARAM(buffer.data()));
    buffer.resize(std::size_t(std::max<LRESULT>(copied, 0)));
    return buffer;
}

int GetWindowTextLength(HWND hwnd) { return int(SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

bool ShowWindow(HWND hwnd, int cmdShow) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    // isHidden is the window's own flag, so a window hidden only through a hidden parent still
    // counts as visible in the return value.
    const bool wasVisible = !w->frame->isHidden();
    switch (cmdShow) {
    case SW_HIDE: w->frame->hide(); break;
    case SW_SHOWMAXIMIZED: w->frame->showMaximized(); break;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE: w->frame->showMinimized(); break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
        // The attribute stays set on the frame for later shows.
        w->frame->setAttribute(Qt::WA_ShowWithoutActivating);
        w->frame->show();
        break;
    case SW_RESTORE:
    case SW_SHOWNORMAL:
        w->frame->showNormal();
        // Restoring falls through to show, so a top-level window is also raised and activated, as
        // with any other show.
        [[fallthrough]];
    default:
        w->frame->show();
        if (!w->parent) {
            w->frame->raise();
            w->frame->activateWindow();
        }
    }
    return wasVisible;
}

bool UpdateWindow(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    // Paints at once only when something is invalid and the client is visible along with its
    // ancestors.
    if (!w->invalid.isEmpty() && w->client->isVisible()) w->client->repaint();
    return true;
}

bool EnableWindow(HWND hwnd, bool enable) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    // Reads Qt's WA_ForceDisabled, which marks a widget disabled in its own right rather than
    // through a parent.
    const bool wasDisabled = w->frame->testAttribute(Qt::WA_ForceDisabled);
    // No change means no WM_ENABLE, and the return is the previous disabled state.
    if (wasDisabled == !enable) return wasDisabled;
    setWindowEnabled(*w, enable);
    SendMessage(hwnd, WM_ENABLE, enable ? 1 : 0, 0);
    return wasDisabled;
}

bool IsWindowEnabled(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w && !w->frame->testAttribute(Qt::WA_ForceDisabled);
}

bool IsWindowVisible(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    // isVisible needs every ancestor shown too, unlike the isHidden test that ShowWindow uses.
    return w && w->frame->isVisible();
}

bool IsIconic(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w && w->frame->isMinimized();
}

bool IsZoomed(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w && w->frame->isMaximized();
}

bool CloseWindow(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    w->frame->showMinimized();
    return true;
}

bool MoveWindow(HWND hwnd, int x, int y, int width, int height, bool repaint) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    placeFrame(*w, x, y, width, height);
    if (repaint) InvalidateRect(hwnd, nullptr, true);
    return true;
}

bool SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    const QRect g = w->frame->geometry();
    // SWP_NOMOVE and SWP_NOSIZE keep the current frame geometry for those values.
    if (flags & SWP_NOMOVE) x = g.x(), y = g.y();
    if (flags & SWP_NOSIZE) cx = g.width(), cy = g.height();
    placeFrame(*w, x, y, cx, cy);
    if (!(flags & SWP_NOZORDER)) {
        // The window leaves the sibling list and goes back in after insertAfter, or at the front
        // when insertAfter is null or not a sibling. With A, B, C, moving C after A gives A, C, B.
        auto& sib = siblingsOf(*w);
        sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
        auto pos = std::find(sib.begin(), sib.end(), windowFromHandle(insertAfter));
        sib.insert(pos == sib.end() ? sib.begin() : pos + 1, w);
        // Only a null insertAfter raises the widget; other placements change the list alone.
        if (!insertAfter) w->frame->raise();
    }
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW) w->frame->hide();
    return true;
}

bool GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !rect) return false;
    // Screen coordinates of the whole frame, with right and bottom exclusive.
    const QPoint tl = w->frame->mapToGlobal(QPoint(0, 0));
    *rect = RECT{tl.x(), tl.y(), tl.x() + w->frame->width(), tl.y() + w->frame->height()};
    return true;
}

bool GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !rect) return false;
    *rect = RECT{0, 0, w->client->width(), w->client->height()};
    return true;
}

// Client origin of a window on the screen. A top-level window's rectangle is the area inside
// whatever decorations the desktop adds, so moving it places that area.
static QPoint clientOrigin(Window& w) { return w.client->mapToGlobal(QPoint(0, 0)); }

bool ClientToScreen(HWND hwnd, POINT* pt) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !pt) return false;
    const QPoint o = clientOrigin(*w);
    pt->x += o.x();
    pt->y += o.y();
    return true;
}

bool ScreenToClient(HWND hwnd, POINT* pt) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !pt) return false;
    const QPoint o = clientOrigin(*w);
    pt->x -= o.x();
    pt->y -= o.y();
    return true;
}

// Shifts the points by the difference between the two client origins and returns that shift
// packed, x in the low word and y in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, int count) {
    POINT shift;
    if (from) ClientToScreen(from, &shift);
    POINT back;
    if (to) ScreenToClient(to, &back);
    for (int i = 0; i < count; ++i) {
        points[i].x += shift.x + back.x;
        points[i].y += shift.y + back.y;
    }
    return int(WORD(shift.x + back.x)) | (int(WORD(shift.y + back.y)) << 16);
}

// A rectangle of the client area as Qt counts it (null: the whole client area).
static QRect clientPart(const Window& w, const RECT* rect) {
    const QRect all = w.client->rect();
    // RECT's right and bottom are exclusive, QRect's inclusive. RECT 0,0,10,10 becomes the 10 by
    // 10 QRect from 0,0 to 9,9, clipped to the client area.
    return rect ? QRect(QPoint(rect->left, rect->top), QPoint(rect->right - 1, rect->bottom - 1)) & all : all;
}

bool InvalidateRect(HWND hwnd, const RECT* rect, bool erase) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    const QRect part = clientPart(*w, rect);
    // The part joins the invalid region and Qt schedules its paint; erase only ever sets
    // erasePending here.
    w->invalid += part;
    if (erase) w->erasePending = true;
    w->client->update(part);
    return true;
}

bool ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    w->invalid -= clientPart(*w, rect);
    // A pending erase is dropped only once nothing is left invalid.
    if (w->invalid.isEmpty()) w->erasePending = false;
    return true;
}

bool GetUpdateRect(HWND hwnd, RECT* rect) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    const QRect r = w->invalid.boundingRect();
    // The bounding rectangle goes back to exclusive right and bottom. An empty region gives a
    // zeroed rectangle and false.
    if (rect) *rect = w->invalid.isEmpty() ? RECT{} : RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
    return !w->invalid.isEmpty();
}

HWND GetParent(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? handleOf(w->parent ? w->parent : w->owner) : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
    Window* w = windowFromHandle(child);
    Window* p = windowFromHandle(newParent);
    // Only child windows move; a top-level window or an unknown handle gives null.
    if (!w || !p || !w->parent) return nullptr;
    Window* old = w->parent;
    auto& sib = old->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    w->parent = p;
    p->children.push_back(w);
    const bool visible = !w->frame->isHidden();
    // QWidget::setParent hides the widget, so its earlier visibility is put back.
    w->frame->setParent(p->client);
    w->frame->setVisible(visible);
    return old->hwnd;
}

bool IsChild(HWND parent, HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    // Follows parents at any depth; owners do not count.
    for (Window* p = w ? w->parent : nullptr; p; p = p->parent)
        if (p->hwnd == parent) return true;
    return false;
}

HWND GetWindow(HWND hwnd, UINT relation) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    // GW_CHILD gives the first child and GW_OWNER the owner; the other relations step through the
    // sibling list.
    if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->hwnd;
    if (relation == GW_OWNER) return handleOf(w->owner);
    auto& sib = siblingsOf(*w);
    auto it = std::find(sib.begin(), sib.end(), w);
    if (it == sib.end()) return nullptr;  // the desktop has no siblings
    switch (relation) {
    case GW_HWNDFIRST: return sib.front()->hwnd;
    case GW_HWNDLAST: return sib.back()->hwnd;
    case GW_HWNDNEXT: return it + 1 == sib.end() ? nullptr : (*(it + 1))->hwnd;
    case GW_HWNDPREV: return it == sib.begin() ? nullptr : (*(it - 1))->hwnd;
    default: return nullptr;
    }
}

// Searches direct children only, and with duplicate IDs the first in sibling order wins.
HWND GetDlgItem(HWND hDlg, int id) {
    Window* w = windowFromHandle(hDlg);
    if (!w) return nullptr;
    for (Window* c : w->children)
        if (c->id == id) return c->hwnd;
    return nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = windowFromHandle(hwnd);
    return w ? w->id : 0;
}

HWND GetDesktopWindow() {
    // The desktop is a window of its own, never shown, whose rectangle is the screen. It is not
    // among the top-level windows that EnumWindows lists.
    static HWND desktop = nullptr;
    // Made on first use and again if it was destroyed. A repeat RegisterClass just returns false
    // while the class is still registered.
    if (IsWindow(desktop)) return desktop;
    WNDCLASS wc;
    wc.lpszClassName = "#32769";
    RegisterClass(wc);
    desktop = CreateWindowEx(0, wc.lpszClassName, "", WS_POPUP, 0, 0, GetSystemMetrics(SM_CXSCREEN),
                             GetSystemMetrics(SM_CYSCREEN), nullptr, 0);
    // Taken out of the top-level list so EnumWindows and sibling walks skip it.
    if (Window* w = windowFromHandle(desktop)) {
        auto& tops = topLevelWindows();
        tops.erase(std::remove(tops.begin(), tops.end(), w), tops.end());
    }
    return desktop;
}

// A callback may destroy windows, so the walk holds handles and skips the ones that died.
static bool enumDescendants(Window& w, const std::function<bool(HWND)>& callback) {
    for (HWND c : handlesOf(w.children)) {
        if (!windowFromHandle(c)) continue;
        if (!callback(c)) return false;
        // Looked up again because the callback may have destroyed this child.
        if (Window* still = windowFromHandle(c); still && !enumDescendants(*still, callback)) return false;
    }
    return true;
}

bool EnumChildWindows(HWND parent, const std::function<bool(HWND)>& callback) {
    Window* w = windowFromHandle(parent);
    return w && enumDescendants(*w, callback);
}

bool EnumWindows(const std::function<bool(HWND)>& callback) {
    for (HWND w : handlesOf(topLevelWindows()))
        if (windowFromHandle(w) && !callback(w)) return false;
    return true;
}


// Steps through a list of sibling windows from the current one in the given direction,
// wrapping, and answers the first that passes the test.
static HWND stepWindows(const std::vector<Window*>& list, Window* from, bool previous, bool (*ok)(Window*)) {
    if (list.empty()) return nullptr;
    const auto n = std::ptrdiff_t(list.size());
    auto at = std::find(list.begin(), list.end(), from);
    std::ptrdiff_t i = at == list.end() ? (previous ? 0 : -1) : at - list.begin();
    for (std::ptrdiff_t step = 0; step < n; ++step) {
        i = previous ? (i - 1 + n) % n : (i + 1) % n;
        if (ok(list[std::size_t(i)])) return list[std::size_t(i)]->hwnd;
    }
    return nullptr;
}

static bool isUsable(Window* c) {
    // Uses currentStyle, so visibility and enablement come from the Qt widgets.
    const DWORD s = currentStyle(*c);
    return (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

static bool isTabStop(Window* c) { return (currentStyle(*c) & WS_TABSTOP) && isUsable(c); }

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, bool previous) {
    Window* dlg = windowFromHandle(hDlg);
    if (!dlg) return nullptr;
    Window* ctl = windowFromHandle(hCtl);
    while (ctl && ctl->parent && ctl->parent != dlg) ctl = ctl->parent;
    HWND next = stepWindows(dlg->children, ctl, previous, isTabStop);
    // With no usable tab stop, the given control comes back.
    return next ? next : hCtl;
}

HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, bool previous) {
    Window* dlg = windowFromHandle(hDlg);
    Window* ctl = windowFromHandle(hCtl);
    if (!dlg || !ctl) return nullptr;
    auto& list = dlg->children;
    auto at = std::find(list.begin(), list.end(), ctl);
    if (at == list.end()) return nullptr;
    // The group runs from the nearest WS_GROUP at or before the control to before the next one.
    auto first = at;
    while (first != list.begin() && !((*first)->style & WS_GROUP)) --first;
    auto last = at + 1;
    while (last != list.end() && !((*last)->style & WS_GROUP)) ++last;
    HWND next = stepWindows(std::vector<Window*>(first, last), ctl, previous, isUsable);
    return next ? next : hCtl;
}

HWND GetFocus() {
    // A handle from parkedFocus, when it gives one, wins over Qt's focus widget.
    if (HWND kept = parkedFocus()) return kept;
    QWidget* f = QApplication::focusWidget();
    return f ? handleOf(windowFromWidget(f)) : nullptr;
}

HWND SetFocus(HWND hwnd) {
    HWND previous = GetFocus();
    Window* w = windowFromHandle(hwnd);
    if (!w) return previous;
    QWidget* top = w->frame->window();
    // An inactive visible top-level window is activated first, so the focus takes effect now
    // rather than when the window is next activated.
    if (!top->isActiveWindow() && top->isVisible()) {
        top->activateWindow();
        QApplication::setActiveWindow(top);
    }
    w->inputTarget->setFocus(Qt::OtherFocusReason);
    return previous;
}

HWND GetActiveWindow() {
    QWidget* a = QApplication::activeWindow();
    return a ? handleOf(windowFromWidget(a)) : nullptr;
}

HWND SetActiveWindow(HWND hwnd) {
    HWND previous = GetActiveWindow();
    Window* w = windowFromHandle(hwnd);
    if (w) {
        // Activation goes to the root, the top-level window holding this one.
        w->root()->frame->activateWindow();
        QApplication::setActiveWindow(w->root()->frame);
    }
    return previous;
}

// The window holding the capture. Qt's mouse grab does the routing; this remembers whom to tell
// when the capture moves on.
namespace {
HWND capturing = nullptr;
}  // namespace

void showWindowIcon(Window& w) {
    if (w.parent) return;
    // The big icon serves the large sizes, the small one (drawn at 16 pixels) the title bar;
    // either stands for both when it is alone.
    HICON big = w.icons[ICON_BIG] ? w.icons[ICON_BIG] : w.icons[ICON_SMALL];
    HICON small = w.icons[ICON_SMALL] ? w.icons[ICON_SMALL] : w.icons[ICON_BIG];
    WNDCLASS wc;
    // With neither icon set, the class icon serves for both; with no icon at all, an empty icon is
    // set.
    if (!big && GetClassInfo(w.className, &wc)) big = small = wc.hIcon;
    QIcon shown;
    if (big) {
        shown.addPixmap(qtIcon(big).pixmap(32));
        // The small icon is taken at 32 pixels and scaled down to 16 with smoothing.
        shown.addPixmap(qtIcon(small).pixmap(32).scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    }
    w.frame->setWindowIcon(shown);
}

HWND SetCapture(HWND hwnd) {
    HWND previous = GetCapture();
    Window* w = windowFromHandle(hwnd);
    if (!w) return previous;
    capturing = hwnd;
    w->mouseTarget->grabMouse();
    // The old holder learns of the new one through WM_CAPTURECHANGED. Capturing again with the
    // same window sends nothing.
    if (previous && previous != hwnd) SendMessage(previous, WM_CAPTURECHANGED, 0, LPARAM(hwnd));
    return previous;
}

bool ReleaseCapture() {
    HWND previous = GetCapture();
    capturing = nullptr;
    // Releases whichever widget holds Qt's grab, then tells the old holder with a zero lParam.
    if (QWidget* g = QWidget::mouseGrabber()) g->releaseMouse();
    if (previous) SendMessage(previous, WM_CAPTURECHANGED, 0, 0);
    return true;
}

// A capturing window that has since been destroyed reads as no capture.
HWND GetCapture() { return windowFromHandle(capturing) ? capturing : nullptr; }

bool TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    Window* w = tme ? windowFromHandle(tme->hwndTrack) : nullptr;
    if (!w) return false;
    // Only leave tracking is kept, and TME_CANCEL turns it off.
    w->trackLeave = (tme->dwFlags & TME_LEAVE) && !(tme->dwFlags & TME_CANCEL);
    return true;
}

LONG baseUnitsOf(const QFont& font) {
    const QFontMetrics fm(font);
    // The average letter width over 52 letters, rounded half up. An advance of 364 gives 364/26 =
    // 14, then (14+1)/2 = 7.
    const int average =
        (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    // Width goes in the low word and font height in the high word.
    return LONG(MAKELPARAM(WORD(average), WORD(fm.height())));
}

LONG GetDialogBaseUnits() {
    ensureBuiltInClasses();
    return baseUnitsOf(qtFont(nullptr));
}

int GetSystemMetrics(int index) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QSize size = screen ? screen->geometry().size() : QSize(1024, 768);
    switch (index) {
    case SM_CXSCREEN: return size.width();
    case SM_CYSCREEN: return size.height();
    case SM_CXVSCROLL:
    // Both bar thicknesses use the style's single scroll bar extent, and unknown metrics give 0.
    case SM_CYHSCROLL: return QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    default: return 0;
    }
}

}  // namespace platform

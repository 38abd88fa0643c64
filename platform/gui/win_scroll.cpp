// Window scroll bars and the "SCROLLBAR" class over QScrollBar.
#include "platform/gui/win_scroll.h"

#include <QScrollBar>
#include <algorithm>

#include "platform/gui/detail/win_frame.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// The Windows view of a bar (maximum inclusive, page counted inside the range) is kept on the
// widget; Qt's range is the positions the thumb can take.
struct BarState {
    int min = 0;
    int max = 0;
    UINT page = 0;
};

// A bar never given these properties reads as all zeros, since an invalid QVariant converts to 0.
BarState stateOf(const QScrollBar* b) {
    return BarState{b->property("sb.min").toInt(), b->property("sb.max").toInt(),
                    b->property("sb.page").toUInt()};
}

void applyState(QScrollBar* b, const BarState& s) {
    b->setProperty("sb.min", s.min);
    b->setProperty("sb.max", s.max);
    b->setProperty("sb.page", s.page);
    // Blocks the bar's signals while setRange may clamp its value.
    const QSignalBlocker quiet(b);
    const int top = std::max(s.min, s.max - std::max(int(s.page) - 1, 0));
    b->setRange(s.min, top);
    b->setPageStep(std::max(int(s.page), 1));
}

// Sends a scroll request for the bar: to the window that owns it (lParam 0) or, for a control,
// to its parent with the control's handle.
void request(QScrollBar* b, WORD code, int pos) {
    Window* w = windowFromWidget(b);
    if (!w) return;
    const bool control = w->className == "SCROLLBAR";
    const UINT msg = b->orientation() == Qt::Vertical ? WM_VSCROLL : WM_HSCROLL;
    // The code goes in the low word and the position in the high word, so only the low 16 bits of
    // pos travel.
    const WPARAM wp = MAKEWPARAM(code, WORD(pos));
    if (control) {
        if (w->parent) SendMessage(w->parent->hwnd, msg, wp, LPARAM(w->hwnd));
    } else {
        SendMessage(w->hwnd, msg, wp, 0);
    }
}

// Turns user input on the bar into scroll requests. Callers mark the bar with sb.connected so this
// runs once per bar.
void connectRequests(QScrollBar* b) {
    QObject::connect(b, &QAbstractSlider::actionTriggered, b, [b](int action) {
        // Indexed by QAbstractSlider::SliderAction.
        static const WORD codes[] = {SB_ENDSCROLL, SB_LINEDOWN, SB_LINEUP, SB_PAGEDOWN, SB_PAGEUP, SB_TOP, SB_BOTTOM};
        // Only actions 1 to 6 map to codes; SliderMove is left to the sliderMoved handler.
        if (action <= QAbstractSlider::SliderNoAction || action >= QAbstractSlider::SliderMove) return;
        const int value = b->value();
        // Qt has already moved the slider position when this signal fires. If the handler left the
        // value alone, the thumb goes back to it.
        request(b, codes[action], 0);
        // The program moves the bar itself when it takes the request.
        if (b->sliderPosition() != value && b->value() == value) b->setSliderPosition(value);
    });
    // Each drag step sends SB_THUMBTRACK, while the value stays put until the program sets it.
    QObject::connect(b, &QAbstractSlider::sliderMoved, b, [b](int pos) { request(b, SB_THUMBTRACK, pos); });
    QObject::connect(b, &QAbstractSlider::sliderReleased, b, [b] {
        request(b, SB_THUMBPOSITION, b->sliderPosition());
        request(b, SB_ENDSCROLL, 0);
    });
}

// SB_CTL needs a SCROLLBAR control, whose client widget is the bar. SB_HORZ and SB_VERT are frame
// bars, made only when create is set and the window is not built-in. Any other bar value, or an
// unknown handle, gives null.
QScrollBar* barOf(HWND hwnd, int bar, bool create) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    if (bar == SB_CTL) return w->className == "SCROLLBAR" ? static_cast<QScrollBar*>(w->client.data()) : nullptr;
    if (bar != SB_HORZ && bar != SB_VERT) return nullptr;
    if (!w->scrollBars[bar] && create && !w->builtIn) {
        w->scrollBars[bar] = static_cast<FrameWidget*>(w->frame.data())->scrollBar(bar, true);
    }
    QScrollBar* b = w->scrollBars[bar];
    if (b && !b->property("sb.connected").toBool()) {
        b->setProperty("sb.connected", true);
        connectRequests(b);
    }
    return b;
}

LRESULT scrollBarProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case SBM_SETPOS: return SetScrollPos(hwnd, SB_CTL, int(wParam), lParam != 0);
    case SBM_GETPOS: return GetScrollPos(hwnd, SB_CTL);
    case SBM_SETRANGE: return SetScrollRange(hwnd, SB_CTL, int(wParam), int(lParam), false);
    case SBM_GETRANGE: return GetScrollRange(hwnd, SB_CTL, reinterpret_cast<int*>(wParam), reinterpret_cast<int*>(lParam));
    case SBM_SETSCROLLINFO: return SetScrollInfo(hwnd, SB_CTL, reinterpret_cast<const SCROLLINFO*>(lParam), wParam != 0);
    case SBM_GETSCROLLINFO: return GetScrollInfo(hwnd, SB_CTL, reinterpret_cast<SCROLLINFO*>(lParam));
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// SBS_VERT picks the orientation, and the one bar serves as widget, input target and mouse target.
ControlWidgets makeScrollBar(Window& w, QWidget* parent) {
    auto* b = new QScrollBar((w.style & SBS_VERT) ? Qt::Vertical : Qt::Horizontal, parent);
    applyState(b, BarState{});
    b->setProperty("sb.connected", true);
    connectRequests(b);
    return {b, b, b};
}

}  // namespace

// Range and page go in first, so setValue clamps to the new range. With nMin 0, nMax 99, nPage 10
// and nPos 95, the position becomes 90, which is returned.
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, bool) {
    QScrollBar* b = barOf(hwnd, bar, true);
    if (!b || !info) return 0;
    BarState s = stateOf(b);
    if (info->fMask & SIF_RANGE) s.min = info->nMin, s.max = info->nMax;
    if (info->fMask & SIF_PAGE) s.page = info->nPage;
    applyState(b, s);
    if (info->fMask & SIF_POS) {
        const QSignalBlocker quiet(b);
        b->setValue(info->nPos);
    }
    return b->value();
}

// Fills every field whatever fMask says and does not create a bar. nTrackPos differs from nPos
// while the thumb is dragged.
bool GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info) {
    QScrollBar* b = barOf(hwnd, bar, false);
    if (!b || !info) return false;
    const BarState s = stateOf(b);
    info->nMin = s.min;
    info->nMax = s.max;
    info->nPage = s.page;
    info->nPos = b->value();
    info->nTrackPos = b->sliderPosition();
    return true;
}

int SetScrollPos(HWND hwnd, int bar, int pos, bool redraw) {
    // The returned value is the position from before the change.
    const int old = GetScrollPos(hwnd, bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    QScrollBar* b = barOf(hwnd, bar, false);
    return b ? b->value() : 0;
}

bool SetScrollRange(HWND hwnd, int bar, int min, int max, bool redraw) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = min;
    si.nMax = max;
    // True only when a bar exists after the call.
    return SetScrollInfo(hwnd, bar, &si, redraw) >= 0 && barOf(hwnd, bar, false);
}

bool GetScrollRange(HWND hwnd, int bar, int* min, int* max) {
    SCROLLINFO si;
    if (!GetScrollInfo(hwnd, bar, &si)) return false;
    if (min) *min = si.nMin;
    if (max) *max = si.nMax;
    return true;
}

// SB_CTL shows or hides the control window itself. For frame bars, barOf makes and connects the
// bar before the frame shows or hides it.
bool ShowScrollBar(HWND hwnd, int bar, bool show) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return false;
    if (bar == SB_CTL) return ShowWindow(hwnd, show ? SW_SHOW : SW_HIDE), true;
    if (w->builtIn || (bar != SB_HORZ && bar != SB_VERT)) return false;
    barOf(hwnd, bar, true);
    static_cast<FrameWidget*>(w->frame.data())->scrollBar(bar, show);
    return true;
}

void registerScrollBarClass() { registerControlClass("SCROLLBAR", scrollBarProc, makeScrollBar); }

}  // namespace platform

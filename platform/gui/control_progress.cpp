// The progress bar class ("msctls_progress32") over QProgressBar.
#include <QProgressBar>

#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// The bar's client widget is the QProgressBar made by makeProgress.
QProgressBar* barOf(Window& w) { return static_cast<QProgressBar*>(w.client.data()); }

LRESULT progressProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    QProgressBar* b = barOf(*w);
    // The step is kept as a property on the client widget. Until PBM_SETSTEP stores one, it is 10.
    const int step = w->client->property("pb.step").isValid() ? w->client->property("pb.step").toInt() : 10;
    // The old range and position are taken before the switch, so every setter can answer with the
    // previous value.
    const auto oldRange = MAKELRESULT(WORD(b->minimum()), WORD(b->maximum()));
    // QProgressBar resets to minimum − 1 when a new range excludes its value. Reading that as the
    // minimum makes PBM_GETPOS answer 10, not 9, after a range of 10 to 60.
    const int oldPos = b->value() < b->minimum() ? b->minimum() : b->value();
    switch (msg) {
    // The range comes as two unsigned 16-bit words. PBM_SETRANGE32 takes full ints from wParam and
    // lParam instead.
    case PBM_SETRANGE: b->setRange(LOWORD(std::uintptr_t(lParam)), HIWORD(std::uintptr_t(lParam))); return oldRange;
    case PBM_SETRANGE32: b->setRange(int(wParam), int(lParam)); return oldRange;
    case PBM_SETPOS: b->setValue(std::clamp(int(wParam), b->minimum(), b->maximum())); return oldPos;
    case PBM_DELTAPOS: b->setValue(std::clamp(oldPos + int(wParam), b->minimum(), b->maximum())); return oldPos;
    // Answers with the previous step, 10 when none was set.
    case PBM_SETSTEP: w->client->setProperty("pb.step", int(wParam)); return step;
    case PBM_STEPIT: {
        // Stepping past the end wraps to the start, as the Windows bar does.
        const int next = oldPos + step;
        // Example: range 10 to 60, position 55, step 25. Then next is 80 and the bar goes to 10 +
        // (80 − 60) = 30.
        b->setValue(next > b->maximum() ? b->minimum() + (next - b->maximum()) : next);
        return oldPos;
    }
    case PBM_GETPOS: return oldPos;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The parent-less arguments are ignored. The bar starts at 0 to 100 with value 0, shows no
// percentage text and never takes the focus.
ControlWidgets makeProgress(Window&, QWidget* parent) {
    auto* b = new QProgressBar(parent);
    b->setRange(0, 100);
    b->setValue(0);
    b->setTextVisible(false);
    b->setFocusPolicy(Qt::NoFocus);
    return {b, b, b};
}

}  // namespace

void registerProgressClass() { registerControlClass("msctls_progress32", progressProc, makeProgress); }

}  // namespace platform

// Paint cycles of windows of registered classes.
#include "platform/gui/win_paint.h"

#include <QPainter>
#include <QWidget>

#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_object.h"

namespace platform {
namespace {

struct PaintCycle {
    HWND hwnd = nullptr;
    QPainter* painter = nullptr;
    RECT update;
    HDC hdc = nullptr;  // made on first request, released when the cycle ends
    int requests = 0;
};

std::vector<PaintCycle*>& cycles() {
    static std::vector<PaintCycle*> list;
    return list;
}

PaintCycle* cycleOf(HWND hwnd) {
    for (auto it = cycles().rbegin(); it != cycles().rend(); ++it)
        if ((*it)->hwnd == hwnd) return *it;
    return nullptr;
}

HDC contextFor(PaintCycle* cycle) {
    if (!cycle) return createInfoDC();
    if (!cycle->hdc) cycle->hdc = createPainterDC(cycle->painter);
    ++cycle->requests;
    return cycle->hdc;
}

void releaseContext(PaintCycle* cycle, HDC hdc) {
    if (!cycle) {
        if (hdc) DeleteDC(hdc);
        return;
    }
    if (cycle->requests > 0) --cycle->requests;
}

}  // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !ps) return nullptr;
    PaintCycle* cycle = cycleOf(hwnd);
    ps->hdc = contextFor(cycle);
    ps->rcPaint = cycle ? cycle->update : RECT{0, 0, w->client->width(), w->client->height()};
    ps->fErase = cycle != nullptr;
    if (cycle) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(ps->hdc), 0) == 0;
    w->paintPending = false;
    return ps->hdc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return false;
    releaseContext(cycleOf(hwnd), ps->hdc);
    return true;
}

HDC GetDC(HWND hwnd) {
    if (hwnd && !windowFromHandle(hwnd)) return nullptr;
    return contextFor(hwnd ? cycleOf(hwnd) : nullptr);
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    releaseContext(hwnd ? cycleOf(hwnd) : nullptr, hdc);
    return 1;
}

void paintWindow(HWND hwnd, QPainter& painter, const RECT& update) {
    PaintCycle cycle{hwnd, &painter, update};
    cycles().push_back(&cycle);
    SendMessage(hwnd, WM_PAINT, 0, 0);
    cycles().pop_back();
    if (cycle.hdc) DeleteDC(cycle.hdc);
}

bool fillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush) {
    return hdc && brush && FillRect(hdc, &rect, brush) != 0;
}

}  // namespace platform

// Paint cycles, window device contexts and scrolling of windows of registered classes.
//
// Such a window keeps its pixels in a surface (an image the size of its client area) that its
// client widget copies to the screen whenever Qt paints it. WM_PAINT draws the invalid region
// into the surface; a context from GetDC draws into the same surface at any time and the
// drawing shows without a paint cycle; ScrollWindowEx moves the surface's pixels. Qt repainting
// the widget for its own reasons (an uncovered window) therefore never asks the window to
// paint again. Standard controls are Qt widgets that paint themselves: their GetDC measures.
#include "platform/gui/win_paint.h"

#include <QImage>
#include <QPainter>
#include <QWidget>
#include <memory>

#include "platform/gui/detail/gdi_qt.h"
#include "platform/gui/detail/win_frame.h"
#include "platform/gui/gdi_dc.h"
#include "platform/gui/gdi_draw.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {

// One painter serves every context open on the surface at a time, since an image takes one
// painter only; it ends when the last of them is released.
struct Surface {
    QImage image;
    std::unique_ptr<QPainter> painter;
    int users = 0;
};

namespace {

struct PaintCycle {
    HWND hwnd = nullptr;
    std::shared_ptr<Surface> surface;  // kept alive should the window die while it paints
    QPainter* painter = nullptr;
    RECT update;
    HDC hdc = nullptr;  // made on first request, released when the cycle ends
    int requests = 0;
};

// A context from GetDC on a window's surface, until ReleaseDC.
struct OpenContext {
    HWND hwnd = nullptr;
    HDC hdc = nullptr;
    std::shared_ptr<Surface> surface;
};

std::vector<PaintCycle*>& cycles() {
    static std::vector<PaintCycle*> list;
    return list;
}

std::vector<OpenContext>& openContexts() {
    static std::vector<OpenContext> list;
    return list;
}

PaintCycle* cycleOf(HWND hwnd) {
    for (auto it = cycles().rbegin(); it != cycles().rend(); ++it)
        if ((*it)->hwnd == hwnd) return *it;
    return nullptr;
}

RECT toRect(const QRect& r) { return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}; }
QRect toQRect(const RECT& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

bool hasSurface(const Window& w) { return !w.builtIn && w.client; }

// The window's surface at the size of its client area. A new or resized surface keeps what it
// can of the old pixels and is invalid as a whole, so the next paint cycle draws it afresh;
// while a context draws on it the size stays.
Surface& surfaceOf(Window& w) {
    if (!w.surface) w.surface = std::make_shared<Surface>();
    Surface& s = *w.surface;
    const QSize size = w.client->size().expandedTo(QSize(1, 1));
    if (s.image.size() != size && s.users == 0) {
        QImage resized(size, QImage::Format_RGB32);
        resized.fill(w.client->palette().color(w.client->backgroundRole()));
        if (!s.image.isNull()) {
            QPainter copy(&resized);
            copy.drawImage(0, 0, s.image);
        }
        s.image = std::move(resized);
        w.invalid = QRegion(w.client->rect());
        w.erasePending = true;
    }
    return s;
}

QPainter* openSurface(Surface& s) {
    if (!s.painter) s.painter = std::make_unique<QPainter>(&s.image);
    ++s.users;
    return s.painter.get();
}

void closeSurface(Surface& s) {
    if (--s.users > 0) return;
    s.painter.reset();
}

HDC contextFor(PaintCycle& cycle) {
    if (!cycle.hdc) cycle.hdc = createPainterDC(cycle.painter);
    ++cycle.requests;
    return cycle.hdc;
}

// Sends WM_PAINT for the invalid region, drawing into the surface clipped to that region.
void runPaintCycle(Window& w) {
    PaintCycle cycle;
    cycle.hwnd = w.hwnd;
    cycle.surface = w.surface;
    cycle.update = toRect(w.invalid.boundingRect());
    cycle.painter = openSurface(*cycle.surface);
    cycle.painter->save();
    cycle.painter->setClipRegion(w.invalid);
    cycles().push_back(&cycle);
    SendMessage(cycle.hwnd, WM_PAINT, 0, 0);
    cycles().pop_back();
    if (cycle.hdc) DeleteDC(cycle.hdc);
    cycle.painter->restore();
    closeSurface(*cycle.surface);
    // A procedure that never called BeginPaint leaves nothing to paint again and again.
    if (Window* still = windowFromHandle(cycle.hwnd)) {
        still->invalid = QRegion();
        still->erasePending = false;
    }
}

}  // namespace

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !ps) return nullptr;
    PaintCycle* cycle = cycleOf(hwnd);
    if (cycle) {
        ps->hdc = contextFor(*cycle);
        ps->rcPaint = cycle->update;
    } else {
        ps->hdc = GetDC(hwnd);
        ps->rcPaint = toRect(w->invalid.isEmpty() ? w->client->rect() : w->invalid.boundingRect());
    }
    // The background is erased once per invalidation: a second BeginPaint in the same cycle
    // (a procedure that painted and then let the default procedure have the message too) finds
    // nothing left to erase and keeps the drawing.
    ps->fErase = false;
    if (w->erasePending) {
        w->erasePending = false;
        ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, WPARAM(ps->hdc), 0) == 0;
    }
    if (Window* still = windowFromHandle(hwnd)) still->invalid = QRegion();
    return ps->hdc;
}

bool EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return false;
    if (PaintCycle* cycle = cycleOf(hwnd)) {
        if (cycle->requests > 0) --cycle->requests;
        return true;
    }
    ReleaseDC(hwnd, ps->hdc);
    return true;
}

HDC GetDC(HWND hwnd) {
    if (!hwnd) return createInfoDC();
    Window* w = windowFromHandle(hwnd);
    if (!w) return nullptr;
    if (PaintCycle* cycle = cycleOf(hwnd)) return contextFor(*cycle);
    if (!hasSurface(*w)) return createInfoDC();
    const HDC hdc = createPainterDC(openSurface(surfaceOf(*w)));
    openContexts().push_back(OpenContext{hwnd, hdc, w->surface});
    w->client->update();
    return hdc;
}

int ReleaseDC(HWND hwnd, HDC hdc) {
    if (!hdc) return 0;
    if (PaintCycle* cycle = hwnd ? cycleOf(hwnd) : nullptr; cycle && cycle->hdc == hdc) {
        if (cycle->requests > 0) --cycle->requests;
        return 1;
    }
    auto& open = openContexts();
    for (auto it = open.begin(); it != open.end(); ++it) {
        if (it->hdc != hdc) continue;
        const OpenContext done = *it;
        open.erase(it);
        DeleteDC(done.hdc);
        closeSurface(*done.surface);
        // What was drawn shows now, with no paint cycle.
        if (Window* w = windowFromHandle(done.hwnd)) w->client->update();
        return 1;
    }
    return DeleteDC(hdc) ? 1 : 0;
}

int ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, RECT* updated,
                   UINT flags) {
    if (updated) *updated = RECT{};
    Window* w = windowFromHandle(hwnd);
    if (!w || !hasSurface(*w)) return RGN_ERROR;
    Surface& s = surfaceOf(*w);
    const QRect client = w->client->rect();
    const QRect area = scroll ? toQRect(*scroll) & client : client;
    const QRect limit = clip ? toQRect(*clip) & client : client;
    // Pixels move from area to area + (dx, dy); only what lands inside the clip changes.
    const QRect target = area.translated(dx, dy) & limit & client;
    if (!target.isEmpty()) {
        const QImage moved = s.image.copy(target.translated(-dx, -dy));
        QPainter* p = openSurface(s);
        p->save();
        p->setClipping(false);
        p->setCompositionMode(QPainter::CompositionMode_Source);
        p->drawImage(target.topLeft(), moved);
        p->restore();
        closeSurface(s);
    }
    // A region waiting to be painted moves with the pixels it stands for.
    const QRegion waiting = w->invalid & area;
    w->invalid = (w->invalid - waiting) + (waiting.translated(dx, dy) & limit);
    const QRegion uncovered = QRegion(area & limit) - target;
    if (flags & SW_SCROLLCHILDREN) {
        for (Window* child : w->children) {
            const QRect g = child->frame->geometry();
            if (area.intersects(g)) child->frame->move(g.topLeft() + QPoint(dx, dy));
        }
    }
    if (updated && !uncovered.isEmpty()) *updated = toRect(uncovered.boundingRect());
    if (flags & SW_INVALIDATE) {
        w->invalid += uncovered;
        if (flags & SW_ERASE) w->erasePending = true;
    }
    w->client->update(area & limit);
    if (uncovered.isEmpty()) return NULLREGION;
    return uncovered.rectCount() > 1 ? COMPLEXREGION : SIMPLEREGION;
}

void paintWindow(HWND hwnd, QPainter& painter, const RECT& update) {
    Window* w = windowFromHandle(hwnd);
    if (!w || !hasSurface(*w)) return;
    surfaceOf(*w);
    const std::shared_ptr<Surface> kept = w->surface;  // the procedure may destroy the window
    if (!w->invalid.isEmpty()) runPaintCycle(*w);
    const QRect shown = toQRect(update);
    painter.drawImage(shown.topLeft(), kept->image, shown);
}

bool fillWithBrush(HDC hdc, const RECT& rect, HBRUSH brush) {
    return hdc && brush && FillRect(hdc, &rect, brush) != 0;
}

int DrawThemeParentBackground(HWND child, HDC hdc, const RECT* rect) {
    HWND parent = GetParent(child);
    if (!parent || SaveDC(hdc) == 0) return -1;
    if (rect) IntersectClipRect(hdc, rect->left, rect->top, rect->right, rect->bottom);
    POINT at;  // the child's client origin in the parent's client area
    MapWindowPoints(child, parent, &at, 1);
    POINT origin;
    SetViewportOrgEx(hdc, 0, 0, &origin);
    SetViewportOrgEx(hdc, origin.x - at.x, origin.y - at.y, nullptr);
    SendMessage(parent, WM_ERASEBKGND, WPARAM(hdc), 0);
    SendMessage(parent, WM_PRINTCLIENT, WPARAM(hdc), PRF_CLIENT);
    RestoreDC(hdc, -1);
    return 0;
}

}  // namespace platform

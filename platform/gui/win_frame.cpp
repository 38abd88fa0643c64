// Frame and client widgets of windows of registered classes.
#include "platform/gui/detail/win_frame.h"

#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// The client paints through its window's WM_PAINT; Qt fills it with the window colour first,
// as an unpainted Windows client shows its class background.
class ClientWidget : public QWidget {
public:
    explicit ClientWidget(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        setMouseTracking(true);
        setFocusPolicy(Qt::StrongFocus);
    }
};

}  // namespace

FrameWidget::FrameWidget(Window& window, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), window_(&window), client_(new ClientWidget(this)) {
    setFocusPolicy(Qt::NoFocus);
    setFocusProxy(client_);
    // A child window takes the focus only when it asks for it (SetFocus), never by a click or
    // by Qt's own tabbing: a button drawn by the program must not take it from a field.
    if (parent) client_->setFocusPolicy(Qt::NoFocus);
}

QScrollBar* FrameWidget::scrollBar(int bar, bool show) {
    if (!bars_[bar]) {
        bars_[bar] = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
        bars_[bar]->setFocusPolicy(Qt::NoFocus);
        bars_[bar]->setRange(0, 0);
    }
    bars_[bar]->setVisible(show);
    layoutParts();
    return bars_[bar];
}

void FrameWidget::setMenuBar(QMenuBar* bar) {
    menuBar_ = bar;
    if (bar) bar->setParent(this);
    layoutParts();
}

void FrameWidget::layoutParts() {
    if (!window_) return;
    // A top-level window's border is the desktop's decoration, outside the window's rectangle;
    // a child window draws its own inside it.
    const bool bordered = (window_->style & WS_BORDER) || (window_->exStyle & WS_EX_CLIENTEDGE);
    const int border = bordered && window_->parent ? 1 : 0;
    QRect area = rect().adjusted(border, border, -border, -border);
    if (menuBar_ && menuBar_->isVisibleTo(this)) {
        const int h = menuBar_->sizeHint().height();
        menuBar_->setGeometry(area.left(), area.top(), area.width(), h);
        area.setTop(area.top() + h);
    }
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const bool v = bars_[SB_VERT] && bars_[SB_VERT]->isVisibleTo(this);
    const bool h = bars_[SB_HORZ] && bars_[SB_HORZ]->isVisibleTo(this);
    if (v) bars_[SB_VERT]->setGeometry(area.right() - extent + 1, area.top(), extent,
                                       area.height() - (h ? extent : 0));
    if (h) bars_[SB_HORZ]->setGeometry(area.left(), area.bottom() - extent + 1,
                                       area.width() - (v ? extent : 0), extent);
    if (v) area.setRight(area.right() - extent);
    if (h) area.setBottom(area.bottom() - extent);
    client_->setGeometry(area);
}

void FrameWidget::resizeEvent(QResizeEvent*) { layoutParts(); }

void FrameWidget::paintEvent(QPaintEvent*) {
    if (!window_ || !window_->parent || (!(window_->style & WS_BORDER) && !(window_->exStyle & WS_EX_CLIENTEDGE))) return;
    QPainter p(this);
    p.setPen(palette().color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

}  // namespace platform

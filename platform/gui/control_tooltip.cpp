// The tooltip class: a frameless Qt tool-tip window with an icon, a bold title and the text.
// It watches the windows of its tools and shows after the initial delay, hides after the
// automatic-pop delay or when the mouse leaves or clicks.
#include "platform/gui/control_tooltip.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include "platform/gui/detail/cp1252.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

// Default initial delay in milliseconds. The automatic-pop delay defaults to ten times this, 5000
// ms.
constexpr int kInitialDelay = 500;

// The top-level frame that shows one tip. It holds the list of tools and the two timers that drive
// showing and hiding. The frame is also installed as an event filter on each tool's widgets.
class ToolTipWidget : public QFrame {
public:
    // An icon at the top left sits beside a column of a bold title over the text. Icon and title
    // stay hidden until TTM_SETTITLE gives them content. Both labels take plain text, so no markup
    // in a caption is read. The single-shot show timer pops the tip at the cursor, and the pop
    // timer hides it.
    explicit ToolTipWidget(HWND self) : QFrame(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), self_(self) {
        setFrameStyle(QFrame::Box | QFrame::Plain);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 3, 4, 3);
        icon = new QLabel(this);
        auto* column = new QVBoxLayout;
        title = new QLabel(this);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        text = new QLabel(this);
        text->setTextFormat(Qt::PlainText);
        title->setTextFormat(Qt::PlainText);
        column->addWidget(title);
        column->addWidget(text);
        row->addWidget(icon, 0, Qt::AlignTop);
        row->addLayout(column);
        icon->hide();
        title->hide();
        showTimer.setSingleShot(true);
        popTimer.setSingleShot(true);
        QObject::connect(&showTimer, &QTimer::timeout, this, [this] { popUp(QCursor::pos()); });
        QObject::connect(&popTimer, &QTimer::timeout, this, [this] { hide(); });
    }

    // Nothing shows while the tip is deactivated or has no tools. The size is fitted to the
    // current text before moving 20 pixels below the point, and the automatic-pop countdown starts
    // with each showing.
    void popUp(QPoint at) {
        if (!active || tools.empty()) return;
        adjustSize();
        move(at + QPoint(0, 20));
        show();
        popTimer.start(autoPop);
    }

    // Enter on a tool's widget puts that tool's text in the tip and starts the initial delay.
    // Leave or a mouse press stops the wait and hides the tip. The filter always returns false, so
    // the tool still gets every event. It also does nothing once the tooltip's own window is gone.
    bool eventFilter(QObject* watched, QEvent* e) override {
        Window* tool = windowFromWidget(watched);
        if (!tool || !windowFromHandle(self_)) return false;
        for (const TOOLINFO& t : tools) {
            if (t.hwnd != tool->hwnd) continue;
            if (e->type() == QEvent::Enter) {
                text->setText(fromCp1252(t.text));
                showTimer.start(initialDelay);
            } else if (e->type() == QEvent::Leave || e->type() == QEvent::MouseButtonPress) {
                showTimer.stop();
                hide();
            }
        }
        return false;
    }

    // The tooltip's own handle, kept so the filter can check that its window still exists.
    HWND self_;
    QLabel* icon;
    QLabel* title;
    QLabel* text;
    QTimer showTimer;
    QTimer popTimer;
    // Copies of the TOOLINFO given to TTM_ADDTOOL, matched against a tool window's handle on each
    // event.
    std::vector<TOOLINFO> tools;
    bool active = true;
    int initialDelay = kInitialDelay;
    int autoPop = 10 * kInitialDelay;
    // -1 until TTM_SETMAXTIPWIDTH is sent. Zero or less means no limit and no wrapping.
    int maxWidth = -1;
};

ToolTipWidget* tipOf(Window& w) { return static_cast<ToolTipWidget*>(w.client.data()); }

// Background filling is turned on so that a changed Window colour is actually painted.
void setColor(QWidget* w, QPalette::ColorRole role, COLORREF c) {
    QPalette p = w->palette();
    p.setColor(role, QColor(GetRValue(c), GetGValue(c), GetBValue(c)));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

LRESULT toolTipProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Window* w = windowFromHandle(hwnd);
    if (!w) return 0;
    ToolTipWidget* tip = tipOf(*w);
    switch (msg) {
    // Fails with 0 when there is no TOOLINFO or its window is unknown. The filter goes on the
    // tool's mouse widget, and also on its client widget when that is a different widget.
    case TTM_ADDTOOL: {
        const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        Window* tool = info ? windowFromHandle(info->hwnd) : nullptr;
        if (!tool) return 0;
        tip->tools.push_back(*info);
        tip->text->setText(fromCp1252(info->text));
        tool->mouseTarget->installEventFilter(tip);
        if (tool->client != tool->mouseTarget) tool->client->installEventFilter(tip);
        // The mouse may already rest on the tool (a tip made on a mouse move over it): no
        // enter event is coming, so the wait starts now.
        if (tool->mouseTarget->underMouse() || tool->client->underMouse()) tip->showTimer.start(tip->initialDelay);
        return 1;
    }
    case TTM_DELTOOL: {
        const auto* info = reinterpret_cast<const TOOLINFO*>(lParam);
        // Removes every tool matching both the window and uId. The reply is always 0.
        std::erase_if(tip->tools, [&](const TOOLINFO& t) { return info && t.hwnd == info->hwnd && t.uId == info->uId; });
        return 0;
    }
    case TTM_ACTIVATE:
        tip->active = wParam != 0;
        // Deactivating hides a tip already shown. popUp then refuses to show until the tip is
        // activated again.
        if (!tip->active) tip->hide();
        return 0;
    case TTM_SETMAXTIPWIDTH: {
        const int old = tip->maxWidth;
        tip->maxWidth = int(lParam);
        tip->text->setWordWrap(tip->maxWidth > 0);
        // Returns the previous width. A width of 120 wraps the text within 120 pixels, and 0 lifts
        // the limit.
        tip->text->setMaximumWidth(tip->maxWidth > 0 ? tip->maxWidth : QWIDGETSIZE_MAX);
        return old;
    }
    case TTM_GETMAXTIPWIDTH: return tip->maxWidth;
    case TTM_SETTITLE: {
        const char* title = lParam ? reinterpret_cast<const char*>(lParam) : "";
        tip->title->setText(fromCp1252(title));
        tip->title->setVisible(*title != '\0');
        // kinds is indexed by wParam itself, so its entries line up with the numeric values of the
        // TTI codes. Any other value hides the icon but still sets the title.
        const QStyle::StandardPixmap kinds[] = {QStyle::SP_MessageBoxInformation, QStyle::SP_MessageBoxInformation,
                                                QStyle::SP_MessageBoxWarning, QStyle::SP_MessageBoxCritical};
        if (wParam >= TTI_INFO && wParam <= TTI_ERROR)
            tip->icon->setPixmap(tip->style()->standardIcon(kinds[wParam]).pixmap(16, 16));
        tip->icon->setVisible(wParam >= TTI_INFO && wParam <= TTI_ERROR);
        return 1;
    }
    case TTM_SETTIPBKCOLOR: setColor(tip, QPalette::Window, COLORREF(wParam)); return 0;
    case TTM_SETTIPTEXTCOLOR:
        setColor(tip->text, QPalette::WindowText, COLORREF(wParam));
        setColor(tip->title, QPalette::WindowText, COLORREF(wParam));
        return 0;
    case TTM_SETDELAYTIME: {
        // The delay is the low word read as signed. So MAKELPARAM(10, 0) gives 10 ms, and for
        // TTDT_AUTOMATIC a value of -1 restores 500 ms with a 5000 ms automatic pop.
        const int ms = short(LOWORD(std::uintptr_t(lParam)));
        if (wParam == TTDT_INITIAL) tip->initialDelay = ms;
        else if (wParam == TTDT_AUTOPOP) tip->autoPop = ms;
        else if (wParam == TTDT_AUTOMATIC) tip->initialDelay = ms < 0 ? kInitialDelay : ms, tip->autoPop = 10 * tip->initialDelay;
        return 0;
    }
    // Shows at once at the cursor, bypassing the initial delay but still subject to the active and
    // has-tools checks.
    case TTM_POPUP: tip->popUp(QCursor::pos()); return 0;
    case TTM_POP: tip->hide(); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

// The parent widget is ignored: the tip is a window of its own with the Qt::ToolTip flag.
// TTS_BALLOON adds a rounded grey border through a style sheet.
ControlWidgets makeToolTip(Window& w, QWidget*) {
    auto* tip = new ToolTipWidget(w.handle());
    if (w.style & TTS_BALLOON) tip->setStyleSheet(QStringLiteral("QFrame { border: 1px solid #767676; border-radius: 6px; }"));
    return {tip, tip, tip};
}

}  // namespace

void registerToolTipClass() {
    // The class is registered with a drop shadow and as a global class.
    registerControlClass("tooltips_class32", toolTipProc, makeToolTip, CS_DROPSHADOW | CS_GLOBALCLASS);
}

}  // namespace platform

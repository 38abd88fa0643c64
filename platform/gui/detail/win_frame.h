// The widget pair of a window of a registered class: an outer frame that carries the border,
// the menu bar and the window's own scroll bars, and the client widget inside it where the
// window paints and its children live.
#pragma once

#include <QWidget>

#include "platform/gui/handles.h"

class QMenuBar;
class QPainter;
class QScrollBar;

namespace platform {

class Window;

// Shows a part of a window's surface through the painter of its client widget, running the
// paint cycle first when part of the window is invalid (the event bridge calls this from the
// client's paint event).
void paintWindow(HWND hwnd, QPainter& painter, const RECT& update);

class FrameWidget : public QWidget {
public:
    FrameWidget(Window& window, QWidget* parent, Qt::WindowFlags flags);
    QWidget* client() const { return client_; }
    // Shows or hides one of the window's own scroll bars (SB_HORZ or SB_VERT).
    QScrollBar* scrollBar(int bar, bool show);
    void setMenuBar(QMenuBar* bar);
    // Lays the menu bar, scroll bars and client out inside the frame.
    void layoutParts();
    // Called when the window is destroyed: the widget itself goes later (deleteLater), and the
    // geometry and paint events Qt may still deliver to it until then must not reach the window.
    void detachWindow() { window_ = nullptr; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Window* window_;
    QWidget* client_;
    QScrollBar* bars_[2] = {nullptr, nullptr};
    QMenuBar* menuBar_ = nullptr;
};

}  // namespace platform

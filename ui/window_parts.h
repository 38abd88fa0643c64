// The objects a window is made of besides itself, as the window core sees them: graphic
// resources (font, brush, icon, cursor), the menu (ui/menu.h), and the button bar, message bar
// and scroll bars.
// The window core routes commands, keys, menu selections and scrolling to these methods; the
// classes that implement the bars derive from the bases declared here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gui/handles.h"
#include "ui/action.h"
#include "ui/menu.h"

namespace ui {

class TFont;
class TBrush;
class TIcon;
class TCursor;
class TControl;
// A window's own scroll bars as objects (ui/scrollbar.h).
class TScrollBar;

// The message bar at the bottom of a window.
class TMsgBar {
public:
    virtual ~TMsgBar() = default;
    virtual void SetMsg(const std::string& cText) = 0;
    // Fits the bar to its window's new size.
    virtual void Adjust() = 0;
};

// The button bar at the top of a window: its buttons, looked at for Alt+letter and unhighlighted
// on system commands.
class TBar {
public:
    virtual ~TBar() = default;
    virtual std::vector<TControl*> Controls() const = 0;
};

}  // namespace ui

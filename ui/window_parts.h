// The objects a window is made of besides itself, as the window core sees them: graphic
// resources (font, brush, icon, cursor), the menu (ui/menu.h), the button bar (ui/bar.h), the
// message bar (ui/msgbar.h) and scroll bars.
// The window core routes scrolling to the scroll-bar methods; the classes that implement them
// derive from the base declared here.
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
// The message bar (ui/msgbar.h) and the button bar (ui/bar.h), controls of their window.
class TMsgBar;
class TBar;

// A window's own scroll bar as an object.
class TScrollBar {
public:
    virtual ~TScrollBar() = default;
    virtual void GoUp() = 0;
    virtual void GoDown() = 0;
    virtual void PageUp() = 0;
    virtual void PageDown() = 0;
    virtual void ThumbPos(int nPos) = 0;
    virtual void ThumbTrack(int nPos) = 0;
    virtual void Destroy() = 0;
};

}  // namespace ui

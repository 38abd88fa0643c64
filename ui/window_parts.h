// The objects a window is made of besides itself, as the window core sees them: graphic
// resources (font, brush, icon, cursor), and the menu, button bar, message bar and scroll bars.
// The window core routes commands, keys, menu selections and scrolling to these methods; the
// classes that implement the parts derive from the bases declared here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/gui/handles.h"
#include "ui/action.h"

namespace ui {

class TFont;
class TBrush;
class TIcon;
class TCursor;
class TControl;

// One item of a menu: its prompt ("&Apri") and the text the message bar shows while it is
// highlighted.
class TMenuItem {
public:
    virtual ~TMenuItem() = default;
    virtual std::string Prompt() const = 0;
    virtual std::string Message() const = 0;
};

// A menu bar or a pop-up menu.
class TMenu {
public:
    virtual ~TMenu() = default;
    virtual platform::HMENU Handle() const = 0;
    virtual platform::HACCEL Accelerators() const = 0;
    // The item with that command identifier chosen.
    virtual Reply Command(int nId) = 0;
    // Refreshes the items' enabled and checked states before the menu opens.
    virtual void Initiate() = 0;
    virtual TMenuItem* GetMenuItem(int nId) = 0;
    // The items of this menu's (sub)menu whose handle is given, in order; nothing when the
    // handle is not one of this menu's.
    virtual std::optional<std::vector<TMenuItem*>> ItemsOf(platform::HMENU hMenu) = 0;
    // Attaches the menu to its owner window.
    virtual void Activate(platform::HWND hWndOwner) = 0;
    virtual void End() = 0;
};

// The message bar at the bottom of a window.
class TMsgBar {
public:
    virtual ~TMsgBar() = default;
    virtual void SetMsg(const std::string& cText) = 0;
    // Fits the bar to its window's new size.
    virtual void Adjust() = 0;
};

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

// The button bar at the top of a window: its buttons, looked at for Alt+letter and unhighlighted
// on system commands.
class TBar {
public:
    virtual ~TBar() = default;
    virtual std::vector<TControl*> Controls() const = 0;
};

}  // namespace ui

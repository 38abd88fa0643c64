// The objects a window is made of besides itself, as the window core sees them: graphic
// resources (font, brush, icon, cursor), the menu (ui/menu.h), the button bar (ui/bar.h), the
// message bar (ui/msgbar.h) and the scroll bars (ui/scrollbar.h), controls of their window.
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
// The message bar (ui/msgbar.h), the button bar (ui/bar.h) and a window's own scroll bars
// (ui/scrollbar.h), controls of their window.
class TMsgBar;
class TBar;
class TScrollBar;

}  // namespace ui

// Live handles of every kind, read from the handle tables.
#include "platform/gui/handle_counts.h"

#include "platform/gui/detail/gdi_state.h"
#include "platform/gui/detail/win_object.h"

namespace platform {

HandleCounts liveHandleCounts() {
    HandleCounts c;
    c.windows = liveWindowCount();
    c.menus = liveMenuCount();
    c.acceleratorTables = liveAcceleratorTableCount();
    c.deviceContexts = DeviceContext::liveCount();
    c.graphicObjects = GdiObject::liveCount();
    c.icons = Icon::liveCount();
    c.cursors = Cursor::liveCount();
    return c;
}

}  // namespace platform

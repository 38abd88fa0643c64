// Looking up the program's image resources by name, for the drawing files that load them.
#pragma once

#include <QByteArray>

#include "platform/gui/gdi_resources.h"

namespace platform {

// The bytes of a resource, empty when there is none. A small integer name (MAKEINTRESOURCEA)
// is looked up as "#<number>".
QByteArray findImageResource(ResourceKind kind, const char* name);

}  // namespace platform

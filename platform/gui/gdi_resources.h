// The program's image resources (bitmaps, icons, cursors) found by name: those registered at
// run time, then those compiled in under the Qt resource paths :/bitmaps, :/icons and :/cursors
// (file NAME.bmp, NAME.png, NAME.ico or NAME.cur, the name in upper case).
#pragma once

#include <QByteArray>
#include <string>

namespace platform {

enum class ResourceKind { Bitmap, Icon, Cursor };

void addImageResource(ResourceKind kind, const std::string& name, QByteArray bytes);

// The bytes of a resource, empty when there is none. A small integer name (MAKEINTRESOURCEA)
// is looked up as "#<number>".
QByteArray findImageResource(ResourceKind kind, const char* name);

}  // namespace platform

// The program's image resources (bitmaps, icons, cursors) found by name: those registered at
// run time, then those compiled in under the Qt resource paths :/bitmaps, :/icons and :/cursors
// (file NAME.bmp, NAME.png, NAME.ico or NAME.cur, the name in upper case).
#pragma once

#include <string_view>

namespace platform {

enum class ResourceKind { Bitmap, Icon, Cursor };

// Registers the bytes of a BMP, PNG, ICO or CUR file under a name (compared without case).
void addImageResource(ResourceKind kind, std::string_view name, std::string_view bytes);

// Whether a resource of that kind and name exists, registered or compiled in.
bool hasImageResource(ResourceKind kind, std::string_view name);

}  // namespace platform

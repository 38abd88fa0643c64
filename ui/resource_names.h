// How the framework reads the names it is given for cursors, icons, images and brushes: names
// compare in upper case (ASCII letters only, as every name comparison of the program does), a
// file is told from a resource by its extension and by existing.
#pragma once

#include <string>
#include <string_view>

#include "xbase/ascii_case.h"

namespace ui {

using xbase::upperAscii;

// Whether the name ends in "." + the extension, compared in upper case.
bool hasExtension(std::string_view name, std::string_view extension);
// Whether a file of that name exists ("\" taken as a separator).
bool fileExists(const std::string& name);

}  // namespace ui

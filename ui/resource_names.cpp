// Name helpers for the framework's resources.
#include "ui/resource_names.h"

#include "platform/folders.h"

namespace ui {

bool hasExtension(std::string_view name, std::string_view extension)
{
    // The name must be longer than the extension to leave room for the dot. For example,
    // "LOGO.bmp" with "BMP" gives the tail ".bmp", which matches.
    if (name.size() <= extension.size()) return false;
    const std::string_view tail = name.substr(name.size() - extension.size() - 1);
    return tail[0] == '.' && upperAscii(tail.substr(1)) == upperAscii(extension);
}

// An empty name answers false without asking the file system.
bool fileExists(const std::string& name) { return !name.empty() && platform::exists(platform::nativePath(name)); }

}  // namespace ui

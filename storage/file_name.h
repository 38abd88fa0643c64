// File names as the engine uses them: '\' turned into '/', the default extension added when the
// name has none, and the case of the name and of the folder converted by the settings.
#pragma once

#include <string>

namespace storage {

// Completes a name: adds ext (".dbf", ".cdx" ...) when the name has no extension and default
// extensions are on, then applies the file-name case setting.
std::string completeFileName(const std::string& name, const std::string& ext);
// Applies the case settings only.
std::string convertFileName(const std::string& name);
// Name without folder and extension.
std::string fileBaseName(const std::string& path);
// Path without the extension.
std::string stripExtension(const std::string& path);
bool hasExtension(const std::string& path);

}  // namespace storage

// Checks before writing: a folder that must exist and enough free space on its file system.
// Before showing their message both release the sign-in lock, so that no copy waits on a copy
// whose user is reading a message.
#pragma once

#include <cstdint>
#include <string>

namespace lib {

inline constexpr std::int64_t kMinFreeBytes = 8192;
inline constexpr const char* kDiskFullText = "Spazio sul disco insufficiente.";

// True when the path is empty or names an existing folder; else "Disco non pronto." (when asked).
bool ISREADY(const std::string& path, bool showMessage = true);
// True when the path's file system has fewer free bytes than the minimum (message "Spazio sul
// disco insufficiente.") or the path is not ready; false for an empty path.
bool ISFULL(const std::string& path, std::int64_t minimum = kMinFreeBytes);

}  // namespace lib

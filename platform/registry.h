// The registry, as a small settings store of our own: one settings file per root key in the
// Windows folder (folders.h: $PALOMBRA_REGISTRY, else $XDG_CONFIG_HOME/palombra, else
// ~/.config/palombra), a section per key path ("Software\Palombra"), a line per value:
// name=type:hexadecimal data ("@" names the default value). Keys are opened by path and handed
// out as small positive handles; 0 means failure, as the desktop calls answer. The access mask is
// accepted and not checked.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

using RegKey = std::uint32_t;
inline constexpr RegKey kHkeyClassesRoot = 0x80000000u;
inline constexpr RegKey kHkeyCurrentUser = 0x80000001u;
inline constexpr RegKey kHkeyLocalMachine = 0x80000002u;
inline constexpr RegKey kHkeyUsers = 0x80000003u;

inline constexpr std::uint32_t kRegSz = 1;
inline constexpr std::uint32_t kRegBinary = 3;
inline constexpr std::uint32_t kRegDword = 4;

// A value as stored: its type and its bytes.
struct RegValue {
    std::uint32_t type = 0;
    std::string data;
};

// An existing key below a root key or an open key, or 0.
RegKey regOpenKey(RegKey parent, const std::string& subKey);
// The key, created with its parents when missing, or 0.
RegKey regCreateKey(RegKey parent, const std::string& subKey);
std::optional<RegValue> regQueryValue(RegKey key, const std::string& name);
bool regSetValue(RegKey key, const std::string& name, const RegValue& value);
bool regCloseKey(RegKey key);

}  // namespace platform

// Settings files and the registry with the names the application calls them by. Values are read
// into a buffer of 16384 bytes (65536 for the list of sections), so longer ones come back cut.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/registry.h"

namespace lib {

inline constexpr std::size_t kProfileBuffer = 16384;
inline constexpr std::size_t kSectionNamesBuffer = 65536;

// The value, or the default without its trailing blanks. Without a key: the section's key
// names, each followed by the character 0.
std::string GETPVPROFSTRING(const std::string& section, const std::optional<std::string>& key,
                            const std::string& defaultValue, const std::string& file);
// The value's leading decimal number (0 when it has none), or the default when the key is missing.
long GETPVPROFINT(const std::string& section, const std::string& key, long defaultValue, const std::string& file);
bool WRITEPPROSTRING(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& file);
bool DELINIENTRY(const std::string& section, const std::string& key, const std::string& file);
bool DELINISECTION(const std::string& section, const std::string& file);
std::vector<std::string> GETPVPROFSECTION(const std::string& section, const std::string& file);
std::vector<std::string> GETPVPROFSECTIONNAMES(const std::string& file);
// GETPVPROFSTRING on the system's own profile, WIN.INI (platform/system_profile.h); the key names
// of its "Devices" section are the installed printers.
std::string GETPROFSTRING(const std::string& section, const std::optional<std::string>& key,
                          const std::string& defaultValue);

// Registry: 0 for a key that cannot be opened or created.
platform::RegKey REGOPENKEY(platform::RegKey root, const std::string& subKey, std::uint32_t accessMask);
platform::RegKey REGCREATEKEY(platform::RegKey root, const std::string& subKey);
// The data (at most 1024 bytes, without a trailing zero byte); type and size of the stored value
// go to the references. Nothing found gives the empty text with type and size 0.
std::string REGQUERYVALUE(platform::RegKey key, const std::string& name, std::uint32_t& type, std::uint32_t& size);
bool REGSETVALUE(platform::RegKey key, const std::string& name, std::uint32_t type, const std::string& data,
                 std::uint32_t size);
bool REGCLOSEKEY(platform::RegKey key);

}  // namespace lib

// Registry keys and values kept in settings files (see registry.h for the layout).
#include "platform/registry.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>

#include "platform/folders.h"
#include "platform/profile.h"

namespace platform {

namespace {

// A key as resolved: the root whose file holds it, and its path inside that file with backslashes
// between the parts.
struct OpenKey {
    RegKey root;
    std::string path;  // "Software\Palombra", "" for the root itself
};

// Handles start at 1, so 0 stays free to mean failure; the mutex guards both the map and the
// counter.
struct KeyTable {
    std::mutex mutex;
    std::map<RegKey, OpenKey> keys;
    RegKey next = 1;
};

KeyTable& table()
{
    // Created on first use and shared by every thread of the process; handles live only in this
    // process, while the files are shared.
    static KeyTable t;
    return t;
}

// Only the four predefined roots have names; any other value, handed-out handles included, gives
// nullptr, which resolve uses to tell roots from handles.
const char* rootName(RegKey root)
{
    switch (root) {
    case kHkeyClassesRoot: return "HKEY_CLASSES_ROOT";
    case kHkeyCurrentUser: return "HKEY_CURRENT_USER";
    case kHkeyLocalMachine: return "HKEY_LOCAL_MACHINE";
    case kHkeyUsers: return "HKEY_USERS";
    default: return nullptr;
    }
}

// Every OpenKey root comes from resolve, which sets it only to a named root, so rootName does not
// give nullptr here.
std::string storeFile(RegKey root) { return windowsFolder() + "/" + rootName(root) + ".INI"; }

// The root and full path of parent + subKey, or nothing when parent is no known key.
std::optional<OpenKey> resolve(RegKey parent, const std::string& subKey)
{
    // Leading and trailing backslashes are dropped, so "\\Software\\" and "Software" name the same
    // key.
    std::string sub = subKey;
    while (!sub.empty() && sub.front() == '\\') sub.erase(0, 1);
    while (!sub.empty() && sub.back() == '\\') sub.pop_back();
    if (rootName(parent) != nullptr) return OpenKey{parent, sub};
    KeyTable& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.keys.find(parent);
    if (it == t.keys.end()) return std::nullopt;
    OpenKey k = it->second;
    // An open key at "Software\Palombra" with sub "Prove" gives "Software\Palombra\Prove"; an
    // empty sub keeps the open key's own path.
    if (!sub.empty()) k.path = k.path.empty() ? sub : k.path + "\\" + sub;
    return k;
}

// Every call gives a new handle, even for a path already open, and each one must be closed on its
// own.
RegKey handOut(const OpenKey& key)
{
    KeyTable& t = table();
    std::lock_guard lock(t.mutex);
    RegKey h = t.next++;
    t.keys[h] = key;
    return h;
}

bool keyExists(const OpenKey& key)
{
    // A root always exists; any other key exists when its file has a section of that name,
    // compared without case.
    if (key.path.empty()) return true;
    for (const std::string& s : profileSections(storeFile(key.root))) {
        if (profileNamesEqual(s, key.path)) return true;
    }
    return false;
}

std::string valueName(const std::string& name) { return name.empty() ? "@" : name; }

// Type 4 with bytes 01 00 00 80 becomes "4:01000080". Hex digits keep NUL, "=", CR, LF, ";" and
// "[" out of the settings line; empty data gives just "1:".
std::string encode(const RegValue& v)
{
    std::string out = std::to_string(v.type) + ":";
    char hex[3];
    for (unsigned char c : v.data) {
        std::snprintf(hex, sizeof hex, "%02X", c);
        out += hex;
    }
    return out;
}

std::optional<RegValue> decode(const std::string& text)
{
    std::size_t colon = text.find(':');
    // Text without a colon, or with an odd number of digits after it, is rejected.
    if (colon == std::string::npos || (text.size() - colon - 1) % 2 != 0) return std::nullopt;
    RegValue v;
    v.type = static_cast<std::uint32_t>(std::strtoul(text.substr(0, colon).c_str(), nullptr, 10));
    for (std::size_t i = colon + 1; i + 1 < text.size(); i += 2) {
        v.data.push_back(static_cast<char>(std::strtoul(text.substr(i, 2).c_str(), nullptr, 16)));
    }
    return v;
}

}  // namespace

RegKey regOpenKey(RegKey parent, const std::string& subKey)
{
    std::optional<OpenKey> key = resolve(parent, subKey);
    if (!key || !keyExists(*key)) return 0;
    return handOut(*key);
}

RegKey regCreateKey(RegKey parent, const std::string& subKey)
{
    std::optional<OpenKey> key = resolve(parent, subKey);
    if (!key) return 0;
    // For "Software\Palombra\Prove" the loop creates "Software" and "Software\Palombra", then the
    // full path is created; sections that already exist are left alone and still succeed.
    std::string file = storeFile(key->root);
    // Every ancestor becomes a key of its own, so that it can be opened on its own.
    for (std::size_t sep = key->path.find('\\'); sep != std::string::npos; sep = key->path.find('\\', sep + 1)) {
        if (!createProfileSection(key->path.substr(0, sep), file)) return 0;
    }
    if (!key->path.empty() && !createProfileSection(key->path, file)) return 0;
    return handOut(*key);
}

std::optional<RegValue> regQueryValue(RegKey key, const std::string& name)
{
    std::optional<OpenKey> k = resolve(key, "");
    if (!k) return std::nullopt;
    // A closed or unknown handle fails in resolve, so the query gives nothing.
    std::optional<std::string> text = profileValue(k->path, valueName(name), storeFile(k->root));
    return text ? decode(*text) : std::nullopt;
}

bool regSetValue(RegKey key, const std::string& name, const RegValue& value)
{
    std::optional<OpenKey> k = resolve(key, "");
    return k && writeProfileValue(k->path, valueName(name), encode(value), storeFile(k->root));
}

bool regCloseKey(RegKey key)
{
    KeyTable& t = table();
    std::lock_guard lock(t.mutex);
    // Roots are never in the table, so closing a root, or closing a handle twice, answers false.
    return t.keys.erase(key) == 1;
}

}  // namespace platform

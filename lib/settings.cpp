// Settings files and registry wrappers.
#include "lib/settings.h"

#include <cstdlib>

#include "platform/profile.h"
#include "platform/system_profile.h"

namespace lib {

namespace {

// REGQUERYVALUE returns at most this many bytes of a value, but the size it reports is still the
// stored size: a value of 1500 bytes comes back as 1024 bytes with size 1500.
constexpr std::size_t kRegistryValueMax = 1024;

// What a buffer of that size holds of a list of names each followed by the character 0: whole
// names only, with room left for the final 0 that ends the list.
std::string nameList(const std::vector<std::string>& names, std::size_t buffer)
{
    std::string out;
    for (const std::string& n : names) {
        // The 2 leaves room for this name's own 0 and for the final 0 that ends the list. With a
        // buffer of 10, the name "abc" gives 0+3+2=5, which fits, so out is 4 bytes. Then "defg"
        // gives 4+4+2=10, which is not over 10, so out is 9 bytes. Names that do not fit are
        // dropped whole, never cut, and every later name is dropped too.
        if (out.size() + n.size() + 2 > buffer) break;
        out += n;
        out += '\0';
    }
    return out;
}

// Turns a list of names, each ended by a 0, back into separate names without their trailing
// blanks. Text after the last 0 is ignored, so an empty list gives no names.
std::vector<std::string> splitNames(const std::string& list)
{
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t zero = list.find('\0'); zero != std::string::npos; zero = list.find('\0', start)) {
        std::string n = list.substr(start, zero - start);
        // For an all-blank name find_last_not_of gives npos, and npos+1 wraps to 0, so the name
        // becomes empty.
        n.erase(n.find_last_not_of(' ') + 1);
        names.push_back(n);
        start = zero + 1;
    }
    return names;
}

}  // namespace

std::string GETPVPROFSTRING(const std::string& section, const std::optional<std::string>& key,
                            const std::string& defaultValue, const std::string& file)
{
    // Without a key, the section's key names are packed as a kProfileBuffer buffer would hold
    // them. A missing section gives the empty text.
    if (!key) return nameList(platform::profileKeys(section, file), kProfileBuffer);
    std::optional<std::string> v = platform::profileValue(section, *key, file);
    // Only trailing blanks of the default are removed: "0  " becomes "0", and an all-blank default
    // becomes empty through the same npos+1 wrap to 0. A value that is found is returned as it is.
    std::string out = v ? *v : defaultValue.substr(0, defaultValue.find_last_not_of(' ') + 1);
    // One byte of the buffer is kept for the ending zero, so a value of 20000 characters comes
    // back as 16383.
    if (out.size() >= kProfileBuffer) out.resize(kProfileBuffer - 1);
    return out;
}

long GETPVPROFINT(const std::string& section, const std::string& key, long defaultValue, const std::string& file)
{
    std::optional<std::string> v = platform::profileValue(section, key, file);
    // strtol skips leading blanks and reads an optional sign and digits: " -7x" gives -7, "25.50"
    // gives 25, and "abc" or an empty value give 0. The default is used only when the key is
    // missing.
    return v ? std::strtol(v->c_str(), nullptr, 10) : defaultValue;
}

bool WRITEPPROSTRING(const std::string& section, const std::string& key, const std::string& value,
                     const std::string& file)
{
    return platform::writeProfileValue(section, key, value, file);
}

bool DELINIENTRY(const std::string& section, const std::string& key, const std::string& file)
{
    return platform::deleteProfileKey(section, key, file);
}

bool DELINISECTION(const std::string& section, const std::string& file)
{
    return platform::deleteProfileSection(section, file);
}

std::vector<std::string> GETPVPROFSECTION(const std::string& section, const std::string& file)
{
    // The keyless GETPVPROFSTRING is reused, so the key names face the same kProfileBuffer limit
    // as the raw list.
    return splitNames(GETPVPROFSTRING(section, std::nullopt, "", file));
}

std::vector<std::string> GETPVPROFSECTIONNAMES(const std::string& file)
{
    // The section names are first packed into the larger buffer and then split, so an overflow
    // drops whole section names.
    return splitNames(nameList(platform::profileSections(file), kSectionNamesBuffer));
}

std::string GETPROFSTRING(const std::string& section, const std::optional<std::string>& key,
                          const std::string& defaultValue)
{
    return GETPVPROFSTRING(section, key, defaultValue, platform::systemProfileFile());
}

platform::RegKey REGOPENKEY(platform::RegKey root, const std::string& subKey, std::uint32_t /*accessMask*/)
{
    return platform::regOpenKey(root, subKey);
}

platform::RegKey REGCREATEKEY(platform::RegKey root, const std::string& subKey)
{
    return platform::regCreateKey(root, subKey);
}

std::string REGQUERYVALUE(platform::RegKey key, const std::string& name, std::uint32_t& type, std::uint32_t& size)
{
    std::optional<platform::RegValue> v = platform::regQueryValue(key, name);
    // Type and size are written on every call, so a missing value sets both to 0.
    type = v ? v->type : 0;
    size = v ? static_cast<std::uint32_t>(v->data.size()) : 0;
    if (!v) return {};
    // The data is cut first and then loses at most one trailing zero byte: "C:\DATI" stored with
    // its zero (8 bytes) comes back as 7 characters, while the size stays 8.
    std::string data = v->data.substr(0, kRegistryValueMax);
    if (!data.empty() && data.back() == '\0') data.pop_back();
    return data;
}

bool REGSETVALUE(platform::RegKey key, const std::string& name, std::uint32_t type, const std::string& data,
                 std::uint32_t size)
{
    // Only the first size bytes are stored: "ABCDEF" with size 3 stores "ABC". A size beyond the
    // data stores the whole data.
    return platform::regSetValue(key, name, {type, data.substr(0, size)});
}

bool REGCLOSEKEY(platform::RegKey key) { return platform::regCloseKey(key); }

}  // namespace lib

// Process-wide settings the storage engine reads: hidden deleted records, lock scheme, file-name
// case, exclusive use by default, soft seek, unique indexes, hard commit, default extensions and
// the memo settings. Start-up sets them once; tests change them through ScopedSettings.
#pragma once

#include <string>

namespace storage {

enum class NameCase { Mixed, Upper, Lower };

struct Settings {
    bool hideDeleted = false;      // deleted records are hidden from skips, top and bottom
    int lockScheme = 0;            // 0: each driver's own default (table 1, index 3)
    NameCase fileCase = NameCase::Mixed;  // case of the name and extension of every file
    NameCase folderCase = NameCase::Mixed;
    bool exclusiveDefault = true;  // DBUSEAREA without a shared argument opens exclusively
    bool softSeek = false;
    bool uniqueDefault = false;
    bool hardCommit = false;       // flush forces the data to disk (fdatasync)
    bool defaultExtensions = true; // a name without extension gets the driver's one
    bool autoOpenStructural = false;  // DBUSEAREA also opens the table's structural index
    int memoBlockSize = 0;         // 0: the memo driver's default
    std::string memoExtension;     // empty: the memo driver's default
};

Settings& settings();

// Replaces the settings for the lifetime of a scope.
class ScopedSettings {
public:
    explicit ScopedSettings(const Settings& s) : saved_(settings()) { settings() = s; }
    ~ScopedSettings() { settings() = saved_; }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    Settings saved_;
};

}  // namespace storage

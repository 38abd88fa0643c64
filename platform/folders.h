// Folders, file attributes, copy and move, free space and path resolution over POSIX, with the
// semantics the program expects of a desktop file system: "\" accepted as a separator, attribute
// bits, a copy that lets the window dispatch pending messages between chunks. Every operation
// that touches a file goes through platform::File (or removeFile/renameFile), so the fault hook
// of file.h can make it fail.
//
// Attribute bits on POSIX:
// - read-only (1): a file whose owner write permission is missing; setting it clears every write
//   permission, clearing it gives the owner write permission back. Folders are never read-only:
//   a folder without write permission could not be emptied, which a read-only folder always can.
// - hidden (2): a name that begins with "." is always hidden; any other file or folder is hidden
//   while it carries the extended attribute "user.palombra.hidden" (a name cannot be changed to
//   hide it). Clearing the bit removes the attribute; a leading-dot name stays hidden.
// - folder (16) is reported for folders, normal (128) for a file with no other bit.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrNormal = 0x80;
// What a failed attribute query returns.
inline constexpr std::uint32_t kInvalidAttributes = 0xFFFFFFFFu;

// Turns every "\" into "/".
std::string nativePath(std::string path);

// The absolute, lexically normalised path ("." and ".." resolved, no trailing "/" except for the
// root). Relative paths are taken from the current folder.
std::string absolutePath(const std::string& path);

bool exists(const std::string& path);
bool isFolder(const std::string& path);

// Folder operations: 0 on success or the operating-system error number.
int createFolder(const std::string& path);
int removeFolder(const std::string& path);
int setCurrentFolder(const std::string& path);
std::string currentFolder();

// One entry of a folder listing ("." and ".." never appear).
struct FolderEntry {
    std::string name;
    bool folder = false;
};
// The entries of a folder sorted by name; empty when it cannot be read.
std::vector<FolderEntry> listFolder(const std::string& path);

std::uint32_t fileAttributes(const std::string& path);
// Sets the read-only and hidden bits as given; other bits are ignored. 0 or the error number.
int setFileAttributes(const std::string& path, std::uint32_t attributes);

// Last-write time in nanoseconds since 1970, or -1 when the file cannot be read.
std::int64_t lastWriteTime(const std::string& path);
int setLastWriteTime(const std::string& path, std::int64_t nanoseconds);

// Called after every chunk that copyFile moves; the window layer dispatches pending messages here.
using ProgressStep = std::function<void()>;

// Copies source over target (created or truncated), keeping the permission bits and the last-write
// time. 0 on success or the error number; a failed copy removes the partial target.
int copyFile(const std::string& source, const std::string& target, const ProgressStep& step = {});
// Moves source to target, which must not exist (error 80); a move to another file system copies
// and then deletes the source.
int moveFile(const std::string& source, const std::string& target, const ProgressStep& step = {});

// Free bytes available to this user on the file system holding path, or -1.
std::int64_t diskFreeSpace(const std::string& path);

// The system temporary folder: $TEMP, else $TMPDIR, else /tmp; without a trailing separator.
std::string tempFolder();

// The folder of the system's own libraries, the one the C library was loaded from
// ("/usr/lib/x86_64-linux-gnu"); "/usr/lib" when that cannot be told.
std::string systemFolder();
// The folder of the system-wide settings the program keeps for itself: the registry's files and
// the system profile WIN.INI. $PALOMBRA_REGISTRY, else $XDG_CONFIG_HOME/palombra, else
// ~/.config/palombra; created when missing.
std::string windowsFolder();

}  // namespace platform

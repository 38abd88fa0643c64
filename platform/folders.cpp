// POSIX implementation of folders, attributes, copy, move and free space.
#include "platform/folders.h"

#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "platform/file.h"
#include "platform/oserror.h"

namespace platform {

namespace {

// Extended attribute that marks a name hidden. setFileAttributes stores "1" in it, but
// fileAttributes checks only that it exists.
constexpr const char* kHiddenXattr = "user.palombra.hidden";
// 1 MiB per copy step, and copyFile calls the progress step once per chunk. A 2 MiB + 17 byte file
// therefore takes three steps.
constexpr std::size_t kCopyChunk = 1 << 20;
constexpr std::int64_t kNanosPerSecond = 1000000000LL;

// Trailing slashes are dropped first, so "D/.a/" yields ".a"; a lone "/" stays "/". A path with no
// slash comes back whole.
std::string lastComponent(const std::string& path)
{
    std::string p = nativePath(path);
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

bool statPath(const std::string& path, struct stat& st) { return ::stat(nativePath(path).c_str(), &st) == 0; }

}  // namespace

std::string nativePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

std::string absolutePath(const std::string& path)
{
    std::filesystem::path p(nativePath(path));
    std::error_code ec;
    // A relative path is joined to the current folder. The error_code overload keeps a failing
    // current_path from throwing.
    if (p.is_relative()) p = std::filesystem::current_path(ec) / p;
    // lexically_normal resolves "." and ".." and keeps a trailing separator, which the loop below
    // strips except for the root. Example: "X\..\Y\" becomes "<cwd>/X/../Y/", then "<cwd>/Y/",
    // then "<cwd>/Y".
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}

bool exists(const std::string& path)
{
    struct stat st {};
    return statPath(path, st);
}

bool isFolder(const std::string& path)
{
    struct stat st {};
    return statPath(path, st) && S_ISDIR(st.st_mode);
}

int createFolder(const std::string& path)
{
    // mkdir applies the process umask to 0777. Each errno is turned into the program's error
    // numbers by osErrorFromErrno, as in the folder calls below.
    return ::mkdir(nativePath(path).c_str(), 0777) == 0 ? 0 : osErrorFromErrno(errno);
}

int removeFolder(const std::string& path)
{
    return ::rmdir(nativePath(path).c_str()) == 0 ? 0 : osErrorFromErrno(errno);
}

int setCurrentFolder(const std::string& path)
{
    return ::chdir(nativePath(path).c_str()) == 0 ? 0 : osErrorFromErrno(errno);
}

std::string currentFolder()
{
    std::error_code ec;
    return std::filesystem::current_path(ec).string();
}

std::vector<FolderEntry> listFolder(const std::string& path)
{
    std::vector<FolderEntry> entries;
    std::string dir = nativePath(path);
    // An empty path lists the current folder. The unique_ptr closes the DIR stream on every
    // return.
    std::unique_ptr<DIR, int (*)(DIR*)> d(::opendir(dir.empty() ? "." : dir.c_str()), ::closedir);
    if (!d) return entries;
    while (const dirent* e = ::readdir(d.get())) {
        std::string name = e->d_name;
        if (name == "." || name == "..") continue;
        // isFolder uses stat, which follows symbolic links, so a link to a folder is listed as a
        // folder.
        entries.push_back({name, isFolder(dir + "/" + name)});
    }
    // Names compare byte by byte, so ".a" comes before "C", and "C" before "b.txt".
    std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
    return entries;
}

std::uint32_t fileAttributes(const std::string& path)
{
    std::string p = nativePath(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return kInvalidAttributes;
    std::uint32_t attr = 0;
    // Folders never get the read-only bit. For files it depends only on the owner write
    // permission, so a file writable only by group still reads as read-only.
    if (S_ISDIR(st.st_mode)) {
        attr |= kAttrDirectory;
    } else if ((st.st_mode & S_IWUSR) == 0) {
        attr |= kAttrReadOnly;
    }
    // A zero-size getxattr returns the value's length, and any result of 0 or more means the
    // attribute is present.
    if (lastComponent(p).starts_with('.') || ::getxattr(p.c_str(), kHiddenXattr, nullptr, 0) >= 0) {
        attr |= kAttrHidden;
    }
    // A file with no other bit reports normal (0x80). A folder always has at least 0x10.
    return attr == 0 ? kAttrNormal : attr;
}

int setFileAttributes(const std::string& path, std::uint32_t attributes)
{
    std::string p = nativePath(path);
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return osErrorFromErrno(errno);
    if (!S_ISDIR(st.st_mode)) {
        // Example: a mode of 0664 becomes 0444 when read-only is set, and goes back to 0644 (owner
        // write only) when it is cleared. chmod runs only when the mode actually changes.
        mode_t mode = st.st_mode & 07777;
        mode = (attributes & kAttrReadOnly) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) : (mode | S_IWUSR);
        if (mode != (st.st_mode & 07777) && ::chmod(p.c_str(), mode) != 0) return osErrorFromErrno(errno);
    }
    if (attributes & kAttrHidden) {
        if (::setxattr(p.c_str(), kHiddenXattr, "1", 1, 0) != 0) return osErrorFromErrno(errno);
    } else if (::removexattr(p.c_str(), kHiddenXattr) != 0 && errno != ENODATA) {
        return osErrorFromErrno(errno);
    }
    return 0;
}

std::int64_t lastWriteTime(const std::string& path)
{
    struct stat st {};
    if (!statPath(path, st)) return -1;
    // Example: tv_sec 1500000000 and tv_nsec 123456789 give 1500000000123456789.
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosPerSecond + st.st_mtim.tv_nsec;
}

int setLastWriteTime(const std::string& path, std::int64_t nanoseconds)
{
    struct timespec times[2];
    times[0].tv_sec = 0;
    // UTIME_OMIT leaves the access time untouched. Only the modification time (times[1]) is set,
    // split into 1500000000 s and 123456789 ns for the example above.
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(nanoseconds / kNanosPerSecond);
    times[1].tv_nsec = static_cast<long>(nanoseconds % kNanosPerSecond);
    return ::utimensat(AT_FDCWD, nativePath(path).c_str(), times, 0) == 0 ? 0 : osErrorFromErrno(errno);
}

int copyFile(const std::string& source, const std::string& target, const ProgressStep& step)
{
    std::string from = nativePath(source);
    std::string to = nativePath(target);
    struct stat st {};
    // The source is stat'ed first so that its permission bits and modification time are at hand
    // when the copy is finished.
    if (::stat(from.c_str(), &st) != 0) return osErrorFromErrno(errno);
    int err = 0;
    auto in = File::open(from, Access::ReadOnly, Share::Shared, Disposition::OpenExisting, err);
    if (!in) return err;
    // A read-only target is replaced like any other: the copy gives it the source's bits anyway.
    if (exists(to) && (fileAttributes(to) & kAttrReadOnly)) ::chmod(to.c_str(), (st.st_mode & 07777) | S_IWUSR);
    // CreateAlways truncates an existing target, and the exclusive share keeps other handles out
    // while it is half written.
    auto out = File::open(to, Access::ReadWrite, Share::Exclusive, Disposition::CreateAlways, err);
    if (!out) return err;
    std::vector<char> buffer(kCopyChunk);
    std::int64_t offset = 0;
    for (;;) {
        std::int64_t n = in->readAt(offset, buffer.data(), buffer.size());
        if (n < 0) {
            err = in->lastError();
            break;
        }
        // A read of 0 bytes is the end of the source. Because readAt may return short counts,
        // offset advances by exactly what was read.
        if (n == 0) break;
        if (out->writeAt(offset, buffer.data(), static_cast<std::size_t>(n)) != n) {
            // A short write that left no error number is reported as disk full.
            err = out->lastError() != 0 ? out->lastError() : os::kDiskFull;
            break;
        }
        offset += n;
        if (step) step();
    }
    if (err == 0 && !out->flush()) err = out->lastError();
    // The target handle is closed before removeFile, which refuses a file that is held
    // exclusively.
    out.reset();
    if (err != 0) {
        removeFile(to);
        return err;
    }
    ::chmod(to.c_str(), st.st_mode & 07777);
    // The modification time is set only after the last write and the close, so later writes cannot
    // overwrite it.
    setLastWriteTime(to, static_cast<std::int64_t>(st.st_mtim.tv_sec) * kNanosPerSecond + st.st_mtim.tv_nsec);
    return 0;
}

int moveFile(const std::string& source, const std::string& target, const ProgressStep& step)
{
    if (!exists(source)) return os::kFileNotFound;
    if (exists(target)) return os::kFileExists;
    // rename() reports a move across file systems as EXDEV, which maps to a general failure; ask
    // the device numbers instead, so that a refused rename is never mistaken for one.
    struct stat src {};
    struct stat dst {};
    // The device is taken from the target's parent folder because the target does not exist yet.
    // If either stat fails, the move falls through to a plain rename.
    std::string targetFolder = std::filesystem::path(absolutePath(target)).parent_path().string();
    if (statPath(source, src) && statPath(targetFolder, dst) && src.st_dev != dst.st_dev) {
        if (int err = copyFile(source, target, step); err != 0) return err;
        // After a successful copy, a failure to delete the source is returned even though the
        // target now exists.
        return removeFile(nativePath(source));
    }
    return renameFile(nativePath(source), nativePath(target));
}

std::int64_t diskFreeSpace(const std::string& path)
{
    struct statvfs vfs {};
    std::string p = nativePath(path);
    if (::statvfs(p.empty() ? "." : p.c_str(), &vfs) != 0) return -1;
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize.
    return static_cast<std::int64_t>(vfs.f_bavail) * static_cast<std::int64_t>(vfs.f_frsize);
}

std::string tempFolder()
{
    // Unset or empty variables are skipped, and trailing slashes are trimmed with a lone "/" kept.
    for (const char* var : {"TEMP", "TMPDIR"}) {
        const char* v = std::getenv(var);
        if (v != nullptr && *v != '\0') {
            std::string t = nativePath(v);
            while (t.size() > 1 && t.back() == '/') t.pop_back();
            return t;
        }
    }
    return "/tmp";
}

std::string systemFolder()
{
    Dl_info info {};
    char resolved[PATH_MAX];
    // dladdr on getpid's address names the file that getpid was loaded from, and realpath resolves
    // any symbolic links in that name.
    if (::dladdr(reinterpret_cast<void*>(&::getpid), &info) == 0 || info.dli_fname == nullptr ||
        ::realpath(info.dli_fname, resolved) == nullptr) {
        return "/usr/lib";
    }
    std::string library = resolved;
    // The path up to its last "/". The max with 1 turns a library in the root into "/" instead of
    // an empty string.
    return library.substr(0, std::max<std::size_t>(library.rfind('/'), 1));
}

std::string windowsFolder()
{
    std::string folder;
    // Empty variables count as unset. A missing HOME falls back to ".", which gives a relative
    // folder.
    if (const char* dir = std::getenv("PALOMBRA_REGISTRY"); dir != nullptr && *dir != '\0') {
        folder = nativePath(dir);
    } else if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0') {
        folder = nativePath(xdg) + "/palombra";
    } else {
        const char* home = std::getenv("HOME");
        folder = std::string(home != nullptr ? home : ".") + "/.config/palombra";
    }
    // Every missing level, the way a first start on a fresh account finds them.
    for (std::size_t slash = folder.find('/', 1); slash != std::string::npos; slash = folder.find('/', slash + 1)) {
        // The search starts at index 1 so that a leading "/" is not tried as an empty prefix.
        // Errors are ignored because most levels already exist. Example: "/h/.config/palombra"
        // creates "/h", then "/h/.config", and the line below creates the last level.
        createFolder(folder.substr(0, slash));
    }
    createFolder(folder);
    return folder;
}

}  // namespace platform

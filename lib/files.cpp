// Names, paths, folders and files for the application.
#include "lib/files.h"

#include <unistd.h>

#include <array>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>

#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "lib/user_prompt.h"
#include "platform/dispatch.h"
#include "platform/drives.h"
#include "platform/shell_open.h"
#include "xbase/ascii_case.h"

namespace lib {

namespace {

std::string lastComponent(const std::string& path)
{
    // Works on the path after nativePath, so only '/' is searched for; with no separator the whole
    // path is the name, and "a/b.DBF" gives "b.DBF".
    std::string p = platform::nativePath(path);
    std::size_t slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string join(const std::string& folder, const std::string& name)
{
    std::string f = platform::nativePath(folder);
    // Adds a '/' only when the folder lacks one: "data" and "data/" both give "data/x", and an
    // empty folder gives the bare name "x".
    return f.empty() || f.back() == '/' ? f + name : f + "/" + name;
}

// "*" and "?" against a name, letters compared without regard to case.
bool wildMatch(const char* mask, const char* name)
{
    // star is the last '*' seen and resume the name position it has swallowed up to; on a mismatch
    // the '*' takes one more character and matching restarts. For "A*C" against "abbc", 'C' fails
    // on each 'b' and resume moves on until 'C' meets 'c', so true.
    const char* star = nullptr;
    const char* resume = nullptr;
    while (*name != '\0') {
        if (*mask == '*') {
            star = mask++;
            resume = name;
        } else if (*mask == '?' || (*mask != '\0' && xbase::upperAscii(*mask) == xbase::upperAscii(*name))) {
            ++mask;
            ++name;
        } else if (star != nullptr) {
            mask = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    while (*mask == '*') ++mask;
    return *mask == '\0';
}

std::int64_t hundredthsSinceMidnight(const std::tm& local, std::chrono::system_clock::time_point now)
{
    auto subSecond = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    // Ranges from 0 to 8639999 and is not zero-padded: 13:05:07.456 gives 47107 * 100 + 45 =
    // 4710745.
    return (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec) * 100 + subSecond / 10;
}

std::string newNameNow()
{
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local {};
    localtime_r(&t, &local);
    char date[16];
    // The date is eight digits, so the 16-byte buffer leaves room for the terminating NUL.
    std::strftime(date, sizeof date, "%Y%m%d", &local);
    return "\x7F" + std::string(date) + std::to_string(hundredthsSinceMidnight(local, now));
}

int& errorModeSlot()
{
    static int mode = 0;
    return mode;
}

}  // namespace

std::string FULLNAME(const std::string& path) { return platform::absolutePath(path); }

std::string FULLPATH(const std::string& path)
{
    std::string full = platform::absolutePath(path);
    std::size_t slash = full.rfind('/');
    // A slash at position 0 means the file sits in the root, so "/x" gives "/"; "/home/a/b.txt"
    // gives "/home/a".
    return slash == 0 || slash == std::string::npos ? "/" : full.substr(0, slash);
}

std::string CFILEEXT(const std::string& name)
{
    // Blanks are trimmed before splitting and around the result, and only the last component is
    // searched, so "dir.v1/file" has no extension.
    std::string last = lastComponent(xbase::trimBlanks(name));
    std::size_t dot = last.rfind('.');
    return dot == std::string::npos ? std::string() : xbase::trimBlanks(last.substr(dot + 1));
}

std::string CFILENOEXT(const std::string& name)
{
    std::string last = lastComponent(xbase::trimBlanks(name));
    std::size_t dot = last.rfind('.');
    // Everything before the last dot: "b.tar.gz" gives "b.tar", and a name without a dot comes
    // back whole.
    return xbase::trimBlanks(dot == std::string::npos ? last : last.substr(0, dot));
}

std::string CURPATH()
{
    std::string cur = platform::currentFolder();
    return cur == "/" ? cur : cur + "/";
}

bool LFNFNAME(const std::string& name)
{
    // Device names are refused only as the whole name after trimming and upper-casing, so "con" is
    // refused but "CON.TXT" passes.
    static constexpr std::array<const char*, 11> kDevices = {"NUL",  "CON",  "PRN",  "AUX",  "LPT1", "LPT2",
                                                             "LPT3", "COM1", "COM2", "COM3", "COM4"};
    std::string n = xbase::upperAscii(xbase::trimBlanks(name));
    // A name that is blank or holds any of these characters, '/' included, cannot be a single file
    // name.
    if (n.empty() || n.find_first_of("\"*/:<>?\\|") != std::string::npos) return false;
    for (const char* device : kDevices) {
        if (n == device) return false;
    }
    return true;
}

std::string GETNEWFNAME()
{
    static std::string last;
    std::string name = newNameNow();
    // Two calls within the same hundredth would give the same name, so this waits in 1 ms steps
    // until the clock moves on; only the previous name is compared.
    while (name == last) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        name = newNameNow();
    }
    last = name;
    return name;
}

std::vector<std::string> WILDEXP(const std::vector<std::string>& masks)
{
    std::vector<std::string> names;
    for (const std::string& m : masks) {
        std::string mask = platform::nativePath(m);
        std::size_t slash = mask.rfind('/');
        std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : mask.substr(0, slash));
        std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);
        for (const platform::FolderEntry& e : platform::listFolder(folder)) {
            // Only bare names are kept, so a file matched by two masks appears twice and matches
            // from different folders cannot be told apart.
            if (!e.folder && wildMatch(pattern.c_str(), e.name.c_str())) names.push_back(e.name);
        }
    }
    return names;
}

std::string GETMODULEFILENAME()
{
    std::array<char, 4096> buffer {};
    // readlink adds no NUL, so one byte is held back and the length n is used; on failure n is -1
    // and the result is empty.
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    return n > 0 ? std::string(buffer.data(), static_cast<std::size_t>(n)) : std::string();
}

std::vector<std::string> ADISK() { return platform::driveLetters(); }
std::string GETSYSDIR() { return platform::systemFolder(); }
std::string GETWINDIR() { return platform::windowsFolder(); }
int GETDRIVETYPE(const std::string& rootPath) { return platform::driveType(rootPath); }

bool COPYFILE(const std::string& source, const std::string& target)
{
    return platform::copyFile(source, target, platform::dispatchPendingMessages) == 0;
}

bool MOVEFILE(const std::string& source, const std::string& target)
{
    return platform::moveFile(source, target, platform::dispatchPendingMessages) == 0;
}

bool CREATEDIR(const std::string& folder) { return platform::createFolder(folder) == 0; }
bool REMOVEDIR(const std::string& folder) { return platform::removeFolder(folder) == 0; }
bool SETCURDIR(const std::string& folder) { return platform::setCurrentFolder(folder) == 0; }
std::uint32_t GETFILEATTRIBUTES(const std::string& file) { return platform::fileAttributes(file); }

bool SETFILEATTRIBUTES(const std::string& file, std::uint32_t attributes)
{
    return platform::setFileAttributes(file, attributes) == 0;
}

void CLEARREADONLY(const std::string& file)
{
    std::uint32_t a = platform::fileAttributes(file);
    // An unreadable file gives kInvalidAttributes and is left alone; the bits are written only
    // when read-only is actually set, and a failed write is ignored.
    if (a != platform::kInvalidAttributes && (a & platform::kAttrReadOnly)) {
        platform::setFileAttributes(file, a & ~platform::kAttrReadOnly);
    }
}

void CLEARHIDDEN(const std::string& file)
{
    std::uint32_t a = platform::fileAttributes(file);
    if (a != platform::kInvalidAttributes && (a & platform::kAttrHidden)) {
        platform::setFileAttributes(file, a & ~platform::kAttrHidden);
    }
}

void SETHIDDEN(const std::string& file)
{
    std::uint32_t a = platform::fileAttributes(file);
    if (a != platform::kInvalidAttributes && !(a & platform::kAttrHidden)) {
        platform::setFileAttributes(file, a | platform::kAttrHidden);
    }
}

bool SETFILEDATETIME(const std::string& source, const std::string& target)
{
    std::int64_t t = platform::lastWriteTime(source);
    // A negative time means the source could not be read; the target is then left untouched and
    // the result is false.
    return t >= 0 && platform::setLastWriteTime(target, t) == 0;
}

void DELDIR(const std::string& folder)
{
    for (const platform::FolderEntry& e : platform::listFolder(folder)) {
        // Subfolders are skipped, and the first failed removal ends the loop silently, with the
        // files already removed gone.
        if (!e.folder && platform::removeFile(join(folder, e.name)) != 0) return;
    }
}

bool DELETEDIR(const std::string& folder, bool removeFolder)
{
    for (const platform::FolderEntry& e : platform::listFolder(folder)) {
        std::string path = join(folder, e.name);
        if (e.folder) {
            // Depth first: each subfolder is emptied and removed by its own call, and its failure,
            // already reported, stops the whole walk.
            if (!DELETEDIR(path, true)) return false;
            continue;
        }
        // The read-only and hidden bits are cleared first so neither is set when the removal is
        // tried.
        CLEARREADONLY(path);
        CLEARHIDDEN(path);
        if (platform::removeFile(path) != 0) {
            userPrompt().info("Impossibile cancellare il file " + path + ".", "Attenzione");
            return false;
        }
        platform::dispatchPendingMessages();
    }
    if (removeFolder) {
        CLEARREADONLY(folder);
        CLEARHIDDEN(folder);
        if (platform::removeFolder(folder) != 0) {
            userPrompt().info("Impossibile cancellare la cartella " + folder + ".", "Attenzione");
            return false;
        }
    }
    return true;
}

bool COPYDIR(const std::string& source, const std::string& target, bool createTarget)
{
    if (!platform::isFolder(source)) {
        userPrompt().info("Impossibile copiare la cartella " + source + ".", "Attenzione");
        return false;
    }
    // Callers pass false when the target already exists; subfolders are always created, since the
    // recursion passes true.
    if (createTarget && platform::createFolder(target) != 0) {
        userPrompt().info("Impossibile creare la cartella " + target + ".", "Attenzione");
        return false;
    }
    for (const platform::FolderEntry& e : platform::listFolder(source)) {
        if (e.folder) {
            if (!COPYDIR(join(source, e.name), join(target, e.name), true)) return false;
        } else if (!COPYFILE(join(source, e.name), join(target, e.name))) {
            userPrompt().info("Impossibile copiare il file " + join(source, e.name) + ".", "Attenzione");
            return false;
        }
    }
    // The time goes on last: every file copied into the folder would change it again.
    if (!SETFILEDATETIME(source, target)) {
        userPrompt().info("Impossibile impostare data e ora della cartella " + target + ".", "Attenzione");
        return false;
    }
    return true;
}

std::optional<std::string> FREADLINE(platform::File& file, std::int64_t& position, std::size_t maxLength)
{
    std::string bytes(maxLength, '\0');
    std::int64_t n = file.readAt(position, bytes.data(), bytes.size());
    // End of file or a failed read: nothing is returned and position stays where it was.
    if (n <= 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(n));
    std::size_t end = bytes.find_first_of("\r\n");
    if (end == std::string::npos) {
        // No line end within maxLength bytes: the piece is returned and position moves past it, so
        // the next call continues the same line.
        position += n;
        return bytes;
    }
    // A CR LF pair is one line end of two bytes, even when the read stopped between the two; a
    // lone CR or LF ends the line by itself.
    char next = '\0';
    if (end + 1 < bytes.size()) {
        next = bytes[end + 1];
    } else if (file.readAt(position + n, &next, 1) != 1) {
        next = '\0';
    }
    std::size_t lineEnd = (bytes[end] == '\r' && next == '\n') ? 2 : 1;
    position += static_cast<std::int64_t>(end + lineEnd);
    return bytes.substr(0, end);
}

std::int64_t DISKFREESPACE(const std::string& path) { return platform::diskFreeSpace(path); }

std::intptr_t SHELLEXECUTE(const void* /*window*/, const std::string& verb, const std::string& file,
                           const std::string& parameters, const std::string& folder, int /*showMode*/)
{
    return platform::shellExecute(verb, file, parameters, folder);
}

void SLEEP(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

int SETERRORMODE(int mode) { return std::exchange(errorModeSlot(), mode); }

}  // namespace lib

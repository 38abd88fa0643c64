// Drive letters and drive types from the mount table and sysfs.
#include "platform/drives.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

#include "platform/folders.h"

namespace platform {

namespace {

constexpr char kFirstDriveLetter = 'C';
// 'Z' - 'C' + 1 gives at most 24 roots, the root file system included.
constexpr std::size_t kMaxDrives = 'Z' - kFirstDriveLetter + 1;

// typeOfMount tests remote and RAM types before it looks at the device, and disk types only after
// the optical and removable tests.
const std::set<std::string> kRemoteTypes = {"nfs",  "nfs4",       "cifs",         "smb3",          "smbfs",
                                            "ncpfs", "afs",       "ceph",         "9p",            "sshfs",
                                            "davfs", "glusterfs", "fuse.sshfs",   "fuse.rclone",   "fuse.glusterfs",
                                            "fuse.davfs2"};
const std::set<std::string> kRamTypes = {"tmpfs", "ramfs", "devtmpfs"};
const std::set<std::string> kOpticalTypes = {"iso9660", "udf"};
const std::set<std::string> kDiskTypes = {"ext2",     "ext3",  "ext4",  "xfs",   "btrfs",   "overlay",
                                          "zfs",      "f2fs",  "jfs",   "reiserfs", "ntfs", "ntfs3",
                                          "fuseblk", "vfat",   "exfat", "msdos", "hfsplus", "nilfs2",
                                          "bcachefs"};

// Folders whose mounts belong to the system, not to the user's data.
constexpr const char* kSystemTrees[] = {"/boot", "/proc", "/sys", "/dev"};

// Whole-component prefix test: "/mnt/a" is below "/mnt" but "/mnta" is not, since the character
// after the prefix must be '/' or the end; every path is below "/".
bool isBelow(const std::string& path, const std::string& folder)
{
    if (folder == "/") return true;
    return path.compare(0, folder.size(), folder) == 0 && (path.size() == folder.size() || path[folder.size()] == '/');
}

// Undoes three-digit octal escapes: "\040" gives 0*64 + 4*8 + 0 = 32, a blank. A backslash without
// three digits 0 to 7 after it is copied as it stands.
std::string decodeMountField(const std::string& field)
{
    std::string out;
    for (std::size_t i = 0; i < field.size(); ++i) {
        // i + 3 < size makes sure three characters follow the backslash before they are tested.
        bool octal = field[i] == '\\' && i + 3 < field.size();
        if (octal) {
            for (std::size_t k = 1; k <= 3; ++k) octal = octal && field[i + k] >= '0' && field[i + k] <= '7';
        }
        if (octal) {
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

// With no '/', rfind gives npos and npos + 1 wraps to 0, so the whole text comes back.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string readFirstLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The kernel's name of the block device behind a mount ("sdb1" for /dev/disk/by-label/USB), or
// the empty text when the mount has no device node.
std::string blockDeviceName(const std::string& device)
{
    // Sources such as "tmpfs" or "server:/export" are not device nodes and give the empty name.
    if (device.compare(0, 5, "/dev/") != 0) return {};
    char resolved[PATH_MAX];
    // realpath follows links such as /dev/disk/by-label/USB to the node; when it fails, the last
    // component of the device path itself is used.
    return baseName(::realpath(device.c_str(), resolved) != nullptr ? std::string(resolved) : device);
}

// Whether sysfs marks the device removable; a partition answers for the disk it is part of.
bool isRemovable(const std::string& name, const std::string& sysfsRoot)
{
    if (name.empty()) return false;
    std::string node = sysfsRoot + "/class/block/" + name;
    // A whole disk has its own removable file; a partition's class/block entry is a link into its
    // disk's folder, so ".." after it reaches the disk's file.
    std::string flag = exists(node + "/removable") ? node + "/removable" : node + "/../removable";
    return readFirstLine(flag) == "1";
}

// Order decides: "/dev/sr0" holding ext2 is a CD-ROM and ext4 on a removable disk is removable,
// because those tests run before the disk types.
int typeOfMount(const MountEntry& m, const std::string& sysfsRoot)
{
    if (kRemoteTypes.count(m.type)) return kDriveRemote;
    if (kRamTypes.count(m.type)) return kDriveRamdisk;
    std::string name = blockDeviceName(m.device);
    if (kOpticalTypes.count(m.type) || name.compare(0, 2, "sr") == 0) return kDriveCdrom;
    if (isRemovable(name, sysfsRoot)) return kDriveRemovable;
    if (kDiskTypes.count(m.type)) return kDriveFixed;
    return kDriveUnknown;
}

// The entry that decides about a path: the longest mount point above it, the last one mounted
// when several share it.
const MountEntry* mountHolding(const std::string& path, const std::vector<MountEntry>& mounts)
{
    const MountEntry* best = nullptr;
    for (const MountEntry& m : mounts) {
        // The longest mount point above the path wins; >= lets a later entry on the same mount
        // point replace an earlier one, so the last one stacked decides.
        if (isBelow(path, m.mountPoint) && (best == nullptr || m.mountPoint.size() >= best->mountPoint.size())) {
            best = &m;
        }
    }
    return best;
}

}  // namespace

std::vector<MountEntry> parseMountTable(const std::string& text)
{
    std::vector<MountEntry> mounts;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        MountEntry m;
        // Only the first three fields are read; a line with fewer, or a blank line, is skipped.
        // The type is not decoded.
        if (fields >> m.device >> m.mountPoint >> m.type) {
            mounts.push_back({decodeMountField(m.device), decodeMountField(m.mountPoint), m.type});
        }
    }
    return mounts;
}

std::vector<MountEntry> mountTable()
{
    std::ifstream in("/proc/self/mounts");
    return parseMountTable(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

std::vector<std::string> driveRoots(const std::vector<MountEntry>& mounts, const std::string& sysfsRoot)
{
    // "/" takes C: before the table is read and is marked seen, so a "/" entry never gets a second
    // letter.
    std::vector<std::string> roots = {"/"};
    std::set<std::string> seen = {"/"};
    for (const MountEntry& m : mounts) {
        // Stops once 24 roots exist, C: to Z:.
        if (roots.size() == kMaxDrives) break;
        // A mount point is judged once, at its first entry; later repeats are skipped whether it
        // got a letter or not.
        if (!seen.insert(m.mountPoint).second) continue;
        bool system = false;
        for (const char* tree : kSystemTrees) system = system || isBelow(m.mountPoint, tree);
        // Mounts under a system tree, mounted files and folders that no longer exist get no
        // letter.
        if (system || !isFolder(m.mountPoint)) continue;
        // Never null, since the entry's own mount point is below itself; the type comes from the
        // last mount stacked there, so a data mount covered by a tmpfs gets no letter.
        int type = typeOfMount(*mountHolding(m.mountPoint, mounts), sysfsRoot);
        if (type == kDriveFixed || type == kDriveRemovable || type == kDriveRemote || type == kDriveCdrom) {
            roots.push_back(m.mountPoint);
        }
    }
    return roots;
}

std::vector<std::string> driveLetters()
{
    std::vector<std::string> letters;
    // The i-th root gets 'C' + i, so four roots give C: D: E: F:.
    for (std::size_t i = 0; i < driveRoots(mountTable()).size(); ++i) {
        letters.push_back(std::string(1, static_cast<char>(kFirstDriveLetter + i)) + ":");
    }
    return letters;
}

std::string pathOnDrive(const std::string& path, const std::vector<std::string>& roots)
{
    char first = path.empty() ? '\0' : path[0];
    bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    if (!letter || path.size() < 2 || path[1] != ':') return path;
    // Clearing bit 0x20 upper-cases an ASCII letter: 'd' gives 'D' and index 1; 'A' gives index
    // -2, an unmapped letter.
    int index = (first & ~0x20) - kFirstDriveLetter;
    if (index < 0 || static_cast<std::size_t>(index) >= roots.size()) return {};
    // Backslashes come out as slashes, as the drive tests expect; leading slashes are then
    // dropped, so "D:\" and "D:" both give the bare root.
    std::string rest = nativePath(path.substr(2));
    while (!rest.empty() && rest.front() == '/') rest.erase(0, 1);
    const std::string& root = roots[static_cast<std::size_t>(index)];
    if (rest.empty()) return root;
    // Root "/" with "ARCHIVI" gives "/ARCHIVI"; root "/mnt/d" gives "/mnt/d/ARCHIVI".
    return root.back() == '/' ? root + rest : root + "/" + rest;
}

int driveType(const std::string& path, const std::vector<MountEntry>& mounts, const std::string& sysfsRoot)
{
    // An empty path stands for the current folder.
    std::string local = pathOnDrive(path.empty() ? "." : path, driveRoots(mounts, sysfsRoot));
    char resolved[PATH_MAX];
    // realpath fails on a missing path, and resolves links so the mount is found for the real
    // location.
    if (local.empty() || ::realpath(nativePath(local).c_str(), resolved) == nullptr) return kDriveNoRootDir;
    const MountEntry* m = mountHolding(resolved, mounts);
    return m == nullptr ? kDriveUnknown : typeOfMount(*m, sysfsRoot);
}

int driveType(const std::string& path) { return driveType(path, mountTable()); }

}  // namespace platform

// Drive letters and drive types on a system that has neither, worked out from the mount table
// (/proc/self/mounts) and the block devices in sysfs.
//
// Drive letters: "C:" is always the root file system "/". "D:", "E:" ... up to "Z:" follow for the
// other mounted file systems that hold data: disks, removable media, optical discs and network
// shares (see driveType below), in mount-table order; a mount point mounted twice counts once,
// mounts of single files and mounts under /boot, /proc, /sys and /dev are left out. RAM disks and
// pseudo file systems get no letter. The list is the same for as long as nothing is mounted or
// unmounted, and never empty.
//
// Drive types, from the file system type of the mount that holds the path (the last mounted one
// when several are stacked on one mount point):
//   1 no root folder  the path does not exist, or names a drive letter that is not mapped;
//   4 remote          nfs, nfs4, cifs, smb3, smbfs, ncpfs, afs, ceph, 9p, sshfs, davfs,
//                     glusterfs and FUSE mounts of sshfs, rclone, glusterfs and davfs2;
//   6 RAM disk        tmpfs, ramfs, devtmpfs;
//   5 CD-ROM          iso9660, udf, or any file system on an optical drive (/dev/sr*);
//   2 removable       any other file system on a block device that sysfs marks removable;
//   3 fixed           ext2/3/4, xfs, btrfs, overlay, zfs, f2fs, jfs, reiserfs, ntfs, ntfs3,
//                     fuseblk, vfat, exfat, msdos, hfsplus, nilfs2, bcachefs;
//   0 unknown         anything else (proc, sysfs, cgroup and the like).
#pragma once

#include <string>
#include <vector>

namespace platform {

inline constexpr int kDriveUnknown = 0;
inline constexpr int kDriveNoRootDir = 1;
inline constexpr int kDriveRemovable = 2;
inline constexpr int kDriveFixed = 3;
inline constexpr int kDriveRemote = 4;
inline constexpr int kDriveCdrom = 5;
inline constexpr int kDriveRamdisk = 6;

// One line of the mount table.
struct MountEntry {
    std::string device;
    std::string mountPoint;
    std::string type;
};

// The entries of a mount table in the /proc/self/mounts format, octal escapes ("\040" for a
// blank) decoded; malformed lines are skipped.
std::vector<MountEntry> parseMountTable(const std::string& text);
// This process's mount table.
std::vector<MountEntry> mountTable();

// The mount points that carry the letters C:, D: ..., in letter order.
std::vector<std::string> driveRoots(const std::vector<MountEntry>& mounts, const std::string& sysfsRoot = "/sys");
// "C:", "D:" ... for this system.
std::vector<std::string> driveLetters();

// A path that begins with a drive letter ("D:", "d:\DATI") rewritten onto the drive's mount
// point; an unmapped letter gives the empty text; any other path comes back unchanged.
std::string pathOnDrive(const std::string& path, const std::vector<std::string>& roots);

// The drive type of the file system holding path (an empty path means the current folder).
int driveType(const std::string& path, const std::vector<MountEntry>& mounts, const std::string& sysfsRoot = "/sys");
int driveType(const std::string& path);

}  // namespace platform

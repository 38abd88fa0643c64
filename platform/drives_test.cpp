// Drive letters and drive types: mount tables written for the test over real folders and a sysfs
// tree of real files and links, then this machine's own folders checked against what statfs says.
#include "platform/drives.h"

#include <gtest/gtest.h>
#include <sys/vfs.h>

#include <filesystem>
#include <map>

#include "platform/folders.h"
#include "tests/scratch_folder.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

TEST(Drives, MountTableLinesAreSplitAndTheirEscapesDecoded)
{
    // Covers an escaped blank in device and mount point, a line with too few fields, an empty
    // line, escapes for a backslash and a tab, and an escape cut short.
    std::vector<MountEntry> m = parseMountTable(
        "/dev/vda / ext4 rw,relatime 0 0\n"
        "//srv/Dati\\040Comuni /mnt/dati\\040comuni cifs rw 0 0\n"
        "incompleta\n"
        "\n"
        "tmpfs /run/a\\134b\\011c tmpfs rw 0 0\n"
        "/dev/sdb1 /media/x\\04 vfat rw 0 0\n");
    // The two malformed lines leave four entries.
    ASSERT_EQ(m.size(), 4u);
    EXPECT_EQ(m[0].device, "/dev/vda");
    EXPECT_EQ(m[0].mountPoint, "/");
    EXPECT_EQ(m[0].type, "ext4");
    EXPECT_EQ(m[1].device, "//srv/Dati Comuni");
    EXPECT_EQ(m[1].mountPoint, "/mnt/dati comuni");
    // "\134" is 1*64 + 3*8 + 4 = 92, a backslash; "\011" is 9, a tab.
    EXPECT_EQ(m[2].mountPoint, "/run/a\\b\tc");
    // A backslash without three octal digits after it stays as it is.
    EXPECT_EQ(m[3].mountPoint, "/media/x\\04");
}

// A scratch folder with a sysfs tree: sdb is a removable disk whose partition sdb1 is reached
// through a link, as the kernel lays it out; sda is a fixed disk; sr0 an optical drive.
class DriveTree : public ::testing::Test {
protected:
    // sdb1 and sda2 have no removable file of their own, so isRemovable must reach their disks
    // through the links; sr0 is known by its name before sysfs is read.
    void SetUp() override
    {
        sys = dir / "sys";
        fs::create_directories(sys + "/devices/usb/block/sdb/sdb1");
        fs::create_directories(sys + "/devices/pci/block/sda/sda2");
        fs::create_directories(sys + "/devices/ata/block/sr0");
        fs::create_directories(sys + "/class/block");
        testing_support::writeFile(sys + "/devices/usb/block/sdb/removable", "1\n");
        testing_support::writeFile(sys + "/devices/usb/block/sdb/sdb1/partition", "1\n");
        testing_support::writeFile(sys + "/devices/pci/block/sda/removable", "0\n");
        testing_support::writeFile(sys + "/devices/pci/block/sda/sda2/partition", "2\n");
        testing_support::writeFile(sys + "/devices/ata/block/sr0/removable", "1\n");
        // The class/block entries are directory links, so ".." after them leads into the disk's
        // folder as on a real system.
        fs::create_directory_symlink(sys + "/devices/usb/block/sdb/sdb1", sys + "/class/block/sdb1");
        fs::create_directory_symlink(sys + "/devices/pci/block/sda/sda2", sys + "/class/block/sda2");
        fs::create_directory_symlink(sys + "/devices/ata/block/sr0", sys + "/class/block/sr0");
    }
    // A real folder to mount something on.
    std::string folder(const std::string& name)
    {
        // The folder must exist, since driveType resolves paths with realpath and driveRoots skips
        // folders that are missing.
        fs::create_directories(dir / name);
        return dir / name;
    }

    testing_support::ScratchFolder dir{"drives"};
    std::string sys;
};

TEST_F(DriveTree, TheTypeComesFromTheFileSystemAndTheDeviceOfTheMountHoldingThePath)
{
    struct Case {
        const char* name;
        const char* device;
        const char* type;
        int expected;
    } cases[] = {
        {"nfs", "server:/export", "nfs4", kDriveRemote},
        {"smb", "//srv/dati", "cifs", kDriveRemote},
        {"ssh", "tecnico@host:", "fuse.sshfs", kDriveRemote},
        {"ram", "tmpfs", "tmpfs", kDriveRamdisk},
        {"iso", "/dev/loop0", "iso9660", kDriveCdrom},
        {"disc", "/dev/sr0", "ext2", kDriveCdrom},
        {"stick", "/dev/sdb1", "vfat", kDriveRemovable},
        {"stickext", "/dev/sdb1", "ext4", kDriveRemovable},
        {"fat", "/dev/sda2", "vfat", kDriveFixed},
        {"xfs", "/dev/sda2", "xfs", kDriveFixed},
        {"lay", "overlay", "overlay", kDriveFixed},
        {"proc", "proc", "proc", kDriveUnknown},
        {"cg", "cgroup", "cgroup2", kDriveUnknown},
    };
    // "/" comes first, so any path not under a case's folder falls to ext4.
    std::vector<MountEntry> mounts = {{"/dev/vda", "/", "ext4"}};
    for (const Case& c : cases) mounts.push_back({c.device, folder(c.name), c.type});
    // Stacked mounts: the last one mounted is the one seen.
    mounts.push_back({"/dev/sda2", folder("stack"), "ext4"});
    // Two entries on one folder: the later tmpfs must decide, giving a RAM disk.
    mounts.push_back({"tmpfs", folder("stack"), "tmpfs"});
    // A file two levels inside the "stick" mount checks that the mount holding a path decides, not
    // the root.
    testing_support::writeFile(folder("stick/sub") + "/FILE.TXT", "x");

    // Each case's own folder is its mount point, so that entry alone decides its type.
    for (const Case& c : cases) EXPECT_EQ(driveType(dir / c.name, mounts, sys), c.expected) << c.name;
    struct PathCase {
        std::string path;
        int expected;
    } paths[] = {
        {dir / "stick/sub/FILE.TXT", kDriveRemovable},
        {dir / "stack", kDriveRamdisk},
        {dir / "manca", kDriveNoRootDir},
        {"C:\\", kDriveFixed},
        {"c:", kDriveFixed},
        {"Z:\\", kDriveNoRootDir},
        {dir.path(), kDriveFixed},
        {"", kDriveFixed},
    };
    // Covers a file inside a mount, the stacked mount, a missing path, C: with and without a
    // backslash, the unmapped Z:, the scratch folder under "/" and the empty path.
    for (const PathCase& p : paths) EXPECT_EQ(driveType(p.path, mounts, sys), p.expected) << p.path;
}

TEST_F(DriveTree, LettersGoToTheRootThenToDataMountsInTableOrder)
{
    // These four folders plus "/" are expected to get C: to G:; the rest of the table tests each
    // way of being left out.
    std::string data = folder("data"), net = folder("net"), cd = folder("cd"), stick = folder("stick");
    // A plain file used as a mount point.
    testing_support::writeFile(dir / "hosts", "127.0.0.1 localhost\n");
    // Left out in turn: /proc as a system tree, the tmpfs as a RAM disk, the mounted file, a
    // missing folder, /boot/efi below /boot, the repeat of data and cgroup as an unknown type.
    std::vector<MountEntry> mounts = {
        {"/dev/vda", "/", "ext4"},
        {"proc", "/proc", "proc"},
        {"tmpfs", folder("ram"), "tmpfs"},
        {"/dev/sda2", data, "ext4"},
        {"/dev/sda2", dir / "hosts", "ext4"},
        {"/dev/sda2", dir / "manca", "ext4"},
        {"/dev/sda1", "/boot/efi", "vfat"},
        {"//srv/dati", net, "cifs"},
        {"/dev/sda2", data, "ext4"},
        {"cgroup", folder("cg"), "cgroup"},
        {"/dev/sr0", cd, "iso9660"},
        {"/dev/sdb1", stick, "vfat"},
    };
    std::vector<std::string> roots = driveRoots(mounts, sys);
    // Table order is kept among the roots that get letters.
    EXPECT_EQ(roots, (std::vector<std::string>{"/", data, net, cd, stick}));

    struct Case {
        std::string path;
        std::string expected;
    } cases[] = {
        {"C:", "/"},
        {"c:\\ARCHIVI\\CLIENTI.DBF", "/ARCHIVI/CLIENTI.DBF"},
        {"D:\\", data},
        {"d:/ARCHIVI", data + "/ARCHIVI"},
        {"G:\\ARCHIVI", stick + "/ARCHIVI"},
        {"H:", ""},
        {"A:\\", ""},
        {"/tmp/x", "/tmp/x"},
        {"relativo\\x", "relativo\\x"},
    };
    // Letters map by position: G: is the fifth root; H: and A: are unmapped and give the empty
    // text; paths without a letter pass through unchanged.
    for (const Case& c : cases) EXPECT_EQ(pathOnDrive(c.path, roots), c.expected) << c.path;
}

TEST_F(DriveTree, LettersStopAtZ)
{
    std::vector<MountEntry> mounts = {{"/dev/vda", "/", "ext4"}};
    // Thirty data mounts plus the root are more than C: to Z: can hold.
    for (int i = 0; i < 30; ++i) mounts.push_back({"/dev/sda2", folder("m" + std::to_string(i)), "ext4"});
    std::vector<std::string> roots = driveRoots(mounts, sys);
    // 24 roots: "/" and m0 to m22, so m22 takes Z: and m23 onwards get none.
    ASSERT_EQ(roots.size(), 24u);
    EXPECT_EQ(roots.back(), dir / "m22");
}

// What this machine's folders are according to statfs: the kernel's file system magic numbers,
// a different source from the mount table the code reads.
std::map<long, int> kernelTypes()
{
    // Only file systems whose magic number is in this table are compared; others are reported and
    // skipped.
    return {
        {0xEF53, kDriveFixed},       {0x58465342, kDriveFixed},  {0x9123683E, kDriveFixed},
        {0x794C7630, kDriveFixed},   {0x2FC12FC1, kDriveFixed},  {0x01021994, kDriveRamdisk},
        {0x858458F6, kDriveRamdisk}, {0x9FA0, kDriveUnknown},    {0x62656572, kDriveUnknown},
        {0x6969, kDriveRemote},      {0xFF534D42, kDriveRemote}, {0xFE534D42, kDriveRemote},
    };
}

TEST(DrivesOfThisMachine, TypesAgreeWithStatfs)
{
    struct statfs proc {};
    ASSERT_EQ(::statfs("/proc", &proc), 0);
    // statfs must first see /proc with the expected magic number, so the comparisons below rest on
    // a working statfs.
    ASSERT_EQ(proc.f_type, 0x9FA0) << "/proc is not the proc file system";
    const std::map<long, int> types = kernelTypes();
    // The build folder stands for a folder on a real disk of this machine; paths statfs cannot
    // read are skipped.
    for (const char* path : {"/", "/tmp", "/proc", "/proc/self", "/dev/shm", PALOMBRA_BUILD_DIR}) {
        struct statfs st {};
        if (::statfs(path, &st) != 0) continue;
        auto known = types.find(static_cast<long>(st.f_type));
        if (known == types.end()) {
            std::cout << path << ": file system 0x" << std::hex << st.f_type << std::dec << " not in the table\n";
            continue;
        }
        // driveType reads the mount table and statfs asks the kernel, so agreement checks the
        // table reading and the type lists together.
        EXPECT_EQ(driveType(path), known->second) << path;
    }
    // A missing path fails realpath even inside a mounted tree.
    EXPECT_EQ(driveType("/proc/manca/di/sicuro"), kDriveNoRootDir);
    EXPECT_EQ(driveType(std::string(PALOMBRA_BUILD_DIR) + "/manca"), kDriveNoRootDir);
}

TEST(DrivesOfThisMachine, LettersBeginAtCAndEachLeadsToAFolder)
{
    std::vector<std::string> letters = driveLetters();
    ASSERT_FALSE(letters.empty());
    // Two calls must give the same list, as nothing is mounted between them.
    EXPECT_EQ(letters, driveLetters());
    std::vector<std::string> roots = driveRoots(mountTable());
    ASSERT_EQ(roots.size(), letters.size());
    for (std::size_t i = 0; i < letters.size(); ++i) {
        EXPECT_EQ(letters[i], std::string(1, static_cast<char>('C' + i)) + ":");
        // Each letter followed by a backslash must map onto an existing folder.
        EXPECT_TRUE(isFolder(pathOnDrive(letters[i] + "\\", roots))) << letters[i];
    }
    EXPECT_EQ(pathOnDrive("C:\\", roots), "/");
    // A letter and its mount point must give the same type.
    EXPECT_EQ(driveType("C:\\"), driveType("/"));
}

}  // namespace
}  // namespace platform

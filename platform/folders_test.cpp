// Folders, attributes, copy and move with injected failures, free space and path resolution.
#include "platform/folders.h"

#include <gtest/gtest.h>
#include <sys/statvfs.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/file.h"
#include "platform/oserror.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace platform {
namespace {

// Installs a fault hook and puts back the previous one when destroyed. In a loop this removes the
// hook at the end of each iteration, even after a failed expectation.
class FaultScope {
public:
    explicit FaultScope(FaultHook h) : previous_(setFaultHook(std::move(h))) {}
    ~FaultScope() { setFaultHook(previous_); }

private:
    FaultHook previous_;
};

// The cases run in order on the same paths, and each checks the state left by its own set. Bit
// 0x20 and read-only on a folder are ignored, and "SUB\\" reaches the folder despite the trailing
// backslash.
TEST(Folders, AttributesMapOntoPermissionsLeadingDotAndExtendedAttribute)
{
    testing_support::ScratchFolder dir("folders");
    std::ofstream("F.TXT") << "x";
    std::ofstream(".NASCOSTO") << "x";
    createFolder("SUB");
    struct Case {
        const char* path;
        std::uint32_t set;
        std::uint32_t expected;
    } cases[] = {
        {"F.TXT", 0, kAttrNormal},
        {"F.TXT", kAttrReadOnly, kAttrReadOnly},
        {"F.TXT", kAttrHidden, kAttrHidden},
        {"F.TXT", kAttrReadOnly | kAttrHidden | 0x20, kAttrReadOnly | kAttrHidden},
        {"F.TXT", 0, kAttrNormal},
        {".NASCOSTO", 0, kAttrHidden},  // a leading dot cannot be cleared
        {"SUB", kAttrReadOnly, kAttrDirectory},
        {"SUB\\", kAttrHidden, kAttrDirectory | kAttrHidden},
        {"SUB", 0, kAttrDirectory},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(setFileAttributes(c.path, c.set), 0) << c.path;
        EXPECT_EQ(fileAttributes(c.path), c.expected) << c.path << " set " << c.set;
    }
    EXPECT_EQ(fileAttributes("MANCA"), kInvalidAttributes);
    EXPECT_EQ(setFileAttributes("MANCA", 0), os::kFileNotFound);
}

TEST(Folders, CopyKeepsContentTimeAndBitsAndStepsOncePerChunk)
{
    testing_support::ScratchFolder dir("folders");
    // 2 MiB + 17 bytes give chunks of 1 MiB, 1 MiB and 17 bytes, hence three steps. The byte
    // pattern changes along the file, so a misplaced chunk would alter the content.
    std::string big(2 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7 + i / 251);
    std::ofstream("A.DBF", std::ios::binary) << big;
    // A nonzero nanosecond part checks that the copy keeps the time to the nanosecond.
    ASSERT_EQ(setLastWriteTime("A.DBF", 1'500'000'000'123'456'789LL), 0);
    ASSERT_EQ(setFileAttributes("A.DBF", kAttrReadOnly), 0);
    // B.DBF starts with 31 bytes, so the comparison below also shows that CreateAlways replaced
    // them.
    std::ofstream("B.DBF") << "old longer content that must go";
    int steps = 0;
    ASSERT_EQ(copyFile("A.DBF", "B.DBF", [&] { ++steps; }), 0);
    EXPECT_EQ(testing_support::readFile("B.DBF"), big);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(lastWriteTime("B.DBF"), 1'500'000'000'123'456'789LL);
    // The target is now read-only, because the copy takes the source's permission bits.
    EXPECT_EQ(fileAttributes("B.DBF"), kAttrReadOnly);
    // Copying again over the now read-only target works too.
    ASSERT_EQ(copyFile("A.DBF", "B.DBF"), 0);
    // A missing source fails at the first stat, before any target is opened.
    EXPECT_EQ(copyFile("MANCA.DBF", "C.DBF"), os::kFileNotFound);
}

TEST(Folders, FailedCopyAndMoveLeaveSourceWholeAndNoPartialTarget)
{
    testing_support::ScratchFolder dir("folders");
    // 300000 bytes fit in one chunk. A partial of 1000 therefore lets only 1000 bytes into the
    // target before the injected write failure.
    const std::string content(300000, 'k');
    struct Case {
        const char* what;
        FileOp op;
        int err;
        bool move;
        int expected;
    } cases[] = {
        {"copy: disk full while writing", FileOp::Write, ENOSPC, false, os::kDiskFull},
        {"copy: read error", FileOp::Read, EIO, false, os::kGeneralFailure},
        {"copy: cannot flush", FileOp::Flush, EIO, false, os::kGeneralFailure},
        {"move: rename refused", FileOp::Rename, EACCES, true, os::kAccessDenied},
    };
    for (const Case& c : cases) {
        std::ofstream("S.DBF", std::ios::binary) << content;
        // T.DBF is deleted before each case so that exists() can only see a target left by this
        // case.
        std::filesystem::remove("T.DBF");
        FaultScope fault([&](FileOp op, const std::string&, std::int64_t, std::int64_t) {
            // The hook is captured by reference to c and fails only the case's own operation. The
            // expected numbers are how ENOSPC, EIO and EACCES come back.
            return op == c.op ? FaultDecision{c.err, 1000} : FaultDecision{};
        });
        // S.DBF and T.DBF share a folder and so a device, so the move case goes through rename,
        // not copy.
        int got = c.move ? moveFile("S.DBF", "T.DBF") : copyFile("S.DBF", "T.DBF");
        EXPECT_EQ(got, c.expected) << c.what;
        EXPECT_EQ(testing_support::readFile("S.DBF"), content) << c.what;
        EXPECT_FALSE(exists("T.DBF")) << c.what;
    }
}

TEST(Folders, MoveRefusesAnExistingTargetAndAFileHeldExclusively)
{
    testing_support::ScratchFolder dir("folders");
    std::ofstream("S.DBF") << "s";
    std::ofstream("T.DBF") << "t";
    EXPECT_EQ(moveFile("S.DBF", "T.DBF"), os::kFileExists);
    EXPECT_EQ(moveFile("MANCA.DBF", "X.DBF"), os::kFileNotFound);
    {
        int err = 0;
        auto held = File::open("S.DBF", Access::ReadWrite, Share::Exclusive, Disposition::OpenExisting, err);
        ASSERT_TRUE(held);
        // Same device, so the move reaches renameFile, which refuses while the exclusive handle is
        // open. The braces close it before the next move.
        EXPECT_EQ(moveFile("S.DBF", "U.DBF"), os::kSharingViolation);
    }
    ASSERT_EQ(createFolder("SUB"), 0);
    // The target uses backslashes and "..", so its parent folder resolves to the current folder.
    ASSERT_EQ(moveFile("S.DBF", "SUB\\..\\U.DBF"), 0);
    EXPECT_EQ(testing_support::readFile("U.DBF"), "s");
    EXPECT_FALSE(exists("S.DBF"));
}

TEST(Folders, FoldersAreCreatedListedAndRemoved)
{
    testing_support::ScratchFolder dir("folders");
    EXPECT_EQ(createFolder("D"), 0);
    // An existing folder reports file-exists, and a missing parent reports file-not-found.
    EXPECT_EQ(createFolder("D"), os::kFileExists);
    EXPECT_EQ(createFolder("MANCA\\D"), os::kFileNotFound);
    std::ofstream("D/b.txt") << "1";
    std::ofstream("D/.a") << "1";
    createFolder("D\\C");
    std::vector<FolderEntry> entries = listFolder("D");
    ASSERT_EQ(entries.size(), 3u);
    // The byte order puts ".a", then "C", then "b.txt"; the leading-dot file is listed like any
    // other.
    EXPECT_EQ(entries[0].name, ".a");
    EXPECT_EQ(entries[1].name, "C");
    EXPECT_TRUE(entries[1].folder);
    EXPECT_FALSE(entries[2].folder);
    EXPECT_NE(removeFolder("D"), 0);  // not empty
    EXPECT_TRUE(listFolder("MANCA").empty());
    EXPECT_EQ(setCurrentFolder("D\\C"), 0);
    EXPECT_EQ(currentFolder(), dir / "D/C");
}

TEST(Folders, AbsolutePathsAndFreeSpace)
{
    testing_support::ScratchFolder dir("folders");
    struct Case {
        const char* in;
        std::string out;
    } cases[] = {
        {"A.DBF", dir / "A.DBF"},
        {".\\PALOMBRA.INI", dir / "PALOMBRA.INI"},
        {"X\\..\\Y\\", dir / "Y"},
        {"/tmp/../etc//", "/etc"},
        {"\\", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(absolutePath(c.in), c.out) << c.in;
    struct statvfs vfs {};
    ASSERT_EQ(statvfs(".", &vfs), 0);
    std::int64_t free = diskFreeSpace(".");
    EXPECT_GT(free, 0);
    // The free space can be at most the file system's total size, f_blocks times f_frsize.
    EXPECT_LE(free, static_cast<std::int64_t>(vfs.f_blocks) * static_cast<std::int64_t>(vfs.f_frsize));
    // statvfs fails on a missing path, which gives -1.
    EXPECT_EQ(diskFreeSpace("MANCA\\X"), -1);
}

// The C library as the dynamic loader mapped it into this process, read from /proc/self/maps.
std::string mappedCLibrary()
{
    // In each maps line the path starts at the first "/". The first line whose path contains
    // "/libc.so" is returned.
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::size_t slash = line.find('/');
        if (slash != std::string::npos && line.find("/libc.so", slash) != std::string::npos) return line.substr(slash);
    }
    return {};
}

TEST(Folders, TheSystemFolderIsWhereTheCLibraryWasLoadedFrom)
{
    std::string libc = mappedCLibrary();
    ASSERT_FALSE(libc.empty());
    char resolved[PATH_MAX];
    // realpath is applied here too, so that a symbolic-link name in the maps file and
    // systemFolder's resolved name match.
    ASSERT_NE(::realpath(libc.c_str(), resolved), nullptr);
    std::string expected = resolved;
    expected.erase(expected.rfind('/'));
    EXPECT_EQ(systemFolder(), expected);
    EXPECT_TRUE(isFolder(systemFolder()));
}

TEST(Folders, TheWindowsFolderFollowsTheEnvironmentAndIsCreated)
{
    testing_support::ScratchFolder dir("folders");
    struct Case {
        std::optional<std::string> registry, xdg, home;
        std::string expected;
    } cases[] = {
        {dir / "reg", dir / "xdg", dir / "home", dir / "reg"},
        {std::nullopt, dir / "xdg", dir / "home", dir / "xdg/palombra"},
        {"", "", dir / "home", dir / "home/.config/palombra"},
        {dir / "reg\\win", std::nullopt, std::nullopt, dir / "reg/win"},
    };
    for (const Case& c : cases) {
        testing_support::ScopedEnv registry("PALOMBRA_REGISTRY", c.registry);
        testing_support::ScopedEnv xdg("XDG_CONFIG_HOME", c.xdg);
        testing_support::ScopedEnv home("HOME", c.home);
        EXPECT_EQ(windowsFolder(), c.expected);
        EXPECT_TRUE(isFolder(c.expected)) << c.expected;
    }
}

}  // namespace
}  // namespace platform

// File handles: share-mode emulation, byte-range locks between handles, fault injection.
#include "platform/file.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/oserror.h"

namespace platform {
namespace {

// Each test gets its own folder under the system temporary folder, named after the process id, and
// TearDown deletes it with everything in it, so T.DBF never carries over from one test to the
// next.
class FileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = std::filesystem::temp_directory_path() / ("palombra_file_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
        path_ = (dir_ / "T.DBF").string();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Always opens the fixture's T.DBF read-write; only the share mode and the disposition vary,
    // and the disposition defaults to open-or-create.
    std::unique_ptr<File> openFile(Share share, int& err, Disposition d = Disposition::OpenOrCreate)
    {
        return File::open(path_, Access::ReadWrite, share, d, err);
    }
    std::filesystem::path dir_;
    std::string path_;
};

// Of the four pairings, only two shared opens coexist. Each refused second open must report the
// sharing-violation code.
TEST_F(FileTest, ShareModesConflictWithOsCode32)
{
    struct Case {
        Share first, second;
        bool secondOpens;
    } cases[] = {
        {Share::Shared, Share::Shared, true},
        {Share::Shared, Share::Exclusive, false},
        {Share::Exclusive, Share::Shared, false},
        {Share::Exclusive, Share::Exclusive, false},
    };
    for (const Case& c : cases) {
        int err = 0;
        // a and b live inside the loop body, so both handles close at the end of each case;
        // otherwise the first case's handles would block the opens of the next.
        auto a = openFile(c.first, err);
        ASSERT_TRUE(a);
        auto b = openFile(c.second, err);
        EXPECT_EQ(static_cast<bool>(b), c.secondOpens);
        if (!c.secondOpens) {
            EXPECT_EQ(err, os::kSharingViolation);
        }
    }
}

TEST_F(FileTest, RefusedExclusiveCreateDoesNotTruncate)
{
    int err = 0;
    auto a = openFile(Share::Shared, err);
    // The shared handle first gives the file 4 bytes, so truncation would show up as a smaller
    // size.
    ASSERT_EQ(a->writeAt(0, "data", 4), 4);
    // The exclusive open is refused because a still holds the file, and it must fail before
    // CreateAlways truncates. The size therefore stays at 4.
    EXPECT_FALSE(openFile(Share::Exclusive, err, Disposition::CreateAlways));
    EXPECT_EQ(a->size(), 4);
}

TEST_F(FileTest, LocksBelongToTheHandleAndAreVisibleToOthers)
{
    int err = 0;
    auto a = openFile(Share::Shared, err);
    auto b = openFile(Share::Shared, err);
    // The offsets lie above 2^32, so they test 64-bit lock ranges.
    ASSERT_TRUE(a->lock(4000000005LL, 1, LockKind::Exclusive));
    // The range starts at 4000000001 and has length 294967295, so it ends just below 4294967296 =
    // 2^32. It covers a's byte at 4000000005 and is refused.
    EXPECT_FALSE(b->lock(4000000001LL, 294967295LL, LockKind::Exclusive));
    EXPECT_EQ(b->lastError(), os::kLockViolation);
    // The neighbouring byte 4000000006 is free, which shows that locks conflict only where the
    // ranges overlap.
    EXPECT_TRUE(b->lock(4000000006LL, 1, LockKind::Exclusive));
    auto owner = b->lockOwner(4000000001LL, 10, LockKind::Shared);
    ASSERT_TRUE(owner);
    EXPECT_EQ(owner->offset, 4000000005LL);
    EXPECT_EQ(owner->length, 1);
    EXPECT_TRUE(a->unlock(4000000005LL, 1));
    // Once a has unlocked, nothing conflicts with that byte, because b's own lock at 4000000006
    // lies outside the queried range.
    EXPECT_FALSE(b->lockOwner(4000000005LL, 1, LockKind::Exclusive));
}

TEST_F(FileTest, RemoveAndRenameRefusedWhileHeldExclusively)
{
    int err = 0;
    auto a = openFile(Share::Exclusive, err);
    ASSERT_TRUE(a);
    EXPECT_EQ(removeFile(path_), os::kSharingViolation);
    EXPECT_EQ(renameFile(path_, path_ + ".X"), os::kSharingViolation);
    // Closing the exclusive handle is what lets the same rename succeed.
    a.reset();
    EXPECT_EQ(renameFile(path_, path_ + ".X"), 0);
    EXPECT_EQ(removeFile(path_ + ".X"), 0);
    // The second remove finds no file and reports file-not-found.
    EXPECT_EQ(removeFile(path_ + ".X"), os::kFileNotFound);
}

TEST_F(FileTest, InjectedShortWriteStopsPartway)
{
    int err = 0;
    auto a = openFile(Share::Exclusive, err);
    // This hook fails every write with ENOSPC after letting 3 bytes through, and leaves every
    // other operation alone.
    FaultHook previous = setFaultHook([](FileOp op, const std::string&, std::int64_t, std::int64_t) {
        return op == FileOp::Write ? FaultDecision{ENOSPC, 3} : FaultDecision{};
    });
    EXPECT_EQ(a->writeAt(0, "abcdef", 6), 3);
    EXPECT_EQ(a->lastError(), os::kDiskFull);
    setFaultHook(previous);
    char buf[8] = {};
    // Only "abc" reached the file, so an 8-byte read returns 3.
    EXPECT_EQ(a->readAt(0, buf, sizeof buf), 3);
    EXPECT_EQ(std::string(buf, 3), "abc");
}

}  // namespace
}  // namespace platform

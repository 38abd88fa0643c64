// Index files shared by several processes (real forks, real byte-range locks): changes made by
// one copy are seen by the others at their next lock through the change counter, readers never
// see a half-written page, and concurrent writers leave a valid tree holding every key.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <set>

#include "storage/cdx_file.h"
#include "storage/cdx_key.h"
#include "storage/cdx_testing.h"

namespace storage::cdx {
namespace {

FileOptions sharedOptions()
{
    FileOptions o;
    o.share = platform::Share::Shared;
    return o;
}

// Runs fn in a child process; integrity stops there end the child with code 3.
pid_t spawn(const std::function<void()>& fn)
{
    pid_t pid = fork();
    if (pid == 0) {
        setIntegrityStop([](const IntegrityFailure& f) {
            std::fprintf(stderr, "child stopped: %d %s\n", f.number, f.message.c_str());
            _exit(3);
        });
        try {
            fn();
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    return pid;
}

int exitCode(pid_t pid)
{
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

std::string keyOf(int process, int i) { return characterKey("P" + std::to_string(process) + "K" + std::to_string(i * 37 % 1000), 12, false); }

class CdxShared : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto ix = IndexFile::create(path_, {});
        OrderProperties p;
        p.name = "SHARED";
        p.keyExpr = "CKEY";
        p.keyLength = 12;
        ASSERT_TRUE(ix->createOrder(p, {}, {}));
    }
    std::unique_ptr<IndexFile> openShared() { return IndexFile::open(path_, sharedOptions(), testing::testResolver); }
    testing::TempDir dir_;
    std::string path_ = dir_.file("S.NTX");
};

TEST_F(CdxShared, AnotherProcessesKeysAreSeenAtTheNextNavigation)
{
    auto ix = openShared();
    ASSERT_TRUE(ix);
    Order& o = *ix->orders()[0];
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(o.addKey(keyOf(0, i), static_cast<std::uint32_t>(i + 1)));
    EXPECT_EQ(o.keyCount(), 300);
    std::uint32_t counter = ix->changeCounter();
    EXPECT_EQ(counter, 300u) << "each released write lock after a change counts once";
    int toChild[2], toParent[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(toParent), 0);
    pid_t child = spawn([&] {
        auto mine = openShared();
        Order& c = *mine->orders()[0];
        if (c.keyCount() != 300) _exit(4);
        for (int i = 0; i < 200; ++i) c.addKey(keyOf(1, i), static_cast<std::uint32_t>(1000 + i));
        c.deleteKey(keyOf(0, 5), 6);
        char go = 1;
        if (write(toParent[1], &go, 1) != 1) _exit(5);
        if (read(toChild[0], &go, 1) != 1) _exit(6);
    });
    char done = 0;
    ASSERT_EQ(read(toParent[0], &done, 1), 1);
    // Our cached count and pages are stale; the next read lock notices the new counter.
    EXPECT_EQ(o.keyCount(), 499);
    EXPECT_EQ(ix->changeCounter(), counter + 201);
    EXPECT_TRUE(o.seek(keyOf(1, 7), false));
    EXPECT_EQ(o.current().rec, 1007u);
    EXPECT_FALSE(o.goToKey(keyOf(0, 5), 6));
    ASSERT_EQ(write(toChild[1], &done, 1), 1);
    EXPECT_EQ(exitCode(child), 0);
}

TEST_F(CdxShared, ReadersNeverSeeAHalfWrittenTree)
{
    constexpr int kKeys = 1500;
    pid_t writer = spawn([&] {
        auto ix = openShared();
        Order& o = *ix->orders()[0];
        for (int i = 0; i < kKeys; ++i) {
            o.addKey(keyOf(2, i), static_cast<std::uint32_t>(i + 1));
            if (i % 3 == 0) o.deleteKey(keyOf(2, i / 2), static_cast<std::uint32_t>(i / 2 + 1));
        }
    });
    pid_t reader = spawn([&] {
        auto ix = openShared();
        Order& o = *ix->orders()[0];
        long last = -1;
        for (int round = 0; round < 400; ++round) {
            // A full walk in key order must be sorted and agree with the key count taken in the
            // same lock.
            ix->lockRead();
            long n = 0;
            std::string prev;
            for (bool ok = o.goTop(); ok; ok = o.skip(1), ++n) {
                if (o.current().key < prev) _exit(7);
                prev = o.current().key;
            }
            if (n != o.keyCount()) _exit(8);
            ix->unlockRead();
            last = n;
        }
        (void)last;
    });
    EXPECT_EQ(exitCode(writer), 0);
    EXPECT_EQ(exitCode(reader), 0);
    auto ix = openShared();
    EXPECT_TRUE(testing::checkFile(path_, testing::layoutOf(*ix)).empty());
}

TEST_F(CdxShared, FourWritersLeaveEveryKeyInAValidTree)
{
    constexpr int kWriters = 4, kKeys = 600;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
        pids.push_back(spawn([&, w] {
            auto ix = openShared();
            Order& o = *ix->orders()[0];
            for (int i = 0; i < kKeys; ++i) {
                std::uint32_t rec = static_cast<std::uint32_t>(w * 10000 + i + 1);
                o.addKey(keyOf(w, i), rec);
                // Every fifth key is taken out again, and a shared prefix moves around.
                if (i % 5 == 4) o.deleteKey(keyOf(w, i), rec);
            }
        }));
    }
    for (pid_t p : pids) EXPECT_EQ(exitCode(p), 0);
    std::set<std::pair<std::string, std::uint32_t>> expected;
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kKeys; ++i)
            if (i % 5 != 4) expected.insert({keyOf(w, i), static_cast<std::uint32_t>(w * 10000 + i + 1)});
    auto ix = openShared();
    Order& o = *ix->orders()[0];
    std::set<std::pair<std::string, std::uint32_t>> got;
    for (bool ok = o.goTop(); ok; ok = o.skip(1)) got.insert({o.current().key, o.current().rec});
    EXPECT_EQ(got, expected);
    auto problems = testing::checkFile(path_, testing::layoutOf(*ix));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

}  // namespace
}  // namespace storage::cdx

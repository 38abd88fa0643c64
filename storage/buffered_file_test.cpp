// Write-behind and read-ahead: every read sees every earlier write, whatever is still pending,
// and the file ends up with the same bytes as if each call had gone straight to it.
#include "storage/buffered_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "storage/memo_test_helper.h"

namespace storage {
namespace {

// Checks BufferedFile against a plain file. Each test opens a fresh exclusive file in the
// temporary directory and wraps it with buffering on, or, in the random test, sometimes off. Reads
// through readBack must show every earlier write. After a final flush, the file on disk must equal
// a string model of the expected bytes. A fault hook makes the file's writes fail, to check how
// the error is reported.
class BufferedFileTest : public testhelp::TempDirTest {
protected:
    // Creates the file anew each time; the error code is ignored, and a failed open leaves a null
    // pointer.
    std::unique_ptr<platform::File> openFile(const std::string& name)
    {
        int err = 0;
        return platform::File::open(path(name), platform::Access::ReadWrite, platform::Share::Exclusive,
                                    platform::Disposition::CreateAlways, err);
    }
};

// Returns the bytes actually read, or an empty string when the read fails.
std::string readBack(BufferedFile& f, std::int64_t offset, std::size_t n)
{
    std::string s(n, '\0');
    std::int64_t got = f.readAt(offset, s.data(), n);
    s.resize(got < 0 ? 0 : static_cast<std::size_t>(got));
    return s;
}

TEST_F(BufferedFileTest, AWindowReadNextToAPendingWriteStillSeesThatWrite)
{
    auto file = openFile("W.BIN");
    BufferedFile f(*file, true);
    ASSERT_TRUE(f.writeAt(0, std::string(8192, 'a').data(), 8192));
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.writeAt(4096, "NEW", 3));      // pending
    // Filling a window at 100 covers offset 4096, so readThroughWindow flushes the pending "NEW"
    // first and the window already holds it.
    EXPECT_EQ(readBack(f, 100, 4), "aaaa");      // fills the read window over the pending bytes
    EXPECT_EQ(readBack(f, 4096, 3), "NEW");
    // This read straddles the pending bytes on both sides.
    EXPECT_EQ(readBack(f, 4095, 5), "aNEWa");
}

TEST_F(BufferedFileTest, TheGapBeforeAPendingWritePastTheEndReadsAsZeros)
{
    auto file = openFile("G.BIN");
    BufferedFile f(*file, true);
    ASSERT_TRUE(f.writeAt(0, "abc", 3));
    ASSERT_TRUE(f.flush());
    ASSERT_TRUE(f.writeAt(100, "xyz", 3));  // pending, past the end
    // The file is 3 bytes long, so the first read is short; readAt then flushes the write at 100
    // and reads again, getting the zero gap.
    EXPECT_EQ(readBack(f, 3, 10), std::string(10, '\0'));
    // 100 + 3 bytes from the pending write.
    EXPECT_EQ(f.size(), 103);
}

// Random writes (contiguous runs, overwrites, big ones), reads, truncations and flushes against
// a string holding what the file must contain.
TEST_F(BufferedFileTest, RandomCallsMatchAPlainFile)
{
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        auto file = openFile("R" + std::to_string(seed) + ".BIN");
        // Seeds 2, 3 and 4 use buffering; seed 1 runs unbuffered as a baseline.
        BufferedFile f(*file, seed % 2 == 0 || seed == 3);
        std::mt19937 rng(seed);
        std::string model;
        std::int64_t runEnd = 0;
        for (int step = 0; step < 1500; ++step) {
            unsigned op = rng() % 100;
            if (op < 45) {
                // One write in three continues where the last one ended, which exercises growing
                // the pending run. The rest land anywhere up to 5000 bytes past the end.
                std::int64_t at = rng() % 3 == 0 ? runEnd : std::int64_t(rng() % (model.size() + 5000));
                // One write in twenty is 300000 bytes, larger than the pending limit, so it goes
                // straight to the file.
                std::size_t n = rng() % 20 == 0 ? 300000 : 1 + rng() % 3000;
                std::string data = testhelp::randomText(rng, n);
                ASSERT_TRUE(f.writeAt(at, data.data(), n));
                // Writing past the end fills the model's gap with zeros, as the file does.
                if (model.size() < at + n) model.resize(at + n, '\0');
                model.replace(static_cast<std::size_t>(at), n, data);
                runEnd = at + std::int64_t(n);
            } else if (op < 90) {
                std::size_t at = rng() % (model.size() + 100);
                // One read in ten is 70000 bytes, larger than the window, so it bypasses it.
                std::size_t n = rng() % 10 == 0 ? 70000 : rng() % 2000;
                // A read starting at or past the end expects nothing.
                std::string expected = at < model.size() ? model.substr(at, n) : std::string();
                ASSERT_EQ(readBack(f, std::int64_t(at), n), expected) << "step " << step;
            } else if (op < 94) {
                // The new length may be anything from 0 to the current size.
                std::size_t to = rng() % (model.size() + 1);
                ASSERT_TRUE(f.truncate(std::int64_t(to)));
                model.resize(to);
            } else if (op < 97) {
                ASSERT_EQ(f.size(), std::int64_t(model.size()));
            } else {
                ASSERT_TRUE(f.flush());
            }
        }
        ASSERT_TRUE(f.flush());
        EXPECT_EQ(testhelp::readFile(path("R" + std::to_string(seed) + ".BIN")), model);
    }
}

TEST_F(BufferedFileTest, AFailedPendingWriteIsReportedWithItsOsCode)
{
    auto file = openFile("F.BIN");
    BufferedFile f(*file, true);
    ASSERT_TRUE(f.writeAt(0, "abc", 3));
    // Every write fails through the hook. The previous hook is kept so it can be restored.
    auto previous = platform::setFaultHook([](platform::FileOp op, const std::string&, std::int64_t, std::int64_t) {
        return op == platform::FileOp::Write ? platform::FaultDecision{28, -1} : platform::FaultDecision{};
    });
    EXPECT_FALSE(f.flush());
    EXPECT_EQ(f.lastError(), 112);  // disk full
    platform::setFaultHook(previous);
    // The failed flush already dropped the pending bytes, so nothing is left to write and the call
    // succeeds.
    EXPECT_TRUE(f.flush());  // reported once, not again
}

}  // namespace
}  // namespace storage

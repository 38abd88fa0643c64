// Building orders: the external sort, pages filled bottom-up, and the same file whether the
// keys were sorted in memory or in runs through a temporary file.
#include "storage/cdx_tree_writer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>

#include "storage/cdx_file.h"
#include "storage/cdx_key.h"
#include "storage/cdx_sort.h"
#include "storage/cdx_testing.h"

namespace storage::cdx {
namespace {

// Builds orders with KeySorter and IndexFile::createOrder and checks the results. It checks the
// sort order, the run capacity formula, unique keys, how full the pages are, byte-identical files
// whether or not runs are used, and stops on temporary-file faults. SetUp points TMPDIR at a
// directory inside the test's own TempDir, so the sorter's temporary files can be counted and the
// failure case can point TMPDIR elsewhere; TearDown restores the previous value. build replaces
// ix_ with a new file holding one order named K over the given keys, numbered as records from 1.
class CdxBuild : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* old = std::getenv("TMPDIR");
        oldTmp_ = old ? old : "";
        tmp_ = dir_.file("tmp");
        std::filesystem::create_directories(tmp_);
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
    void TearDown() override
    {
        if (oldTmp_.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", oldTmp_.c_str(), 1);
    }
    std::size_t tempFilesLeft() const
    {
        return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(tmp_), {}));
    }
    // Builds one order of the keys into a new file.
    Order* build(const std::string& name, const std::vector<std::string>& keys, long runCapacity, bool unique = false,
                 std::uint32_t maxRec = 0)
    {
        ix_ = IndexFile::create(dir_.file(name), {});
        OrderProperties p;
        p.name = "K";
        p.keyExpr = "CKEY";
        p.keyLength = static_cast<int>(keys.empty() ? 10 : keys[0].size());
        p.unique = unique;
        BuildOptions b;
        b.maxRec = maxRec ? maxRec : static_cast<std::uint32_t>(keys.size());
        b.runCapacity = runCapacity;
        return ix_->createOrder(p, b, [&](KeySorter& s) {
            for (std::size_t i = 0; i < keys.size(); ++i) s.add(keys[i], static_cast<std::uint32_t>(i + 1));
        });
    }
    testing::TempDir dir_;
    std::string tmp_;
    std::string oldTmp_;
    std::unique_ptr<IndexFile> ix_;
};

std::vector<std::string> randomKeys(std::size_t n, unsigned seed, int distinct)
{
    std::mt19937 rnd(seed);
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < n; ++i)
        keys.push_back(characterKey("C" + std::to_string(rnd() % static_cast<unsigned>(distinct)), 10, false));
    return keys;
}

TEST_F(CdxBuild, RunsThroughATemporaryFileGiveTheSameFileAsAnInMemorySort)
{
    auto keys = randomKeys(100000, 1, 60000);
    {
        // Key length 10, 100000 records, runs of 7000. Those keys fill 14 full runs (98000 keys),
        // and exactly 14 runs are expected to be written.
        KeySorter probe(10, 100000, 7000);
        for (std::size_t i = 0; i < keys.size(); ++i) probe.add(keys[i], static_cast<std::uint32_t>(i + 1));
        EXPECT_EQ(probe.runsWritten(), 14);
        std::string prev;
        std::uint32_t prevRec = 0;
        long n = 0;
        probe.finish(false, [&](std::string_view k, std::uint32_t r) {
            // Keys must come out ascending, with equal keys ordered by record number.
            EXPECT_TRUE(prev < k || (prev == k && prevRec < r));
            prev.assign(k);
            prevRec = r;
            ++n;
        });
        EXPECT_EQ(n, 100000);
    }
    // This is checked once the sorter's scope has ended.
    EXPECT_EQ(tempFilesLeft(), 0u) << "the temporary file is deleted";
    // A run capacity equal to the key count keeps the whole sort in memory. The second build, with
    // 7000, goes through runs, and both files must be byte-identical.
    build("MEM.NTX", keys, 100000);
    ix_.reset();
    build("RUNS.NTX", keys, 7000);
    ix_.reset();
    auto a = testing::fileBytes(dir_.file("MEM.NTX")), b = testing::fileBytes(dir_.file("RUNS.NTX"));
    EXPECT_GT(a.size(), 100000u);
    EXPECT_TRUE(a == b);
    EXPECT_EQ(tempFilesLeft(), 0u);
}

TEST_F(CdxBuild, RunCapacityGrowsFromTheSquareRootToAMebibyteOfEntries)
{
    struct Case {
        long records;
        int keyLength;
        long capacity;
    } cases[] = {
        {0, 10, 1},                // one record assumed
        {1000, 10, 1000},          // capped at the record count
        {100000, 10, 81152},       // 317 doubled 8 times reaches 1 MiB / 14 bytes
        {10000000, 10, 101216},    // 3163 doubled 5 times
        {100000, 240, 5072},       // 317 doubled 4 times reaches 1 MiB / 244 bytes
    };
    // The expected values follow this rule: start at the rounded-up square root of the record
    // count and double until reaching 1 MiB divided by key length plus 4, capped at the record
    // count. For example, 100000 records give 317; 317 × 128 = 40576 is still below 1048576 / 14 ≈
    // 74898, so the answer is 317 × 256 = 81152.
    for (const Case& c : cases) EXPECT_EQ(KeySorter(c.keyLength, c.records).runCapacity(), c.capacity) << c.records;
}

TEST_F(CdxBuild, UniqueBuildKeepsTheLowestRecordAcrossRuns)
{
    auto keys = randomKeys(5000, 2, 300);
    // The same unique build is run with capacity 0 and with 700, which splits the 5000 keys into
    // several runs.
    for (long capacity : {0L, 700L}) {
        Order* o = build("U" + std::to_string(capacity) + ".NTX", keys, capacity, true);
        std::map<std::string, std::uint32_t> first;
        // map::emplace keeps the first record seen for each key, the lowest number, and the map
        // lists keys in ascending order, as the order should.
        for (std::size_t i = 0; i < keys.size(); ++i) first.emplace(keys[i], static_cast<std::uint32_t>(i + 1));
        testing::KeyList got;
        for (bool ok = o->goTop(); ok; ok = o->skip(1)) got.emplace_back(o->current().key, o->current().rec);
        EXPECT_EQ(got, testing::KeyList(first.begin(), first.end())) << capacity;
    }
}

TEST_F(CdxBuild, PagesAreFilledAsFarAsTheyGo)
{
    struct Case {
        std::size_t count;
        std::uint32_t maxRec;
        int entryBytes;
    } cases[] = {{0, 0, 3}, {1, 1, 3}, {20000, 20000, 3}, {20000, 70000, 4}};
    for (const Case& c : cases) {
        auto keys = randomKeys(c.count, 3, 1000000);
        Order* o = build("P.NTX", keys, 0, false, c.maxRec);
        // Writes out the order so the bytes read from disk contain it.
        o->file().flush();
        auto f = testing::fileBytes(dir_.file("P.NTX"));
        testing::Walker w(f, 10, 0x20);
        testing::KeyList got = w.walk(o->rootOffset());
        EXPECT_TRUE(w.problems().empty()) << w.problems().front();
        EXPECT_EQ(got.size(), c.count);
        std::vector<std::uint32_t> leaves;
        for (std::uint32_t p : w.pages())
            if (f[p] & 2) leaves.push_back(p);
        for (std::uint32_t p : leaves) {
            EXPECT_EQ(f[p + 23], c.entryBytes);
            // Every leaf but the last of the chain is full: the next key did not fit.
            if (testing::le32(f, p + 8) != 0xFFFFFFFFu) {
                EXPECT_LT(testing::le16(f, p + 12), static_cast<unsigned>(c.entryBytes + 10));
            }
        }
        if (c.count == 0) {
            // Even an empty build writes a root page, checked through its first two 16-bit words.
            EXPECT_EQ(testing::le16(f, o->rootOffset()), 3u);
            EXPECT_EQ(testing::le16(f, o->rootOffset() + 2), 0u);
        }
        // Closes the file before the next case creates P.NTX again.
        ix_.reset();
    }
}

TEST_F(CdxBuild, TemporaryFileFailuresStop)
{
    // While stops is in scope, a stop arrives here as testing::Stopped carrying its failure
    // number.
    testing::CatchStops stops;
    struct Case {
        int number;
        std::function<void()> arrange;
    } cases[] = {
        {9301, [&] { setenv("TMPDIR", dir_.file("missing").c_str(), 1); }},
        {9302, [&] {
             platform::setFaultHook([](platform::FileOp op, const std::string& p, std::int64_t, std::int64_t) {
                 // The sorter's temporary files are recognised by a path containing "/cdx" and
                 // ".tmp"; only their writes fail, other files are untouched.
                 bool temp = p.find("/cdx") != std::string::npos && p.find(".tmp") != std::string::npos;
                 return op == platform::FileOp::Write && temp ? platform::FaultDecision{28, 10} : platform::FaultDecision{};
             });
         }},
        {9303, [&] {
             platform::setFaultHook([](platform::FileOp op, const std::string& p, std::int64_t, std::int64_t) {
                 // Same match as the previous case, but here the reads of the temporary file fail.
                 bool temp = p.find("/cdx") != std::string::npos && p.find(".tmp") != std::string::npos;
                 return op == platform::FileOp::Read && temp ? platform::FaultDecision{5, -1} : platform::FaultDecision{};
             });
         }},
    };
    auto keys = randomKeys(3000, 4, 1000);
    for (const Case& c : cases) {
        c.arrange();
        try {
            // 3000 keys with runs of 500 must go through the temporary file, so each arranged
            // fault is reached.
            KeySorter s(10, 3000, 500);
            for (std::size_t i = 0; i < keys.size(); ++i) s.add(keys[i], static_cast<std::uint32_t>(i + 1));
            s.finish(false, [](std::string_view, std::uint32_t) {});
            // Reached only if no stop was raised.
            ADD_FAILURE() << c.number;
        } catch (const testing::Stopped& s) {
            EXPECT_EQ(s.failure.number, c.number);
        }
        // The hook and TMPDIR are reset after every case so that each fault stands alone.
        platform::setFaultHook({});
        setenv("TMPDIR", tmp_.c_str(), 1);
    }
}

}  // namespace
}  // namespace storage::cdx

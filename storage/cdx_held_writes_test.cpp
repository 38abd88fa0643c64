// Index pages held back in exclusive use: after a flush or a close the file must hold exactly
// the bytes that writing every page at once (as shared use does) gives, and what is held must
// be read back by the file's own later operations.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "storage/cdx_file.h"
#include "storage/cdx_key.h"
#include "storage/cdx_layout.h"
#include "storage/cdx_testing.h"

namespace storage::cdx {
namespace {

OrderProperties order(const std::string& name, char type, int length)
{
    OrderProperties p;
    p.name = name;
    p.keyExpr = type == 'N' ? "NAMOUNT" : "CNAME";
    p.keyType = type;
    p.keyLength = length;
    return p;
}

std::string keyFor(const Order& o, std::uint32_t value)
{
    return o.properties().keyType == 'N' ? numericKey(static_cast<double>(value % 5000) - 2500.25)
                                         : characterKey("K" + std::to_string(value * 7919 % 100003), 12, false);
}

constexpr std::uint32_t kBuilt = 2000;

// Shared use counts every change in the header; exclusive use leaves the count alone.
std::vector<std::uint8_t> withoutChangeCounter(std::vector<std::uint8_t> bytes)
{
    for (std::uint32_t i = hdr::kFreeHead + 4; i < hdr::kFreeHead + 8 && i < bytes.size(); ++i) bytes[i] = 0;
    return bytes;
}

// A new file with two orders, then one random run of additions and removals over them with
// reads between them, an order replaced half way (its pages go to the free list and are taken
// again), and flushes at the given steps. Returns the file bytes seen after each flush and after the close.
std::vector<std::vector<std::uint8_t>> run(const std::string& path, platform::Share share, unsigned seed,
                                           const std::set<int>& flushAt, std::size_t heldBytesLimit)
{
    std::vector<std::vector<std::uint8_t>> seen;
    FileOptions use;
    use.share = share;
    use.heldBytesLimit = heldBytesLimit;
    auto ix = IndexFile::create(path, use);
    BuildOptions b;
    b.maxRec = kBuilt;
    ix->createOrder(order("NAME", 'C', 12), b, [](KeySorter& s) {
        for (std::uint32_t r = 1; r <= kBuilt; r += 2) s.add(characterKey("K" + std::to_string(r * 7919 % 100003), 12, false), r);
    });
    ix->createOrder(order("AMOUNT", 'N', 8), b, [](KeySorter&) {});
    std::mt19937 rnd(seed);
    std::vector<std::set<std::uint32_t>> present(2);
    for (std::uint32_t r = 1; r <= kBuilt; r += 2) present[0].insert(r);  // as built at the start
    constexpr int kSteps = 6000;
    for (int step = 0; step < kSteps; ++step) {
        if (step == kSteps / 2) {
            ix->deleteOrder("AMOUNT");
            BuildOptions small;
            small.maxRec = 300;
            ix->createOrder(order("AMOUNT", 'N', 8), small, [](KeySorter& s) {
                for (std::uint32_t r = 1; r <= 300; ++r) s.add(numericKey(static_cast<double>(r % 5000) - 2500.25), r);
            });
            present[1].clear();
            for (std::uint32_t r = 1; r <= 300; ++r) present[1].insert(r);
        }
        std::size_t which = rnd() % 2;
        Order& o = *ix->orders()[which == 0 ? 0 : 1];
        std::uint32_t rec = 1 + rnd() % 4000;
        if (present[which].count(rec) && rnd() % 3 != 0) {
            EXPECT_TRUE(o.deleteKey(keyFor(o, rec), rec));
            present[which].erase(rec);
        } else if (!present[which].count(rec)) {
            EXPECT_TRUE(o.addKey(keyFor(o, rec), rec));
            present[which].insert(rec);
        } else {
            EXPECT_TRUE(o.goToKey(keyFor(o, rec), rec));
            EXPECT_EQ(o.current().rec, rec);
        }
        if (flushAt.count(step)) {
            ix->flush();
            seen.push_back(testing::fileBytes(path));
        }
    }
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(ix->orders()[i]->keyCount(), static_cast<long>(present[i].size()));
    ix->close();
    seen.push_back(testing::fileBytes(path));
    return seen;
}

TEST(CdxHeldWrites, ExclusiveFileMatchesTheFileWrittenPageByPage)
{
    testing::TempDir dir;
    // Without a flush before the order is replaced, the file header is still held when the
    // free list changes. A small memory limit for held changed pages writes them between flushes.
    struct Case {
        unsigned seed;
        std::set<int> flushAt;
        std::size_t heldBytesLimit;
    } cases[] = {{1, {}, FileOptions{}.heldBytesLimit},
                 {2, {0, 777, 2999, 3000, 4500}, FileOptions{}.heldBytesLimit},
                 {3, {3001}, FileOptions{}.heldBytesLimit},
                 {4, {1500, 4000}, 5000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        std::string held = dir.file("HELD.NTX"), direct = dir.file("DIRECT.NTX");
        auto heldBytes = run(held, platform::Share::Exclusive, c.seed, c.flushAt, c.heldBytesLimit);
        auto directBytes = run(direct, platform::Share::Shared, c.seed, c.flushAt, c.heldBytesLimit);
        ASSERT_EQ(heldBytes.size(), c.flushAt.size() + 1);
        ASSERT_EQ(heldBytes.size(), directBytes.size());
        for (std::size_t i = 0; i < heldBytes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_GT(heldBytes[i].size(), kHeaderSize);
            EXPECT_TRUE(withoutChangeCounter(heldBytes[i]) == withoutChangeCounter(directBytes[i]))
                << "files differ after flush " << i;
        }
        auto ix = IndexFile::open(held, {}, testing::testResolver);
        ASSERT_TRUE(ix);
        EXPECT_EQ(testing::checkFile(held, testing::layoutOf(*ix)), std::vector<std::string>{});
    }
}

TEST(CdxHeldWrites, HeldPagesStayOffTheDiskUntilFlushed)
{
    testing::TempDir dir;
    std::string path = dir.file("H.NTX");
    auto ix = IndexFile::create(path, {});
    ix->createOrder(order("NAME", 'C', 12), {}, [](KeySorter&) {});
    ix->flush();
    const auto before = testing::fileBytes(path);
    Order& o = *ix->orders()[0];
    for (std::uint32_t r = 1; r <= 500; ++r) ASSERT_TRUE(o.addKey(keyFor(o, r), r));
    EXPECT_TRUE(testing::fileBytes(path) == before) << "pages written before the flush";
    EXPECT_EQ(o.keyCount(), 500);
    ix->flush();
    const auto after = testing::fileBytes(path);
    EXPECT_GT(after.size(), before.size());
    EXPECT_EQ(testing::checkFile(path, testing::layoutOf(*ix)), std::vector<std::string>{});
}

TEST(CdxHeldWrites, AStopOutsideAnOperationWritesWhatFinishedOperationsLeft)
{
    // A stop may end the program. Between operations every changed page is whole, so both the
    // encoded pages and those still in the caches must reach the disk first; under a write
    // lock only the encoded ones can.
    struct Case {
        const char* what;
        std::function<void(IndexFile&)> stop;
        bool cachedPagesWritten;
    } cases[] = {
        {"unlock without a lock", [](IndexFile& f) { f.unlockRead(); }, true},
        {"read lock inside a write lock", [](IndexFile& f) { f.lockWrite(), f.lockRead(), f.lockWrite(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::TempDir dir;
        std::string path = dir.file("S.NTX");
        FileOptions use;
        use.heldBytesLimit = 20000;
        auto ix = IndexFile::create(path, use);
        ix->createOrder(order("NAME", 'C', 12), {}, [](KeySorter&) {});
        ix->flush();
        Order& o = *ix->orders()[0];
        // Enough keys for some changed pages to have been encoded, and some still cached.
        constexpr std::uint32_t kKeys = 1500;
        for (std::uint32_t r = 1; r <= kKeys; ++r) ASSERT_TRUE(o.addKey(keyFor(o, r), r));
        {
            testing::CatchStops stops;
            EXPECT_THROW(c.stop(*ix), testing::Stopped);
        }
        // What the disk holds now, as the next start would find it.
        std::string copy = dir.file("COPY.NTX");
        testing::writeBytes(copy, testing::fileBytes(path));
        auto found = IndexFile::open(copy, {}, testing::testResolver);
        ASSERT_TRUE(found);
        EXPECT_EQ(testing::checkFile(copy, testing::layoutOf(*found)), std::vector<std::string>{});
        long keys = found->orders()[0]->keyCount();
        if (c.cachedPagesWritten)
            EXPECT_EQ(keys, static_cast<long>(kKeys));
        else
            EXPECT_TRUE(keys > 0 && keys < static_cast<long>(kKeys)) << keys;
        while (ix->readLocks()) ix->abandonLock(false);
        while (ix->writeLocks()) ix->abandonLock(true);
    }
}

}  // namespace
}  // namespace storage::cdx

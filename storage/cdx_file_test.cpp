// Index files: the layout of a new file, refusing damaged files when opening, integrity stops
// while working, lock counting and the free list.
#include "storage/cdx_file.h"

#include <gtest/gtest.h>

#include "storage/cdx_key.h"
#include "storage/cdx_testing.h"
#include "xbase/error.h"

namespace storage::cdx {
namespace {

using testing::CatchStops;
using testing::Stopped;

// Character order on the expression CNAME. Only the name and key length vary; the default length
// 10 matches the 10-byte keys that the walkers in these tests decode.
OrderProperties charOrder(const std::string& name, int length = 10)
{
    OrderProperties p;
    p.name = name;
    p.keyExpr = "CNAME";
    p.keyType = 'C';
    p.keyLength = length;
    return p;
}

// Open options with the given share mode, read-write unless the caller asks otherwise.
FileOptions options(platform::Share share, platform::Access access = platform::Access::ReadWrite)
{
    FileOptions o;
    o.share = share;
    o.access = access;
    return o;
}

// Build options sized for the given number of records.
BuildOptions build(std::uint32_t records)
{
    BuildOptions b;
    b.maxRec = records;
    return b;
}

// Each string becomes a 10-byte character key whose record number is its 1-based position, so
// {"SMITH", "JONES"} gives SMITH record 1 and JONES record 2. The list is captured by value, so
// the feed does not depend on the caller's vector.
KeyFeed keys(const std::vector<std::string>& list)
{
    return [list](KeySorter& s) {
        for (std::size_t i = 0; i < list.size(); ++i) s.add(characterKey(list[i], 10, false), static_cast<std::uint32_t>(i + 1));
    };
}

class CdxFile : public ::testing::Test {
protected:
    testing::TempDir dir_;
    // Every test uses this one path, so makeFile, reopen and the byte helpers all act on the same
    // file.
    std::string path_ = dir_.file("T.NTX");
    // Errors are answered "default" and remembered.
    std::vector<xbase::Error> errors_;
    xbase::ScopedErrorHandler handler_{[this](const xbase::Error& e) {
        errors_.push_back(e);
        return xbase::ErrorAnswer::Default;
    }};
    // Opens path_ with default options. A null result means the open was refused, and the reason
    // is then in errors_.
    std::unique_ptr<IndexFile> reopen()
    {
        return IndexFile::open(path_, {}, testing::testResolver);
    }
    // Builds one order "T" from list in a new file. The IndexFile is destroyed on return, so later
    // checks read the finished file from disk.
    void makeFile(const std::vector<std::string>& list)
    {
        auto ix = IndexFile::create(path_, {});
        ASSERT_TRUE(ix->createOrder(charOrder("T"), build(static_cast<std::uint32_t>(list.size())), keys(list)));
    }
};

TEST_F(CdxFile, NewFileWithOneOrderHasTheDocumentedLayout)
{
    makeFile({"SMITH", "JONES"});
    // Offsets: the 1024-byte file header at 0, the directory leaf at 1024, the 1024-byte order
    // header at 1536 and the order leaf at 2560, which ends at 3072.
    auto f = testing::fileBytes(path_);
    ASSERT_EQ(f.size(), 512u * 6);  // file header, directory leaf, order header, order leaf
    // File header: directory root, no free page, counter 0, key length 10, directory options.
    std::uint32_t dirRoot = testing::le32(f, 0);
    EXPECT_EQ(dirRoot, 1024u);
    EXPECT_EQ(testing::le32(f, 4), 0u);
    EXPECT_EQ(testing::le32(f, 8), 0u);
    EXPECT_EQ(testing::le16(f, 12), 10u);
    EXPECT_EQ(f[14], 0xE0);
    EXPECT_EQ(f[15], 1);
    // Directory leaf: one key, the order name padded, whose record is the header offset.
    EXPECT_EQ(testing::le16(f, dirRoot), 3u);
    EXPECT_EQ(testing::le16(f, dirRoot + 2), 1u);
    // Decodes pages with 10-byte keys padded with 0x20, the space character.
    testing::Walker dir(f, 10, 0x20);
    testing::KeyList names = dir.walk(dirRoot);
    ASSERT_EQ(names.size(), 1u);
    // The order name is padded with spaces to the directory key length of 10.
    EXPECT_EQ(names[0].first, "T         ");
    std::uint32_t header = names[0].second;
    EXPECT_EQ(header, 1536u);
    // Order header: key text and its length, options of an order, root leaf with 0x03.
    EXPECT_EQ(testing::le16(f, header + 12), 10u);
    EXPECT_EQ(f[header + 14], 0x60);
    // CNAME with no condition: the key text is at position 0 of the expression area with length 6
    // (five letters and the closing zero), and the condition is at position 6 with length 1,
    // meaning none.
    EXPECT_EQ(testing::le16(f, header + 508), 0u);
    EXPECT_EQ(testing::le16(f, header + 510), 6u);
    EXPECT_EQ(testing::le16(f, header + 504), 6u);
    EXPECT_EQ(testing::le16(f, header + 506), 1u);
    // The expression area starts 512 bytes into the order header, and the text ends at its closing
    // zero.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(&f[header + 512])), "CNAME");
    std::uint32_t root = testing::le32(f, header);
    EXPECT_EQ(testing::le16(f, root), 3u);
    testing::Walker order(f, 10, 0x20);
    testing::KeyList got = order.walk(root);
    // Keys come back in key order, so JONES (record 2) precedes SMITH (record 1) even though it
    // was fed second.
    EXPECT_EQ(got, (testing::KeyList{{"JONES     ", 2}, {"SMITH     ", 1}}));
    EXPECT_TRUE(order.problems().empty());
}

TEST_F(CdxFile, OrdersAreListedInCreationOrderAndSurviveReopening)
{
    {
        // The inner scope destroys this IndexFile before the reopen below reads the file.
        auto ix = IndexFile::create(path_, {});
        // Names are created out of alphabetical order, so the expected listing can only come from
        // creation order.
        for (const char* name : {"ZETA", "ALPHA", "MID"}) {
            OrderProperties p = charOrder(name);
            p.forExpr = "!DELETED()";
            p.unique = std::string(name) == "ALPHA";
            ASSERT_TRUE(ix->createOrder(p, build(3), keys({"C", "A", "B"})));
        }
    }
    auto ix = reopen();
    ASSERT_TRUE(ix);
    ASSERT_EQ(ix->orders().size(), 3u);
    EXPECT_EQ(ix->orders()[0]->name(), "ZETA");
    EXPECT_EQ(ix->orders()[1]->name(), "ALPHA");
    EXPECT_EQ(ix->orders()[2]->name(), "MID");
    EXPECT_TRUE(ix->orders()[1]->properties().unique);
    EXPECT_EQ(ix->orders()[2]->properties().forExpr, "!DELETED()");
    EXPECT_EQ(ix->orders()[2]->keyCount(), 3);
    // checkFile returns a list of problems found against the reopened layout; an empty list means
    // none.
    EXPECT_TRUE(testing::checkFile(path_, testing::layoutOf(*ix)).empty());
}

TEST_F(CdxFile, ReplacingAnOrderFreesItsPagesAndKeepsTheOthers)
{
    auto ix = IndexFile::create(path_, {});
    std::vector<std::string> many;
    // 7919 shares no factor with 1000, so the 500 values are distinct: i=1 gives "K919", i=2 gives
    // "K838".
    for (int i = 0; i < 500; ++i) many.push_back("K" + std::to_string(i * 7919 % 1000));
    ix->createOrder(charOrder("A"), build(500), keys(many));
    ix->createOrder(charOrder("B"), build(500), keys(many));
    std::size_t pagesA = ix->findOrder("A")->allPages().size();
    // More than three pages means A has more than a single leaf, so replacing it frees several
    // pages.
    ASSERT_GT(pagesA, 3u);
    // Flushing first makes the measured size include every page written so far.
    ix->flush();
    std::int64_t before = static_cast<std::int64_t>(testing::fileBytes(path_).size());
    // Creating an order under an existing name replaces it rather than adding a second one.
    ix->createOrder(charOrder("A"), build(2), keys({"X", "Y"}));
    ASSERT_EQ(ix->orders().size(), 2u);
    // The replacement is listed after B, so a replaced order moves to the end of the list.
    EXPECT_EQ(ix->orders()[0]->name(), "B");
    // The lowercase "a" finds order A, so lookup ignores case.
    EXPECT_EQ(ix->findOrder("a")->keyCount(), 2);
    EXPECT_EQ(ix->findOrder("B")->keyCount(), 500);
    EXPECT_NE(ix->freeHead(), 0u);
    ix->flush();
    EXPECT_TRUE(testing::checkFile(path_, testing::layoutOf(*ix)).empty());
    // A's old pages and header (pagesA + 2) go to the free list when the replacement ends, so
    // the new A's leaf comes from the end of the file. C, built like the old A, then takes
    // pagesA free pages: two are left, and the file grew by two headers and one page.
    ix->createOrder(charOrder("C"), build(500), keys(many));
    ix->flush();
    auto bytes = testing::fileBytes(path_);
    EXPECT_EQ(testing::Walker(bytes, 10, 0x20).freeList().size(), 2u);
    EXPECT_EQ(static_cast<std::int64_t>(bytes.size()) - before, 2 * 1024 + 512);
    EXPECT_TRUE(testing::checkFile(path_, testing::layoutOf(*ix)).empty());
}

TEST_F(CdxFile, DamagedFilesAreRefusedAsCorruptWhenOpened)
{
    // Each case names the damage (used in failure messages) and applies it to the bytes of a
    // freshly made file.
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    } cases[] = {
        {"order key length 300", [](auto& f) { f[1536 + 12] = 0x2C, f[1536 + 13] = 0x01; }},
        {"root offset 0", [](auto& f) { std::fill(f.begin() + 1536, f.begin() + 1540, 0); }},
        {"root past the end", [](auto& f) { f[1536 + 2] = 0x10; }},
        {"root not on a page", [](auto& f) { f[1536] = 0x01; }},
        {"directory root past the end", [](auto& f) { f[3] = 0x7F; }},
        {"key text outside the area", [](auto& f) { f[1536 + 508] = 0xFF, f[1536 + 509] = 0x01; }},
        {"key type unknown", [](auto& f) { f[1536 + 512] = 'X'; }},
        {"numeric key of length 10", [](auto& f) { f[1536 + 512] = 'N'; }},
        {"file of 1024 bytes", [](auto& f) { f.resize(1024); }},
        {"free list pointing past the end", [](auto& f) { f[4] = 0x00, f[5] = 0x40, f[6] = 0x01; }},
        {"free list cycle", [](auto& f) {
             // Two free pages pointing at each other.
             std::size_t a = f.size(), b = a + 512;
             // Appends two zero-filled pages. After the layout above, a = 3072 and b = 3584.
             f.resize(b + 512, 0);
             f[a] = static_cast<std::uint8_t>(b), f[a + 1] = static_cast<std::uint8_t>(b >> 8);
             f[b] = static_cast<std::uint8_t>(a), f[b + 1] = static_cast<std::uint8_t>(a >> 8);
             // Only the low two bytes of each link and of the head at offset 4 are written. The
             // higher bytes are already zero, because the head was 0 and the new pages are
             // zero-filled.
             f[4] = static_cast<std::uint8_t>(a), f[5] = static_cast<std::uint8_t>(a >> 8);
         }},
        {"directory leaf garbled", [](auto& f) { f[1024 + 2] = 0xFF; }},
        {"order root garbled", [](auto& f) { f[2560 + 23] = 0x09; }},
    };
    for (const Case& c : cases) {
        // Each case rebuilds the file, so damage from earlier cases never accumulates.
        makeFile({"SMITH", "JONES"});
        auto bytes = testing::fileBytes(path_);
        c.damage(bytes);
        testing::writeBytes(path_, bytes);
        // Only errors raised by this reopen are counted.
        errors_.clear();
        EXPECT_FALSE(reopen()) << c.what;
        // A refusal reports exactly one error, with the same codes for every kind of damage.
        ASSERT_EQ(errors_.size(), 1u) << c.what;
        EXPECT_EQ(errors_[0].genCode, xbase::gen::kCorruption) << c.what;
        EXPECT_EQ(errors_[0].subCode, 1012) << c.what;
        EXPECT_EQ(errors_[0].description, "Corruption detected");
        EXPECT_EQ(errors_[0].fileName, path_);
    }
}

TEST_F(CdxFile, MissingFileIsAnOpenError)
{
    // No file was made in this test, so the open fails before any content is read.
    EXPECT_FALSE(reopen());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].genCode, xbase::gen::kOpen);
    EXPECT_EQ(errors_[0].subCode, 1003);
    EXPECT_EQ(errors_[0].osCode, 2);
    EXPECT_TRUE(errors_[0].canRetry);
}

TEST_F(CdxFile, ExpressionsTooLongTogetherCreateNothing)
{
    auto ix = IndexFile::create(path_, {});
    OrderProperties p = charOrder("LONG");
    // 300 characters of key text plus 211 of condition make 511, one more than the area takes.
    p.keyExpr = "C" + std::string(299, 'K');
    p.forExpr = std::string(211, 'F');
    // The failure leaves the order list empty, so nothing is half-created.
    EXPECT_FALSE(ix->createOrder(p, build(1), keys({"A"})));
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].genCode, xbase::gen::kDataWidth);
    EXPECT_EQ(errors_[0].subCode, 1054);
    EXPECT_TRUE(ix->orders().empty());
    p.forExpr.pop_back();  // 510 characters together fit
    EXPECT_TRUE(ix->createOrder(p, build(1), keys({"A"})));
}

TEST_F(CdxFile, DamageFoundWhileWorkingStopsWithItsNumber)
{
    std::vector<std::string> many;
    for (int i = 0; i < 2000; ++i) many.push_back("KEY" + std::to_string(i));
    // The second child of the root is damaged; opening reads only the root, a seek of the
    // child's last key goes down into it.
    constexpr std::size_t kEntry1 = 12 + 18;
    struct Case {
        const char* what;
        int number;
        const char* message;
        std::function<void(std::vector<std::uint8_t>&, std::uint32_t root, std::uint32_t child)> damage;
    } cases[] = {
        {"interior record differs from the child's", 9201, "qx_cdxPageSeekKey: wrong parent key.",
         [](auto& f, std::uint32_t root, std::uint32_t) { f[root + kEntry1 + 13] ^= 0x01; }},
        {"child offset past the end", 1010, "qx_cdxIndexPageRead: Read index page failed.",
         [](auto& f, std::uint32_t root, std::uint32_t) { f[root + kEntry1 + 14] = 0x70; }},
        {"leaf counts garbled", 9201, "qx_cdxPageLeafDecode: index corrupted.",
         [](auto& f, std::uint32_t, std::uint32_t child) { f[child + 12] ^= 0x10; }},
    };
    for (const Case& c : cases) {
        makeFile(many);
        auto bytes = testing::fileBytes(path_);
        // The order header at 1536 begins with the little-endian root offset.
        std::uint32_t root = testing::le32(bytes, 1536);
        ASSERT_EQ(bytes[root], 1) << "the root must be an interior page";
        // The child and key are read before the damage, so the seek below targets the intact key
        // and follows the possibly damaged link.
        std::uint32_t child = testing::be32(bytes, root + kEntry1 + 14);
        std::string key(reinterpret_cast<const char*>(&bytes[root + kEntry1]), 10);
        c.damage(bytes, root, child);
        testing::writeBytes(path_, bytes);
        auto ix = reopen();
        ASSERT_TRUE(ix) << c.what;
        CatchStops stops;
        try {
            // Seeking the stored key of the damaged entry makes the engine descend into that child
            // and find the damage.
            ix->orders()[0]->seek(key, false);
            ADD_FAILURE() << c.what << ": no stop";
        } catch (const Stopped& s) {
            EXPECT_EQ(s.failure.number, c.number) << c.what;
            // Only the first line is compared, because file names follow on later lines of the
            // message.
            EXPECT_EQ(s.failure.message.substr(0, s.failure.message.find('\n')), c.message) << c.what;
        }
    }
}

TEST_F(CdxFile, BrokenLockNestingStops)
{
    struct Case {
        const char* what;
        int number;
        std::function<void(IndexFile&)> run;
    } cases[] = {
        {"write lock inside a read lock", 9105, [](IndexFile& f) { f.lockRead(), f.lockWrite(); }},
        {"write unlock inside a read lock", 9105, [](IndexFile& f) { f.lockWrite(), f.lockRead(), f.unlockWrite(); }},
        {"read unlock without a lock", 9106, [](IndexFile& f) { f.unlockRead(); }},
        {"write unlock without a lock", 9106, [](IndexFile& f) { f.unlockWrite(); }},
        {"closing a locked file", 9104, [](IndexFile& f) { f.lockRead(), f.close(); }},
    };
    // One file serves all cases; each case opens a fresh handle so that lock counts start at zero.
    makeFile({"A"});
    for (const Case& c : cases) {
        auto ix = IndexFile::open(path_, options(platform::Share::Shared), testing::testResolver);
        ASSERT_TRUE(ix);
        CatchStops stops;
        try {
            c.run(*ix);
            ADD_FAILURE() << c.what;
        } catch (const Stopped& s) {
            EXPECT_EQ(s.failure.number, c.number) << c.what;
            // The index file path is appended to the message on its own line.
            EXPECT_NE(s.failure.message.find(path_), std::string::npos) << "names follow the message";
        }
        while (ix->readLocks()) ix->unlockRead();
        while (ix->writeLocks()) ix->unlockWrite();
    }
}

TEST_F(CdxFile, SharedFilePagesAreReadOnlyUnderALock)
{
    makeFile({"A"});
    auto ix = IndexFile::open(path_, options(platform::Share::Shared), testing::testResolver);
    ASSERT_TRUE(ix);
    CatchStops stops;
    // Page-sized buffer; its contents do not matter, because each call must stop before using it.
    std::uint8_t buf[512];
    struct Case {
        int number;
        std::function<void()> run;
    } cases[] = {
        {9103, [&] { ix->readPage(1024, buf); }},
        {9102, [&] { ix->writePage(1024, buf); }},
        {9102, [&] { ix->takePage(); }},
    };
    // Without any lock on a shared file, a page read stops with 9103; a page write or taking a
    // free page stops with 9102.
    for (const Case& c : cases) {
        try {
            c.run();
            ADD_FAILURE() << c.number;
        } catch (const Stopped& s) {
            EXPECT_EQ(s.failure.number, c.number);
        }
    }
    // Read-only access refuses key changes with 9101, before any lock question arises.
    auto ro = IndexFile::open(path_, options(platform::Share::Shared, platform::Access::ReadOnly), testing::testResolver);
    ASSERT_TRUE(ro);
    try {
        ro->orders()[0]->addKey("B         ", 2);
        ADD_FAILURE() << "wrote a read-only index";
    } catch (const Stopped& s) {
        EXPECT_EQ(s.failure.number, 9101);
    }
}

TEST_F(CdxFile, ShortPageWriteStops)
{
    makeFile({"A"});
    auto ix = reopen();
    ASSERT_TRUE(ix);
    // Only writes to this index file get a non-default fault decision; other files are unaffected.
    platform::setFaultHook([&](platform::FileOp op, const std::string& p, std::int64_t, std::int64_t) {
        return op == platform::FileOp::Write && p == path_ ? platform::FaultDecision{28, 100} : platform::FaultDecision{};
    });
    CatchStops stops;
    try {
        // In exclusive use the page reaches the disk when the file is flushed.
        ix->orders()[0]->addKey("B         ", 2);
        // Default options mean exclusive use, so the add only holds the page and the failing write
        // happens here.
        ix->flush();
        ADD_FAILURE() << "write failure unnoticed";
    } catch (const Stopped& s) {
        EXPECT_EQ(s.failure.number, 1011);
        EXPECT_EQ(s.failure.message.substr(0, s.failure.message.find('\n')), "Write in index page failed.");
    }
    // Removes the hook so later tests write normally.
    platform::setFaultHook({});
}

}  // namespace
}  // namespace storage::cdx

// Memo file: the exact bytes of new files and chains, reuse of freed space, the free-space list
// blocks, pack and zap, the older layouts, errors, a random model run checked step by step and
// two processes writing at once.
#include "storage/memo_file.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "storage/memo_test_helper.h"
#include "xbase/error.h"

namespace storage {
namespace {

using testhelp::be32;
using testhelp::readFile;
using testhelp::le32;

class MemoFileTest : public testhelp::TempDirTest {
protected:
    // The file's bytes once everything written through memo has reached it.
    static std::string committed(MemoFile& memo)
    {
        EXPECT_TRUE(memo.commit());
        return readFile(memo.path());
    }
    static bool sound(MemoFile& memo, const std::vector<std::uint32_t>& live, bool allowLeaks = false)
    {
        EXPECT_TRUE(memo.commit());
        return testhelp::expectSound(memo.path(), live, allowLeaks);
    }
};

std::string text(std::size_t n, char c = 'x') { return std::string(n, c); }
MemoValue textValue(std::string s) { return MemoValue{memo::kTypeText, std::move(s)}; }

TEST_F(MemoFileTest, NewFileIsExactlyTheHeader)
{
    auto memo = MemoFile::create(path("T.DBT"));
    ASSERT_TRUE(memo);
    std::string b = readFile(path("T.DBT"));  // on disk at once
    std::string expected(1024, '\0');
    expected[3] = 16;  // next free block, big-endian
    expected[7] = 64;  // block size
    std::memcpy(&expected[8], "Vorlund", 7);
    std::memcpy(&expected[512], "FlexFile3\x03", 10);
    EXPECT_EQ(b, expected);
    EXPECT_EQ(memo->version(), 3);
    EXPECT_EQ(memo->blockSize(), 64u);
}

TEST_F(MemoFileTest, FirstTextLandsInBlock16AndEmptyingShrinksTheFileBack)
{
    auto memo = MemoFile::create(path("T.DBT"));
    std::optional<std::uint32_t> block = memo->write(0, textValue("ABC"));
    ASSERT_EQ(block, 16u);
    std::string b = committed(*memo);
    ASSERT_EQ(b.size(), 1088u);
    std::string chain = std::string("\0\0\0\x01\0\0\0\x03" "ABC", 11) + std::string(1088 - 1024 - 11, '\0');
    EXPECT_EQ(b.substr(1024), chain);
    EXPECT_EQ(be32(b, 0), 17u);
    EXPECT_EQ(memo->read(16)->data, "ABC");
    EXPECT_EQ(memo->length(16), 3u);

    EXPECT_EQ(memo->write(16, textValue("")), 0u);
    b = committed(*memo);
    EXPECT_EQ(b.size(), 1024u);
    EXPECT_EQ(be32(b, 0), 16u);
    EXPECT_TRUE(memo->freeRanges().empty());
}

TEST_F(MemoFileTest, RewritesMoveToNewSpaceAndTheFreedChainIsReusedNext)
{
    // A rewrite never lands on the chain it replaces, even when it would fit there: whoever
    // still follows the old block (or a program stopped halfway) must find the old value whole.
    // The old chain is freed afterwards, so the next value of its size takes its place.
    struct Case {
        const char* name;
        std::size_t before, after;
        bool last;  // the rewritten chain ends the file
    } cases[] = {
        {"same length, last chain", 100, 100, true},
        {"same length, middle chain", 100, 100, false},
        {"shorter, middle chain", 100, 10, false},
        {"same block count, middle chain", 100, 110, false},
        {"growing, middle chain", 100, 400, false},
        {"growing, last chain", 100, 400, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto memo = MemoFile::create(path("T.DBT"));
        std::uint32_t first = *memo->write(0, textValue(text(c.before, 'a')));
        std::uint32_t second = *memo->write(0, textValue(text(c.before, 'b')));
        std::uint32_t target = c.last ? second : first;
        std::uint32_t other = c.last ? first : second;
        std::uint32_t rewritten = *memo->write(target, textValue(text(c.after, 'c')));
        EXPECT_NE(rewritten, target);
        EXPECT_EQ(memo->read(rewritten)->data, text(c.after, 'c'));
        EXPECT_EQ(memo->read(other)->data, text(c.before, c.last ? 'a' : 'b'));
        ASSERT_EQ(memo->freeRanges().size(), 1u);
        EXPECT_EQ(memo->freeRanges()[0].block, target);
        std::uint32_t next = *memo->write(0, textValue(text(c.before, 'd')));
        EXPECT_EQ(next, target);
        EXPECT_EQ(memo->read(next)->data, text(c.before, 'd'));
        sound(*memo, {other, rewritten, next});
    }
}

TEST_F(MemoFileTest, TheSmallestAdequateFreeRangeIsTakenFromItsStart)
{
    // Chains of 3, 1 and 2 blocks separated by kept chains, then freed: a 2-block value must take
    // the 2-block range, a 1-block value the 1-block range, a 3-block value the 3-block range.
    auto memo = MemoFile::create(path("T.DBT"));
    auto blocksOf = [](std::size_t blocks) { return text(blocks * 64 - 8 - 1); };
    std::vector<std::uint32_t> freed, kept;
    for (std::size_t blocks : {3, 1, 2}) {
        freed.push_back(*memo->write(0, textValue(blocksOf(blocks))));
        kept.push_back(*memo->write(0, textValue("keep")));
    }
    for (std::uint32_t b : freed) memo->write(b, textValue(""));
    ASSERT_EQ(memo->freeRanges().size(), 3u);
    EXPECT_EQ(memo->freeRanges()[0].count, 1u);
    EXPECT_EQ(memo->freeRanges()[2].count, 3u);
    struct Case {
        std::size_t blocks;
        std::size_t range;  // index into freed
    } cases[] = {{2, 2}, {1, 1}, {2, 0}};
    for (const Case& c : cases) {
        std::uint32_t at = *memo->write(0, textValue(blocksOf(c.blocks)));
        EXPECT_EQ(at, freed[c.range]);
        kept.push_back(at);
    }
    // What is left of the 3-block range is its last block.
    ASSERT_EQ(memo->freeRanges().size(), 1u);
    EXPECT_EQ(memo->freeRanges()[0], (FreeRange{freed[0] + 2, 1}));
    sound(*memo, kept);
}

TEST_F(MemoFileTest, FreedNeighboursMergeAndTheListBlocksHoldTheirRanges)
{
    auto memo = MemoFile::create(path("T.DBT"));
    std::vector<std::uint32_t> b;
    for (int i = 0; i < 5; ++i) b.push_back(*memo->write(0, textValue(text(100))));  // 2 blocks each
    memo->write(b[1], textValue(""));
    memo->write(b[3], textValue(""));
    memo->write(b[2], textValue(""));  // joins both neighbours
    ASSERT_EQ(memo->freeRanges().size(), 1u);
    EXPECT_EQ(memo->freeRanges()[0], (FreeRange{b[1], 6}));

    std::string f = committed(*memo);
    std::uint32_t first = le32(f, 564), second = le32(f, 560);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    for (std::uint32_t at : {first, second}) {
        EXPECT_EQ(be32(f, at), 1000u);
        EXPECT_EQ(be32(f, at + 4), 1010u);
        EXPECT_EQ(static_cast<unsigned char>(f[at + 8]), 4 * 1 + 3);
        EXPECT_EQ(f[at + 9], 0);
        EXPECT_EQ(f.substr(at + 18, 1000), std::string(1000, '\xAD'));
    }
    EXPECT_EQ(le32(f, first + 10), b[1] * 64);   // first block: offset, then size
    EXPECT_EQ(le32(f, first + 14), 6u * 64);
    EXPECT_EQ(le32(f, second + 10), 6u * 64);    // second block: size, then offset
    EXPECT_EQ(le32(f, second + 14), b[1] * 64);
    EXPECT_EQ(be32(f, b[1] * 64), 1001u);         // marker of the free range
    EXPECT_EQ(be32(f, b[1] * 64 + 4), 6u * 64 - 8);
    EXPECT_GT(le32(f, 568), 0u);

    // Reopened, the file gives the same list back.
    memo.reset();
    memo = MemoFile::open(path("T.DBT"), false, false);
    EXPECT_EQ(memo->write(0, textValue(text(300))), b[1]);
    sound(*memo, {b[0], b[1], b[4]});
}

TEST_F(MemoFileTest, ListBlocksAreReleasedWhenTheListEmptiesAtTheEnd)
{
    auto memo = MemoFile::create(path("T.DBT"));
    std::uint32_t a = *memo->write(0, textValue("a"));
    std::uint32_t b = *memo->write(0, textValue("b"));
    memo->write(a, textValue(""));
    std::string f = committed(*memo);
    ASSERT_NE(le32(f, 564), 0u);
    ASSERT_EQ(f.size(), (18u + 2 * 16) * 64);  // header, a, b, two list blocks of 16 blocks
    // Taking the one free block back empties the list; the list blocks end the file and go.
    EXPECT_EQ(memo->write(0, textValue("c")), a);
    f = committed(*memo);
    EXPECT_EQ(f.size(), 18u * 64);
    EXPECT_EQ(le32(f, 564), 0u);
    EXPECT_EQ(le32(f, 560), 0u);
    sound(*memo, {a, b});
}

TEST_F(MemoFileTest, AFullListKeepsTheLargestRanges)
{
    auto memo = MemoFile::create(path("T.DBT"));
    std::vector<std::uint32_t> freed, kept;
    for (std::size_t i = 0; i < memo::kMaxFreeRanges + 1; ++i) {
        // Sizes 1, 2, 1, 2 ...: the last freed range is a 1-block range.
        freed.push_back(*memo->write(0, textValue(text(i % 2 == 0 ? 10 : 100))));
        kept.push_back(*memo->write(0, textValue("k")));
    }
    std::uint32_t big = *memo->write(0, textValue(text(500)));  // 8 blocks
    kept.push_back(*memo->write(0, textValue("k")));
    for (std::uint32_t b : freed) memo->write(b, textValue(""));
    ASSERT_EQ(memo->freeRanges().size(), memo::kMaxFreeRanges);
    auto ones = [&] {
        return std::count_if(memo->freeRanges().begin(), memo->freeRanges().end(),
                             [](const FreeRange& r) { return r.count == 1; });
    };
    // 64 one-block and 63 two-block ranges were freed; the last, a one-block range, found the
    // list full and no range smaller than itself, and was lost.
    EXPECT_EQ(ones(), 63);
    EXPECT_EQ(std::count(memo->freeRanges().begin(), memo->freeRanges().end(), FreeRange{freed.back(), 1}), 0);
    // A larger range pushes out the smallest one.
    memo->write(big, textValue(""));
    ASSERT_EQ(memo->freeRanges().size(), memo::kMaxFreeRanges);
    EXPECT_EQ(memo->freeRanges().back(), (FreeRange{big, 8}));
    EXPECT_EQ(ones(), 62);
    sound(*memo, kept, /*allowLeaks=*/true);
}

TEST_F(MemoFileTest, PackCopiesChainsInTheGivenOrderAndLeavesNoFreeList)
{
    auto memo = MemoFile::create(path("T.DBT"));
    std::vector<std::string> texts = {"uno\r\nriga due", text(300, 'z'), "Città", std::string(56, 'e')};
    std::vector<std::uint32_t> blocks;
    for (const std::string& t : texts) {
        memo->write(0, textValue("scarto"));
        blocks.push_back(*memo->write(0, textValue(t)));
    }
    memo->write(blocks[1], textValue(""));
    auto pack = MemoFile::Pack::begin(*memo);
    ASSERT_TRUE(pack);
    std::vector<std::uint32_t> packed;
    for (std::size_t i : {3, 0, 2}) packed.push_back(*pack->copy(blocks[i]));
    EXPECT_EQ(pack->copy(0), 0u);
    ASSERT_TRUE(pack->finish());
    pack.reset();
    EXPECT_FALSE(std::filesystem::exists(path("T.DBT.PCK")));
    // 56 bytes fill one block exactly; "uno..." and "Città" one block each.
    EXPECT_EQ(packed, (std::vector<std::uint32_t>{16, 17, 18}));
    std::string f = committed(*memo);
    EXPECT_EQ(f.size(), 19u * 64);
    EXPECT_EQ(be32(f, 0), 19u);
    EXPECT_EQ(le32(f, 564), 0u);
    EXPECT_TRUE(memo->freeRanges().empty());
    EXPECT_EQ(memo->read(16)->data, texts[3]);
    EXPECT_EQ(memo->read(17)->data, texts[0]);
    EXPECT_EQ(memo->read(18)->data, texts[2]);
    EXPECT_EQ(memo->write(0, textValue("dopo")), 19u);
    sound(*memo, {16, 17, 18, 19});
}

TEST_F(MemoFileTest, ZapLeavesAFreshHeader)
{
    auto memo = MemoFile::create(path("T.DBT"));
    std::uint32_t a = *memo->write(0, textValue(text(500)));
    memo->write(0, textValue("b"));
    memo->write(a, textValue(""));
    ASSERT_TRUE(memo->zap());
    std::string f = committed(*memo);
    EXPECT_EQ(f.size(), 1024u);
    ASSERT_TRUE(MemoFile::create(path("U.DBT")));
    EXPECT_EQ(f, readFile(path("U.DBT")));
    EXPECT_EQ(memo->write(0, textValue("x")), 16u);
}

// Writes a header of an older layout by hand.
void writeHeader(const std::string& file, std::uint32_t nextFree, std::uint32_t blockSize, std::string_view sig,
                 bool flex, std::uint16_t flexBlockSize, std::size_t size = 512)
{
    std::string h(size, '\0');
    testhelp::putBe32(h, 0, nextFree);
    testhelp::putBe32(h, 4, blockSize);
    std::memcpy(&h[8], sig.data(), sig.size());
    if (flex) {
        std::memcpy(&h[512], "FlexFile3\x03", 10);
        h[540] = static_cast<char>(flexBlockSize & 0xFF);
        h[541] = static_cast<char>(flexBlockSize >> 8);
    }
    std::ofstream(file, std::ios::binary) << h;
}

TEST_F(MemoFileTest, OlderLayoutsAreRecognisedFromTheirHeader)
{
    struct Case {
        const char* name;
        std::string_view signature;
        bool flex;
        std::uint32_t blockSize;
        std::uint16_t flexBlockSize;
        int version;
        std::uint32_t effectiveBlockSize;
    } cases[] = {
        {"plain", "", false, 512, 0, 1, 512},
        {"SIx", "SIxMemo", false, 32, 0, 2, 32},
        {"CLIP", "Made by CLIP", false, 64, 0, 4, 64},
        {"SIx wins over FlexFile", "SIxMemo", true, 64, 0, 2, 64},
        {"FlexFile", "", true, 64, 0, 3, 64},
        {"FlexFile, block size in the second header", "", true, 0, 128, 3, 128},
        {"FlexFile, second block size ignored when the first is set", "", true, 32, 128, 3, 32},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeHeader(path("O.DBT"), 2048 / std::max(c.effectiveBlockSize, 1u), c.blockSize, c.signature, c.flex,
                    c.flexBlockSize, 2048);
        auto memo = MemoFile::open(path("O.DBT"), false, false);
        ASSERT_TRUE(memo);
        EXPECT_EQ(memo->version(), c.version);
        EXPECT_EQ(memo->blockSize(), c.effectiveBlockSize);
    }
}

TEST_F(MemoFileTest, OlderLayoutsAppendEveryRewriteWithoutAFreeList)
{
    // Without a free list a replaced chain cannot be handed out again, and rewriting it in place
    // would tear it for whoever still follows it: every rewrite goes to the end of the file and
    // the old blocks stay unused until the table is packed.
    writeHeader(path("O.DBT"), 1, 512, "", false, 0);
    auto memo = MemoFile::open(path("O.DBT"), false, false);
    std::uint32_t a = *memo->write(0, textValue(text(100, 'a')));
    std::uint32_t b = *memo->write(0, textValue(text(100, 'b')));
    EXPECT_EQ(a, 1u);
    EXPECT_EQ(b, 2u);
    EXPECT_EQ(committed(*memo).size(), 1024u + 108);  // no zero byte at the chain's end
    std::uint32_t c = *memo->write(a, textValue(text(504, 'c')));  // would fit in one block
    EXPECT_EQ(c, 3u);
    EXPECT_EQ(memo->read(a)->data, text(100, 'a'));
    std::uint32_t moved = *memo->write(c, textValue(text(505, 'd')));
    EXPECT_EQ(moved, 4u);  // two blocks: appended, the old block is not reused
    EXPECT_EQ(memo->read(c)->data, text(504, 'c'));
    EXPECT_TRUE(memo->freeRanges().empty());
    EXPECT_EQ(memo->write(moved, textValue("")), 0u);  // the last chain gives its blocks back
    EXPECT_EQ(be32(committed(*memo), 0), 4u);
    EXPECT_EQ(memo->read(b)->data, text(100, 'b'));
}

// Makes every file operation of one kind fail with an errno value while it lives.
class FaultOn {
public:
    FaultOn(platform::FileOp op, int err)
        : previous_(platform::setFaultHook([op, err](platform::FileOp o, const std::string&, std::int64_t, std::int64_t) {
              return o == op ? platform::FaultDecision{err, -1} : platform::FaultDecision{};
          }))
    {
    }
    ~FaultOn() { platform::setFaultHook(previous_); }

private:
    platform::FaultHook previous_;
};

struct ErrorCase {
    const char* name;
    std::function<void(const std::string& dir)> run;
    int genCode, subCode;
    const char* file;
};

TEST_F(MemoFileTest, FailuresCarryTheirCodesAndTheFileName)
{
    ErrorCase cases[] = {
        {"open of a missing file", [](const std::string& d) { MemoFile::open(d + "/NO.DBT", true, false); }, 21, 1002,
         "NO.DBT"},
        {"create in a missing folder",
         [](const std::string& d) { MemoFile::create(d + "/no/such/T.DBT"); }, 20, 1005, "T.DBT"},
        {"write to a read-only file",
         [](const std::string& d) {
             MemoFile::create(d + "/R.DBT");
             MemoFile::open(d + "/R.DBT", true, true)->write(0, textValue("x"));
         },
         39, 1025, "R.DBT"},
        {"pack of a shared file",
         [](const std::string& d) {
             MemoFile::create(d + "/S.DBT");
             MemoFile::Pack::begin(*MemoFile::open(d + "/S.DBT", true, false));
         },
         37, 1023, "S.DBT"},
        {"zap of a shared file",
         [](const std::string& d) {
             MemoFile::create(d + "/Z.DBT");
             MemoFile::open(d + "/Z.DBT", true, false)->zap();
         },
         37, 1023, "Z.DBT"},
        {"memo lock refused outright",
         [](const std::string& d) {
             MemoFile::create(d + "/L.DBT");
             auto memo = MemoFile::open(d + "/L.DBT", true, false);
             FaultOn fault(platform::FileOp::Lock, 5);  // EIO
             memo->write(0, textValue("x"));
         },
         41, 1038, "L.DBT"},
        {"disk full while writing",
         [](const std::string& d) {
             auto memo = MemoFile::create(d + "/W.DBT");
             FaultOn fault(platform::FileOp::Write, 28);  // ENOSPC
             memo->write(0, textValue("x"));
             memo->commit();
         },
         24, 1011, "W.DBT"},
        {"exclusive open of a file open elsewhere",
         [](const std::string& d) {
             MemoFile::create(d + "/E.DBT");
             auto held = MemoFile::open(d + "/E.DBT", true, false);
             MemoFile::open(d + "/E.DBT", false, false);
         },
         21, 1002, "E.DBT"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<xbase::Error> e = xbase::protect([&] { c.run(dir()); });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, c.genCode);
        EXPECT_EQ(e->subCode, c.subCode);
        EXPECT_EQ(e->subSystem, "DBFFPT");
        EXPECT_EQ(std::filesystem::path(e->fileName).filename(), c.file);
    }
}

TEST_F(MemoFileTest, ASharingConflictReportsOsCode32AndDefaultGivesNoFile)
{
    MemoFile::create(path("E.DBT"));
    auto held = MemoFile::open(path("E.DBT"), false, false);
    int seen = 0;
    xbase::ScopedErrorHandler h([&](const xbase::Error& e) {
        seen = e.osCode;
        return xbase::ErrorAnswer::Default;
    });
    EXPECT_FALSE(MemoFile::open(path("E.DBT"), true, false));
    EXPECT_EQ(seen, 32);
}

// A random run of writes, rewrites (growing, shrinking, same size, emptying), deletions, packs
// and reopenings over several records and fields, each step checked against a map of what
// every field should hold, with the file checked for overlapping chains and a sound free list.
TEST_F(MemoFileTest, RandomRunMatchesTheModelAfterEveryStep)
{
    struct Case {
        std::uint32_t blockSize;
        bool shared;
        int steps;
    } cases[] = {{64, false, 2500}, {64, true, 800}, {512, false, 800}, {32, false, 800}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "block size " << c.blockSize << (c.shared ? " shared" : ""));
        std::string file = path("M" + std::to_string(c.blockSize) + (c.shared ? "S" : "") + ".DBT");
        MemoFile::create(file, c.blockSize);
        auto memo = MemoFile::open(file, c.shared, false);
        std::mt19937 rng(c.blockSize * 7 + c.shared);
        constexpr int kRecords = 6, kFields = 3;
        std::map<int, std::pair<std::uint32_t, std::string>> model;  // record * 10 + field
        for (int step = 0; step < c.steps; ++step) {
            int key = int(rng() % kRecords) * 10 + int(rng() % kFields);
            auto& [block, expected] = model[key];
            unsigned op = rng() % 100;
            std::string value;
            if (op < 55) {
                value = testhelp::randomText(rng, rng() % 3 == 0 ? rng() % 1500 : rng() % 200);
            } else if (op < 70) {
                value = testhelp::randomText(rng, expected.size());  // same length
            } else if (op < 78 && !expected.empty()) {
                value = expected.substr(0, rng() % expected.size());  // shrinking
            } else if (op < 97) {
                value.clear();  // emptied, or the record deleted
            } else if (op < 99 && !c.shared) {
                auto pack = MemoFile::Pack::begin(*memo);
                ASSERT_TRUE(pack);
                for (auto& [k, entry] : model) entry.first = *pack->copy(entry.first);
                ASSERT_TRUE(pack->finish());
                ASSERT_TRUE(memo->freeRanges().empty());
                value = expected;
            } else if (op >= 99) {
                memo.reset();
                memo = MemoFile::open(file, c.shared, false);
                value = expected;
            }
            std::optional<std::uint32_t> written = memo->write(block, textValue(value));
            ASSERT_TRUE(written);
            block = *written;
            expected = value;
            ASSERT_EQ(block == 0, value.empty());
            std::vector<std::uint32_t> live;
            for (const auto& [k, entry] : model) {
                ASSERT_EQ(memo->read(entry.first)->data, entry.second) << "step " << step << " key " << k;
                if (entry.first != 0) live.push_back(entry.first);
            }
            ASSERT_TRUE(sound(*memo, live)) << "step " << step;
        }
    }
}

// Two processes write and rewrite their own memos in one shared file at the same time; neither
// loses the other's values and the file stays sound.
TEST_F(MemoFileTest, TwoProcessesWritingAtOnceLoseNothing)
{
    std::string file = path("P.DBT");
    MemoFile::create(file);
    constexpr int kKeys = 8, kSteps = 400;
    auto run = [&](int who) {
        auto memo = MemoFile::open(file, true, false);
        std::mt19937 rng(who + 1);
        std::vector<std::uint32_t> blocks(kKeys, 0);
        std::vector<std::string> texts(kKeys);
        for (int step = 0; step < kSteps; ++step) {
            int k = int(rng() % kKeys);
            texts[k] = rng() % 6 == 0 ? std::string() : testhelp::randomText(rng, rng() % 700);
            blocks[k] = *memo->write(blocks[k], textValue(texts[k]));
        }
        return std::make_pair(blocks, texts);
    };
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        int status = 0;
        try {
            auto [blocks, texts] = run(1);
            if (write(fds[1], blocks.data(), blocks.size() * sizeof blocks[0]) != ssize_t(blocks.size() * 4)) status = 2;
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    close(fds[1]);
    auto [mine, myTexts] = run(0);
    std::vector<std::uint32_t> theirs(kKeys);
    ASSERT_EQ(read(fds[0], theirs.data(), theirs.size() * 4), ssize_t(theirs.size() * 4));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    // The child's texts are reproduced from its seed; both sets must read back intact.
    std::mt19937 rng(2);
    std::vector<std::string> theirTexts(kKeys);
    for (int step = 0; step < kSteps; ++step) {
        int k = int(rng() % kKeys);
        theirTexts[k] = rng() % 6 == 0 ? std::string() : testhelp::randomText(rng, rng() % 700);
    }
    auto memo = MemoFile::open(file, true, false);
    std::vector<std::uint32_t> live;
    for (int k = 0; k < kKeys; ++k) {
        EXPECT_EQ(memo->read(mine[k])->data, myTexts[k]);
        EXPECT_EQ(memo->read(theirs[k])->data, theirTexts[k]);
        for (std::uint32_t b : {mine[k], theirs[k]}) {
            if (b != 0) live.push_back(b);
        }
    }
    sound(*memo, live);
}

}  // namespace
}  // namespace storage

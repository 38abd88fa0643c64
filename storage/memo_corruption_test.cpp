// Damaged memo files: each kind of damage is a clear error with its code and the file name, a
// refused write leaves the file as it was, and a mutation run over damaged copies of a file
// finds no crash (run it under the sanitizers; PALOMBRA_FUZZ_ITERATIONS makes it longer).
#include "storage/memo_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <random>
#include <set>

#include "storage/memo_test_helper.h"
#include "xbase/error.h"

namespace storage {
namespace {

using testhelp::be32;
using testhelp::readFile;
using testhelp::le32;
using testhelp::putBe32;
using testhelp::writeFile;
using testhelp::putLe32;

// Wraps s as a text-type memo value.
MemoValue textValue(std::string s) { return MemoValue{memo::kTypeText, std::move(s)}; }

class MemoCorruptionTest : public testhelp::TempDirTest {
protected:
    // A sound file: chains at blocks a (1 block), b (2 blocks, freed), c (3 blocks), then the
    // two list blocks holding the free range of b.
    void makeFile()
    {
        // The damage below assumes 64-byte blocks, with chain n starting at byte n x 64. As read()
        // shows, a chain starts with its type and then its length, 4 big-endian bytes each.
        auto memo = MemoFile::create(path("C.DBT"));
        // Old block 0 means there is no chain to free; the new chain's block is returned.
        a_ = *memo->write(0, textValue("primo"));
        b_ = *memo->write(0, textValue(std::string(100, 'b')));
        c_ = *memo->write(0, textValue(std::string(150, 'c')));
        // An empty value needs no blocks, so this only frees b's chain, which creates the free
        // list and its two list blocks.
        memo->write(b_, textValue(""));
    }
    std::uint32_t a_ = 0, b_ = 0, c_ = 0;
};

TEST_F(MemoCorruptionTest, EachDamageIsAClearErrorAndARefusedWriteChangesNothing)
{
    // The call that must meet the damage: opening alone, reading c, rewriting a, or freeing b a
    // second time.
    enum class Op { Open, Read, Write, FreeOld };
    struct Case {
        const char* name;
        std::function<void(std::string& f, std::uint32_t a, std::uint32_t b, std::uint32_t c)> damage;
        Op op;
        int genCode, subCode;
    } cases[] = {
        {"header shorter than 512 bytes", [](std::string& f, auto, auto, auto) { f.resize(300); }, Op::Open, 32,
         1012},
        {"block size 0", [](std::string& f, auto, auto, auto) { putBe32(f, 4, 0); }, Op::Open, 32, 1012},
        {"chain longer than the file",
         [](std::string& f, std::uint32_t, std::uint32_t, std::uint32_t c) { putBe32(f, c * 64 + 4, std::uint32_t(f.size())); }, Op::Read,
         23, 1010},
        {"chain length near 4 GiB",
         [](std::string& f, std::uint32_t, std::uint32_t, std::uint32_t c) { putBe32(f, c * 64 + 4, 0xFFFFFFF0u); },
         Op::Read, 23, 1010},
        {"free-list block of the wrong type",
         [](std::string& f, auto, auto, auto) { putBe32(f, le32(f, 564), 1); }, Op::Write, 32, 1012},
        {"second free-list block of the wrong type",
         [](std::string& f, auto, auto, auto) { putBe32(f, le32(f, 560), 1001); }, Op::Write, 32, 1012},
        {"free list claiming 200 ranges",
         [](std::string& f, auto, auto, auto) {
             // The count word is little-endian and holds 4n + 3, here 803 for n = 200, which the
             // list check refuses.
             f[le32(f, 564) + 8] = static_cast<char>((4 * 200 + 3) & 0xFF);
             f[le32(f, 564) + 9] = static_cast<char>((4 * 200 + 3) >> 8);
         },
         Op::Write, 32, 1012},
        {"free range over a stored chain",
         [](std::string& f, std::uint32_t a, auto, auto) { putLe32(f, le32(f, 564) + 10, a * 64); }, Op::Write, 32,
         1012},
        {"free range past the end",
         [](std::string& f, auto, auto, auto) { putLe32(f, le32(f, 564) + 14, 640000); }, Op::Write, 32, 1012},
        {"list block offset not on a block",
         [](std::string& f, auto, auto, auto) { putLe32(f, 564, le32(f, 564) + 3); }, Op::Write, 32, 1012},
        {"next free block inside the header", [](std::string& f, auto, auto, auto) { putBe32(f, 0, 3); }, Op::Write,
         32, 1012},
        {"next free block past the end of the file",
         [](std::string& f, auto, auto, auto) { putBe32(f, 0, be32(f, 0) + 100); }, Op::Write, 32, 1012},
        {"freeing a chain that is already free", [](std::string&, auto, auto, auto) {}, Op::FreeOld, 32, 1012},
    };
    // The file is created afresh for each case, so each damage meets a sound file.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        makeFile();
        std::string f = readFile(path("C.DBT"));
        // Each damage gets the chain blocks, because some damages write at a chain's length field.
        c.damage(f, a_, b_, c_);
        writeFile(path("C.DBT"), f);
        std::unique_ptr<MemoFile> memo;
        // protect runs the calls and returns the error that stopped them, which must be present.
        std::optional<xbase::Error> e = xbase::protect([&] {
            memo = MemoFile::open(path("C.DBT"), false, false);
            switch (c.op) {
            case Op::Open: break;
            case Op::Read: memo->read(c_); break;
            case Op::Write: memo->write(a_, textValue("nuovo")); break;
            case Op::FreeOld: memo->write(b_, textValue("")); break;
            }
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, c.genCode);
        EXPECT_EQ(e->subCode, c.subCode);
        EXPECT_EQ(e->fileName, path("C.DBT"));
        // Closing commits any pending header, so the byte comparison below also covers whatever a
        // close would write.
        memo.reset();
        EXPECT_EQ(readFile(path("C.DBT")), f) << "the file was changed";
    }
}

// In this file the header fills blocks 0 to 15, since the mutation test finds the first chain
// header at byte 1024, so blocks 3, 15 and 2 all lie inside it.
TEST_F(MemoCorruptionTest, ReadingABlockInsideTheHeaderIsCorruptionAndDefaultGivesNothing)
{
    makeFile();
    auto memo = MemoFile::open(path("C.DBT"), false, false);
    std::vector<int> seen;
    // Each error is answered Default, so each call returns empty instead of retrying.
    xbase::ScopedErrorHandler h([&](const xbase::Error& e) {
        seen.push_back(e.subCode);
        return xbase::ErrorAnswer::Default;
    });
    EXPECT_FALSE(memo->read(3));
    EXPECT_FALSE(memo->length(15));
    EXPECT_FALSE(memo->write(2, textValue("x")));
    EXPECT_EQ(seen, (std::vector<int>{1012, 1012, 1012}));
    // The refused calls leave the file usable, and chain a still reads back.
    EXPECT_EQ(memo->read(a_)->data, "primo");
}

// Damaged copies of a sound file are opened, read, rewritten and packed with every error
// answered by default or break; nothing may crash, and every error must be one of the memo
// driver's own.
TEST_F(MemoCorruptionTest, MutatedFilesNeverCrash)
{
    long iterations = 300;
    if (const char* env = std::getenv("PALOMBRA_FUZZ_ITERATIONS")) iterations = std::atol(env);
    {
        auto memo = MemoFile::create(path("S.DBT"));
        std::vector<std::uint32_t> blocks;
        // A fixed seed builds the same seed file on every run.
        std::mt19937 rng(7);
        // Twelve texts of up to 399 characters; every third one (0, 3, 6, 9) is then freed, so the
        // file has a free list and its list blocks.
        for (int i = 0; i < 12; ++i) blocks.push_back(*memo->write(0, textValue(testhelp::randomText(rng, rng() % 400))));
        for (int i = 0; i < 12; i += 3) memo->write(blocks[i], textValue(""));
    }
    const std::string seed = readFile(path("S.DBT"));
    // The first list block's byte offset is read from the header so that mutations can aim at it.
    const std::uint32_t firstList = le32(seed, 564);
    const std::set<int> known = {1002, 1010, 1011, 1012, 1021, 1023};
    // A fixed seed lets a failing iteration be replayed by its number.
    std::mt19937 rng(20240);
    long errors = 0;
    for (long it = 0; it < iterations; ++it) {
        std::string f = seed;
        int mutations = 1 + int(rng() % 6);
        for (int m = 0; m < mutations; ++m) {
            // Aim at the places that steer the code: header fields, list blocks, chain headers.
            std::size_t spots[] = {rng() % 8, 560 + rng() % 12, firstList + rng() % 40,
                                   1024 + 64 * (rng() % 20) + rng() % 8, rng() % f.size()};
            std::size_t at = spots[rng() % 5];
            // Spots past the end of the file are skipped. One write in four is 0xFF, which makes
            // lengths and counts huge.
            if (at < f.size()) f[at] = static_cast<char>(rng() % 4 == 0 ? 0xFF : rng() % 256);
        }
        // One file in ten is also cut to a random shorter length.
        if (rng() % 10 == 0) f.resize(rng() % f.size());
        writeFile(path("F.DBT"), f);
        // Break answers end the round at its first error; Default answers let it continue past
        // that error.
        bool breakAnswers = rng() % 2 == 0;
        xbase::ScopedErrorHandler h([&](const xbase::Error& e) {
            EXPECT_TRUE(known.count(e.subCode)) << "unexpected error " << e.subCode << " in iteration " << it;
            ++errors;
            return breakAnswers ? xbase::ErrorAnswer::Break : xbase::ErrorAnswer::Default;
        });
        xbase::protect([&] {
            // One open in four is shared, which also skips the pack below.
            auto memo = MemoFile::open(path("F.DBT"), rng() % 4 == 0, false);
            if (!memo) return;
            // Blocks 0 to 39 cover header blocks, chain starts and the middles of chains.
            for (std::uint32_t b = 0; b < 40; ++b) {
                std::optional<MemoValue> v = memo->read(b);
                std::optional<std::uint32_t> n = memo->length(b);
                // When both calls succeed, they must agree on the length.
                if (v && n) {
                    EXPECT_EQ(v->data.size(), *n) << "iteration " << it << " block " << b;
                }
            }
            for (int w = 0; w < 4; ++w) {
                // Rewrites over random old blocks, which may be free, damaged or mid-chain, then
                // new chains with old block 0.
                memo->write(16 + rng() % 24, textValue(testhelp::randomText(rng, rng() % 300)));
                memo->write(0, textValue(std::string(rng() % 200, 'w')));
            }
            if (!memo->shared()) {
                // begin refuses shared or read-only use; copy reads each old block into the
                // temporary file, and finish copies that file back over the memo file.
                if (auto pack = MemoFile::Pack::begin(*memo)) {
                    for (std::uint32_t b = 16; b < 30; ++b) pack->copy(b);
                    pack->finish();
                }
            }
        });
    }
    EXPECT_GT(errors, iterations / 2);  // the damage was seen, not skipped over
}

}  // namespace
}  // namespace storage

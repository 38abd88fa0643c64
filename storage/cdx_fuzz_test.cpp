// Mutation run over damaged index files: random bytes of a valid file are changed, then the
// file is opened and used. Every outcome must be a refusal ("Corruption detected"), an
// integrity stop, or normal work, never a crash or a hang. PALOMBRA_FUZZ_ITERATIONS makes the
// run longer.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>

#include "storage/cdx_file.h"
#include "storage/cdx_key.h"
#include "storage/cdx_testing.h"
#include "xbase/error.h"

namespace storage::cdx {
namespace {

TEST(CdxFuzz, DamagedFilesNeverCrashTheEngine)
{
    testing::TempDir dir;
    std::string path = dir.file("F.NTX");
    {
        // Two orders: a 12-byte character order and a descending 8-byte numeric one, each fed 3000
        // records.
        auto ix = IndexFile::create(path, {});
        OrderProperties name;
        name.name = "NAME";
        name.keyExpr = "CNAME";
        name.keyLength = 12;
        OrderProperties amount;
        amount.name = "AMOUNT";
        amount.keyExpr = "NAMOUNT";
        amount.keyType = 'N';
        amount.keyLength = 8;
        amount.descending = true;
        BuildOptions b;
        b.maxRec = 3000;
        ix->createOrder(name, b, [](KeySorter& s) {
            // i*7 % 1000 gives only 1000 distinct names for 3000 records, so each name appears
            // about three times.
            for (std::uint32_t i = 1; i <= 3000; ++i) s.add(characterKey("N" + std::to_string(i * 7 % 1000), 12, false), i);
        });
        ix->createOrder(amount, b, [](KeySorter& s) {
            // Values run from -200.5 to 198.5, each repeated across the records.
            for (std::uint32_t i = 1; i <= 3000; ++i) s.add(numericKey(i % 400 - 200.5), i);
        });
    }
    const auto good = testing::fileBytes(path);
    long iterations = 300;
    if (const char* env = std::getenv("PALOMBRA_FUZZ_ITERATIONS")) iterations = std::atol(env);
    // A fixed seed makes every run mutate the same bytes, so a failure can be repeated.
    std::mt19937 rnd(99);
    // Every error is answered "default", so a damaged file makes open return null instead of
    // asking.
    xbase::ScopedErrorHandler handler([](const xbase::Error&) { return xbase::ErrorAnswer::Default; });
    testing::CatchStops stops;
    long opened = 0, stopped = 0, refused = 0;
    for (long it = 0; it < iterations; ++it) {
        auto bytes = good;
        // One to eight bytes change per iteration.
        int changes = 1 + static_cast<int>(rnd() % 8);
        for (int c = 0; c < changes; ++c) {
            std::size_t at = rnd() % bytes.size();
            // One time in three a single bit is flipped; otherwise the byte gets a random value.
            bytes[at] = rnd() % 3 == 0 ? static_cast<std::uint8_t>(bytes[at] ^ (1u << (rnd() % 8)))
                                       : static_cast<std::uint8_t>(rnd());
        }
        // One time in twenty the file is also cut to a random shorter length, possibly zero.
        if (rnd() % 20 == 0) bytes.resize(rnd() % bytes.size());
        testing::writeBytes(path, bytes);
        try {
            auto ix = IndexFile::open(path, {}, testing::testResolver);
            if (!ix) {
                ++refused;
                continue;
            }
            ++opened;
            for (auto& o : ix->orders()) {
                o->goTop();
                o->skip(5);
                o->goBottom();
                o->skip(-7);
                o->seek(o->properties().keyType == 'N' ? numericKey(12.5) : "N5", false);
                o->keyCount();
                o->keyNo();
                std::string key = o->properties().keyType == 'N' ? numericKey(1e6) : characterKey("ZZ", 12, false);
                // Record 4000 is past the 3000 built, so the add and delete change the pages
                // without meeting an existing entry.
                o->addKey(key, 4000);
                o->deleteKey(key, 4000);
                o->goToKeyNo(100);
            }
        } catch (const testing::Stopped&) {
            ++stopped;
        }
    }
    // Every iteration is counted as opened or refused; stops happen only after a successful open,
    // so they are counted separately.
    EXPECT_EQ(opened + refused, iterations);
    EXPECT_GT(opened, 0);
    EXPECT_GT(refused + stopped, 0) << "the mutations must reach the checks";
}

}  // namespace
}  // namespace storage::cdx

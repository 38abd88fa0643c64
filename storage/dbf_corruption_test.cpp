// Damaged table files are ordinary input: each damage gives "Corruption detected" or "Read error"
// with the file name, and a mutation run over table files (open, read every record) never crashes.
// PALOMBRA_FUZZ_ITERATIONS sets the length of the mutation run (default 400).
#include <cstdlib>
#include <random>

#include "storage/table_test_support.h"

namespace storage {
namespace {

using testing::fileBytes;
using testing::TableTest;
using testing::writeBytes;
using xbase::Value;

constexpr std::size_t kHeaderLength = 32 * 5 + 34;

class CorruptionTest : public TableTest {
protected:
    // BAD.DBF: NOME C(12), NUM N(7,2), DATA D, OK L, NOTE M, with a few records.
    std::vector<std::uint8_t> makeTable(int records)
    {
        const auto field = [](const char* n, const char* t, int l, int d) {
            return Value::array({Value::text(n), Value::text(t), Value::number(l), Value::number(d)});
        };
        const Value s = Value::array({field("NOME", "C", 12, 0), field("NUM", "N", 7, 2), field("DATA", "D", 8, 0),
                                      field("OK", "L", 1, 0), field("NOTE", "M", 10, 0)});
        EXPECT_TRUE(DBCREATE(Value::text("bad"), s));
        EXPECT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("bad")));
        for (int i = 0; i < records; ++i) {
            DBAPPEND();
            FIELDPUT(1, Value::text("riga " + std::to_string(i)));
            FIELDPUT(2, Value::number(i * 1.25));
            FIELDPUT(3, Value::date(2451545 + i));
            FIELDPUT(4, Value::logical(i % 2 == 0));
            if (i % 3 == 0) DBDELETE();
        }
        DBCLOSEALL();
        return fileBytes("BAD.DBF");
    }

    // Opens BAD.DBF and reads every field of every record in both directions; returns the
    // number of records read, or -1 when the open failed.
    long openAndReadAll()
    {
        long read = -1;
        xbase::protect([&read] {
            if (!DBUSEAREA(Value::logical(true), {}, Value::text("bad"))) return;
            read = 0;
            for (DBGOTOP(); !EOF_(); DBSKIP()) {
                for (int f = 1; f <= FCOUNT(); ++f) FIELDGET(f);
                DELETED();
                ++read;
            }
            for (DBGOBOTTOM(); !BOF(); DBSKIP(-1)) FIELDGET(1);
            DBGOTO(Value::number(RECCOUNT() + 5));
            FIELDGET(2);
        });
        xbase::protect([] { DBCLOSEALL(); });
        return read;
    }
};

TEST_F(CorruptionTest, DamagedHeadersAreRefusedWithTheFileName)
{
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        int genCode;
        int subCode;
    };
    const Case cases[] = {
        {"unknown version byte", [](auto& b) { b[0] = 0x01; }, 32, 1012},
        {"zero-length file", [](auto& b) { b.clear(); }, 23, 1010},
        {"header cut short", [](auto& b) { b.resize(20); }, 23, 1010},
        {"truncated descriptors", [](auto& b) { b.resize(32 + 40); }, 32, 1012},
        {"bad field type", [](auto& b) { b[32 + 32 + 11] = 'K'; }, 32, 1012},
        {"logical of length 2", [](auto& b) { b[32 + 96 + 16] = 2; }, 32, 1012},
        {"time of length 5", [](auto& b) { b[32 + 64 + 11] = 'T', b[32 + 64 + 16] = 5; }, 32, 1012},
        {"system field with another name", [](auto& b) { b[32 + 11] = '0'; }, 32, 1012},
        {"record length disagrees", [](auto& b) { b[10] = static_cast<std::uint8_t>(b[10] + 1); }, 32, 1012},
        {"header length too small", [](auto& b) { b[8] = 40, b[9] = 0; }, 32, 1012},
        {"field wider than the record", [](auto& b) { b[32 + 16] = 200; }, 32, 1012},
        {"empty field name", [](auto& b) { b[32] = 0; }, 32, 1012},
    };
    const std::vector<std::uint8_t> good = makeTable(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> b = good;
        c.damage(b);
        writeBytes("BAD.DBF", b);
        errors.clear();
        EXPECT_EQ(openAndReadAll(), -1);
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].genCode, c.genCode);
        EXPECT_EQ(errors[0].subCode, c.subCode);
        EXPECT_EQ(errors[0].fileName, "BAD.DBF");
        EXPECT_EQ(errors[0].description, c.genCode == 32 ? "Corruption detected" : "Read error");
        EXPECT_FALSE(USED());
    }
}

TEST_F(CorruptionTest, HeaderClaimingMoreRecordsThanTheFileHoldsShowsTheWholeOnes)
{
    std::vector<std::uint8_t> b = makeTable(6);
    const std::size_t reclen = b[10] | (b[11] << 8);
    b[4] = 200;  // claims 200 records
    b.resize(kHeaderLength + 3 * reclen + reclen / 2);  // three and a half remain
    writeBytes("BAD.DBF", b);
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("bad")));
    EXPECT_EQ(RECCOUNT(), 3);
    DBGOTO(Value::number(4));
    EXPECT_TRUE(EOF_());
    DBGOTO(Value::number(3));
    EXPECT_EQ(FIELDGET(1).asText(), "riga 2      ");
    EXPECT_TRUE(errors.empty());
}

TEST_F(CorruptionTest, MutatedTablesNeverCrash)
{
    const char* env = std::getenv("PALOMBRA_FUZZ_ITERATIONS");
    const long iterations = env != nullptr ? std::atol(env) : 400;
    const std::vector<std::uint8_t> good = makeTable(8);
    std::mt19937 rng(20261212);
    long opened = 0;
    for (long i = 0; i < iterations; ++i) {
        std::vector<std::uint8_t> b = good;
        const int mutations = 1 + static_cast<int>(rng() % 6);
        for (int m = 0; m < mutations; ++m) {
            switch (rng() % 5) {
            case 0:  // a byte of the header or the descriptors
                if (!b.empty()) b[rng() % std::min(b.size(), kHeaderLength + 2)] = static_cast<std::uint8_t>(rng());
                break;
            case 1:  // a byte anywhere
                if (!b.empty()) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
                break;
            case 2:  // cut the file
                b.resize(rng() % (b.size() + 1));
                break;
            case 3:  // grow it with garbage
                for (int k = static_cast<int>(rng() % 64); k > 0; --k) b.push_back(static_cast<std::uint8_t>(rng()));
                break;
            default:  // a length or decimals byte of a descriptor
                if (b.size() > kHeaderLength)
                    b[32 + 32 * (rng() % 5) + 16 + rng() % 3] = static_cast<std::uint8_t>(rng() % 8 == 0 ? 0 : rng());
                break;
            }
        }
        writeBytes("BAD.DBF", b);
        if (openAndReadAll() >= 0) ++opened;
    }
    // The run exercised both paths: damage that was refused and damage that still opened.
    EXPECT_GT(opened, 0);
    EXPECT_LT(opened, iterations);
}

}  // namespace
}  // namespace storage

// Orders whose keys went stale: the table's key fields, deletion flags or bytes changed behind
// the index (another program edited the table, a crash left the index behind, damage). Every walk
// over such an order ends after the keys it holds: skips to either end, counts and positions,
// with and without a filter, and views built through them.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>

#include "storage/order_commands.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using xbase::Value;

constexpr long kRecords = 40;
// Far above anything a sound walk needs: a walk that gets here would never have ended.
constexpr long kStepLimit = 100 * kRecords;

Value field(const char* name, const char* type, int len, int dec = 0)
{
    return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(dec)});
}

std::string nameOf(long r) { return "NOME" + std::string(r < 10 ? "0" : "") + std::to_string(r); }

// Changes a record's bytes in the file, as another program would: n bytes flipped, or bytes put.
void damage(long record, std::size_t offsetInRecord, const std::string& bytes, std::size_t flipped = 0)
{
    std::vector<std::uint8_t> f = testing::fileBytes("MACC.DBF");
    const std::size_t headerLength = f[8] | f[9] << 8, recordLength = f[10] | f[11] << 8;
    const std::size_t at = headerLength + static_cast<std::size_t>(record - 1) * recordLength + offsetInRecord;
    ASSERT_LE(at + bytes.size() + flipped, f.size());
    std::copy(bytes.begin(), bytes.end(), f.begin() + static_cast<long>(at));
    for (std::size_t i = 0; i < flipped; ++i) f[at + i] ^= 0x5A;
    testing::writeBytes("MACC.DBF", f);
}

class StaleOrderTest : public testing::TableTest {
protected:
    // MACC: NOME C 20, CODICE N 6; one order by name over the live records.
    void makeTable()
    {
        ASSERT_TRUE(DBCREATE(Value::text("MACC"), Value::array({field("NOME", "C", 20), field("CODICE", "N", 6)})));
        open();
        for (long r = 1; r <= kRecords; ++r) {
            ASSERT_TRUE(DBAPPEND());
            FIELDPUT(1, Value::text(nameOf(r)));
            FIELDPUT(2, Value::number(static_cast<double>(r)));
        }
        OrderCondition c;
        c.forText = "!DELETED()";
        ASSERT_TRUE(ORDCONDSET(c));
        ASSERT_TRUE(ORDCREATE(Value::text("MACCN"), Value::text("MACCN"), Value::text("NOME")));
        ASSERT_TRUE(ORDCREATE(Value::text("MACCC"), Value::text("MACCC"), Value::text("CODICE")));
        DBCLOSEALL();
    }
    void open()
    {
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), Value(), Value::text("MACC"), Value::text("MACC")));
    }
    void openWithOrders()
    {
        open();
        ASSERT_TRUE(ORDLISTADD(Value::text("MACCN")));
        ASSERT_TRUE(ORDLISTADD(Value::text("MACCC")));
    }
    // Skips one way until an end, counting steps; the records reached, or nothing when the step
    // limit was hit.
    static std::optional<std::vector<long>> walk(bool forward)
    {
        std::vector<long> seen;
        forward ? DBGOTOP() : DBGOBOTTOM();
        for (long steps = 0; steps < kStepLimit; ++steps) {
            if (EOF_() || (!forward && BOF())) return seen;
            seen.push_back(RECNO());
            DBSKIP(forward ? 1 : -1);
            if (!forward && BOF()) return seen;
        }
        return std::nullopt;
    }
};

struct Damage {
    const char* what;
    std::function<void()> apply;
    long staleRecord;  // a record whose entry no longer matches it
};

TEST_F(StaleOrderTest, EveryWalkOverAStaleOrderEnds)
{
    const Damage cases[] = {
        {"a name changed to one before it", [] { damage(30, 1, "AAAA"); }, 30},
        {"a name changed to one after it", [] { damage(5, 1, "ZZZZ"); }, 5},
        {"names reversed over many records",
         [] {
             for (long r = 10; r <= 30; ++r) damage(r, 1, nameOf(40 - r));
         },
         12},
        {"a code changed", [] { damage(8, 21, "     1"); }, 8},
        {"a record deleted behind the index", [] { damage(7, 0, "*"); }, 7},
        {"bytes flipped in two records",
         [] {
             damage(12, 1, "", 6);
             damage(13, 19, "", 6);
         },
         12},
    };
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.what);
        makeTable();
        c.apply();
        openWithOrders();
        for (int order : {1, 2}) {
            SCOPED_TRACE(order);
            ORDSETFOCUS(Value::number(order));
            const long keys = ORDKEYCOUNT();
            EXPECT_EQ(keys, kRecords);
            for (bool forward : {true, false}) {
                std::optional<std::vector<long>> seen = walk(forward);
                ASSERT_TRUE(seen.has_value()) << (forward ? "forward" : "backward") << " walk never ended";
                // Each entry is passed once: no record comes twice, none more than the order holds.
                EXPECT_EQ(std::set<long>(seen->begin(), seen->end()).size(), seen->size());
                EXPECT_LE(static_cast<long>(seen->size()), keys);
                EXPECT_GE(static_cast<long>(seen->size()), keys - 1);  // a record now deleted is hidden
            }
            // A filter makes counts and positions walk the records; they end as well.
            ASSERT_TRUE(DBSETFILTER([] { return Value::logical(true); }, ".T."));
            const double filtered = DBORDERINFO(Value::number(26)).asNumber();
            EXPECT_GE(filtered, keys - 1);
            EXPECT_LE(filtered, keys);
            DBGOTO(Value::number(static_cast<double>(c.staleRecord)));
            EXPECT_LE(ORDKEYNO(), keys);
            ASSERT_TRUE(DBCLEARFILTER());
            DBGOBOTTOM();
            EXPECT_LE(ORDKEYNO(), keys);
        }
        // A view is an order built by walking the current one: it ends too, with a key for each
        // record the walk passed.
        ORDSETFOCUS(Value::number(1));
        OrderCondition view;
        view.useCurrent = true;
        view.additive = true;
        ASSERT_TRUE(ORDCONDSET(view));
        ASSERT_TRUE(ORDCREATE(Value::text("VISTA"), Value::text("VISTA"), Value::text("CODICE")));
        EXPECT_GE(ORDKEYCOUNT(), kRecords - 1);
        EXPECT_LE(ORDKEYCOUNT(), kRecords);
        DBCLOSEALL();
    }
}

TEST_F(StaleOrderTest, AMoveFromARecordReachedOtherwiseFollowsItsOwnKey)
{
    // The ordinary rule stays: a record reached by number whose key the order does not hold moves
    // to the first key after its own.
    makeTable();
    damage(30, 1, "NOME05X");
    openWithOrders();
    ORDSETFOCUS(Value::number(1));
    DBGOTO(Value::number(30));
    DBSKIP(1);
    EXPECT_EQ(RECNO(), 6);
    // Reached through the order, the same record goes on from its own entry.
    DBGOTO(Value::number(29));
    DBSKIP(1);
    EXPECT_EQ(RECNO(), 30);
    DBSKIP(1);
    EXPECT_EQ(RECNO(), 31);
}

}  // namespace
}  // namespace storage

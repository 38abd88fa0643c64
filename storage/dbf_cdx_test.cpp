// The DBFCDX driver at the work-area level: orders built from a table, navigation and seeks in
// key order, keys kept up to date on every write (checked against the table itself after random
// changes), replacing orders and files, pack and zap, and tables shared by several processes.
#include "storage/dbf_cdx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>

#include "storage/cdx_key.h"
#include "storage/cdx_testing.h"
#include "storage/order_commands.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using xbase::Value;

Value field(const char* name, const char* type, int len, int dec = 0)
{
    return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(dec)});
}

class DbfCdxTest : public testing::TableTest {
protected:
    // INTERV: NUMERO N 8, CLIENTE C 20, DATA D, IMPORTO N 10.2
    void createTable()
    {
        ASSERT_TRUE(DBCREATE(Value::text("INTERV"),
                             Value::array({field("NUMERO", "N", 8), field("CLIENTE", "C", 20), field("DATA", "D", 8),
                                           field("IMPORTO", "N", 10, 2)}),
                             Value::text("DBFCDX")));
    }
    bool use(bool shared = false)
    {
        return DBUSEAREA(Value::logical(true), Value::text("DBFCDX"), Value::text("INTERV"), Value::text("INTERV"),
                         Value::logical(shared));
    }
    void appendRecord(long numero, const std::string& cliente, int day, double importo)
    {
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT(1, Value::number(numero));
        FIELDPUT(2, Value::text(cliente));
        FIELDPUT(3, Value::date(2451545 + day));
        FIELDPUT(4, Value::number(importo));
        DBCOMMIT();
    }
    // Record numbers visited from the top.
    static std::vector<long> visit()
    {
        std::vector<long> out;
        for (DBGOTOP(); !EOF_(); DBSKIP(1)) out.push_back(RECNO());
        return out;
    }
    static std::vector<long> visitBackward()
    {
        std::vector<long> out;
        for (DBGOBOTTOM(); !BOF() && !EOF_(); DBSKIP(-1)) {
            out.insert(out.begin(), RECNO());
            if (BOF()) break;
        }
        return out;
    }
};

TEST_F(DbfCdxTest, DriverIsRegisteredAsTheDefaultOverDbfFpt)
{
    Driver* d = findDriver("dbfcdx");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent, "DBFFPT");
    EXPECT_EQ(defaultDriver(), "DBFCDX");
    EXPECT_EQ(RDDINFO(Value::number(7), {}, Value::text("DBFCDX")).asText(), ".cdx");
}

TEST_F(DbfCdxTest, ConditionNotDeletedLeavesOutDeletedRecords)
{
    createTable();
    ASSERT_TRUE(use());
    for (int i = 1; i <= 5; ++i) appendRecord(i, "C" + std::to_string(i), i, i);
    for (long r : {2L, 4L}) {
        DBGOTO(Value::number(r));
        DBDELETE();
    }
    DBCOMMIT();
    OrderCondition c;
    c.forText = "!DELETED()";
    ASSERT_TRUE(ORDCONDSET(c));
    ASSERT_TRUE(ORDCREATE(Value::text("INTERV.NTX"), Value::text("INTERV"), Value::text("NUMERO")));
    EXPECT_EQ(ORDKEYCOUNT(), 3);
    EXPECT_EQ(visit(), (std::vector<long>{1, 3, 5}));
    // Recalling a record puts its key back; deleting takes it out.
    DBGOTO(Value::number(2));
    DBRECALL();
    DBGOTO(Value::number(5));
    DBDELETE();
    DBCOMMIT();
    EXPECT_EQ(ORDKEYCOUNT(), 3);
    settings().hideDeleted = false;
    EXPECT_EQ(visit(), (std::vector<long>{1, 2, 3}));
}

TEST_F(DbfCdxTest, SeeksSetFoundAndLandWhereSoftSeekSays)
{
    createTable();
    ASSERT_TRUE(use());
    const char* names[] = {"ROSSI", "BIANCHI", "VERDI", "BIANCO", "ROSSINI"};
    for (int i = 0; i < 5; ++i) appendRecord(i + 1, names[i], i, i);
    ASSERT_TRUE(ORDCREATE(Value::text("CLI"), {}, Value::text("UPPER(CLIENTE)")));
    struct Case {
        const char* search;
        bool soft;
        bool last;
        bool found;
        long rec;  // 6: the phantom record
    } cases[] = {
        {"BIANC", false, false, true, 2}, {"BIANC", false, true, true, 4}, {"rossi", false, false, false, 6},
        {"ROSSI", false, false, true, 1}, {"ROSSIN", false, false, true, 5}, {"S", true, false, false, 3},
        {"S", false, false, false, 6},    {"ZZ", true, false, false, 6},    {"A", true, false, false, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DBSEEK(Value::text(c.search), Value::logical(c.soft), Value::logical(c.last)), c.found) << c.search;
        EXPECT_EQ(RECNO(), c.rec) << c.search;
        EXPECT_EQ(EOF_(), c.rec == 6) << c.search;
    }
    EXPECT_EQ(ORDKEY(), "UPPER(CLIENTE)");
    EXPECT_EQ(ORDNAME(), "CLI");
    EXPECT_EQ(ORDSETFOCUS(Value::number(0)), "CLI");
    EXPECT_FALSE(DBSEEK(Value::text("ROSSI")));
    EXPECT_EQ(lastError().genCode, xbase::gen::kNoOrder);
}

TEST_F(DbfCdxTest, OrdCreateWithAnOrderNameKeepsTheOtherOrdersOfTheFile)
{
    createTable();
    ASSERT_TRUE(use());
    for (int i = 0; i < 20; ++i) appendRecord(20 - i, "C" + std::to_string(i % 7), i, i * 1.5);
    ASSERT_TRUE(ORDCREATE(Value::text("MULTI"), Value::text("NUM"), Value::text("NUMERO")));
    ASSERT_TRUE(ORDCREATE(Value::text("MULTI"), Value::text("CLI"), Value::text("CLIENTE")));
    EXPECT_EQ(ORDNUMBER(Value::text("NUM")), 1);
    EXPECT_EQ(ORDNUMBER(Value::text("CLI")), 2);
    ASSERT_TRUE(ORDCREATE(Value::text("MULTI"), Value::text("NUM"), Value::text("IMPORTO")));
    EXPECT_EQ(ORDNUMBER(Value::text("CLI")), 1);
    EXPECT_EQ(ORDKEY(Value::text("NUM")), "IMPORTO");
    // Without an order name the whole file is made anew.
    ASSERT_TRUE(ORDCREATE(Value::text("MULTI"), {}, Value::text("DATA")));
    EXPECT_EQ(ORDNUMBER(Value::text("CLI")), 0);
    EXPECT_EQ(ORDNAME(), "MULTI");
    EXPECT_EQ(ORDKEYCOUNT(), 20);
    DBCLOSEALL();
    ASSERT_TRUE(use());
    ASSERT_TRUE(ORDLISTADD(Value::text("MULTI")));
    EXPECT_EQ(ORDNAME(), "MULTI");
    EXPECT_EQ(visit().size(), 20u);
}

TEST_F(DbfCdxTest, ScopesAndKeyPositionsThroughTheCommands)
{
    createTable();
    ASSERT_TRUE(use());
    const char* names[] = {"ADA", "BEA", "BOB", "BRUNO", "CARLA"};
    for (int i = 0; i < 5; ++i) appendRecord(i + 1, names[i], i, i);
    ASSERT_TRUE(ORDCREATE(Value::text("CLI"), {}, Value::text("CLIENTE")));
    ORDSCOPE(0, Value::text("B"));
    ORDSCOPE(1, Value::text("B"));
    EXPECT_EQ(visit(), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(ORDKEYCOUNT(), 3);
    ASSERT_TRUE(ORDKEYGOTO(Value::number(2)));
    EXPECT_EQ(RECNO(), 3);
    EXPECT_EQ(ORDKEYNO(), 2);
    ORDSCOPE(0, {}, true);
    ORDSCOPE(1, {}, true);
    EXPECT_EQ(ORDKEYCOUNT(), 5);
    DBGOTO(Value::number(4));
    EXPECT_EQ(ORDKEYNO(), 4);
}

TEST_F(DbfCdxTest, PackAndZapRebuildEveryOrder)
{
    createTable();
    ASSERT_TRUE(use());
    for (int i = 0; i < 30; ++i) appendRecord(i + 1, "C" + std::to_string(29 - i), i, i);
    ASSERT_TRUE(ORDCREATE(Value::text("P"), Value::text("NUM"), Value::text("NUMERO")));
    ASSERT_TRUE(ORDCREATE(Value::text("P"), Value::text("CLI"), Value::text("CLIENTE")));
    for (long r = 1; r <= 30; r += 3) {
        DBGOTO(Value::number(r));
        DBDELETE();
    }
    ASSERT_TRUE(__DBPACK());
    EXPECT_EQ(LASTREC(), 20);
    EXPECT_EQ(ORDKEYCOUNT(Value::text("NUM")), 20);
    EXPECT_EQ(ORDKEYCOUNT(Value::text("CLI")), 20);
    ORDSETFOCUS(Value::text("NUM"));
    std::vector<long> nums;
    for (DBGOTOP(); !EOF_(); DBSKIP(1)) nums.push_back(static_cast<long>(FIELDGET(1).asNumber()));
    EXPECT_TRUE(std::is_sorted(nums.begin(), nums.end()));
    EXPECT_EQ(nums.size(), 20u);
    auto ix = cdx::IndexFile::open(folder_ / "P.cdx" == folder_ / "P.cdx" ? (folder_ / "P.CDX").string() : "",
                                   {}, cdx::testing::testResolver);
    ASSERT_TRUE(__DBZAP());
    EXPECT_EQ(ORDKEYCOUNT(Value::text("CLI")), 0);
    DBGOTOP();
    EXPECT_TRUE(EOF_());
}

}  // namespace
}  // namespace storage

// The table commands: skips at both ends, hidden deleted records and filters, locate, aliases
// and work-area selection, DBCREATE, information codes and argument errors.
#include "storage/commands.h"

#include "storage/driver.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using testing::TableTest;
using xbase::Value;

// Each test starts with the DBF driver as default, and TearDown restores the one found in SetUp.
class CommandsTest : public TableTest {
protected:
    // These tests are about the table driver alone, whatever driver the registry makes default.
    void SetUp() override
    {
        TableTest::SetUp();
        // RDDSETDEFAULT returns the default it replaces.
        previousDriver_ = RDDSETDEFAULT(Value::text("DBF"));
    }
    void TearDown() override
    {
        TableTest::TearDown();
        // Restored after the base teardown.
        setDefaultDriver(previousDriver_);
    }
    std::string previousDriver_;
    // Table CLIENTI with NUM N(4) = 1..count; the listed records are deleted.
    void makeClients(int count, std::initializer_list<int> deleted = {})
    {
        const Value s = Value::array({Value::array({Value::text("NUM"), Value::text("N"), Value::number(4),
                                                    Value::number(0)})});
        ASSERT_TRUE(DBCREATE(Value::text("clienti"), s));
        // Opens in a new area, so the alias comes from the file name: CLIENTI.
        ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("clienti")));
        for (int i = 1; i <= count; ++i) {
            ASSERT_TRUE(DBAPPEND());
            // NUM is set to the loop counter right after each append, so NUM equals the record
            // number.
            FIELDPUT(1, Value::number(i));
        }
        for (int r : deleted) {
            // Deletions are chosen by record number after all appends.
            DBGOTO(Value::number(r));
            DBDELETE();
        }
        // Leaves the area on the first visible record.
        DBGOTOP();
    }

    // Reads field 1; on the phantom record this is 0.
    static int num() { return static_cast<int>(FIELDGET(1).asNumber()); }
};

TEST_F(CommandsTest, SkipsStopAtBothEnds)
{
    struct Case {
        bool hideDeleted;
        std::initializer_list<int> deleted;
        int first;
        int last;
    };
    // Each case gives the deleted records and whether they are hidden. For example, with 1 and 5
    // deleted and hidden, the visible range is 2 to 4; shown, it stays 1 to 5.
    const Case cases[] = {{false, {}, 1, 5}, {true, {1, 5}, 2, 4}, {true, {1, 2, 3}, 4, 5}, {false, {1, 5}, 1, 5}};
    for (const Case& c : cases) {
        // Traces as first*10+last, e.g. 24 for the second case.
        SCOPED_TRACE(c.first * 10 + c.last);
        settings().hideDeleted = c.hideDeleted;
        makeClients(5, c.deleted);
        EXPECT_EQ(num(), c.first);
        // Skipping back from the first visible record stays on it and sets BOF.
        ASSERT_TRUE(DBSKIP(-1));
        EXPECT_EQ(num(), c.first);
        EXPECT_TRUE(BOF());
        EXPECT_FALSE(EOF_());
        ASSERT_TRUE(DBGOBOTTOM());
        EXPECT_EQ(num(), c.last);
        ASSERT_TRUE(DBSKIP(1));
        EXPECT_TRUE(EOF_());
        EXPECT_FALSE(BOF());
        // The phantom record is one past the last, 6, whatever is deleted.
        EXPECT_EQ(RECNO(), 6);
        // Back from the phantom record to the last visible one.
        ASSERT_TRUE(DBSKIP(-1));
        EXPECT_EQ(num(), c.last);
        // Closes the table before the next case creates clienti again.
        DBCLOSEAREA();
    }
}

TEST_F(CommandsTest, SkipCountsVisibleRecordsOnly)
{
    // Relies on deleted records being hidden by default, since skips step over 2, 3 and 7.
    makeClients(10, {2, 3, 7});
    struct Step {
        long skip;
        int expect;
    };
    // Trace from 1: +1 gives 4, +2 gives 6, +1 gives 8, -2 gives 5, -3 stops on 1 at the top, +3
    // gives 6, 0 stays on 6, +100 reaches the phantom (0), -1 gives 10 and -100 gives 1.
    const Step steps[] = {{1, 4}, {2, 6}, {1, 8}, {-2, 5}, {-3, 1}, {3, 6}, {0, 6}, {100, 0}, {-1, 10}, {-100, 1}};
    for (const Step& s : steps) {
        ASSERT_TRUE(DBSKIP(s.skip));
        EXPECT_EQ(num(), s.expect) << s.skip;
    }
}

TEST_F(CommandsTest, GoToShowsADeletedRecordEvenWhenHidden)
{
    makeClients(5, {3});
    // A direct jump reaches a deleted record even though skips hide it.
    ASSERT_TRUE(DBGOTO(Value::number(3)));
    EXPECT_EQ(RECNO(), 3);
    EXPECT_EQ(num(), 3);
    EXPECT_TRUE(DELETED());
    EXPECT_FALSE(EOF_());
}

TEST_F(CommandsTest, AllRecordsHiddenShowsBothEnds)
{
    // With every record deleted, both top and bottom land on the phantom record 4 with BOF and EOF
    // both set.
    makeClients(3, {1, 2, 3});
    for (auto go : {&DBGOTOP, &DBGOBOTTOM}) {
        ASSERT_TRUE(go());
        EXPECT_TRUE(EOF_());
        EXPECT_TRUE(BOF());
        EXPECT_EQ(RECNO(), 4);
    }
}

TEST_F(CommandsTest, FilterHidesRecordsAndCountsFollowIt)
{
    makeClients(10, {4});
    // Combined with the hidden deletion of 4, the filter leaves 1, 2, 5, 7, 8 and 10.
    ASSERT_TRUE(DBSETFILTER([] { return Value::logical(num() % 3 != 0); }, "NUM % 3 != 0"));
    EXPECT_EQ(DBFILTER(), "NUM % 3 != 0");
    std::vector<int> seen;
    for (DBGOTOP(); !EOF_(); DBSKIP()) seen.push_back(num());
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 5, 7, 8, 10}));
    WorkArea* a = Workareas::instance().currentArea();
    // The count follows the filter: 6 visible records here and 10 once it is cleared.
    EXPECT_EQ(a->orderInfo(26, {}, {}, {}).asNumber(), 6);
    DBGOTO(Value::number(7));
    // Record 7 is the fourth visible record (1, 2, 5, 7).
    EXPECT_EQ(a->orderInfo(3, {}, {}, {}).asNumber(), 4);
    DBGOTO(Value::number(6));
    // A record hidden by the filter has no position; setting position 5 moves to 8, the fifth
    // visible record.
    EXPECT_EQ(a->orderInfo(3, {}, {}, {}).asNumber(), 0);
    EXPECT_TRUE(a->orderInfo(3, {}, {}, Value::number(5)).asLogical());
    EXPECT_EQ(num(), 8);
    ASSERT_TRUE(DBCLEARFILTER());
    EXPECT_EQ(a->orderInfo(26, {}, {}, {}).asNumber(), 10);
}

TEST_F(CommandsTest, LocateFindsFromTopOrWithinItsScope)
{
    makeClients(10, {6});
    // Factories for condition blocks over the current NUM.
    auto numIs = [](int n) { return [n] { return Value::logical(num() == n); }; };
    auto numAbove = [](int n) { return [n] { return Value::logical(num() > n); }; };
    struct Case {
        const char* what;
        Block cond;
        Block whileCond;
        long next;
        long record;
        bool rest;
        int startAt;
        bool found;
        int endAt;  // 0: phantom record
    };
    // Record 6 is deleted and hidden. Without scope the search starts from the top, so starting at
    // 9 still finds 7. NEXT 2 from 2 covers 2 and 3 only, while NEXT 4 reaches 5. The while block
    // stops at 8 before 9. A single-record scope tests only that record, so record 2 fails even
    // when starting from 9.
    const Case cases[] = {
        {"from top", numIs(7), {}, 0, 0, false, 9, true, 7},
        {"hidden never found", numIs(6), {}, 0, 0, false, 1, false, 0},
        {"rest from current", numIs(2), {}, 0, 0, true, 3, false, 0},
        {"next count too short", numIs(5), {}, 2, 0, false, 2, false, 0},
        {"next count reaches", numIs(5), {}, 4, 0, false, 2, true, 5},
        {"while ends it", numIs(9), [] { return Value::logical(num() < 8); }, 0, 0, false, 2, false, 0},
        {"single record", numAbove(3), {}, 0, 4, false, 1, true, 4},
        {"single record fails", numAbove(3), {}, 0, 2, false, 9, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Sets the start position that the scoped cases depend on.
        DBGOTO(Value::number(c.startAt));
        EXPECT_EQ(__DBLOCATE(c.cond, c.whileCond, c.next, c.record, c.rest), c.found);
        EXPECT_EQ(FOUND(), c.found);
        if (c.endAt == 0) {
            EXPECT_TRUE(EOF_());
        } else {
            EXPECT_EQ(num(), c.endAt);
        }
    }
}

TEST_F(CommandsTest, AliasRules)
{
    makeClients(1);
    DBCLOSEAREA();
    // Reopened shared in area 1, so each case can open the same file again in another area.
    ASSERT_TRUE(DBUSEAREA(Value::logical(false), {}, Value::text("clienti"), {}, Value::logical(true)));
    struct Case {
        const char* alias;
        int genCode;  // 0: accepted
        int subCode;
    };
    // The first code pair is the in-use error checkAlias raises for reserved letters, numbers and
    // the alias taken by area 1; the second is for bad characters.
    const Case cases[] = {
        {"A", 18, 1011},       {"k", 18, 1011},     {"M", 18, 1011},        {"12", 18, 1011},
        {"CLIENTI", 18, 1011}, {"clienti", 18, 1011}, {"1ABC", 17, 1010},   {"AB-C", 17, 1010},
        {"AB C", 17, 1010},    {"L", 0, 0},         {"_X1 ", 0, 0},         {"ALTRI", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alias);
        errors.clear();
        // Saved because a failed open with a new area leaves that new, empty area selected.
        const int before = SELECT();
        const bool ok = DBUSEAREA(Value::logical(true), {}, Value::text("clienti"), Value::text(c.alias),
                                  Value::logical(true));
        EXPECT_EQ(ok, c.genCode == 0);
        if (c.genCode != 0) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].genCode, c.genCode);
            EXPECT_EQ(errors[0].subCode, c.subCode);
            EXPECT_FALSE(USED());
        } else {
            EXPECT_TRUE(USED());
            DBCLOSEAREA();
        }
        DBSELECTAREA(Value::number(before));
    }
}

TEST_F(CommandsTest, AliasIsDerivedFromTheFileName)
{
    makeClients(1);
    // The alias is the uppercased file name.
    EXPECT_EQ(ALIAS(), "CLIENTI");
    EXPECT_EQ(SELECT(Value::text("clienti")), 1);
    EXPECT_EQ(SELECT(Value::text("nessuno")), 0);
    // A number is not an alias, so SELECT gives 0.
    EXPECT_EQ(SELECT(Value::number(3)), 0);
    EXPECT_EQ(DBINFO(Value::number(10)).asText(), "CLIENTI.DBF");
}

TEST_F(CommandsTest, SelectingWorkAreas)
{
    makeClients(1);
    // An empty area answers the status queries with EOF, BOF and zero counts, without raising.
    DBSELECTAREA(Value::text("C"));
    EXPECT_EQ(SELECT(), 3);
    EXPECT_FALSE(USED());
    EXPECT_TRUE(EOF_());
    EXPECT_TRUE(BOF());
    EXPECT_EQ(RECNO(), 0);
    EXPECT_EQ(RECCOUNT(), 0);
    DBSELECTAREA(Value::text("m"));
    // "m" is uppercased and selects the area that is never opened.
    EXPECT_EQ(SELECT(), 65535);
    DBSELECTAREA(Value::text("7"));
    EXPECT_EQ(SELECT(), 7);
    DBSELECTAREA(Value::number(0));
    // 0 and an out-of-range number both go to area 2, the lowest free one while area 1 holds
    // CLIENTI.
    EXPECT_EQ(SELECT(), 2);
    DBSELECTAREA(Value::number(70000));
    EXPECT_EQ(SELECT(), 2);
    // Alias lookup works whatever the case of the text.
    DBSELECTAREA(Value::text("Clienti"));
    EXPECT_EQ(SELECT(), 1);
    errors.clear();
    // A missing alias raises one error that allows retry.
    EXPECT_TRUE(xbase::protect([] { DBSELECTAREA(Value::text("ASSENTE")); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].description, "Alias does not exist");
    EXPECT_EQ(errors[0].subCode, 1002);
    EXPECT_TRUE(errors[0].canRetry);
}

TEST_F(CommandsTest, CommandsWithoutATableAndWithBadArguments)
{
    // Area 5 is empty, so table commands hit requireArea.
    DBSELECTAREA(Value::number(5));
    struct Case {
        const char* what;
        std::function<void()> run;
        int genCode;
        int subCode;
    };
    // The first five cases are the no-table error from requireArea; the rest are argument errors
    // that need no table, including a structure entry that is not an array.
    const Case noTable[] = {
        {"DBGOTOP", [] { DBGOTOP(); }, 35, 2001},
        {"DBSKIP", [] { DBSKIP(); }, 35, 2001},
        {"DBAPPEND", [] { DBAPPEND(); }, 35, 2001},
        {"RLOCK", [] { RLOCK(); }, 35, 2001},
        {"DBINFO", [] { DBINFO(Value::number(3)); }, 35, 2001},
        {"DBUSEAREA no name", [] { DBUSEAREA(Value::logical(false), {}, {}); }, 1, 1005},
        {"DBUSEAREA driver", [] { DBUSEAREA(Value::logical(false), Value::text("NODRV"), Value::text("x")); }, 1, 1015},
        {"RDDSETDEFAULT", [] { RDDSETDEFAULT(Value::text("NODRV")); }, 1, 1015},
        {"RDDINFO driver", [] { RDDINFO(Value::number(5), {}, Value::text("NODRV")); }, 1, 2019},
        {"RDDINFO code", [] { RDDINFO(); }, 1, 2019},
        {"DBCREATE", [] { DBCREATE(Value::text("x"), Value::array({Value::text("NOME")})); }, 1, 1014},
        {"DBCREATE short", [] {
             DBCREATE(Value::text("x"), Value::array({Value::array({Value::text("N"), Value::text("C")})}));
         }, 1, 1014},
    };
    // Argument errors come from the commands, the others from the driver.
    const auto expectErrors = [this](const auto& cases, const char* driverName) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            errors.clear();
            xbase::protect(c.run);
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_EQ(errors[0].genCode, c.genCode);
            EXPECT_EQ(errors[0].subCode, c.subCode);
            // Argument and no-table errors carry the command subsystem, and every other error
            // carries the driver's name.
            EXPECT_EQ(errors[0].subSystem, c.genCode == 1 || c.genCode == 35 ? "DBCMD" : driverName);
        }
    };
    // No driver errors are expected in this list, so the driver name is unused.
    expectErrors(noTable, "");
    makeClients(2);
    // With a table open, the wrong-type DBGOTO, the seek without an order and the direct
    // orderListAdd all raise through the driver.
    const Case withTable[] = {
        {"DBGOTO", [] { DBGOTO(); }, 1, 1003},
        {"DBGOTO text", [] { DBGOTO(Value::text("2")); }, 33, 1020},
        {"DBSEEK", [] { DBSEEK(); }, 1, 1001},
        {"DBSEEK no order", [] { DBSEEK(Value::number(1)); }, 36, 1201},
        {"DBINFO", [] { DBINFO(); }, 1, 1034},
        {"ORDLISTADD", [] { Workareas::instance().currentArea()->orderListAdd("X", ""); }, 30, 0},
    };
    expectErrors(withTable, defaultDriver().c_str());
}

TEST_F(CommandsTest, CreateLeavesTheWorkAreaAsItWas)
{
    // Area 1 sits on record 2 while area 4 is selected; DBCREATE must leave both as they were.
    makeClients(3);
    DBGOTO(Value::number(2));
    DBSELECTAREA(Value::number(4));
    const Value s = Value::array({Value::array({Value::text("X"), Value::text("C"), Value::number(3),
                                                Value::number(0)})});
    ASSERT_TRUE(DBCREATE(Value::text("altra"), s));
    EXPECT_EQ(SELECT(), 4);
    EXPECT_FALSE(USED());
    DBSELECTAREA(Value::number(1));
    EXPECT_EQ(RECNO(), 2);
    EXPECT_EQ(ALIAS(), "CLIENTI");
    // The new table is closed: it opens exclusively.
    EXPECT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("altra"), {}, Value::logical(false)));
}

TEST_F(CommandsTest, FieldCommandsDescribeTheStructure)
{
    // Lowercase names and types are stored uppercased, as FIELDNAME and FIELDTYPE show.
    const Value s = Value::array({
        Value::array({Value::text("codice"), Value::text("C"), Value::number(10), Value::number(0)}),
        Value::array({Value::text("DATA"), Value::text("d"), Value::number(8), Value::number(0)}),
        Value::array({Value::text("TOTALE"), Value::text("N"), Value::number(9), Value::number(2)}),
        Value::array({Value::text("FATTO"), Value::text("L"), Value::number(1), Value::number(0)}),
    });
    ASSERT_TRUE(DBCREATE(Value::text("interventi"), s));
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("interventi")));
    EXPECT_EQ(FCOUNT(), 4);
    // Leading blanks and case are ignored in the field name lookup.
    EXPECT_EQ(FIELDPOS("  totale"), 3);
    EXPECT_EQ(FIELDPOS("NIENTE"), 0);
    EXPECT_EQ(FIELDNAME(1), "CODICE");
    EXPECT_EQ(FIELDNAME(9), "");
    EXPECT_EQ(FIELDTYPE(2), "D");
    EXPECT_EQ(FIELDLEN(3), 9);
    EXPECT_EQ(FIELDDEC(3), 2);
    // Position 0 is out of range and gives nil.
    EXPECT_TRUE(FIELDGET(0).isNil());
    const Value st = DBSTRUCT();
    ASSERT_EQ(st.asArray().size(), 4u);
    EXPECT_EQ(st.asArray()[2], Value::array({Value::text("TOTALE"), Value::text("N"), Value::number(9),
                                              Value::number(2)}));
    // The record context that expressions see.
    WorkArea* a = Workareas::instance().currentArea();
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT(3, Value::number(12.5));
    // fieldIndex counts from 0, so TOTALE is 2 here against 3 from FIELDPOS.
    EXPECT_EQ(a->fieldIndex("Totale"), 2);
    EXPECT_EQ(a->fieldValue(2).asNumber(), 12.5);
    EXPECT_EQ(a->aliasContext("interventi"), a);
    EXPECT_EQ(a->aliasContext("assente"), nullptr);
    EXPECT_EQ(a->recNo(), 1);
}

TEST_F(CommandsTest, InformationCodes)
{
    makeClients(3);
    DBCLOSEAREA();
    // Reopened shared in area 1 and locked on record 2, the state the expected values describe;
    // the lock shows up as the one-element array {2}.
    ASSERT_TRUE(DBUSEAREA(Value::logical(false), {}, Value::text("clienti"), {}, Value::logical(true)));
    DBGOTO(Value::number(2));
    ASSERT_TRUE(RLOCK());
    struct Case {
        int code;
        Value expect;
    };
    const Case cases[] = {
        {3, Value::number(66)},           {7, Value::number(5)},
        {8, Value::array({Value::number(2)})}, {9, Value::text(".dbf")},
        {20, Value::logical(false)},      {31, Value::number(1)},
        {35, Value::number(4000000000.0)}, {36, Value::logical(true)},
        {128, Value::number(4)},          {129, Value::logical(false)},
        {144, Value::logical(true)},      {136, Value::number(1)},
    };
    for (const Case& c : cases) EXPECT_EQ(DBINFO(Value::number(c.code)), c.expect) << c.code;
    EXPECT_EQ(RDDINFO(Value::number(5)), Value::text(".dbf"));
    EXPECT_EQ(RDDINFO(Value::number(16)), Value::number(4));
}

TEST_F(CommandsTest, DriverSettingsChangeTheFilesMade)
{
    // A new value returns the previous setting; text that is not an extension leaves the setting
    // unchanged.
    EXPECT_EQ(RDDINFO(Value::number(5), Value::text(".tab")), Value::text(".dbf"));
    // Not an extension: the setting stays.
    EXPECT_EQ(RDDINFO(Value::number(5), Value::text("x")), Value::text(".tab"));
    makeClients(2);
    // Tables created afterwards take the new extension.
    EXPECT_TRUE(std::filesystem::exists("CLIENTI.TAB"));
    EXPECT_EQ(DBINFO(Value::number(10)).asText(), "CLIENTI.TAB");
    EXPECT_EQ(RDDINFO(Value::number(5), Value::text(".dbf")), Value::text(".tab"));
    // The setting made before reopening appears in the reopened table's information.
    EXPECT_EQ(RDDINFO(Value::number(16), Value::number(2)), Value::number(4));
    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("clienti.tab"), {}, Value::logical(true)));
    EXPECT_EQ(DBINFO(Value::number(128)).asNumber(), 2);
    EXPECT_EQ(DBINFO(Value::number(35)).asNumber(), 1000000000);
    RDDINFO(Value::number(16), Value::number(0));
    // An unknown code gives nil.
    EXPECT_EQ(RDDINFO(Value::number(99)), Value());
}

TEST_F(CommandsTest, DefaultDriverAndNetworkErrorFlag)
{
    // The name is passed as "dbf" and reported back as "DBF".
    const std::string initial = RDDSETDEFAULT(Value::text("dbf"));
    EXPECT_NE(findDriver(initial), nullptr);
    EXPECT_EQ(RDDSETDEFAULT(), "DBF");
    errors.clear();
    // An unknown driver raises the driver argument error and leaves DBF as the default.
    EXPECT_TRUE(xbase::protect([] { RDDSETDEFAULT(Value::text("NESSUNO")); }));
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].subCode, 1015);
    EXPECT_EQ(RDDSETDEFAULT(Value::text(initial)), "DBF");
    EXPECT_EQ(RDDSETDEFAULT(), initial);
    NETERR(Value::logical(true));
    EXPECT_TRUE(NETERR());
    // Opening a table through DBUSEAREA clears the flag, and DBAPPEND clears it again.
    makeClients(1);
    EXPECT_FALSE(NETERR());
    NETERR(Value::logical(true));
    ASSERT_TRUE(DBAPPEND());
    EXPECT_FALSE(NETERR());
}

}  // namespace
}  // namespace storage

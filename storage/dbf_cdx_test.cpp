// The DBFCDX driver at the work-area level: orders built from a table, navigation and seeks in
// key order, keys kept up to date on every write (checked against the table itself after random
// changes), replacing orders and files, pack and zap, and tables shared by several processes.
#include "storage/dbf_cdx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <span>

#include "storage/cdx_key.h"
#include "storage/cdx_testing.h"
#include "storage/order_commands.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using xbase::Value;

// A field description: name, type, length and decimals, decimals 0 unless given.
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
        // Opens INTERV through DBFCDX, exclusive unless shared is true.
        return DBUSEAREA(Value::logical(true), Value::text("DBFCDX"), Value::text("INTERV"), Value::text("INTERV"),
                         Value::logical(shared));
    }
    void appendRecord(long numero, const std::string& cliente, int day, double importo)
    {
        // Each record is appended, filled and committed, so its keys go in before the next append.
        ASSERT_TRUE(DBAPPEND());
        FIELDPUT(1, Value::number(numero));
        FIELDPUT(2, Value::text(cliente));
        // Each day offset is added to the same base date value, so day 0 is the earliest date.
        FIELDPUT(3, Value::date(2451545 + day));
        FIELDPUT(4, Value::number(importo));
        DBCOMMIT();
    }
    // Record numbers visited from the top.
    static std::vector<long> visit()
    {
        std::vector<long> out;
        // Record numbers in the current order, from the top to the end.
        for (DBGOTOP(); !EOF_(); DBSKIP(1)) out.push_back(RECNO());
        return out;
    }
    static std::vector<long> visitBackward()
    {
        std::vector<long> out;
        // Inserting at the front keeps the forward order; the BOF check stops after a skip before
        // the first key.
        for (DBGOBOTTOM(); !BOF() && !EOF_(); DBSKIP(-1)) {
            out.insert(out.begin(), RECNO());
            if (BOF()) break;
        }
        return out;
    }
};

TEST_F(DbfCdxTest, DriverIsRegisteredAsTheDefaultOverDbfFpt)
{
    // The driver is found by a lowercase name.
    Driver* d = findDriver("dbfcdx");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent, "DBFFPT");
    EXPECT_EQ(defaultDriver(), "DBFCDX");
    // No extension is set, so the answer is the default .cdx.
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
    // Records 2 and 4 are deleted before the build, so the order holds 1, 3 and 5.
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
    // With deleted records shown, the walk lists exactly the order's keys: 2 put back, 5 taken
    // out.
    settings().hideDeleted = false;
    EXPECT_EQ(visit(), (std::vector<long>{1, 2, 3}));
}

TEST_F(DbfCdxTest, OtherIndexFilesCloseAfterASubsetIsReadThroughTheCurrentOrder)
{
    // A subset read through the current order needs that order's file open during the build;
    // either way the other files are closed in the end, unless the build is additive.
    struct Case {
        const char* what;
        bool useCurrent;
        bool additive;
        std::vector<long> built;  // records of the new order, in its key order
        bool otherOpen;
    } cases[] = {
        {"every record", false, false, {1, 2, 3, 4, 5, 6}, false},
        {"through the scoped current order", true, false, {3, 4, 5}, false},
        {"through it, additive", true, true, {3, 4, 5}, true},
    };
    // Each case starts from a new table holding order NUM scoped to keys 3..5 in file BYNUM.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createTable();
        ASSERT_TRUE(use());
        for (int i = 1; i <= 6; ++i) appendRecord(i, "C" + std::to_string(i), i, i);
        ASSERT_TRUE(ORDCREATE(Value::text("BYNUM"), Value::text("NUM"), Value::text("NUMERO")));
        ORDSCOPE(0, Value::number(3));
        ORDSCOPE(1, Value::number(5));
        OrderCondition cond;
        cond.useCurrent = c.useCurrent;
        cond.additive = c.additive;
        ASSERT_TRUE(ORDCONDSET(cond));
        ASSERT_TRUE(ORDCREATE(Value::text("BYCLI"), Value::text("CLI"), Value::text("CLIENTE")));
        EXPECT_EQ(ORDNAME(), "CLI");
        EXPECT_EQ(visit(), c.built);
        // NUM stays findable only when the build was additive.
        EXPECT_EQ(ORDNUMBER(Value::text("NUM")) != 0, c.otherOpen);
        DBCLOSEALL();
    }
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
    // Cases: "BIANC" finds record 2, or 4 with findLast; lowercase "rossi" is not found; soft "S"
    // lands on record 3, the next key; soft "ZZ" runs off the end; soft "A" lands on the first
    // key, record 2.
    for (const Case& c : cases) {
        EXPECT_EQ(DBSEEK(Value::text(c.search), Value::logical(c.soft), Value::logical(c.last)), c.found) << c.search;
        EXPECT_EQ(RECNO(), c.rec) << c.search;
        EXPECT_EQ(EOF_(), c.rec == 6) << c.search;
    }
    EXPECT_EQ(ORDKEY(), "UPPER(CLIENTE)");
    EXPECT_EQ(ORDNAME(), "CLI");
    // ORDSETFOCUS answers the previous name and number 0 sets natural order, where a seek fails
    // with a no-order error.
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
    // Recreating NUM in MULTI replaces it: CLI moves to position 1 and NUM now keys on IMPORTO.
    ASSERT_TRUE(ORDCREATE(Value::text("MULTI"), Value::text("NUM"), Value::text("IMPORTO")));
    EXPECT_EQ(ORDNUMBER(Value::text("CLI")), 1);
    EXPECT_EQ(ORDKEY(Value::text("NUM")), "IMPORTO");
    // Without an order name the whole file is made anew.
    ASSERT_TRUE(ORDCREATE(Value::text("MULTI"), {}, Value::text("DATA")));
    EXPECT_EQ(ORDNUMBER(Value::text("CLI")), 0);
    EXPECT_EQ(ORDNAME(), "MULTI");
    EXPECT_EQ(ORDKEYCOUNT(), 20);
    DBCLOSEALL();
    // Reopened, the first order of the added file takes the focus.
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
    // Top and bottom "B" admit keys BEA, BOB and BRUNO, records 2 to 4.
    EXPECT_EQ(visit(), (std::vector<long>{2, 3, 4}));
    EXPECT_EQ(ORDKEYCOUNT(), 3);
    // Key number 2 inside the scope is BOB, record 3.
    ASSERT_TRUE(ORDKEYGOTO(Value::number(2)));
    EXPECT_EQ(RECNO(), 3);
    EXPECT_EQ(ORDKEYNO(), 2);
    ORDSCOPE(0, {}, true);
    ORDSCOPE(1, {}, true);
    EXPECT_EQ(ORDKEYCOUNT(), 5);
    DBGOTO(Value::number(4));
    // With scopes cleared, BRUNO on record 4 is the fourth key of five.
    EXPECT_EQ(ORDKEYNO(), 4);
}

// A scope given as a callable: it answers whatever the holder says at the moment it is asked.
class ScopeSource : public xbase::Callable {
public:
    explicit ScopeSource(Value v) : value(std::move(v)) {}
    Value call(std::span<const Value>) override
    {
        // Counts the calls so the test can see when the scope is asked.
        ++calls;
        return value;
    }
    Value value;
    int calls = 0;
};

TEST_F(DbfCdxTest, ScopesGivenAsCallablesAreAskedAgainAtEveryUse)
{
    createTable();
    ASSERT_TRUE(use());
    const char* names[] = {"ADA", "BEA", "BOB", "BRUNO", "CARLA"};
    for (int i = 0; i < 5; ++i) appendRecord(i + 1, names[i], i, i);
    ASSERT_TRUE(ORDCREATE(Value::text("CLI"), {}, Value::text("CLIENTE")));
    auto from = std::make_shared<ScopeSource>(Value::text("B"));
    Value block = Value::callable(from);
    ORDSCOPE(0, block);
    EXPECT_TRUE(ORDSCOPE(0).isCallable()) << "the scope is given back as it was set";
    // With only a top scope of "B", records 2 to 5 are in.
    EXPECT_EQ(visit(), (std::vector<long>{2, 3, 4, 5}));
    EXPECT_EQ(ORDKEYCOUNT(), 4);
    from->value = Value::text("C");
    // The count follows the holder's new answer without setting the scope again.
    EXPECT_EQ(ORDKEYCOUNT(), 1);
    EXPECT_EQ(visit(), (std::vector<long>{5}));
    // An answer of the wrong type leaves the last scope in force.
    from->value = Value::number(3);
    // A number for a character order is refused, so the "C" scope stays in force.
    EXPECT_EQ(visit(), (std::vector<long>{5}));
    int asked = from->calls;
    ORDSCOPE(0, {}, true);
    EXPECT_EQ(visit().size(), 5u);
    EXPECT_EQ(from->calls, asked) << "a cleared scope is not asked again";
}

TEST_F(DbfCdxTest, ScopeValuesAreGivenBackAsTheyWereSet)
{
    createTable();
    ASSERT_TRUE(use());
    for (int i = 1; i <= 5; ++i) appendRecord(i, "X", i, i);
    ASSERT_TRUE(ORDCREATE(Value::text("NUM"), {}, Value::text("NUMERO")));
    EXPECT_TRUE(ORDSCOPE(1).isNil());
    ORDSCOPE(1, Value::number(3));
    EXPECT_EQ(visit(), (std::vector<long>{1, 2, 3}));
    // Text for a numeric order is refused and the number 3 stays in force.
    ORDSCOPE(1, Value::text("9"));  // another type: ignored
    Value bottom = ORDSCOPE(1);
    ASSERT_TRUE(bottom.isNumber());
    EXPECT_EQ(bottom.asNumber(), 3);
    EXPECT_EQ(visit(), (std::vector<long>{1, 2, 3}));
}

TEST_F(DbfCdxTest, PackAndZapRebuildEveryOrder)
{
    createTable();
    ASSERT_TRUE(use());
    for (int i = 0; i < 30; ++i) appendRecord(i + 1, "C" + std::to_string(29 - i), i, i);
    ASSERT_TRUE(ORDCREATE(Value::text("P"), Value::text("NUM"), Value::text("NUMERO")));
    ASSERT_TRUE(ORDCREATE(Value::text("P"), Value::text("CLI"), Value::text("CLIENTE")));
    // Records 1, 4, ..., 28 are deleted: ten of thirty, leaving 20 after the pack.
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
    ASSERT_TRUE(__DBZAP());
    EXPECT_EQ(ORDKEYCOUNT(Value::text("CLI")), 0);
    DBGOTOP();
    EXPECT_TRUE(EOF_());
    DBCLOSEALL();
    // The file is reopened directly, the resolver answering 'C' for every order, and its structure
    // checked.
    auto ix = cdx::IndexFile::open("P.CDX", {}, [](const std::string&, const std::string&) { return 'C'; });
    ASSERT_TRUE(ix);
    EXPECT_TRUE(cdx::testing::checkFile("P.CDX", cdx::testing::layoutOf(*ix)).empty());
}

// The keys every order must hold, computed from the table itself: (key bytes, record) sorted,
// reversed for a descending order.
struct OrderModel {
    const char* name;
    const char* key;
    const char* condition;
    bool unique;
    bool descending;
};

// Key bytes made straight from the fields, one branch per key text of kOrders; any other text is
// taken as NUMERO.
std::string keyOfRecord(const OrderModel& m)
{
    std::string k(m.key);
    if (k == "UPPER(CLIENTE)") return cdx::characterKey(FIELDGET(2).asText(), 20, true);
    if (k == "IMPORTO") return cdx::numericKey(FIELDGET(4).asNumber());
    if (k == "DATA") return cdx::dateKey(FIELDGET(3).asDate());
    return cdx::numericKey(FIELDGET(1).asNumber());
}

// What the order holds, read by walking it from the top.
std::vector<std::pair<std::string, long>> orderContent(const OrderModel& m)
{
    ORDSETFOCUS(Value::text(m.name));
    std::vector<std::pair<std::string, long>> out;
    for (DBGOTOP(); !EOF_(); DBSKIP(1)) out.emplace_back(keyOfRecord(m), RECNO());
    return out;
}

// A condition here is always "!DELETED()", so any condition skips deleted records. Sorting by key
// then record, and reversing for a descending order, also reverses records within equal keys.
std::vector<std::pair<std::string, long>> tableModel(const OrderModel& m)
{
    std::vector<std::pair<std::string, long>> out;
    for (long r = 1; r <= LASTREC(); ++r) {
        DBGOTO(Value::number(r));
        if (m.condition && DELETED()) continue;
        out.emplace_back(keyOfRecord(m), r);
    }
    std::sort(out.begin(), out.end());
    if (m.descending) std::reverse(out.begin(), out.end());
    return out;
}

// One plain, one descending, one unique and one conditional order.
const OrderModel kOrders[] = {
    {"CLI", "UPPER(CLIENTE)", nullptr, false, false},
    {"IMP", "IMPORTO", nullptr, false, true},
    {"DAY", "DATA", nullptr, true, false},
    {"NUM", "NUMERO", "!DELETED()", false, false},
};

// Each creation is additive, keeping the earlier orders in file INTERV; the condition is set anew
// because orderCreate clears it.
void createOrders()
{
    for (const OrderModel& m : kOrders) {
        OrderCondition c;
        c.forText = m.condition ? m.condition : "";
        c.descending = m.descending;
        c.additive = true;
        ORDCONDSET(c);
        ASSERT_TRUE(ORDCREATE(Value::text("INTERV"), Value::text(m.name), Value::text(m.key), {},
                              Value::logical(m.unique)));
    }
}

// Every order holds exactly the keys of the table (a unique order: distinct keys, each the
// current key of its record).
void expectOrdersMatchTable()
{
    for (const OrderModel& m : kOrders) {
        SCOPED_TRACE(m.name);
        auto got = orderContent(m);
        // A unique order keeps one entry per key without fixing which record, so it is checked for
        // distinct, sorted keys, each its record's own.
        if (!m.unique) {
            EXPECT_EQ(got, tableModel(m));
            continue;
        }
        std::set<std::string> keys;
        for (auto& [k, r] : got) {
            EXPECT_TRUE(keys.insert(k).second) << "repeated key in a unique order";
            DBGOTO(Value::number(r));
            EXPECT_EQ(keyOfRecord(m), k);
        }
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
    }
}

TEST_F(DbfCdxTest, RandomWritesKeepEveryOrderEqualToTheTable)
{
    settings().hideDeleted = false;
    createTable();
    ASSERT_TRUE(use());
    createOrders();
    // A fixed seed makes every run take the same steps.
    std::mt19937 rnd(2024);
    const char* names[] = {"rossi", "Rossini", "BIANCHI", "bianco", "Verdi", "", "zanzara srl"};
    // Setting the environment variable raises the run from 600 steps to 5000.
    int steps = std::getenv("PALOMBRA_LONG_TESTS") ? 5000 : 600;
    for (int step = 0; step < steps; ++step) {
        // 0-3 append, 4-6 change a field, 7-8 toggle deletion, 9 seek.
        unsigned op = rnd() % 10;
        if (op < 4 || LASTREC() == 0) {
            // Amounts run from -100 to 399.75 in quarter steps: rnd()%2000 gives 0..1999, /4 gives
            // 0..499.75.
            appendRecord(static_cast<long>(rnd() % 500), names[rnd() % 7], static_cast<int>(rnd() % 60),
                         static_cast<double>(rnd() % 2000) / 4 - 100);
        } else if (op < 7) {
            DBGOTO(Value::number(1 + static_cast<long>(rnd() % static_cast<unsigned>(LASTREC()))));
            int f = 1 + static_cast<int>(rnd() % 4);
            Value v = f == 1 ? Value::number(rnd() % 500)
                      : f == 2 ? Value::text(names[rnd() % 7])
                      : f == 3 ? Value::date(2451545 + static_cast<int>(rnd() % 60))
                               : Value::number(static_cast<double>(rnd() % 2000) / 4 - 100);
            FIELDPUT(f, v);
            if (rnd() % 4 == 0) FIELDPUT(f, v);  // the same value again changes nothing
            DBCOMMIT();
        } else if (op < 9) {
            DBGOTO(Value::number(1 + static_cast<long>(rnd() % static_cast<unsigned>(LASTREC()))));
            if (DELETED())
                DBRECALL();
            else
                DBDELETE();
            DBCOMMIT();
        } else {
            ORDSETFOCUS(Value::text("CLI"));
            // A three-character search from a name, upper-cased as the CLI key is.
            std::string search = cdx::characterKey(names[rnd() % 7], 3, true);
            auto model = tableModel(kOrders[0]);
            bool found = DBSEEK(Value::text(search));
            // The model is sorted by key then record, so its first entry with that start is the
            // record a seek must land on.
            auto hit = std::find_if(model.begin(), model.end(), [&](auto& e) { return e.first.compare(0, 3, search) == 0; });
            EXPECT_EQ(found, hit != model.end()) << search;
            if (hit != model.end()) {
                EXPECT_EQ(RECNO(), hit->second);
            }
        }
        if (step % 100 == 99) expectOrdersMatchTable();
    }
    expectOrdersMatchTable();
    DBCLOSEALL();
    // Key types for a direct open: C for UPPER(CLIENTE), D for DATA, N for the rest.
    auto ix = cdx::IndexFile::open("INTERV.CDX", {}, [](const std::string& k, const std::string&) {
        return k == "UPPER(CLIENTE)" ? 'C' : k == "DATA" ? 'D' : 'N';
    });
    ASSERT_TRUE(ix);
    auto problems = cdx::testing::checkFile("INTERV.CDX", cdx::testing::layoutOf(*ix));
    EXPECT_TRUE(problems.empty()) << problems.front();
}

TEST_F(DbfCdxTest, FourProcessesAppendingAndUpdatingLeaveMatchingOrders)
{
    settings().hideDeleted = false;
    createTable();
    ASSERT_TRUE(use());
    createOrders();
    DBCLOSEALL();
    constexpr int kProcesses = 4, kRecords = 60;
    std::vector<pid_t> pids;
    for (int p = 0; p < kProcesses; ++p) {
        pids.push_back(testing::spawn([&, p] {
            // Exit codes 2 and 3 tell a failed open or append apart from success (0).
            if (!use(true) || !ORDLISTADD(Value::text("INTERV"))) return 2;
            std::mt19937 rnd(static_cast<unsigned>(p + 1));
            for (int i = 0; i < kRecords; ++i) {
                if (!DBAPPEND()) return 3;
                // NUMERO values never repeat across processes: p*1000+i.
                FIELDPUT(1, Value::number(p * 1000 + i));
                FIELDPUT(2, Value::text("P" + std::to_string(p) + "R" + std::to_string(rnd() % 30)));
                FIELDPUT(3, Value::date(2451545 + static_cast<int>(rnd() % 400)));
                FIELDPUT(4, Value::number(static_cast<double>(rnd() % 1000)));
                DBCOMMIT();
                DBUNLOCK();
                // Change a random earlier record under its lock.
                DBGOTO(Value::number(1 + static_cast<long>(rnd() % static_cast<unsigned>(LASTREC()))));
                while (!RLOCK()) usleep(1000);
                FIELDPUT(4, Value::number(static_cast<double>(rnd() % 1000)));
                if (rnd() % 5 == 0) DBDELETE();
                DBCOMMIT();
                DBUNLOCK();
            }
            DBCLOSEALL();
            return 0;
        }));
    }
    for (pid_t pid : pids) EXPECT_EQ(testing::exitStatus(pid), 0);
    ASSERT_TRUE(use());
    ASSERT_TRUE(ORDLISTADD(Value::text("INTERV")));
    // Four processes appending 60 records each.
    EXPECT_EQ(LASTREC(), kProcesses * kRecords);
    expectOrdersMatchTable();
}

TEST_F(DbfCdxTest, AKeyTextThatDoesNotCompileIsServedByItsCallable)
{
    // The callable builds the order and keeps it up to date: no record misses its key.
    createTable();
    ASSERT_TRUE(use());
    for (int i = 1; i <= 6; ++i) appendRecord(10 - i, "C" + std::to_string(i), i, i);
    // "NUMERO +" does not compile, so the callable serves; keys 9 down to 4 for records 1 to 6
    // give the reversed walk.
    ASSERT_TRUE(ORDCREATE(Value::text("BYBLOCK"), Value::text("BLK"), Value::text("NUMERO +"), [] { return FIELDGET(1); }));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(ORDKEYCOUNT(), 6);
    EXPECT_EQ(visit(), (std::vector<long>{6, 5, 4, 3, 2, 1}));
    appendRecord(1, "NUOVO", 7, 7);
    DBGOTO(Value::number(2));
    FIELDPUT(1, Value::number(20));
    DBCOMMIT();
    EXPECT_EQ(ORDKEYCOUNT(), 7);
    // Record 7 (key 1) comes first and record 2, now 20, last.
    EXPECT_EQ(visit(), (std::vector<long>{7, 6, 5, 4, 3, 1, 2}));
    EXPECT_TRUE(DBSEEK(Value::number(20)));
    EXPECT_EQ(RECNO(), 2);
    // The rebuild of a pack builds it through the callable too.
    DBGOTO(Value::number(6));
    DBDELETE();
    ASSERT_TRUE(__DBPACK());
    EXPECT_EQ(ORDKEYCOUNT(), 6);
    // After the pack record 7 becomes record 6 and keeps its place first.
    EXPECT_EQ(visit(), (std::vector<long>{6, 5, 4, 3, 1, 2}));
}

TEST_F(DbfCdxTest, KeysOfAnotherTypeThanTheOrderAreDataTypeErrors)
{
    struct Case {
        const char* what;
        std::function<void()> act;
    } cases[] = {
        {"building", [] { ORDCREATE(Value::text("MIXED"), Value::text("MIX"), Value::text("NUMERO +"), [] {
                              // Record 3 gives an array key during the build.
                              return RECNO() == 3 ? Value::array({}) : FIELDGET(1);
                          }); }},
        {"keeping up", [] {
             ORDCREATE(Value::text("MIXED"), Value::text("MIX"), Value::text("NUMERO +"),
                       [] { return FIELDGET(2).asText().starts_with("X") ? Value::logical(true) : FIELDGET(1); });
             DBGOTO(Value::number(3));
             // The new key of record 3 is logical: its old key is deleted and none added.
             FIELDPUT(2, Value::text("X"));
             DBCOMMIT();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        createTable();
        ASSERT_TRUE(use());
        for (int i = 1; i <= 5; ++i) appendRecord(i, "C" + std::to_string(i), i, i);
        errors.clear();
        c.act();
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].genCode, 33);
        EXPECT_EQ(errors[0].subCode, 1026);
        // Told, the record goes without a key; the others keep theirs.
        EXPECT_EQ(ORDKEYCOUNT(), 4);
        EXPECT_EQ(visit(), (std::vector<long>{1, 2, 4, 5}));
        DBCLOSEALL();
    }
}

}  // namespace
}  // namespace storage

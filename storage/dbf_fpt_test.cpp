// The memo driver through the table commands: the exact bytes of the memo file and of the memo
// field as texts are stored, emptied, rewritten, packed and zapped; malformed references; and
// two processes writing memos of one table under their record locks.
#include "storage/dbf_fpt.h"

#include <map>
#include <random>

#include "storage/commands.h"
#include "storage/driver.h"
#include "storage/memo_test_helper.h"
#include "storage/settings.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using xbase::Value;

Value fieldDef(const char* name, const char* type, int len)
{
    return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(0)});
}

// Field offsets in the record of T: CODICE C(10) at 1, NOTE M at 11, DESCR M at 21.
constexpr int kNote = 2, kDescr = 3;
int offsetOf(int pos) { return pos == kNote ? 11 : 21; }

class DbfFptTest : public testing::TableTest {
protected:
    void SetUp() override
    {
        TableTest::SetUp();
        settings().memoExtension = ".DBT";  // as the program sets it at start-up
    }
    // Creates T with the given number of blank records and opens it in a new work area.
    void createTable(long records, bool shared = false)
    {
        ASSERT_TRUE(DBCREATE(Value::text("t"), Value::array({fieldDef("codice", "C", 10), fieldDef("note", "M", 10),
                                                             fieldDef("descr", "M", 10)}),
                             Value::text("DBFFPT")));
        ASSERT_TRUE(use(false));
        for (long i = 0; i < records; ++i) ASSERT_TRUE(DBAPPEND());
        DBCLOSEAREA();
        if (shared) {
            ASSERT_TRUE(use(true));
        }
    }
    static bool use(bool shared)
    {
        return DBUSEAREA(Value::logical(true), Value::text("DBFFPT"), Value::text("t"), {}, Value::logical(shared));
    }
    static std::string memoBytes() { return testhelp::readFile("T.DBT"); }
    // The bytes of a memo field of a record in the table file.
    static std::string fieldBytes(long recNo, int pos)
    {
        std::string b = testhelp::readFile("T.DBF");
        long headerLength = testhelp::byteAt(b, 8) | testhelp::byteAt(b, 9) << 8;
        long recordLength = testhelp::byteAt(b, 10) | testhelp::byteAt(b, 11) << 8;
        return b.substr(static_cast<std::size_t>(headerLength + (recNo - 1) * recordLength + offsetOf(pos)), 10);
    }
    static std::uint32_t blockOf(long recNo, int pos)
    {
        std::string f = fieldBytes(recNo, pos);
        return f.find_first_not_of(' ') == std::string::npos ? 0 : static_cast<std::uint32_t>(std::stoul(f));
    }
    static void put(long recNo, int pos, const std::string& text)
    {
        ASSERT_TRUE(DBGOTO(Value::number(recNo)));
        ASSERT_EQ(FIELDPUT(pos, Value::text(text)), Value::text(text));
    }
};

TEST_F(DbfFptTest, TheDriverIsRegisteredOverDbfWithFptDefaults)
{
    Driver* d = findDriver("dbffpt");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent, "DBF");
    EXPECT_EQ(d->make()->driverName(), "DBFFPT");
    struct Case {
        int code;
        Value expected;
    } cases[] = {{14, Value::number(2)}, {32, Value::number(64)}, {33, Value::number(3)}, {6, Value::text(".DBT")},
                 {5, Value::text(".dbf")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(RDDINFO(Value::number(c.code), {}, Value::text("DBFFPT")), c.expected);
    }
}

TEST_F(DbfFptTest, StoringEmptyingAndRewritingShowTheExactBytes)
{
    createTable(2);
    EXPECT_EQ(memoBytes().size(), 1024u);
    EXPECT_EQ(static_cast<unsigned char>(testhelp::readFile("T.DBF")[0]), 0xF5);
    ASSERT_TRUE(use(false));
    EXPECT_EQ(DBINFO(Value::number(37)), Value::text(".DBT"));
    EXPECT_EQ(DBINFO(Value::number(39)), Value::number(64));
    put(1, kNote, "ABC");
    ASSERT_TRUE(DBCOMMIT());
    EXPECT_EQ(fieldBytes(1, kNote), "        16");
    std::string memo = memoBytes();
    ASSERT_EQ(memo.size(), 1088u);
    EXPECT_EQ(memo.substr(1024), std::string("\0\0\0\x01\0\0\0\x03" "ABC", 11) + std::string(53, '\0'));
    EXPECT_EQ(FIELDGET(kNote), Value::text("ABC"));

    struct Step {
        const char* name;
        long recNo;
        int pos;
        std::string text;
        const char* field;  // expected field bytes
        std::size_t memoSize;
    } steps[] = {
        {"second record, second memo field", 2, kDescr, std::string(100, 'x'), "        17", 19 * 64},
        // A rewrite never lands on the chain the record in the file points to, even at the same
        // length; that chain is freed once the record is written: block 16 becomes a free range
        // and the two list blocks (16 blocks each) follow the new chain.
        {"same length moves to a new chain", 1, kNote, "XYZ", "        19", (20 + 32) * 64},
        // Taking the whole free range empties the list; its blocks end the file and are cut off.
        {"the freed chain is reused next", 2, kNote, "abc", "        16", 20 * 64},
        {"growing moves to a new chain", 1, kNote, std::string(60, 'g'), "        20", (22 + 32) * 64},
        {"emptying a chain before the list blocks", 1, kNote, "", "          ", (22 + 32) * 64},
        {"emptying merges 17-18, 19 and 20-21", 2, kDescr, "", "          ", (22 + 32) * 64},
        {"five blocks take the merged range", 1, kNote, std::string(300, 'f'), "        17", 22 * 64},
        {"emptying the last chain shrinks the file", 1, kNote, "", "          ", 17 * 64},
        {"emptying the first chain shrinks it back", 2, kNote, "", "          ", 1024},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        put(s.recNo, s.pos, s.text);
        ASSERT_TRUE(DBCOMMIT());
        EXPECT_EQ(fieldBytes(s.recNo, s.pos), s.field);
        EXPECT_EQ(FIELDGET(s.pos), Value::text(s.text));
        EXPECT_EQ(memoBytes().size(), s.memoSize);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DbfFptTest, TextsKeepLineBreaksAndWindows1252Bytes)
{
    createTable(1);
    const std::string texts[] = {
        "Riga uno\r\nRiga due\r\n\r\nfine",
        "Città, perché, più — 5 €",
        std::string("\x00\x01\x1A\x1A\xFF", 5),
        std::string(5000, '\n'),
    };
    for (const std::string& s : texts) {
        ASSERT_TRUE(use(false));
        put(1, kDescr, s);
        DBCLOSEAREA();
        ASSERT_TRUE(use(true));
        EXPECT_EQ(FIELDGET(kDescr), Value::text(s));
        DBCLOSEAREA();
    }
    EXPECT_EQ(std::string("à€").size(), 2u);  // one byte per character
}

TEST_F(DbfFptTest, PackKeepsOnlyTheChainsOfKeptRecordsInRecordOrder)
{
    createTable(5);
    ASSERT_TRUE(use(false));
    auto note = [](long recNo) { return "nota " + std::to_string(recNo) + std::string(recNo * 30, '.'); };
    // Written out of record order, so that packing really reorders the chains.
    for (long recNo : {5, 3, 1, 4, 2}) {
        put(recNo, kNote, note(recNo));
        if (recNo % 2 == 1) put(recNo, kDescr, "descr " + std::to_string(recNo));
    }
    put(2, kNote, "");  // a free range before the pack
    for (long recNo : {2, 4}) {
        ASSERT_TRUE(DBGOTO(Value::number(recNo)));
        ASSERT_TRUE(DBDELETE());
    }
    ASSERT_TRUE(__DBPACK());
    ASSERT_TRUE(DBCOMMIT());
    EXPECT_EQ(RECCOUNT(), 3);
    // Kept records 1, 3, 5 become 1, 2, 3; their chains follow one another from block 16.
    std::uint32_t expectedBlock = 16;
    std::vector<std::uint32_t> live;
    for (long recNo = 1; recNo <= 3; ++recNo) {
        long old = recNo * 2 - 1;
        ASSERT_TRUE(DBGOTO(Value::number(recNo)));
        EXPECT_EQ(FIELDGET(kNote), Value::text(note(old)));
        EXPECT_EQ(FIELDGET(kDescr), Value::text("descr " + std::to_string(old)));
        for (int pos : {kNote, kDescr}) {
            EXPECT_EQ(blockOf(recNo, pos), expectedBlock);
            live.push_back(expectedBlock);
            expectedBlock += static_cast<std::uint32_t>((FIELDGET(pos).asText().size() + 8 + 63) / 64);
        }
    }
    std::string memo = memoBytes();
    EXPECT_EQ(memo.size(), expectedBlock * 64u);
    EXPECT_EQ(testhelp::le32(memo, 564), 0u);  // no free-space list
    testhelp::expectSound("T.DBT", live);
}

TEST_F(DbfFptTest, ZapLeavesAnEmptyMemoFile)
{
    createTable(3);
    ASSERT_TRUE(use(false));
    for (long recNo = 1; recNo <= 3; ++recNo) put(recNo, kNote, std::string(200, 'z'));
    ASSERT_TRUE(__DBZAP());
    EXPECT_EQ(memoBytes().size(), 1024u);
    EXPECT_EQ(RECCOUNT(), 0);
    ASSERT_TRUE(DBAPPEND());
    ASSERT_EQ(FIELDPUT(kNote, Value::text("nuovo")), Value::text("nuovo"));
    ASSERT_TRUE(DBCOMMIT());
    EXPECT_EQ(fieldBytes(1, kNote), "        16");
}

TEST_F(DbfFptTest, SharedAndReadOnlyTablesRefusePackAndMemoWrites)
{
    createTable(1, true);
    std::optional<xbase::Error> e = xbase::protect([] { __DBPACK(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->subCode, 1023);
    DBCLOSEAREA();
    ASSERT_TRUE(DBUSEAREA(Value::logical(true), Value::text("DBFFPT"), Value::text("t"), {}, Value::logical(true),
                          Value::logical(true)));
    ASSERT_TRUE(DBGOTO(Value::number(1)));
    e = xbase::protect([] { FIELDPUT(kNote, Value::text("x")); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->subCode, 1025);
    EXPECT_EQ(memoBytes().size(), 1024u);
}

TEST_F(DbfFptTest, MalformedReferencesAndWrongValuesAreRefused)
{
    struct Case {
        const char* name;
        std::string field;  // raw bytes put into NOTE of record 1
        bool write;         // put the value instead of reading
        Value value;
        int genCode, subCode;
    } cases[] = {
        {"letter in the block number", "       12A", false, {}, 32, 1012},
        {"blank after a digit", "      1 2 ", false, {}, 32, 1012},
        {"letter, on write", "       12A", true, Value::text("x"), 32, 1012},
        {"block inside the header", "         3", false, {}, 32, 1012},
        {"block past the end", "      9999", false, {}, 23, 1010},
        {"number into a memo field", "          ", true, Value::number(5), 33, 1020},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        createTable(1);
        std::string b = testhelp::readFile("T.DBF");
        long headerLength = testhelp::byteAt(b, 8) | testhelp::byteAt(b, 9) << 8;
        b.replace(static_cast<std::size_t>(headerLength + offsetOf(kNote)), 10, c.field);
        testhelp::writeFile("T.DBF", b);
        ASSERT_TRUE(use(false));
        errors.clear();
        ASSERT_TRUE(DBGOTO(Value::number(1)));
        Value v = c.write ? FIELDPUT(kNote, c.value) : FIELDGET(kNote);
        EXPECT_TRUE(v.isNil());
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].genCode, c.genCode);
        EXPECT_EQ(errors[0].subCode, c.subCode);
        EXPECT_EQ(errors[0].subSystem, "DBFFPT");
        EXPECT_EQ(errors[0].description, xbase::genericDescription(c.genCode));
        DBCLOSEAREA();
    }
}

TEST_F(DbfFptTest, OtherMemoKindsAreRefusedWhenOpened)
{
    createTable(1);
    std::string b = testhelp::readFile("T.DBF");
    b[0] = '\x83';  // the DBT kind
    testhelp::writeFile("T.DBF", b);
    EXPECT_FALSE(use(false));
    EXPECT_EQ(lastError().genCode, 21);
    EXPECT_EQ(lastError().subCode, 1056);
    EXPECT_FALSE(USED());
}

// Two processes open the table shared and write memos of their own records (odd and even) at
// once, each under its record lock; afterwards every memo holds the last text its writer stored
// and the memo file is sound.
TEST_F(DbfFptTest, TwoProcessesWritingMemosUnderRecordLocksLoseNothing)
{
    constexpr long kRecords = 12;
    constexpr int kSteps = 150;
    createTable(kRecords);
    // One writer's run; with write false it only computes the texts the run stores.
    auto play = [&](int who, bool write) {
        std::mt19937 rng(static_cast<unsigned>(who) + 10);
        std::map<std::pair<long, int>, std::string> last;
        for (int step = 0; step < kSteps; ++step) {
            long recNo = 2 * static_cast<long>(rng() % (kRecords / 2)) + 1 + who;
            int pos = rng() % 2 == 0 ? kNote : kDescr;
            std::string text = rng() % 7 == 0 ? std::string() : testhelp::randomText(rng, rng() % 900);
            last[{recNo, pos}] = text;
            if (!write) continue;
            if (!DBGOTO(Value::number(recNo))) return last;
            while (!RLOCK()) usleep(1000);
            if (FIELDPUT(pos, Value::text(text)).isNil() || !DBUNLOCK()) throw std::runtime_error("write failed");
        }
        return last;
    };
    testing::Signal ready;
    pid_t child = testing::spawn([&] {
        if (!use(true)) return 3;
        ready.post();
        play(1, true);
        DBCLOSEAREA();
        return 0;
    });
    ASSERT_TRUE(use(true));
    ready.wait();
    play(0, true);
    ASSERT_EQ(testing::exitStatus(child), 0);
    EXPECT_TRUE(errors.empty());

    std::vector<std::uint32_t> live;
    for (int who : {0, 1}) {
        for (const auto& [where, text] : play(who, false)) {
            ASSERT_TRUE(DBGOTO(Value::number(where.first)));
            EXPECT_EQ(FIELDGET(where.second), Value::text(text)) << "record " << where.first;
        }
    }
    for (long recNo = 1; recNo <= kRecords; ++recNo) {
        for (int pos : {kNote, kDescr}) {
            if (std::uint32_t b = blockOf(recNo, pos)) live.push_back(b);
        }
    }
    testhelp::expectSound("T.DBT", live);
}

}  // namespace
}  // namespace storage

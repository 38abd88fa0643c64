// The memo driver at the work-area level: the exact bytes of the memo file and of the memo
// field as texts are stored, emptied, rewritten, packed and zapped; malformed references; and
// two processes writing memos of one table under their record locks.
#include "storage/dbf_fpt.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <map>
#include <random>
#include <stdexcept>

#include "storage/driver.h"
#include "storage/memo_test_helper.h"
#include "storage/settings.h"
#include "storage/workarea.h"

namespace storage {
namespace {

using testhelp::fileBytes;
using xbase::Value;

// The settings the program makes at start-up: upper-case names, memo files named .DBT.
Settings startupSettings()
{
    Settings s;
    s.hideDeleted = true;
    s.lockScheme = 4;
    s.fileCase = NameCase::Upper;
    s.memoExtension = ".DBT";
    return s;
}

class DbfFptTest : public testhelp::TempDirTest {
protected:
    DbfFptTest() : settings_(startupSettings()) {}

    // Creates T with CODICE (C 10) and NOTE, DESCR (M) and the given number of blank records.
    void createTable(long records)
    {
        DbfFpt t;
        OpenInfo info;
        info.fileName = table();
        info.alias = "T";
        ASSERT_TRUE(t.create(info, {{"CODICE", 'C', 10}, {"NOTE", 'M', 10}, {"DESCR", 'M', 10}}));
        for (long i = 0; i < records; ++i) ASSERT_TRUE(t.append(false));
        ASSERT_TRUE(t.close());
    }
    std::unique_ptr<DbfFpt> openTable(bool shared = false)
    {
        auto t = std::make_unique<DbfFpt>();
        OpenInfo info;
        info.fileName = table();
        info.alias = "T";
        info.shared = shared;
        if (!t->open(info)) return nullptr;
        return t;
    }
    std::string table() const { return path("t"); }
    std::string memoPath() const { return path("T.DBT"); }
    // The bytes of a field of a record in the table file.
    std::string fieldBytes(long recNo, int offset, int length)
    {
        std::string b = fileBytes(path("T.DBF"));
        long headerLength = testhelp::byteAt(b, 8) | testhelp::byteAt(b, 9) << 8;
        long recordLength = testhelp::byteAt(b, 10) | testhelp::byteAt(b, 11) << 8;
        return b.substr(static_cast<std::size_t>(headerLength + (recNo - 1) * recordLength + offset),
                        static_cast<std::size_t>(length));
    }
    std::uint32_t blockOf(long recNo, int pos)
    {
        std::string f = fieldBytes(recNo, pos == 2 ? 11 : 21, 10);
        return static_cast<std::uint32_t>(std::stoul(f.find_first_not_of(' ') == std::string::npos ? "0" : f));
    }

private:
    ScopedSettings settings_;
};

TEST_F(DbfFptTest, TheDriverIsRegisteredOverDbfWithFptDefaults)
{
    Driver* d = findDriver("dbffpt");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->parent, "DBF");
    auto area = d->make();
    EXPECT_EQ(area->driverName(), "DBFFPT");
    EXPECT_EQ(driverInfo(*d, 14, {}).asNumber(), 2);   // memo kind FPT
    EXPECT_EQ(driverInfo(*d, 32, {}).asNumber(), 64);  // block size
    EXPECT_EQ(driverInfo(*d, 33, {}).asNumber(), 3);   // memo version
    EXPECT_EQ(driverInfo(*d, 5, {}).asText(), ".dbf"); // answered by DBF
}

TEST_F(DbfFptTest, StoringEmptyingAndRewritingShowTheExactBytes)
{
    createTable(2);
    EXPECT_EQ(fileBytes(memoPath()).size(), 1024u);
    EXPECT_EQ(static_cast<unsigned char>(fileBytes(path("T.DBF"))[0]), 0xF5);
    auto t = openTable();
    ASSERT_TRUE(t);
    ASSERT_TRUE(t->goTo(1));
    ASSERT_TRUE(t->putValue(2, Value::text("ABC")));
    ASSERT_TRUE(t->goCold());
    EXPECT_EQ(fieldBytes(1, 11, 10), "        16");
    std::string memo = fileBytes(memoPath());
    ASSERT_EQ(memo.size(), 1088u);
    EXPECT_EQ(memo.substr(1024, 11), std::string("\0\0\0\x01\0\0\0\x03" "ABC", 11));
    EXPECT_EQ(t->getValue(2).asText(), "ABC");
    EXPECT_EQ(t->getValueLength(2), 3);

    struct Step {
        const char* name;
        long recNo;
        int pos;
        std::string text;
        const char* field;  // expected field bytes
        std::size_t memoSize;
    } steps[] = {
        {"second record, second memo field", 2, 3, std::string(100, 'x'), "        17", 19 * 64},
        {"same length keeps the block", 1, 2, "XYZ", "        16", 19 * 64},
        // Block 16 becomes a free range: the two list blocks (16 blocks each) follow the new chain.
        {"growing moves to a new chain", 1, 2, std::string(60, 'g'), "        19", (21 + 32) * 64},
        {"emptying a chain before the list blocks", 1, 2, "", "          ", (21 + 32) * 64},
        {"emptying merges 16, 17-18 and 19-20", 2, 3, "", "          ", (21 + 32) * 64},
        // Taking the whole free range empties the list; its blocks end the file and are cut off.
        {"five blocks take the merged range", 1, 2, std::string(300, 'f'), "        16", 21 * 64},
        {"emptying the last chain shrinks the file back", 1, 2, "", "          ", 1024},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        ASSERT_TRUE(t->goTo(s.recNo));
        ASSERT_TRUE(t->putValue(s.pos, Value::text(s.text)));
        ASSERT_TRUE(t->goCold());
        EXPECT_EQ(fieldBytes(s.recNo, s.pos == 2 ? 11 : 21, 10), s.field);
        EXPECT_EQ(t->getValue(s.pos).asText(), s.text);
        EXPECT_EQ(fileBytes(memoPath()).size(), s.memoSize);
    }
}

TEST_F(DbfFptTest, TextsKeepLineBreaksAndWindows1252Bytes)
{
    createTable(1);
    auto t = openTable();
    const std::string texts[] = {
        "Riga uno\r\nRiga due\r\n\r\nfine",
        "Città, perché, più — 5 €",
        std::string("\x00\x01\x1A\x1A\xFF", 5),
        std::string(5000, '\n'),
    };
    for (const std::string& s : texts) {
        ASSERT_TRUE(t->goTo(1));
        ASSERT_TRUE(t->putValue(3, Value::text(s)));
        ASSERT_TRUE(t->close());
        t = openTable();
        ASSERT_TRUE(t->goTo(1));
        EXPECT_EQ(t->getValue(3).asText(), s);
    }
    EXPECT_EQ(std::string("à€").size(), 2u);  // one byte per character
}

TEST_F(DbfFptTest, PackKeepsOnlyTheChainsOfKeptRecordsInRecordOrder)
{
    createTable(5);
    auto t = openTable();
    // Written out of record order, so that packing really reorders the chains.
    for (long recNo : {5, 3, 1, 4, 2}) {
        ASSERT_TRUE(t->goTo(recNo));
        ASSERT_TRUE(t->putValue(2, Value::text("nota " + std::to_string(recNo) + std::string(recNo * 30, '.'))));
        if (recNo % 2 == 1) {
            ASSERT_TRUE(t->putValue(3, Value::text("descr " + std::to_string(recNo))));
        }
    }
    ASSERT_TRUE(t->goTo(2));
    ASSERT_TRUE(t->putValue(2, Value::text("")));  // a free range before the pack
    for (long recNo : {2, 4}) {
        ASSERT_TRUE(t->goTo(recNo));
        ASSERT_TRUE(t->deleteRecord());
    }
    ASSERT_TRUE(t->pack());
    ASSERT_TRUE(t->flush());
    EXPECT_EQ(t->recordCount(), 3);
    // Kept records 1, 3, 5 become 1, 2, 3; their chains follow one another from block 16.
    std::uint32_t expectedBlock = 16;
    std::vector<std::uint32_t> live;
    for (long recNo = 1; recNo <= 3; ++recNo) {
        long old = recNo * 2 - 1;
        ASSERT_TRUE(t->goTo(recNo));
        EXPECT_EQ(t->getValue(2).asText(), "nota " + std::to_string(old) + std::string(old * 30, '.'));
        EXPECT_EQ(t->getValue(3).asText(), "descr " + std::to_string(old));
        for (int pos : {2, 3}) {
            EXPECT_EQ(blockOf(recNo, pos), expectedBlock);
            live.push_back(expectedBlock);
            expectedBlock += static_cast<std::uint32_t>((t->getValueLength(pos) + 8 + 63) / 64);
        }
    }
    std::string memo = fileBytes(memoPath());
    EXPECT_EQ(memo.size(), expectedBlock * 64u);
    EXPECT_EQ(testhelp::le32(memo, 564), 0u);  // no free-space list
    testhelp::expectSound(memoPath(), live);
}

TEST_F(DbfFptTest, ZapLeavesAnEmptyMemoFile)
{
    createTable(3);
    auto t = openTable();
    for (long recNo = 1; recNo <= 3; ++recNo) {
        t->goTo(recNo);
        t->putValue(2, Value::text(std::string(200, 'z')));
    }
    ASSERT_TRUE(t->zap());
    EXPECT_EQ(fileBytes(memoPath()).size(), 1024u);
    EXPECT_EQ(t->recordCount(), 0);
    ASSERT_TRUE(t->append(false));
    ASSERT_TRUE(t->putValue(2, Value::text("nuovo")));
    ASSERT_TRUE(t->goCold());
    EXPECT_EQ(fieldBytes(1, 11, 10), "        16");
}

TEST_F(DbfFptTest, MalformedReferencesAndWrongValuesAreRefused)
{
    struct Case {
        const char* name;
        std::string field;  // raw bytes put into NOTE of record 1
        bool write;         // put a text instead of reading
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
        std::string b = fileBytes(path("T.DBF"));
        long headerLength = testhelp::byteAt(b, 8) | testhelp::byteAt(b, 9) << 8;
        b.replace(static_cast<std::size_t>(headerLength + 11), 10, c.field);
        testhelp::putFileBytes(path("T.DBF"), b);
        auto t = openTable();
        ASSERT_TRUE(t);
        std::optional<xbase::Error> e = xbase::protect([&] {
            t->goTo(1);
            if (c.write) {
                t->putValue(2, c.value);
            } else {
                t->getValue(2);
            }
        });
        ASSERT_TRUE(e);
        EXPECT_EQ(e->genCode, c.genCode);
        EXPECT_EQ(e->subCode, c.subCode);
        EXPECT_EQ(e->subSystem, "DBFFPT");
        EXPECT_EQ(std::string(xbase::genericDescription(e->genCode)), e->description);
        t.reset();
    }
}

TEST_F(DbfFptTest, OtherMemoKindsAreRefusedWhenOpened)
{
    createTable(1);
    std::string b = fileBytes(path("T.DBF"));
    b[0] = '\x83';  // the DBT kind
    testhelp::putFileBytes(path("T.DBF"), b);
    std::optional<xbase::Error> e = xbase::protect([&] { openTable(); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->genCode, 21);
    EXPECT_EQ(e->subCode, 1056);
}

// Two processes open the table shared and write memos of their own records (even and odd) at
// once, each under its record lock; afterwards every memo holds the last text its writer stored
// and the memo file is sound.
TEST_F(DbfFptTest, TwoProcessesWritingMemosUnderRecordLocksLoseNothing)
{
    constexpr long kRecords = 12;
    constexpr int kSteps = 150;
    createTable(kRecords);
    auto textFor = [](std::mt19937& rng) {
        return rng() % 7 == 0 ? std::string() : testhelp::randomText(rng, rng() % 900);
    };
    // Plays one writer's run; with a table it writes, without one it only computes the texts.
    auto play = [&](int who, DbfFpt* t) {
        std::mt19937 rng(static_cast<unsigned>(who) + 10);
        std::map<std::pair<long, int>, std::string> last;
        for (int step = 0; step < kSteps; ++step) {
            long recNo = 2 * static_cast<long>(rng() % (kRecords / 2)) + 1 + who;
            int pos = 2 + static_cast<int>(rng() % 2);
            std::string text = textFor(rng);
            last[{recNo, pos}] = text;
            if (t == nullptr) continue;
            if (!t->goTo(recNo)) return last;
            while (!t->lock(LockMethod::Record, 0)) usleep(1000);
            if (!t->putValue(pos, Value::text(text)) || !t->unlock(0)) throw std::runtime_error("write failed");
        }
        return last;
    };
    pid_t child = fork();
    if (child == 0) {
        int status = 0;
        try {
            auto t = openTable(true);
            if (!t) _exit(3);
            play(1, t.get());
        } catch (...) {
            status = 1;
        }
        _exit(status);
    }
    {
        auto t = openTable(true);
        ASSERT_TRUE(t);
        play(0, t.get());
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);

    auto t = openTable(true);
    std::vector<std::uint32_t> live;
    for (int who : {0, 1}) {
        for (const auto& [where, text] : play(who, nullptr)) {
            ASSERT_TRUE(t->goTo(where.first));
            EXPECT_EQ(t->getValue(where.second).asText(), text) << "record " << where.first;
        }
    }
    for (long recNo = 1; recNo <= kRecords; ++recNo) {
        for (int pos : {2, 3}) {
            if (std::uint32_t b = blockOf(recNo, pos)) live.push_back(b);
        }
    }
    testhelp::expectSound(memoPath(), live);
}

}  // namespace
}  // namespace storage

// Memo rewrites of committed records by a process killed with SIGKILL at random moments, in
// shared and in exclusive use: after every kill each record holds, whole, the memos of the
// revision its code field names (the record is written in one piece, so that is either the last
// one it committed or the one it was committing), and the memo file is sound apart from leaked
// space. PALOMBRA_MEMO_KILLS sets the number of kills (default 25 per mode).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <random>
#include <thread>

#include "storage/commands.h"
#include "storage/memo_test_helper.h"
#include "storage/settings.h"
#include "storage/table_test_support.h"

namespace storage {
namespace {

using xbase::Value;

constexpr long kRecords = 6;
constexpr int kCode = 1, kNote = 2, kDescr = 3;

Value fieldDef(const char* name, const char* type, int len)
{
    return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(0)});
}

// The memo of a field at a revision: lengths repeat often (so that same-length rewrites are
// common), some are empty, and the bytes name record, field and revision.
std::string memoText(long recNo, int pos, long rev)
{
    if ((rev + pos) % 5 == 0) return {};
    std::mt19937 rng(static_cast<unsigned>(recNo * 1000003 + pos * 7919 + rev));
    std::string head = std::to_string(recNo) + "/" + std::to_string(pos) + "/" + std::to_string(rev) + ":";
    return head + testhelp::randomText(rng, static_cast<std::size_t>(40 * ((rev * 7 + pos) % 4) + 30));
}

int killCount()
{
    const char* env = std::getenv("PALOMBRA_MEMO_KILLS");
    return env ? std::max(1, std::atoi(env)) : 25;
}

class MemoKillTest : public testing::TableTest {
protected:
    // The bytes of a field in the table file: C(10) then two M(10) after the deletion flag.
    static std::string fieldBytes(long recNo, int pos)
    {
        std::string b = testhelp::readFile("T.DBF");
        long headerLength = testhelp::byteAt(b, 8) | testhelp::byteAt(b, 9) << 8;
        long recordLength = testhelp::byteAt(b, 10) | testhelp::byteAt(b, 11) << 8;
        return b.substr(static_cast<std::size_t>(headerLength + (recNo - 1) * recordLength + 1 + 10 * (pos - 1)), 10);
    }
    static bool use(bool shared)
    {
        return DBUSEAREA(Value::logical(true), Value::text("DBFFPT"), Value::text("t"), {}, Value::logical(shared));
    }
    static void writeRevision(long rev)
    {
        FIELDPUT(kCode, Value::text(std::to_string(rev)));
        FIELDPUT(kNote, Value::text(memoText(RECNO(), kNote, rev)));
        FIELDPUT(kDescr, Value::text(memoText(RECNO(), kDescr, rev)));
    }
    // The killed copy: rewrites the memos of random records until it dies, and writes a byte to
    // ready once its first rewrite is committed.
    [[noreturn]] static void rewriteForever(bool shared, unsigned seed, int ready)
    {
        if (!use(shared)) ::_exit(3);
        std::mt19937 rng(seed);
        for (bool first = true;; first = false) {
            if (!first && ready >= 0) {
                const char byte = 1;
                if (::write(ready, &byte, 1) != 1) ::_exit(4);
                ::close(ready);
                ready = -1;
            }
            DBGOTO(Value::number(static_cast<double>(1 + rng() % kRecords)));
            if (shared) {
                while (!RLOCK()) ::usleep(100);
            }
            writeRevision(std::stol(FIELDGET(kCode).asText()) + 1);
            if (shared) {
                DBUNLOCK();
            } else {
                DBCOMMIT();
            }
        }
    }
};

TEST_F(MemoKillTest, EveryRecordKeepsAWholeRevisionThroughKills)
{
    settings().memoExtension = ".DBT";
    ASSERT_TRUE(DBCREATE(Value::text("t"), Value::array({fieldDef("codice", "C", 10), fieldDef("note", "M", 10),
                                                         fieldDef("descr", "M", 10)}),
                         Value::text("DBFFPT")));
    ASSERT_TRUE(use(false));
    for (long r = 1; r <= kRecords; ++r) {
        ASSERT_TRUE(DBAPPEND());
        writeRevision(1);
    }
    DBCLOSEAREA();

    std::mt19937 dice(20261212);
    const int kills = killCount();
    for (bool shared : {true, false}) {
        SCOPED_TRACE(shared ? "shared" : "exclusive");
        long total = 0;
        int advanced = 0;  // kills after which some record had a newer revision
        for (int kill = 1; kill <= kills; ++kill) {
            SCOPED_TRACE("kill " + std::to_string(kill));
            // The kill falls at a random moment after the copy's first commit, however slowly
            // it starts (sanitizers, a loaded machine).
            int ready[2];
            ASSERT_EQ(::pipe(ready), 0);
            pid_t child = testing::spawn([&]() -> int {
                ::close(ready[0]);
                rewriteForever(shared, static_cast<unsigned>(kill), ready[1]);
            });
            ::close(ready[1]);
            char byte = 0;
            ASSERT_EQ(::read(ready[0], &byte, 1), 1) << "the copy never committed";
            ::close(ready[0]);
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + dice() % 40000));
            ::kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFSIGNALED(status)) << "the copy ended on its own with " << status;

            ASSERT_TRUE(use(true));
            std::vector<std::uint32_t> live;
            long revisions = 0;
            for (long r = 1; r <= kRecords; ++r) {
                ASSERT_TRUE(DBGOTO(Value::number(static_cast<double>(r))));
                const long rev = std::stol(FIELDGET(kCode).asText());
                revisions += rev;
                for (int pos : {kNote, kDescr}) {
                    EXPECT_EQ(FIELDGET(pos), Value::text(memoText(r, pos, rev))) << "record " << r << " field " << pos;
                    std::string ref = fieldBytes(r, pos);
                    if (ref.find_first_not_of(' ') != std::string::npos) {
                        live.push_back(static_cast<std::uint32_t>(std::stoul(ref)));
                    }
                }
            }
            DBCLOSEAREA();
            ASSERT_TRUE(testhelp::expectSound("T.DBT", live, true));
            EXPECT_TRUE(errors.empty()) << errors.front().description;
            if (revisions > total) ++advanced;
            total = revisions;
        }
        // The copies did commit rewrites before most kills.
        EXPECT_GE(advanced, kills / 2);
    }
}

}  // namespace
}  // namespace storage

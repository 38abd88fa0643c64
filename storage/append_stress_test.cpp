// Several processes appending to one shared table at once: each writes its process number, a
// sequence number and a check text into its new record under the record lock. Afterwards every
// record is there exactly once and whole. PALOMBRA_STRESS_APPENDS sets the appends per process
// (default 2000).
#include <cstdlib>
#include <set>
#include <utility>

#include "storage/table_test_support.h"

namespace storage {
namespace {

using testing::exitStatus;
using testing::spawn;
using testing::TableTest;
using xbase::Value;

constexpr int kProcesses = 4;

std::string checkText(int proc, int seq)
{
    std::string s = "P" + std::to_string(proc) + "-S" + std::to_string(seq) + "-";
    s.resize(30, static_cast<char>('a' + (seq + proc) % 26));
    return s;
}

using AppendStressTest = TableTest;

TEST_F(AppendStressTest, FourProcessesAppendingLoseAndDuplicateNothing)
{
    const char* env = std::getenv("PALOMBRA_STRESS_APPENDS");
    const int perProcess = env != nullptr ? std::atoi(env) : 2000;
    const auto field = [](const char* n, const char* t, int l) {
        return Value::array({Value::text(n), Value::text(t), Value::number(l), Value::number(0)});
    };
    ASSERT_TRUE(DBCREATE(Value::text("stress"),
                         Value::array({field("PROC", "N", 2), field("SEQ", "N", 6), field("CHECK", "C", 30)})));
    // All processes open the table, then start appending together.
    testing::Signal opened;
    testing::Signal go;
    std::vector<pid_t> children;
    for (int p = 1; p <= kProcesses; ++p) {
        children.push_back(spawn([p, perProcess, &opened, &go] {
            const bool ok = DBUSEAREA(Value::logical(true), {}, Value::text("stress"), {}, Value::logical(true));
            opened.post();
            go.wait();
            if (!ok) return 10;
            for (int seq = 1; seq <= perProcess; ++seq) {
                if (!DBAPPEND()) return 11;
                FIELDPUT(1, Value::number(p));
                FIELDPUT(2, Value::number(seq));
                if (FIELDPUT(3, Value::text(checkText(p, seq))).isNil()) return 12;
                if (!DBCOMMIT()) return 13;
            }
            return DBUNLOCK() ? 0 : 14;
        }));
    }
    for (int p = 0; p < kProcesses; ++p) opened.wait();
    for (int p = 0; p < kProcesses; ++p) go.post();
    for (pid_t c : children) EXPECT_EQ(exitStatus(c), 0);

    ASSERT_TRUE(DBUSEAREA(Value::logical(true), {}, Value::text("stress"), {}, Value::logical(true)));
    ASSERT_EQ(RECCOUNT(), kProcesses * perProcess);
    std::set<std::pair<int, int>> seen;
    std::vector<int> lastSeq(kProcesses + 1, 0);
    int previous = 0;
    long switches = 0;  // how often consecutive records come from different processes
    for (DBGOTOP(); !EOF_(); DBSKIP()) {
        const int p = static_cast<int>(FIELDGET(1).asNumber());
        switches += p != previous ? 1 : 0;
        previous = p;
        const int seq = static_cast<int>(FIELDGET(2).asNumber());
        ASSERT_TRUE(p >= 1 && p <= kProcesses) << "record " << RECNO();
        EXPECT_EQ(FIELDGET(3).asText(), checkText(p, seq)) << "record " << RECNO();
        EXPECT_TRUE(seen.insert({p, seq}).second) << "duplicate " << p << "/" << seq;
        // Each process's records follow one another in its own order.
        EXPECT_GT(seq, lastSeq[static_cast<std::size_t>(p)]);
        lastSeq[static_cast<std::size_t>(p)] = seq;
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kProcesses * perProcess));
    RecordProperty("process_switches", static_cast<int>(switches));
    // The header agrees with the file.
    const auto b = testing::fileBytes("STRESS.DBF");
    const long count = b[4] | (b[5] << 8) | (b[6] << 16) | (b[7] << 24);
    EXPECT_EQ(count, kProcesses * perProcess);
}

}  // namespace
}  // namespace storage

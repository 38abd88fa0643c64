// A copy of the program killed with SIGKILL at random moments while it appends and edits
// interventions with memos, twenty times over. After each kill the archive check (palombra-cli
// verifica) must find nothing it cannot have repaired by maintenance (palombra-cli manutenzione),
// and every change committed before the kill must be there.
//
// Index faults after a kill are repaired by the maintenance; memo chains are never torn, since a
// rewritten memo goes to new space and the old chain is freed only after the record is written.
//
// The working copy keeps a journal: "P code rev" before it writes revision rev of a record and
// "C code rev" once that revision is committed, so that after the kill a record must hold its last
// committed revision, or the one it was writing when it died.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "app/demo_data.h"
#include "app/maintenance.h"
#include "app/schemas.h"
#include "app/upgrade.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "storage/commands.h"
#include "tests/child_process.h"
#include "tests/cli_tool.h"
#include "tests/table_fixture.h"

namespace app {
namespace {

using xbase::Value;

constexpr int kKills = 20;

// The texts of one revision of an intervention: memos of a length that varies with it.
std::string description(const std::string& code, long rev)
{
    return "Intervento" + code + " revisione " + std::to_string(rev) + "\r\n" +
           std::string(static_cast<std::size_t>(37 * (rev % 53) + 5), static_cast<char>('a' + rev % 26));
}
std::string note(long rev) { return rev % 3 == 0 ? std::string() : "Nota " + std::to_string(rev); }

void journal(int fd, char what, const std::string& code, long rev)
{
    const std::string line = std::string(1, what) + " " + std::to_string(std::stol(code)) + " " + std::to_string(rev) + "\n";
    (void)!::write(fd, line.data(), line.size());
}

// Writes revision rev into the current record, which is locked.
void writeRevision(int fd, const std::string& code, long rev)
{
    journal(fd, 'P', code, rev);
    storage::FIELDPUT(storage::FIELDPOS("DESCRIZ"), Value::text(description(code, rev)));
    storage::FIELDPUT(storage::FIELDPOS("NOTE"), Value::text(note(rev)));
    storage::FIELDPUT(storage::FIELDPOS("TOTALE"), Value::number(static_cast<double>(rev), 9, 2));
    storage::DBCOMMIT();
    storage::DBUNLOCK();
    journal(fd, 'C', code, rev);
}

// The working copy: appends and edits until it is killed.
[[noreturn]] void work(std::uint64_t seed)
{
    const int fd = ::open("GIORNALE", O_WRONLY | O_CREAT | O_APPEND, 0644);
    std::mt19937_64 dice(seed);
    lib::DBOPEN(true, Value(), "INTERVENTI", Value(), true, false);
    lib::ORDADD("INTERVENTI");
    long rev = static_cast<long>(seed % 1000) * 100000;
    for (;;) {
        ++rev;
        if (dice() % 3 == 0 || storage::RECCOUNT() == 0) {
            lib::DBAPP();
            const std::string code = lib::NEXTCODE();
            storage::FIELDPUT(storage::FIELDPOS("CODICE"), Value::text(code));
            writeRevision(fd, code, rev);
        } else {
            storage::DBGOTO(Value::number(static_cast<double>(1 + dice() % static_cast<std::uint64_t>(storage::RECCOUNT()))));
            if (storage::EOF_()) continue;
            lib::DBLOCK(true);
            writeRevision(fd, storage::FIELDGET(storage::FIELDPOS("CODICE")).asText(), rev);
        }
    }
}

class CrashTest : public testing_support::TableFixture {};

TEST_F(CrashTest, CommittedChangesSurviveTwentyKillsAndEveryFaultIsRepaired)
{
    ASSERT_TRUE(CREATEDB(archiveSchemas(), false));
    ASSERT_FALSE(xbase::protect([] { fillDemo({.interventions = 50}, 3); }));
    ASSERT_TRUE(MANUTENZIONE(false));
    std::mt19937_64 dice(20261212);
    int repaired = 0;
    for (int kill = 1; kill <= kKills; ++kill) {
        testing_support::ChildProcess copy([kill](testing_support::ChildProcess&) -> bool { work(static_cast<std::uint64_t>(kill)); });
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + dice() % 180));
        copy.kill();

        testing_support::ToolRun check = testing_support::runTool({"verifica", "."});
        ASSERT_NE(check.status, -1) << "the check crashed after kill " << kill;
        if (check.status != 0) {
            ++repaired;
            testing_support::ToolRun fix = testing_support::runTool({"manutenzione", "."});
            ASSERT_EQ(fix.status, 0) << "kill " << kill << "\n" << check.out << fix.err;
            testing_support::ToolRun again = testing_support::runTool({"verifica", "."});
            ASSERT_EQ(again.status, 0) << "kill " << kill << ": not repaired\n" << check.out << "---\n" << again.out;
        }

        // The journal against the table: the last committed revision, or the one being written.
        std::map<long, std::pair<long, long>> expected;  // code -> committed, pending
        std::istringstream lines(testing_support::readFile("GIORNALE"));
        char what = 0;
        long code = 0;
        long rev = 0;
        while (lines >> what >> code >> rev) {
            auto& e = expected[code];
            (what == 'C' ? e.first : e.second) = rev;
        }
        std::map<long, long> found;
        lib::DBOPEN(true, Value(), "INTERVENTI", Value(), true, true);
        for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
            const std::string codeField = storage::FIELDGET(storage::FIELDPOS("CODICE")).asText();
            // A record appended by a copy killed before it wrote the code.
            if (codeField.find_first_not_of(' ') == std::string::npos) continue;
            const long c = std::stol(codeField);
            const long r = static_cast<long>(storage::FIELDGET(storage::FIELDPOS("TOTALE")).asNumber());
            EXPECT_TRUE(found.emplace(c, r).second) << "code " << c << " twice after kill " << kill;
            if (expected.count(c) && (r == expected[c].first || r == expected[c].second)) {
                const std::string codeText = storage::FIELDGET(storage::FIELDPOS("CODICE")).asText();
                EXPECT_EQ(storage::FIELDGET(storage::FIELDPOS("DESCRIZ")).asText(), description(codeText, r)) << c;
                EXPECT_EQ(storage::FIELDGET(storage::FIELDPOS("NOTE")).asText(), note(r)) << c;
            }
        }
        storage::DBCLOSEAREA();
        for (const auto& [c, revs] : expected) {
            if (revs.first == 0) continue;  // never committed
            ASSERT_TRUE(found.count(c)) << "committed intervention " << c << " lost at kill " << kill;
            EXPECT_TRUE(found[c] == revs.first || found[c] == revs.second)
                << "intervention " << c << " holds revision " << found[c] << ", committed " << revs.first
                << " pending " << revs.second << " (kill " << kill << ")";
        }
    }
    RecordProperty("repaired", repaired);
}

}  // namespace
}  // namespace app

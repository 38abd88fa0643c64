// The table helpers against the real engine and real processes: numbering, concurrent appends,
// waits for an exclusive holder and for locks with the wait box, deleting, the in-use checks,
// table creation on a full disk, and the sign-in lock.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <thread>

#include "lib/busy_wait.h"
#include "lib/disk_checks.h"
#include "lib/private_folder.h"
#include "lib/sign_in.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/text_encoding.h"
#include "storage/workareas.h"
#include "storage/commands.h"
#include "tests/child_process.h"
#include "tests/table_fixture.h"

namespace lib {
namespace {

using testing_support::ChildProcess;
using xbase::Value;

// Each field row is name, type, length and decimals.
Value clientStructure()
{
    auto field = [](const char* name, const char* type, int len) {
        return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(0)});
    };
    return Value::array({field("CODICE", "C", 10), field("CLIENTE", "C", 35), field("NOTE", "M", 10)});
}

// Right-aligns the number in 10 characters, as NEXTCODE does: code(4) is nine blanks followed by
// "4".
std::string code(long n)
{
    std::string s = std::to_string(n);
    return std::string(10 - s.size(), ' ') + s;
}

void putText(const char* field, const std::string& text)
{
    storage::FIELDPUT(storage::FIELDPOS(field), Value::text(text));
}

std::string getText(const char* field) { return storage::FIELDGET(storage::FIELDPOS(field)).asText(); }

void openClients(bool shared = true) { DBOPEN(true, Value(), "CLIENTI", Value(), shared, false); }

// Appends a client the way the forms do: append, number, write, commit, unlock.
void addClient(const std::string& name)
{
    DBAPP();
    // NEXTCODE() with its default argument leaves a table lock behind, as the numbering test
    // shows.
    putText("CODICE", NEXTCODE());
    putText("CLIENTE", name);
    storage::DBCOMMIT();
    // Releasing that lock here is what lets the other appending processes go on with their own
    // appends.
    storage::DBUNLOCK();
}

// Whether another handle on the table (a second work area of this process) can lock all of it.
bool othersCanLockTable()
{
    // Opens CLIENTI a second time under the alias PROBE. Because that is a separate handle, its
    // FLOCK fails whenever this process's own area holds a lock. The probe then closes and selects
    // the previous area again.
    const int current = storage::SELECT();
    storage::DBUSEAREA(Value::logical(true), Value(), Value::text("CLIENTI"), Value::text("PROBE"),
                       Value::logical(true), Value::logical(false));
    const bool locked = storage::FLOCK();
    storage::DBCLOSEAREA();
    storage::DBSELECTAREA(Value::number(current));
    return locked;
}

class TableHelpers : public testing_support::TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        // protect returns an error only when the call raised one, so the fixture requires CLIENTI
        // to be created.
        ASSERT_FALSE(xbase::protect([] { DBGEN("CLIENTI", clientStructure(), Value()); }));
    }
};

TEST_F(TableHelpers, NextCodeFollowsThePhysicallyLastLiveRecordWithACode)
{
    openClients();
    // The steps run in order and each builds on the table the previous one left. Deleting the last
    // record brings its code back. A trailing record without a code is skipped. A deleted record
    // further up changes nothing.
    struct Step {
        const char* what;
        std::function<void()> change;
        std::string next;
    } steps[] = {
        {"empty table", [] {}, code(1)},
        {"three clients", [] { for (const char* n : {"A", "B", "C"}) addClient(n); }, code(4)},
        {"last deleted: its code comes back", [] { storage::DBGOTO(Value::number(3)); DBDEL(); }, code(3)},
        {"a record without code at the end",
         [] {
             DBAPP();
             storage::DBCOMMIT();
             storage::DBUNLOCK();
         },
         code(3)},
        {"a deleted record further up changes nothing", [] { storage::DBGOTO(Value::number(1)); DBDEL(); }, code(3)},
    };
    for (const Step& s : steps) {
        s.change();
        // The test moves to record 1 first so that it can check that NEXTCODE puts the record
        // pointer back.
        storage::DBGOTO(Value::number(1));
        EXPECT_EQ(NEXTCODE(false), s.next) << s.what;
        EXPECT_EQ(storage::RECNO(), 1) << s.what;
        EXPECT_TRUE(othersCanLockTable()) << s.what << ": NEXTCODE(false) must leave no lock";
    }
    // Without false, NEXTCODE takes a table lock and keeps it until DBUNLOCK.
    EXPECT_EQ(NEXTCODE(), code(3));
    EXPECT_FALSE(othersCanLockTable());
    storage::DBUNLOCK();
    EXPECT_TRUE(othersCanLockTable());
}

TEST_F(TableHelpers, FourProcessesAppendingAtOnceNumberTwoThousandClientsExactlyOnce)
{
    // 4 processes × 500 appends make the 2000 records that are checked below.
    constexpr int kProcesses = 4;
    constexpr int kEach = 500;
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int p = 0; p < kProcesses; ++p) {
        // Each child opens the table, reports back and waits for the go signal, so all four start
        // appending together.
        children.push_back(std::make_unique<ChildProcess>([p](ChildProcess& self) {
            openClients();
            self.notifyParent();
            self.waitForParent();
            for (int i = 0; i < kEach; ++i) addClient("PROCESSO " + std::to_string(p));
            storage::DBCLOSEAREA();
            return true;
        }));
    }
    // Every child has opened the table before any child is released.
    for (auto& c : children) ASSERT_TRUE(c->waitForChild());
    for (auto& c : children) c->tellChild();
    for (auto& c : children) EXPECT_TRUE(c->succeeded());

    openClients();
    EXPECT_EQ(storage::RECCOUNT(), kProcesses * kEach);
    std::set<std::string> codes;
    std::map<std::string, int> perProcess;
    // The set catches any code given twice. With exactly 2000 codes, the lowest code(1) and the
    // highest code(2000), there are no gaps either.
    for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
        EXPECT_TRUE(codes.insert(getText("CODICE")).second) << "code " << getText("CODICE") << " twice";
        ++perProcess[getText("CLIENTE")];
    }
    ASSERT_EQ(codes.size(), static_cast<std::size_t>(kProcesses * kEach));
    EXPECT_EQ(*codes.begin(), code(1));
    EXPECT_EQ(*codes.rbegin(), code(kProcesses * kEach));
    for (const auto& [name, count] : perProcess) EXPECT_EQ(count, kEach) << name;
}

TEST_F(TableHelpers, OpenWaitsWhileAnotherProcessHoldsTheTableAndKeepsTheJobsWaitBox)
{
    // An exclusive holder met by our shared open shows the system-operation box. A shared holder
    // met by our exclusive open shows the box asking to switch off the terminals.
    struct Case {
        bool holderShared;
        bool ourShared;
        std::string box;
    } cases[] = {
        {false, true, "Attesa: E' in corso un'operazione di sistema...\n"},
        {true, false, "Attesa: Spegnere tutti i terminali...\n"},
    };
    for (const Case& c : cases) {
        const std::size_t before = messages().size();
        ChildProcess holder([&](ChildProcess& self) {
            openClients(c.holderShared);
            self.notifyParent();
            // Because the holder keeps the table for 400 ms, the first open fails and DBOPEN has
            // to retry.
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            storage::DBCLOSEAREA();
            return true;
        });
        ASSERT_TRUE(holder.waitForChild());
        userPrompt().openWait("Lavoro lungo", "");
        openClients(c.ourShared);
        EXPECT_TRUE(storage::USED());
        EXPECT_EQ(storage::ALIAS(), "CLIENTI");
        EXPECT_EQ(userPrompt().waitText(), "Lavoro lungo");
        // The job's box is shown, then replaced by the open's wait box, and then shown again once
        // the table opens.
        EXPECT_EQ(messages().substr(before), "Attesa: Lavoro lungo\n" + c.box + "Attesa: Lavoro lungo\n");
        EXPECT_TRUE(holder.succeeded());
        userPrompt().closeWait();
        storage::DBCLOSEAREA();
    }
}

TEST_F(TableHelpers, LocksWaitSilentlyThreeSecondsThenWithTheBusyBox)
{
    openClients();
    addClient("A");
    storage::DBCLOSEAREA();
    struct Case {
        int holdMs;
        bool box;
    } cases[] = {{300, false}, {3600, true}};
    for (const Case& c : cases) {
        const std::size_t before = messages().size();
        ChildProcess holder([&](ChildProcess& self) {
            openClients();
            bool locked = storage::FLOCK();
            self.notifyParent();
            std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            storage::DBCLOSEAREA();
            return locked;
        });
        ASSERT_TRUE(holder.waitForChild());
        openClients();
        storage::DBGOTOP();
        DBLOCK(true);
        // The probe's FLOCK fails, which shows that the lock DBLOCK(true) took is still held after
        // the wait.
        EXPECT_FALSE(othersCanLockTable());
        std::string said = messages().substr(before);
        // kBusyText is cp1252 text, so it is converted before it is compared with the UTF-8
        // messages.
        EXPECT_EQ(said, c.box ? "Attesa: " + platform::utf8FromCp1252(kBusyText) + "\n" : "") << c.holdMs;
        EXPECT_TRUE(holder.succeeded());
        storage::DBCLOSEAREA();
    }
}

TEST_F(TableHelpers, DeleteMovesToTheFollowingRecordAndAsksFirstInDelrec)
{
    openClients();
    for (const char* n : {"A", "B", "C"}) addClient(n);
    storage::DBGOTO(Value::number(2));
    // Deleting record 2 moves to record 3 and leaves no lock. Deleting record 3 then reaches the
    // end of file, where a third DBDEL does nothing.
    DBDEL();
    EXPECT_EQ(storage::RECNO(), 3);
    EXPECT_TRUE(othersCanLockTable());
    DBDEL();
    EXPECT_TRUE(storage::EOF_());
    DBDEL();  // nothing at end of file
    // At the end of file DELREC only sounds a bell and returns false, without asking.
    EXPECT_FALSE(DELREC());
    EXPECT_EQ(messages(), "\a");
    storage::DBGOTOP();
    // With record 1 as the only live record, DELREC asks, the fixture answers OK, and the record
    // is deleted. Going to the top then gives the end of file, because deleted records are
    // skipped.
    EXPECT_TRUE(DELREC());
    EXPECT_EQ(messages(), "\aAttenzione: Confermi la cancellazione? OK\n");
    storage::DBGOTOP();
    EXPECT_TRUE(storage::EOF_());
}

class TableHelpersAnsweringCancel : public TableHelpers {
protected:
    // With answer_ false the fixture answers Annulla to the question.
    TableHelpersAnsweringCancel() { answer_ = false; }
};

TEST_F(TableHelpersAnsweringCancel, DelrecCancelledDeletesNothing)
{
    openClients();
    addClient("A");
    storage::DBGOTOP();
    EXPECT_FALSE(DELREC());
    EXPECT_EQ(messages(), "Attenzione: Confermi la cancellazione? Annulla\n");
    storage::DBGOTOP();
    EXPECT_EQ(getText("CLIENTE").substr(0, 1), "A");
}

TEST_F(TableHelpers, InUseAndReadOnlyChecksAndAliases)
{
    // A missing file and a table that nobody has open are both reported as not in use.
    EXPECT_FALSE(NETUSED("MANCA"));
    EXPECT_FALSE(NETUSED("CLIENTI"));
    {
        ChildProcess user([](ChildProcess& self) {
            openClients();
            self.notifyParent();
            self.waitForParent();
            return true;
        });
        ASSERT_TRUE(user.waitForChild());
        EXPECT_TRUE(NETUSED("CLIENTI"));
        // The lower-case name with its extension names the same file as "CLIENTI".
        EXPECT_TRUE(NETUSED("clienti.dbf"));
        user.tellChild();
        EXPECT_TRUE(user.succeeded());
    }
    EXPECT_FALSE(NETUSED("CLIENTI"));

    EXPECT_FALSE(ISREADONLY("CLIENTI.DBF"));
    // Every open reports EACCES while this hook is set, so ISREADONLY takes its access-denied path
    // and shows its message. The previous hook is put back afterwards.
    platform::FaultHook previous = platform::setFaultHook(
        [](platform::FileOp op, const std::string&, std::int64_t, std::int64_t) {
            return op == platform::FileOp::Open ? platform::FaultDecision{EACCES} : platform::FaultDecision{};
        });
    EXPECT_TRUE(ISREADONLY("CLIENTI.DBF"));
    platform::setFaultHook(previous);
    EXPECT_EQ(messages(), "Attenzione: File non accessibile.\n");

    // The alias follows the lowest free area number. After ALIAS002 is closed, that number is free
    // again, and DBCLOSE keeps ALIAS003 selected.
    EXPECT_EQ(GETNEWALIAS(), "ALIAS001");
    for (int i = 0; i < 3; ++i) DBOPEN(true, Value(), "CLIENTI", Value::text(GETNEWALIAS()), true, false);
    EXPECT_EQ(storage::ALIAS(), "ALIAS003");
    EXPECT_EQ(GETNEWALIAS(), "ALIAS004");
    DBCLOSE("ALIAS002");
    EXPECT_EQ(storage::ALIAS(), "ALIAS003");
    EXPECT_EQ(GETNEWALIAS(), "ALIAS002");
}

TEST_F(TableHelpers, CreationBreaksOutWhenTheDiskIsShortOfTheMinimum)
{
    std::optional<xbase::Error> e = xbase::protect(
        [] { DBGEN("PIENO", clientStructure(), Value(), std::numeric_limits<std::int64_t>::max()); });
    ASSERT_TRUE(e);
    EXPECT_EQ(e->description, "Spazio sul disco insufficiente.");
    EXPECT_EQ(messages(), "Attenzione: Spazio sul disco insufficiente.\n");
    EXPECT_FALSE(platform::exists("PIENO.DBF"));
    // Across these four checks, only one further message, "Disco non pronto.", appears.
    EXPECT_FALSE(ISFULL(""));
    EXPECT_TRUE(ISFULL("MANCA"));
    EXPECT_FALSE(ISREADY("MANCA", false));
    EXPECT_TRUE(ISREADY(""));
    EXPECT_EQ(messages(), "Attenzione: Spazio sul disco insufficiente.\nAttenzione: Disco non pronto.\n");
}

TEST_F(TableHelpers, SignInTableIsMadeOnceAndItsLockKeepsOtherCopiesWaiting)
{
    // NET is made without an extension, with the single field LOCK and one record.
    SCREATE();
    ASSERT_TRUE(platform::exists("NET"));
    EXPECT_FALSE(platform::exists("NET.DBF"));
    storage::DBUSEAREA(Value::logical(true), Value(), Value::text("NET."), Value(), Value::logical(true),
                       Value::logical(false));
    EXPECT_EQ(storage::RECCOUNT(), 1);
    EXPECT_EQ(storage::FIELDNAME(1), "LOCK");
    storage::DBCLOSEAREA();

    SLOCK();  // no private folder yet: nothing happens
    EXPECT_FALSE(storage::Workareas::instance().area(kSignInArea));
    // Once SETUSER holds a value, SLOCK opens and locks area 65534 while area 1 stays selected.
    SETUSER("\x7F" "2026121212345");
    SLOCK();
    EXPECT_TRUE(storage::Workareas::instance().area(kSignInArea));
    EXPECT_EQ(storage::SELECT(), 1);
    // The child inherits this process's work areas, so it opens NET under another alias.
    ChildProcess other([](ChildProcess&) {
        storage::DBUSEAREA(Value::logical(true), Value(), Value::text("NET."), Value::text("ALTRO"),
                           Value::logical(true), Value::logical(false));
        // The child succeeds only if it can open NET but cannot lock its record.
        return storage::USED() && !storage::RLOCK();
    });
    EXPECT_TRUE(other.succeeded());
    SUNLOCK();
    // SUNLOCK closes area 65534, which frees the lock. The user is then cleared for the tests that
    // follow.
    EXPECT_FALSE(storage::Workareas::instance().area(kSignInArea));
    SETUSER("");
}

TEST_F(TableHelpers, NoSignInTableIsMadeBesideTheMarkerFile)
{
    platform::createFolder("RADICE");
    platform::createFolder("RADICE/RUDO");
    std::ofstream("RADICE/RUDO/NET") << "x";
    ::setenv("PALOMBRA_MARKER_ROOT", (folder_ / "RADICE").c_str(), 1);
    // markerFile returns the path only while the variable points at a root that holds RUDO/NET.
    // With the variable gone it gives the empty text again.
    EXPECT_EQ(markerFile(), folder_ / "RADICE/RUDO/NET");
    SCREATE();
    ::unsetenv("PALOMBRA_MARKER_ROOT");
    EXPECT_FALSE(platform::exists("NET"));
    EXPECT_EQ(markerFile(), "");
}

}  // namespace
}  // namespace lib

// The archive check over a working folder: what it creates, upgrades, skips and leaves alone, when
// it calls the maintenance (seen by its wait box), where it stops, and the old files of an
// interrupted upgrade put back before anything is created.
#include "app/upgrade.h"

#include <gtest/gtest.h>

#include "lib/table_open.h"
#include "lib/table_write.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "storage/commands.h"
#include "tests/child_process.h"
#include "tests/table_fixture.h"

namespace app {
namespace {

using xbase::Value;

// Text of the wait box the maintenance shows; the tests tell whether the maintenance ran by
// looking for this line in the accumulated messages.
constexpr const char* kMaintenanceBox = "Attesa: Ricostruzione degli indici in corso.\n";
// Wait box shown when the check creates or upgrades tables; on an empty folder it must come right
// after the check's own box.
constexpr const char* kUpgradeBox = "Attesa: Aggiornamento archivi in corso...\n";

// The helpers build tables directly with DBGEN rather than through CREATEDB, so each test decides
// which tables exist and with which fields before the check runs.
class CreateDb : public testing_support::TableFixture {
protected:
    void createAll()
    {
        // Every table gets its schema's current fields, but no index file is written.
        for (const ArchiveSchema& a : archiveSchemas()) create(a.table, a.fields);
    }
    void create(const std::string& table, const std::vector<FieldDef>& fields)
    {
        // The test stops here if protect reports an error raised by the table generation.
        ASSERT_FALSE(xbase::protect([&] { lib::DBGEN(table, structureValue(fields), Value()); }));
    }
    // Index files as the maintenance leaves them; only their presence counts here.
    void touchIndexes(const std::string& except = "")
    {
        for (const ArchiveSchema& a : archiveSchemas()) {
            for (const IndexDef& i : a.indexes) {
                // Only files other than except are written, so the caller can leave one index
                // missing; an existing file is not removed.
                if (i.file != except) testing_support::writeFile(i.file + ".NTX", "");
            }
        }
    }
    // The search covers every message of the test so far, not only those of the latest call.
    bool said(const std::string& line) const { return messages().find(line) != std::string::npos; }
    // Copies the CLIENTI fields (entry 1 of the schemas) and replaces the field with the same
    // name; the tests pass CAP as a numeric field, and NEEDUPD then reports the table as outdated.
    std::vector<FieldDef> clientsWith(const FieldDef& changed)
    {
        std::vector<FieldDef> f = archiveSchemas()[1].fields;
        for (FieldDef& d : f) {
            if (d.name == changed.name) d = changed;
        }
        return f;
    }
    // Opens the table shared and read-only, as the export does, and closes it again, so the count
    // leaves no work area open.
    long records(const std::string& table)
    {
        lib::DBOPEN(true, Value(), table, Value(), true, true);
        long n = storage::RECCOUNT();
        storage::DBCLOSEAREA();
        return n;
    }
};

// Every table is created and matches its schema; CLIENTI gets a memo file and MACCHINE does not.
TEST_F(CreateDb, AnEmptyFolderGetsEveryArchiveAndTheMaintenance)
{
    EXPECT_TRUE(CREATEDB(archiveSchemas(), false));
    for (const ArchiveSchema& a : archiveSchemas()) {
        EXPECT_TRUE(platform::exists(a.table + ".DBF")) << a.table;
        EXPECT_FALSE(NEEDUPD(a.table, a.fields)) << a.table;
    }
    EXPECT_TRUE(platform::exists("CLIENTI.DBT"));
    EXPECT_FALSE(platform::exists("MACCHINE.DBT"));
    EXPECT_TRUE(messages().starts_with("Attesa: Verifica archivi in corso...\n" + std::string(kUpgradeBox)));
    EXPECT_TRUE(said(kMaintenanceBox));
    // An empty wait text means the check closed its wait box before returning.
    EXPECT_EQ(lib::userPrompt().waitText(), "");
}

// The cases run one after another on the same folder, so each inherits the index files written by
// the earlier cases and by the maintenance.
TEST_F(CreateDb, MaintenanceRunsOnlyWhenSomethingWasMadeOrAnIndexFileIsMissing)
{
    createAll();
    struct Case {
        const char* what;
        std::string missingIndex;
        bool force;
        bool maintenance;
    } cases[] = {
        {"everything in place", "", false, false},
        {"INTERVENTI.NTX missing alone", "INTERVENTI", false, true},
        {"CLIENTI2.NTX missing", "CLIENTI2", false, true},
        {"forced", "", true, true},
    };
    // touchIndexes only writes files, so a missing index from an earlier case comes back here
    // unless this case names it again.
    for (const Case& c : cases) {
        touchIndexes(c.missingIndex);
        // The removal is needed because the index may exist from an earlier case or from the
        // maintenance, and touchIndexes does not delete it.
        if (!c.missingIndex.empty()) platform::removeFile(c.missingIndex + ".NTX");
        // The size taken before the call lets the test look only at the messages this call adds.
        const std::size_t before = messages().size();
        EXPECT_TRUE(CREATEDB(archiveSchemas(), c.force)) << c.what;
        const std::string now = messages().substr(before);
        EXPECT_EQ(now.find(kMaintenanceBox) != std::string::npos, c.maintenance) << c.what << "\n" << now;
        // Every table already matches its schema, so the upgrade box must not appear in any case,
        // forced or not.
        EXPECT_EQ(now.find(kUpgradeBox), std::string::npos) << c.what;
    }
}

// CLIENTI has every schema field plus FAX; the check neither upgrades it nor runs the maintenance,
// and FAX is still there afterwards.
TEST_F(CreateDb, AnExtraOldFieldIsNoReasonToUpgrade)
{
    std::vector<FieldDef> clients = archiveSchemas()[1].fields;
    clients.push_back({"FAX", 'C', 15, 0});
    for (const ArchiveSchema& a : archiveSchemas()) create(a.table, a.table == "CLIENTI" ? clients : a.fields);
    touchIndexes();
    EXPECT_TRUE(CREATEDB(archiveSchemas(), false));
    EXPECT_FALSE(said(kUpgradeBox));
    EXPECT_FALSE(said(kMaintenanceBox));
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, true);
    EXPECT_NE(storage::FIELDPOS("FAX"), 0);
}

// The child keeps CLIENTI open until the parent tells it to close, so the check runs while the
// outdated table is held by another process.
TEST_F(CreateDb, ATableInUseElsewhereIsNeitherExaminedNorUpgraded)
{
    createAll();
    create("CLIENTI", clientsWith({"CAP", 'N', 5, 0}));
    touchIndexes();
    testing_support::ChildProcess other([](testing_support::ChildProcess& self) {
        lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
        self.notifyParent();
        self.waitForParent();
        return true;
    });
    // Waiting makes sure the child has the table open before the check starts.
    ASSERT_TRUE(other.waitForChild());
    EXPECT_TRUE(CREATEDB(archiveSchemas(), false));
    // The child is released only after the check, so the table is held for the whole check.
    other.tellChild();
    EXPECT_TRUE(other.succeeded());
    EXPECT_TRUE(NEEDUPD("CLIENTI", archiveSchemas()[1].fields));
    EXPECT_FALSE(said(kMaintenanceBox));
}

// Only CLIENTI is outdated; the hook makes renaming TEMPDBF_.DBF fail with EIO, which is the last
// step of its upgrade.
TEST_F(CreateDb, AFailedUpgradeStopsTheCheckBeforeTheNextTablesAndTheMaintenance)
{
    create("INTERVENTI", archiveSchemas()[0].fields);
    create("CLIENTI", clientsWith({"CAP", 'N', 5, 0}));
    platform::FaultHook previous =
        platform::setFaultHook([](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
            return op == platform::FileOp::Rename && path.ends_with("TEMPDBF_.DBF") ? platform::FaultDecision{EIO}
                                                                                    : platform::FaultDecision{};
        });
    EXPECT_FALSE(CREATEDB(archiveSchemas(), false));
    // The previous hook goes back before the assertions, so the file operations that follow are
    // not failed.
    platform::setFaultHook(previous);
    EXPECT_TRUE(said("Attenzione: Impossibile rinominare il file TEMPDBF_.DBF in CLIENTI.DBF.\n"));
    // MACCHINE is never created, which shows the check stopped at the CLIENTI failure instead of
    // going on with the remaining tables.
    EXPECT_FALSE(platform::exists("MACCHINE.DBF"));
    EXPECT_FALSE(said(kMaintenanceBox));
    EXPECT_EQ(lib::userPrompt().waitText(), "");
    EXPECT_TRUE(NEEDUPD("CLIENTI", archiveSchemas()[1].fields));
}

// Three records are appended with a text in field 11; then both files of CLIENTI are set aside as
// an upgrade stopped midway would leave them.
TEST_F(CreateDb, AnInterruptedUpgradeIsPutBackInsteadOfAnEmptyTableBeingMade)
{
    create("CLIENTI", archiveSchemas()[1].fields);
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
    for (int i = 0; i < 3; ++i) {
        lib::DBAPP();
        storage::FIELDPUT(1, Value::text(lib::NEXTCODE()));
        // Fields are set by position: 1 gets the code and 11 the text read back at the end.
        storage::FIELDPUT(11, Value::text("nota " + std::to_string(i)));
        storage::DBCOMMIT();
        storage::DBUNLOCK();
    }
    storage::DBCLOSEAREA();
    // The program stopped after setting the old files aside and before moving the new ones in.
    ASSERT_EQ(platform::renameFile("CLIENTI.DBF", "CLIENTI.DBF_OLD"), 0);
    ASSERT_EQ(platform::renameFile("CLIENTI.DBT", "CLIENTI.DBT_OLD"), 0);
    // The result is not checked; only the restored table matters.
    CREATEDB(archiveSchemas(), false);
    EXPECT_EQ(records("CLIENTI"), 3);
    EXPECT_FALSE(platform::exists("CLIENTI.DBF_OLD"));
    EXPECT_FALSE(platform::exists("CLIENTI.DBT_OLD"));
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, true);
    // Record 3 holds the text of the last loop pass, i = 2, so the data came back with the table.
    storage::DBGOTO(Value::number(3));
    EXPECT_EQ(storage::FIELDGET(11).asText(), "nota 2");
}

// The child holds CLIENTI.DBF_OLD exclusively, as a copy in the middle of a replacement would,
// while a new CLIENTI.DBF is already in place.
TEST_F(CreateDb, AReplacementUnderWayInAnotherCopyIsNotTakenForAnInterruptedOne)
{
    create("CLIENTI", archiveSchemas()[1].fields);
    ASSERT_EQ(platform::renameFile("CLIENTI.DBF", "CLIENTI.DBF_OLD"), 0);
    ASSERT_EQ(platform::renameFile("CLIENTI.DBT", "CLIENTI.DBT_OLD"), 0);
    testing_support::writeFile("CLIENTI.DBF", "the new table being moved in");
    testing_support::ChildProcess other([](testing_support::ChildProcess& self) {
        int err = 0;
        // The child reports success only if the exclusive open worked, so the test fails if the
        // file was never held.
        auto guard = platform::File::open("CLIENTI.DBF_OLD", platform::Access::ReadWrite, platform::Share::Exclusive,
                                          platform::Disposition::OpenExisting, err);
        self.notifyParent();
        self.waitForParent();
        return guard != nullptr;
    });
    ASSERT_TRUE(other.waitForChild());
    recoverInterruptedUpgrade("CLIENTI");
    EXPECT_TRUE(platform::exists("CLIENTI.DBF_OLD"));
    EXPECT_TRUE(platform::exists("CLIENTI.DBT_OLD"));
    // The placeholder text shows the new table was not overwritten by the aside file.
    EXPECT_EQ(testing_support::readFile("CLIENTI.DBF"), "the new table being moved in");
    other.tellChild();
    EXPECT_TRUE(other.succeeded());
    // Once nobody holds it, the aside file is an interrupted replacement and goes back.
    recoverInterruptedUpgrade("CLIENTI");
    EXPECT_FALSE(platform::exists("CLIENTI.DBF_OLD"));
    // The table moved back is the empty one created at the start of the test, so no records are
    // expected.
    EXPECT_EQ(records("CLIENTI"), 0);
}

}  // namespace
}  // namespace app

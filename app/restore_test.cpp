// Restore from zip archives: the round trip with every record equal and a clean archive check,
// older structures upgraded, archives made by Info-ZIP with folders, the users index, hostile and
// damaged archives changing nothing in or outside the working folder, a copy stopped in the
// middle of the replacement, and the wait for other copies that use the tables.
#include "app/restore.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>

#include "app/archive_check.h"
#include "app/backup.h"
#include "app/csv_export.h"
#include "app/demo_data.h"
#include "app/schemas.h"
#include "app/upgrade.h"
#include "lib/busy_wait.h"
#include "lib/disk_checks.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "storage/cdx_integrity.h"
#include "storage/commands.h"
#include "tests/archive_job_fixture.h"
#include "tests/child_process.h"
#include "tests/cli_tool.h"
#include "tests/shell_command.h"

namespace app {
namespace {

using testing_support::quoted;
using testing_support::readFile;
using testing_support::runCommand;
using testing_support::runTool;
using testing_support::ToolRun;
using testing_support::writeFile;
using xbase::Value;

// An archive entry written byte by byte, stored without compression, so that a test can say
// exactly what the central directory claims: any name, a CRC or a size that are not the data's.
struct RawEntry {
    // The entry's path exactly as it goes into both the local and the central header, with no
    // check, so a test can give empty, absolute or parent-folder names.
    std::string name;
    std::string data;
    // When unset, rawZip writes the real CRC-32 of data; a set value writes a wrong CRC on
    // purpose.
    std::optional<std::uint32_t> crc = {};
    // The declared uncompressed size; when unset it is the length of data, so a set value makes
    // the entry claim more or less than it holds.
    std::optional<std::uint32_t> size = {};
};

// Appends the lowest `bytes` bytes of value, least significant first, as zip headers need:
// put(out, 0x0102, 2) appends 0x02 then 0x01. Higher bytes are dropped.
void put(std::string& out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Lays out each entry's local header and data one after another, then the whole central directory,
// then the end record. Entries are stored, not deflated, so every byte of data sits in the archive
// exactly as given.
std::string rawZip(const std::vector<RawEntry>& entries)
{
    // DOS date: day 1 in the low five bits, month 1 in the next four (0x20), year 0 counted from
    // 1980.
    constexpr int kJanuary1980 = 0x21;
    std::string out;
    std::string central;
    for (const RawEntry& e : entries) {
        const auto* bytes = reinterpret_cast<const Bytef*>(e.data.data());
        // The real CRC of the data unless the entry overrides it.
        const std::uint32_t crc = e.crc.value_or(static_cast<std::uint32_t>(crc32(0, bytes, static_cast<uInt>(e.data.size()))));
        const std::uint64_t size = e.size.value_or(static_cast<std::uint32_t>(e.data.size()));
        // Where this local header starts; the central record stores it so a reader can find the
        // entry's data.
        const std::uint64_t offset = out.size();
        put(out, 0x04034b50, 4);
        // Version needed to extract, 2.0.
        put(out, 20, 2);
        put(out, 0, 2);  // flags
        put(out, 0, 2);  // stored
        put(out, 0, 2);  // time
        put(out, kJanuary1980, 2);
        put(out, crc, 4);
        // Compressed size is always the real data length, since the data is stored; only the
        // uncompressed size below can lie.
        put(out, e.data.size(), 4);
        put(out, size, 4);
        // Name length, followed by a zero extra-field length.
        put(out, e.name.size(), 2);
        put(out, 0, 2);
        out += e.name + e.data;
        // Central directory record: same CRC and sizes as the local header, so a reader that
        // trusts either sees the same claims.
        put(central, 0x02014b50, 4);
        // Version made by, then version needed.
        put(central, 20, 2);
        put(central, 20, 2);
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, 0, 2);
        put(central, kJanuary1980, 2);
        put(central, crc, 4);
        put(central, e.data.size(), 4);
        put(central, size, 4);
        put(central, e.name.size(), 2);
        put(central, 0, 2);  // extra field
        put(central, 0, 2);  // comment
        put(central, 0, 2);  // disk
        put(central, 0, 2);  // internal attributes
        put(central, 0, 4);  // external attributes
        // Offset of the matching local header, taken before it was written.
        put(central, offset, 4);
        central += e.name;
    }
    std::string end;
    put(end, 0x06054b50, 4);
    // Two 2-byte disk numbers, both zero: the archive is on one disk.
    put(end, 0, 4);
    put(end, entries.size(), 2);
    put(end, entries.size(), 2);
    // Size of the central directory, then its offset, which is out.size() because it starts right
    // after the last entry's data.
    put(end, central.size(), 4);
    put(end, out.size(), 4);
    put(end, 0, 2);
    return out + central + end;
}

// Every file under a folder with its bytes, names relative to the folder.
std::map<std::string, std::string> snapshot(const std::string& folder)
{
    // Kept ordered by name so two snapshots compare equal only if the same paths hold the same
    // bytes.
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = std::filesystem::relative(e.path(), folder).string();
        // Folders are recorded with a marker instead of bytes, so an empty folder left behind,
        // such as the staging folder, still makes two snapshots differ.
        files[name] = e.is_regular_file() ? readFile(e.path().string()) : std::string("<cartella>");
    }
    return files;
}

// Each test runs inside work_, so every relative name below, and ".", is the working folder.
class Restore : public testing_support::ArchiveJobFixture {
protected:
    void SetUp() override
    {
        ArchiveJobFixture::SetUp();
        platform::createFolder(work_);
        platform::setCurrentFolder(work_);
    }
    void makeDemo(long interventions)
    {
        ASSERT_TRUE(CREATEDB(archiveSchemas(), false));
        DemoSize size;
        size.interventions = interventions;
        // An empty result means fillDemo ran without an error.
        ASSERT_FALSE(xbase::protect([&] { fillDemo(size, 3); }));
    }
    // The four archives as CSV text: every field of every record.
    std::map<std::string, std::string> records()
    {
        std::map<std::string, std::string> all;
        for (const ArchiveSchema& a : archiveSchemas()) {
            std::ostringstream csv;
            EXPECT_FALSE(xbase::protect([&] { exportCsv(a.table, csv); })) << a.table;
            all[a.table] = csv.str();
        }
        return all;
    }
    // How many index files the archives have.
    static int indexFiles()
    {
        int n = 0;
        for (const ArchiveSchema& a : archiveSchemas()) n += static_cast<int>(a.indexes.size());
        return n;
    }
    // Deletes every file of the working folder.
    void wipe()
    {
        for (const platform::FolderEntry& e : platform::listFolder(".")) {
            if (!e.folder) {
                ASSERT_EQ(platform::removeFile(e.name), 0) << e.name;
            }
        }
    }
    // Inside folder_, so a snapshot of folder_ covers the working folder and what lies outside it.
    const std::string work_ = folder_ / "LAVORO";
};

TEST_F(Restore, ARoundTripGivesBackEveryRecordWithNewIndexesAndACleanCheck)
{
    makeDemo(300);
    const auto before = records();
    ASSERT_TRUE(ZIP(archive("copia.zip"), backupFileList()));
    // With every file gone, each record seen afterwards can only have come from the archive.
    wipe();
    EXPECT_EQ(RICARICA(choose(archive("copia"))), RestoreResult::Restored) << messages();
    EXPECT_EQ(asked_.title, "Ripristina dati da");
    EXPECT_EQ(asked_.filter, "File ZIP (*.zip)|*.zip");
    EXPECT_TRUE(asked_.mustExist);
    EXPECT_EQ(asked_.defaultName, "");
    // Messages are recorded with their kind in front: "Attenzione: " for the question, "Attesa: "
    // for the wait box.
    EXPECT_TRUE(said("Attenzione: Spegnere tutti i terminali.;;Continuo l'operazione?"));
    EXPECT_TRUE(said("Attesa: Decompressione in corso..."));
    EXPECT_TRUE(said("Ripristino completato."));
    EXPECT_EQ(records(), before);
    EXPECT_EQ(checkArchives(), std::vector<std::string>{});
    // The staging folder, with its journal and aside files, is removed after success.
    EXPECT_FALSE(platform::exists(kStagingFolder));
    // An empty wait text means the wait box was closed again.
    EXPECT_EQ(lib::userPrompt().waitText(), "");
}

TEST_F(Restore, CancellingTheQuestionOrTheDialogChangesNothing)
{
    makeDemo(20);
    ASSERT_TRUE(ZIP(archive("copia.zip"), backupFileList()));
    // Taken after the backup, so the archive file itself belongs to the state that must not
    // change.
    const auto before = snapshot(".");
    // The first run answers No to the question.
    answer_ = false;
    // The fixture is restarted between runs so that what the next RICARICA asks is recorded from
    // scratch.
    TableFixture::TearDown();
    TableFixture::SetUp();
    EXPECT_EQ(RICARICA(choose(archive("copia.zip"))), RestoreResult::NotRestored);
    EXPECT_EQ(asked_.title, "");  // the dialog was never shown
    answer_ = true;
    TableFixture::TearDown();
    TableFixture::SetUp();
    // The second run answers Yes but gets no name from the dialog.
    EXPECT_EQ(RICARICA(choose("")), RestoreResult::NotRestored);
    EXPECT_EQ(asked_.title, "Ripristina dati da");
    EXPECT_EQ(snapshot("."), before);
    EXPECT_FALSE(said("Ripristino completato."));
}

TEST_F(Restore, AnArchiveOfOlderStructuresIsUpgradedAndReindexed)
{
    // CLIENTI with a shorter name field and without e-mail, as an older program wrote it.
    std::vector<FieldDef> old;
    // The second schema is the CLIENTI table's.
    for (const FieldDef& f : archiveSchemas()[1].fields) {
        if (f.name == "EMAIL") continue;
        // Every other field is kept as the current schema defines it.
        old.push_back(f.name == "CLIENTE" ? FieldDef{"CLIENTE", 'C', 20, 0} : f);
    }
    std::optional<xbase::Error> made = xbase::protect([&] {
        // Creates CLIENTI with the older structure, replacing the one the schema would give.
        lib::DBGEN("CLIENTI", structureValue(old), Value());
        lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
        for (const char* name : {"Rossi", "Bianchi", "Verdi"}) {
            lib::DBAPP();
            storage::FIELDPUT(storage::FIELDPOS("CODICE"), Value::text(lib::NEXTCODE()));
            storage::FIELDPUT(storage::FIELDPOS("CLIENTE"), Value::text(name));
            storage::DBCOMMIT();
        }
        lib::DBCLOSE();
    });
    ASSERT_FALSE(made) << messages();
    // Checks the table really is older than the schema, so the restore must upgrade it.
    ASSERT_TRUE(NEEDUPD("CLIENTI", archiveSchemas()[1].fields));
    ASSERT_TRUE(ZIP(archive("vecchio.zip"), backupFileList()));
    wipe();
    ASSERT_EQ(RICARICA(choose(archive("vecchio.zip"))), RestoreResult::Restored) << messages();
    for (const ArchiveSchema& a : archiveSchemas()) {
        EXPECT_FALSE(NEEDUPD(a.table, a.fields)) << a.table;
        // Every index file the schemas list exists again after the restore.
        for (const IndexDef& i : a.indexes) EXPECT_TRUE(platform::exists(i.file + ".NTX")) << i.file;
    }
    EXPECT_EQ(checkArchives(), std::vector<std::string>{});
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, true);
    lib::ORDADD("CLIENTI");
    // Finds a record through the rebuilt order, so the index works and not only exists.
    EXPECT_TRUE(storage::DBSEEK(Value::text("VERDI")));
    // All three records survived the upgrade.
    EXPECT_EQ(storage::RECCOUNT(), 3);
    lib::DBCLOSE();
}

TEST_F(Restore, AnArchiveMadeByZipWithFoldersLandsInTheWorkingFolderAndOtherFilesStay)
{
    makeDemo(40);
    const auto before = records();
    platform::createFolder(outside_ + "/dati");
    // The same file names as a backup, but inside a "dati" folder.
    for (const std::string& f : backupFileList()) ASSERT_EQ(platform::copyFile(f, outside_ + "/dati/" + f), 0);
    // zip -r stores a folder entry "dati/" and every file as "dati/NAME", which the restore must
    // flatten.
    testing_support::CommandRun made =
        runCommand("cd " + quoted(outside_) + " && zip -q -r fatto_con_zip.zip dati");
    ASSERT_EQ(made.status, 0) << made.output;
    wipe();
    // A file that is not in the archive must survive the restore untouched.
    writeFile("NOTE.TXT", "restano");
    ASSERT_EQ(RICARICA(choose(archive("fatto_con_zip.zip"))), RestoreResult::Restored) << messages();
    EXPECT_EQ(records(), before);
    // Folder entries are skipped, so no "dati" folder appears.
    EXPECT_FALSE(platform::exists("dati"));
    EXPECT_EQ(readFile("NOTE.TXT"), "restano");
    EXPECT_EQ(checkArchives(), std::vector<std::string>{});
}

TEST_F(Restore, TheUsersIndexIsRebuiltWhenTheUsersTableIsThere)
{
    makeDemo(10);
    ASSERT_FALSE(xbase::protect([&] {
        lib::DBGEN("USERS", structureValue(usersSchema().fields), Value());
        lib::DBOPEN(true, Value(), "USERS", Value(), true, false);
        for (const char* id : {"mario", "anna"}) {
            lib::DBAPP();
            storage::FIELDPUT(storage::FIELDPOS("USERID"), Value::text(id));
            storage::DBCOMMIT();
        }
        lib::DBCLOSE();
    }));
    ASSERT_TRUE(ZIP(archive("utenti.zip"), backupFileList()));
    struct Case {
        const char* what;
        // Zero means no fault: every write succeeds.
        int writeError;  // a failure of every write to USERS.NTX
        RestoreResult result;
        bool index;
    } cases[] = {
        {"index built", 0, RestoreResult::Restored, true},
        {"index cannot be written", ENOSPC, RestoreResult::UsersIndexLost, false},
    };
    // A failed index write is an unrecoverable error that ends the program; here it breaks out
    // to the restore's protected block instead, so that what the restore does next shows.
    storage::cdx::IntegrityStop previousStop = storage::cdx::setIntegrityStop([](const storage::cdx::IntegrityFailure& f) {
        xbase::Error e;
        e.genCode = xbase::gen::kCorruption;
        e.description = f.message;
        throw xbase::BreakError(e);
    });
    for (const Case& c : cases) {
        wipe();
        // Each case installs its own hook, keyed on the path, so writes to the other index files
        // still succeed.
        platform::FaultHook previous = platform::setFaultHook(
            [&c](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
                platform::FaultDecision d;
                if (op == platform::FileOp::Write && path.find("USERS.NTX") != std::string::npos) d.err = c.writeError;
                return d;
            });
        EXPECT_EQ(RICARICA(choose(archive("utenti.zip"))), c.result) << c.what << "\n" << messages();
        platform::setFaultHook(previous);
        // On a failed build USRCONFIG deletes USERS.NTX, so the file must be missing in that case.
        EXPECT_EQ(platform::exists("USERS.NTX"), c.index) << c.what;
        if (c.index) {
            std::optional<xbase::Error> e = xbase::protect([&] {
                lib::DBOPEN(true, Value(), "USERS", Value(), true, true);
                lib::ORDADD("USERS");
                EXPECT_TRUE(storage::DBSEEK(Value::text("mario"))) << c.what;
                storage::DBGOTOP();
                // The field is padded to its width, hence the first four characters; after DBGOTOP
                // in index order "anna" comes before "mario", although it was appended second.
                EXPECT_EQ(storage::FIELDGET(storage::FIELDPOS("USERID")).asText().substr(0, 4), "anna") << c.what;
                lib::DBCLOSE();
            });
            EXPECT_FALSE(e) << c.what << "\n" << messages();
        }
    }
    storage::cdx::setIntegrityStop(previousStop);
}

TEST_F(Restore, HostileOrDamagedArchivesChangeNothingInOrOutsideTheWorkingFolder)
{
    makeDemo(30);
    ASSERT_TRUE(ZIP(archive("buono.zip"), backupFileList()));
    const std::string good = readFile(archive("buono.zip"));
    // The bytes of a genuine table.
    const std::string machines = readFile("MACCHINE.DBF");
    // A genuine table under another table's name comes first: refusing late would show.
    const RawEntry decoy{"CLIENTI.DBF", machines, {}, {}};
    // Writes the decoy plus the given entries to ostile.zip and returns its path.
    auto raw = [&](std::vector<RawEntry> entries) {
        entries.insert(entries.begin(), decoy);
        writeFile(archive("ostile.zip"), rawZip(entries));
        return archive("ostile.zip");
    };
    // A copy of the good archive with one change applied, written as ostile.zip.
    auto patched = [&](const std::function<void(std::string&)>& change) {
        std::string bytes = good;
        change(bytes);
        writeFile(archive("ostile.zip"), bytes);
        return archive("ostile.zip");
    };
    const std::string refusedName = "Nome di file non ammesso";
    // The decompression error followed by the archive's path.
    const std::string failed = std::string(kUnzipFailed) + archive("ostile.zip");
    struct Case {
        const char* what;
        std::function<std::string()> make;
        std::string message;
        std::function<void()> during = {};  // set up just before the restore, undone after
    } cases[] = {
        {"absolute name", [&] { return raw({{folder_ / "EVIL.DBF", "x"}}); }, refusedName},
        {"parent folder", [&] { return raw({{"../EVIL.DBF", "x"}}); }, refusedName},
        {"parent folder inside a path", [&] { return raw({{"dati/../../EVIL.DBF", "x"}}); }, refusedName},
        {"parent folder with backslashes", [&] { return raw({{"..\\..\\EVIL.DBF", "x"}}); }, refusedName},
        {"drive letter", [&] { return raw({{"C:\\EVIL.DBF", "x"}}); }, refusedName},
        {"empty name", [&] { return raw({{"", "x"}}); }, refusedName},
        {"dot", [&] { return raw({{".", "x"}}); }, refusedName},
        {"dot dot", [&] { return raw({{"..", "x"}}); }, refusedName},
        {"control character", [&] { return raw({{"EVIL\n.DBF", "x"}}); }, refusedName},
        {"very long name", [&] { return raw({{std::string(300, 'A') + ".DBF", "x"}}); }, refusedName},
        {"staging folder's name", [&] { return raw({{"dati/.ripristino", "x"}}); }, refusedName},
        {"CRC mismatch", [&] { return raw({{"MACCHINE.DBF", machines, 0x12345678u, {}}}); }, "controllo CRC errato"},
        {"shorter than declared",
         [&] { return raw({{"MACCHINE.DBF", machines, {}, static_cast<std::uint32_t>(machines.size() + 10)}}); },
         "lunghezza errata"},
        {"expanding past the free disk space",
         [&] {
             // Each entry claims nearly 4 GiB, the most a plain entry can: together more than is free.
             constexpr std::uint32_t kClaim = 0xFFFFFFF0u;
             std::vector<RawEntry> many;
             for (std::int64_t i = 0; i <= platform::diskFreeSpace(".") / kClaim + 1; ++i) {
                 // Each entry holds one byte but claims kClaim, so only a check of the declared
                 // sizes before extracting can refuse it.
                 many.push_back({"PEZZO" + std::to_string(i) + ".DBF", "x", {}, kClaim});
             }
             return raw(many);
         },
         lib::kDiskFullText},
        {"disk filling up while extracting", [&] { return archive("buono.zip"); }, lib::kDiskFullText,
         [] {
             // Any write under the staging folder fails with ENOSPC, so the disk fills while
             // extracting.
             platform::setFaultHook([](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
                 platform::FaultDecision d;
                 if (op == platform::FileOp::Write && path.find(kStagingFolder) != std::string::npos) d.err = ENOSPC;
                 return d;
             });
         }},
        {"truncated", [&] { return patched([](std::string& b) { b.resize(b.size() / 2); }); }, failed + "\n"},
        {"damaged deflate data", [&] { return patched([](std::string& b) {
             // Flips every bit of bytes 200 to 259 of the good archive; the expected message names
             // damaged data.
             for (std::size_t i = 200; i < 260; ++i) b[i] = static_cast<char>(~b[i]);
         }); }, "danneggiato"},
        {"not a zip archive", [&] { writeFile(archive("ostile.zip"), "solo testo"); return archive("ostile.zip"); },
         failed + "\n"},
        {"missing archive", [&] { return archive("manca.zip"); }, "Impossibile trovare il file;;" + archive("manca.zip")},
        {"a table that is no table", [&] { return raw({{"ARTICOLI.DBF", "questo non è un archivio"}}); },
         "Il file ARTICOLI.DBF nell'archivio non è un archivio valido"},
        {"a table without its memo file", [&] { return raw({{"INTERVENTI.DBF", readFile("INTERVENTI.DBF")}}); },
         "Il file INTERVENTI.DBF nell'archivio non è un archivio valido"},
        {"a memo file that is no memo file", [&] { return raw({{"ARTICOLI.DBT", std::string(3, 'x')}}); },
         "Il file ARTICOLI.DBT nell'archivio non è un file memo valido"},
    };
    // Taken once: every case must leave the working folder exactly as before the first one, so
    // leftovers from one case would fail all later ones too.
    const auto work = snapshot(".");
    for (const Case& c : cases) {
        const std::string made = c.make();
        // Taken after make(), so writing ostile.zip itself does not count as a change outside.
        const auto outside = snapshot(folder_.path());
        // Only messages after this point are searched, so an earlier case's message cannot satisfy
        // this one.
        const std::size_t from = messages().size();
        if (c.during) c.during();
        EXPECT_FALSE(UNZIP(made)) << c.what;
        // Cleared after each case so a "during" hook cannot reach the next case.
        platform::setFaultHook({});
        EXPECT_TRUE(said(c.message, from)) << c.what << "\n" << messages().substr(from);
        EXPECT_EQ(snapshot("."), work) << c.what;
        EXPECT_EQ(snapshot(folder_.path()), outside) << c.what;
    }
}

TEST_F(Restore, AFailedReplacementPutsEveryOldFileBack)
{
    makeDemo(30);
    ASSERT_TRUE(ZIP(archive("altro.zip"), backupFileList()));
    wipe();
    // Live tables with other data, so a partial replacement would show in the snapshot.
    makeDemo(60);
    const auto before = snapshot(".");
    // The third table file fails to go aside, after every index file and two tables moved.
    const int indexes = indexFiles();
    int renames = 0;
    platform::FaultHook previous = platform::setFaultHook(
        [&renames, indexes](platform::FileOp op, const std::string&, std::int64_t, std::int64_t) {
            platform::FaultDecision d;
            // Renames of the tables run in pairs, live aside then staged in: with six index files,
            // rename 11 is the third table's move aside.
            if (op == platform::FileOp::Rename && ++renames == indexes + 5) d.err = EACCES;
            return d;
        });
    EXPECT_FALSE(UNZIP(archive("altro.zip")));
    platform::setFaultHook(previous);
    EXPECT_TRUE(said("Impossibile sostituire il file")) << messages();
    // The snapshot is recursive, so this also shows the staging folder is gone.
    EXPECT_EQ(snapshot("."), before);
}

TEST_F(Restore, ACopyStoppedWhileReplacingIsUndoneOrFinishedByTheNextRestore)
{
    makeDemo(30);
    ASSERT_TRUE(ZIP(archive("nuovo.zip"), backupFileList()));
    const auto restored = records();
    wipe();
    // Different live data, so the old state and the restored one can be told apart.
    makeDemo(60);
    const auto before = snapshot(".");
    const auto oldRecords = records();
    // The index files go aside first, then each of the six files is moved aside and replaced.
    const int indexes = indexFiles();
    struct Case {
        const char* what;
        platform::FileOp op;
        // Counts only operations of kind op, starting at 1.
        int stopAt;         // the process ends at this operation of that kind
        bool expectNew;     // the restore had finished replacing when it stopped (last cases)
        bool atStart;       // the next run is the archive check of a starting program
    } cases[] = {
        {"an index file moved aside", platform::FileOp::Rename, 2, false, false},
        {"first file moved aside", platform::FileOp::Rename, indexes + 2, false, false},
        {"half the files replaced", platform::FileOp::Rename, indexes + 6, false, true},
        {"last file moved aside", platform::FileOp::Rename, indexes + 11, false, false},
        {"journal being deleted", platform::FileOp::Remove, 1, true, false},
        {"leftovers being deleted", platform::FileOp::Remove, 2, true, true},
    };
    for (const Case& c : cases) {
        // The stopped restore runs in a separate process, so ending it does not end the test.
        testing_support::ChildProcess copy([&](testing_support::ChildProcess&) {
            int count = 0;
            platform::setFaultHook([&](platform::FileOp op, const std::string&, std::int64_t, std::int64_t) {
                // _exit ends the process at once with no cleanup, as if the copy were stopped at
                // that operation.
                if (op == c.op && ++count == c.stopAt) ::_exit(9);
                return platform::FaultDecision{};
            });
            UNZIP(archive("nuovo.zip"));
            return true;
        });
        EXPECT_FALSE(copy.succeeded()) << c.what << ": the copy was not stopped";
        // The stopped copy leaves its staging folder behind for the next run to find.
        ASSERT_TRUE(platform::isFolder(kStagingFolder)) << c.what;
        if (c.atStart) {
            // At start the archive check is what handles the leftover staging folder.
            AGGIORNADATABASE();
        } else {
            EXPECT_TRUE(recoverInterruptedRestore()) << c.what;
        }
        EXPECT_FALSE(platform::exists(kStagingFolder)) << c.what;
        // The marker was already written, so recovery keeps the new files and only deletes the
        // leftovers.
        if (c.expectNew) {
            EXPECT_EQ(records(), restored) << c.what;
            if (c.atStart) {
                EXPECT_EQ(checkArchives(), std::vector<std::string>{}) << c.what;
            } else {
                for (const ArchiveSchema& a : archiveSchemas()) {
                    // UNZIP alone does not rebuild the index files it moved aside, and recovery
                    // does not bring them back.
                    for (const IndexDef& i : a.indexes) EXPECT_FALSE(platform::exists(i.file + ".NTX")) << c.what;
                }
            }
        } else {
            // Without the marker, every old file is back, byte for byte, and no new file remains.
            EXPECT_EQ(snapshot("."), before) << c.what;
            EXPECT_EQ(records(), oldRecords) << c.what;
        }
    }
}

TEST_F(Restore, TheTablesAreReplacedOnlyOnceNoOtherCopyHasThemOpen)
{
    makeDemo(20);
    ASSERT_TRUE(ZIP(archive("copia.zip"), backupFileList()));
    // Another copy of the program keeps CLIENTI open for about four seconds.
    testing_support::ChildProcess other([](testing_support::ChildProcess& self) {
        lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, true);
        // The parent is told only once the table is open, so UNZIP below surely finds it in use.
        self.notifyParent();
        ::sleep(4);
        storage::DBCLOSEAREA();
        return true;
    });
    ASSERT_TRUE(other.waitForChild());
    // UNZIP must wait for the table to close, then succeed.
    EXPECT_TRUE(UNZIP(archive("copia.zip"))) << messages();
    // The wait box was shown while the other copy held the table.
    EXPECT_TRUE(said(std::string("Attesa: ") + lib::kExclusiveOpenWait)) << messages();
    EXPECT_TRUE(other.succeeded());
}

// salva and ripristina of palombra-cli, run as separate processes as a scheduled backup runs them.
TEST(RestoreTool, ABackupRestoresIntoAnotherFolderAndADamagedOneChangesNothing)
{
    testing_support::ScratchFolder dir("cli");
    // The table exported as text by the tool, compared between folders.
    auto exported = [](const std::string& folder, const std::string& table) {
        ToolRun r = runTool({"esporta", folder, table});
        EXPECT_EQ(r.status, 0) << r.err;
        return r.out;
    };
    // Demo data in folder A, relative to the test's scratch folder.
    ASSERT_EQ(runTool({"demo", "A", "--interventi", "200"}).status, 0);
    ToolRun saved = runTool({"salva", "A", "copia.zip"});
    ASSERT_EQ(saved.status, 0) << saved.err;
    EXPECT_NE(saved.err.find("Salvataggio completato."), std::string::npos) << saved.err;
    // The archive's name is taken from the folder the tool was started in.
    EXPECT_TRUE(platform::exists("copia.zip"));
    EXPECT_FALSE(platform::exists("A/copia.zip"));

    // Restores into B, so both folders exist side by side for comparison.
    ToolRun restored = runTool({"ripristina", "copia.zip", "B"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_NE(restored.err.find("Ripristino completato."), std::string::npos) << restored.err;
    std::map<std::string, std::string> tables;
    for (const char* table : {"CLIENTI", "MACCHINE", "ARTICOLI", "INTERVENTI"}) {
        tables[table] = exported("B", table);
        // Each table in B holds the same records as in A.
        EXPECT_EQ(tables[table], exported("A", table)) << table;
    }
    ToolRun check = runTool({"verifica", "B"});
    EXPECT_EQ(check.status, 0) << check.out;

    std::string bytes = testing_support::readFile("copia.zip");
    // Half of a good backup: the central directory at its tail is gone.
    testing_support::writeFile("rotto.zip", bytes.substr(0, bytes.size() / 2));
    struct Case {
        std::string archive;
        std::string message;
    } cases[] = {
        {"rotto.zip", "Si \xC3\xA8 verificato un errore durante la decompressione del file"},
        {"manca.zip", "Impossibile trovare il file"},
    };
    for (const Case& c : cases) {
        ToolRun r = runTool({"ripristina", c.archive, "B"});
        // Status 1 marks a failed restore.
        EXPECT_EQ(r.status, 1) << c.archive;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("Ripristino completato."), std::string::npos) << r.err;
        // After each failed restore, B still holds the tables of the good one.
        for (const auto& [table, csv] : tables) EXPECT_EQ(exported("B", table), csv) << c.archive << " " << table;
    }
}

}  // namespace
}  // namespace app

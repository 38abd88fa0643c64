// Backup into zip archives, read back with Info-ZIP's own tools: what a fresh installation's
// archive holds and how, the default name, a failure at every step leaving an older archive of
// the same name whole, and a backup waiting for another copy that is writing a table.
#include "app/backup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <set>
#include <sstream>

#include "app/schemas.h"
#include "app/upgrade.h"
#include "app/zip_archive.h"
#include "lib/busy_wait.h"
#include "lib/files.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "storage/commands.h"
#include "tests/archive_job_fixture.h"
#include "tests/child_process.h"
#include "tests/shell_command.h"
#include "xbase/date.h"

namespace app {
namespace {

using testing_support::quoted;
using testing_support::readFile;
using testing_support::runCommand;
using xbase::Value;

// Each test starts from the tables of a fresh installation, created by CREATEDB before the test
// body runs.
class Backup : public testing_support::ArchiveJobFixture {
protected:
    void SetUp() override
    {
        ArchiveJobFixture::SetUp();
        ASSERT_TRUE(CREATEDB(archiveSchemas(), false));
    }
    // The entry names `unzip -l` lists.
    std::set<std::string> listed(const std::string& archive)
    {
        // `unzip -Z1` prints only the entry names, one per line. A failing status fails the test,
        // but whatever was listed is still returned.
        testing_support::CommandRun r = runCommand("unzip -Z1 " + quoted(archive));
        EXPECT_EQ(r.status, 0) << r.output;
        std::set<std::string> names;
        std::istringstream in(r.output);
        for (std::string line; std::getline(in, line);) names.insert(line);
        return names;
    }
    // Anything left in the folder under a generated name (they begin with the character 127).
    bool generatedLeftovers(const std::string& folder)
    {
        for (const platform::FolderEntry& e : platform::listFolder(folder)) {
            // The empty check keeps an empty name from being indexed.
            if (!e.name.empty() && e.name[0] == '\x7F') return true;
        }
        return false;
    }
};

TEST_F(Backup, AFreshInstallationGivesItsSixFilesUnderBareNamesDeflatedWithDatesAndAttributes)
{
    // Only MACCHINE.DBF is hidden, so the attribute check below can tell its stored hidden bit
    // from the others.
    platform::setFileAttributes("MACCHINE.DBF", platform::kAttrHidden);
    const std::string archive = outside_ + "/copia";
    // The name has no extension, so askArchiveName adds ".zip" and the file to read is archive +
    // ".zip".
    ASSERT_TRUE(SALVA(choose(archive)));
    EXPECT_EQ(asked_.title, "Salvataggio dati");
    EXPECT_EQ(asked_.filter, "File ZIP (*.zip)|*.zip");
    EXPECT_EQ(asked_.folder, folder_.path() + "/");
    EXPECT_FALSE(asked_.mustExist);
    EXPECT_EQ(asked_.defaultName, defaultArchiveName(lib::GETMODULEFILENAME(), xbase::today()));
    EXPECT_TRUE(said("Attesa: Compressione in corso...\n"));
    EXPECT_TRUE(said("Salvataggio completato."));

    const std::string zip = archive + ".zip";
    // Six files: four tables, with memo files only for INTERVENTI and CLIENTI.
    const std::set<std::string> expected = {"INTERVENTI.DBF", "INTERVENTI.DBT", "CLIENTI.DBF",
                                            "CLIENTI.DBT",    "MACCHINE.DBF",   "ARTICOLI.DBF"};
    EXPECT_EQ(listed(zip), expected);
    testing_support::CommandRun test = runCommand("unzip -t " + quoted(zip));
    EXPECT_EQ(test.status, 0) << test.output;

    // Info-ZIP's listing: "-rw-a--  2.0 fat  1234 b- defN 26-Dec-12 21:40 CLIENTI.DBF".
    testing_support::CommandRun info = runCommand("zipinfo -T " + quoted(zip));
    std::istringstream lines(info.output);
    int entries = 0;
    for (std::string line; std::getline(lines, line);) {
        std::istringstream cols(line);
        std::string mode, version, host, size, type, method, stamp, name;
        // The header and totals lines do not split into eight columns or name an expected file, so
        // they are skipped.
        if (!(cols >> mode >> version >> host >> size >> type >> method >> stamp >> name) || !expected.count(name)) {
            continue;
        }
        ++entries;
        EXPECT_EQ(method, "defN") << line;
        EXPECT_EQ(size, std::to_string(readFile(name).size())) << line;
        // The entry's date is the file's last write in local time, to the two seconds zip keeps.
        const std::time_t written = static_cast<std::time_t>(platform::lastWriteTime(name) / 1000000000LL);
        std::tm local{};
        localtime_r(&written, &local);
        char want[32];
        std::strftime(want, sizeof want, "%Y%m%d.%H%M", &local);
        EXPECT_EQ(stamp.substr(0, 13), want) << line;
        testing_support::CommandRun bytes = runCommand("unzip -p " + quoted(zip) + " " + name);
        EXPECT_TRUE(bytes.output == readFile(name)) << name;
    }
    // Exactly six entry lines must have been checked, so an archive with no listing fails here.
    EXPECT_EQ(entries, 6) << info.output;

    // The attribute bits sit in the low byte of the external attributes, under the kind bits.
    ZipReaderHandle reader = QX_UNZIPOPEN(zip);
    ASSERT_TRUE(reader);
    for (int rc = QX_UNZIPFILEFIRST(*reader); rc == 0; rc = QX_UNZIPFILENEXT(*reader)) {
        ZipEntryInfo e;
        ASSERT_TRUE(QX_UNZIPFILEINFO(*reader, e));
        // The expected attributes are the fixed file bits, plus the hidden bit for MACCHINE.DBF
        // alone; method 8 is deflate.
        EXPECT_EQ(e.externalAttributes, kZipFileAttributes | (e.name == "MACCHINE.DBF" ? platform::kAttrHidden : 0u))
            << e.name;
        EXPECT_EQ(e.method, 8) << e.name;
    }
    EXPECT_FALSE(generatedLeftovers(outside_));
}

TEST_F(Backup, TheDefaultNameTellsTheProgramAndTheDay)
{
    const std::int32_t dec9 = xbase::dayNumber(2026, 12, 9);
    struct Case {
        std::string program;
        std::int32_t day;
        std::string name;
    } cases[] = {
        {"/usr/bin/palombra", dec9, "Salvataggio archivi PALOMBRA del 09122026.zip"},
        {"C:\\PROGRAMMI\\PALOMBRA.EXE", dec9, "Salvataggio archivi PALOMBRA del 09122026.zip"},
        {"/opt/palombra/palombra-cli", xbase::dayNumber(2027, 1, 31),
         "Salvataggio archivi PALOMBRA-CLI del 31012027.zip"},
    };
    // The cases check that the folder is dropped for both slash kinds, that ".EXE" is stripped,
    // that a hyphenated name is upper-cased, and that the date is written as ddmmyyyy.
    for (const Case& c : cases) EXPECT_EQ(defaultArchiveName(c.program, c.day), c.name) << c.program;
}

TEST_F(Backup, ExtraNamesFollowTheTablesAndIndexFilesNeverGoIn)
{
    testing_support::writeFile("NOTE.TXT", "appunti");
    // An index file sits in the folder to show that *.DB? leaves it out, while NOTE.TXT enters
    // only as an extra name, after the tables.
    testing_support::writeFile("CLIENTI.NTX", "indice");
    std::vector<std::string> files = backupFileList({"NOTE.TXT"});
    ASSERT_FALSE(files.empty());
    EXPECT_EQ(files.back(), "NOTE.TXT");
    EXPECT_EQ(std::count(files.begin(), files.end(), "CLIENTI.NTX"), 0);
    ASSERT_TRUE(SALVA(choose("con_note.zip"), {"NOTE.TXT"}));
    EXPECT_TRUE(listed("con_note.zip").count("NOTE.TXT"));
    EXPECT_FALSE(listed("con_note.zip").count("CLIENTI.NTX"));
}

TEST_F(Backup, CancellingTheDialogWritesNothingAndSaysNothing)
{
    // Only messages added after this point are examined, so earlier output does not count.
    const std::size_t from = messages().size();
    EXPECT_FALSE(SALVA(choose("")));
    EXPECT_EQ(messages().substr(from), "");
    EXPECT_FALSE(generatedLeftovers("."));
}

TEST_F(Backup, AnExistingArchiveIsReplacedWithoutAsking)
{
    const std::string zip = outside_ + "/copia.zip";
    // The old file is not even a zip; ZIP replaces it without any question.
    testing_support::writeFile(zip, "vecchio archivio");
    ASSERT_TRUE(ZIP(zip, backupFileList()));
    EXPECT_EQ(listed(zip).size(), 6u);
}

TEST_F(Backup, AnyFailureLeavesTheOlderArchiveWholeAndNoPartialFile)
{
    const std::string zip = outside_ + "/copia.zip";
    struct Case {
        const char* what;
        std::vector<std::string> extra;
        platform::FileOp op;
        std::string pathPart;  // the fault hits paths containing this
        int err;
        std::string message;
    } cases[] = {
        {"missing file", {"MANCA.DBF"}, platform::FileOp::Open, "nessuno", 0, "Impossibile trovare il file;;MANCA.DBF"},
        {"unreadable memo", {}, platform::FileOp::Read, "CLIENTI.DBT", EIO, std::string(kCreateFailed) + zip},
        {"disk full", {}, platform::FileOp::Write, "\x7F", ENOSPC, std::string(kCreateFailed) + zip},
        {"archive cannot be made", {}, platform::FileOp::Open, "\x7F", EACCES, std::string(kCreateFailed) + zip},
        {"rename refused", {}, platform::FileOp::Rename, "\x7F", EACCES, std::string(kCreateFailed) + zip},
    };
    // Each case first writes a good archive and keeps its bytes, then runs ZIP under the fault
    // hook and restores the previous hook before checking anything.
    for (const Case& c : cases) {
        ASSERT_TRUE(ZIP(zip, backupFileList()));
        const std::string before = readFile(zip);
        const std::size_t from = messages().size();
        platform::FaultHook previous =
            platform::setFaultHook([&c](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
                platform::FaultDecision d;
                // A case's fault fires only for its operation on paths containing pathPart. '\x7F'
                // hits the temporary archive, and the missing-file case fails on ZIP's existence
                // check.
                if (op == c.op && path.find(c.pathPart) != std::string::npos) d.err = c.err;
                return d;
            });
        EXPECT_FALSE(ZIP(zip, backupFileList(c.extra))) << c.what;
        platform::setFaultHook(previous);
        EXPECT_TRUE(said(c.message, from)) << c.what << "\n" << messages().substr(from);
        EXPECT_TRUE(readFile(zip) == before) << c.what;
        EXPECT_FALSE(generatedLeftovers(outside_)) << c.what;
        // No wait box may be left showing after a failure.
        EXPECT_EQ(lib::userPrompt().waitText(), "") << c.what;
    }
}

TEST_F(Backup, ATableIsSavedOnlyOnceAnotherCopyHasFinishedWritingIt)
{
    // "Prima" is committed first, so the archive can show whether it was taken before or after the
    // child's change.
    lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
    lib::DBAPP();
    storage::FIELDPUT(storage::FIELDPOS("CLIENTE"), Value::text("Prima"));
    storage::DBCOMMIT();
    lib::DBCLOSE();
    testing_support::ChildProcess writer([](testing_support::ChildProcess& self) {
        lib::DBOPEN(true, Value(), "CLIENTI", Value(), true, false);
        storage::DBGOTOP();
        // The child holds its lock while the parent starts ZIP, which must wait until the child
        // commits "Dopo" and unlocks.
        lib::DBLOCK(true);
        self.notifyParent();
        // Past the silent wait of the other side, then the change goes in and the lock goes.
        ::sleep(4);
        storage::FIELDPUT(storage::FIELDPOS("CLIENTE"), Value::text("Dopo"));
        storage::DBCOMMIT();
        storage::DBUNLOCK();
        storage::DBCLOSEAREA();
        return true;
    });
    ASSERT_TRUE(writer.waitForChild());
    ASSERT_TRUE(ZIP("copia.zip", backupFileList()));
    // The busy wait box must have been shown while ZIP waited.
    EXPECT_TRUE(said(std::string("Attesa: ") + lib::kBusyText));
    testing_support::CommandRun saved = runCommand("unzip -p copia.zip CLIENTI.DBF");
    EXPECT_NE(saved.output.find("Dopo"), std::string::npos);
    EXPECT_EQ(saved.output.find("Prima"), std::string::npos);
    // The saved table must equal the file as it stands after the child finished.
    EXPECT_TRUE(saved.output == readFile("CLIENTI.DBF"));
}

}  // namespace
}  // namespace app

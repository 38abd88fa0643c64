// Workloads "backup" and "restore" on demonstration archives of n interventions (with their
// clients, machines, articles and memo texts).
//
// backup: our backup of the working folder's tables and memo files (table locks taken, the
// archive forced to disk before it takes its name) against Info-ZIP's `zip -q -r` of the very
// same files, both at the default deflate level. Both archives must pass `unzip -tq`.
//
// restore: our restore of that archive (staging, CRC and size checks, every table and memo chain
// read, the files renamed into place) against `unzip -q -o` of the same archive into an empty
// folder. Only the unpacking is timed on both sides; then the upgrade and re-indexing of the
// restore run, the archive check must find nothing and every record must equal its original.
#include "app/backup.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/archive_check.h"
#include "app/csv_export.h"
#include "app/demo_data.h"
#include "app/restore.h"
#include "app/schemas.h"
#include "app/upgrade.h"
#include "bench/scratch.h"
#include "bench/workload.h"
#include "lib/engine_settings.h"
#include "lib/net_error.h"
#include "lib/user_prompt.h"
#include "platform/folders.h"

namespace {

// The program's settings and a job's error answers; messages go nowhere.
struct JobSetup {
    JobSetup()
    {
        lib::applyProgramSettings();
        previous = lib::setUserPrompt(std::make_shared<lib::ConsolePrompt>(sink, true));
    }
    ~JobSetup() { lib::setUserPrompt(previous); }
    std::ostringstream sink;
    std::shared_ptr<lib::UserPrompt> previous;
    xbase::ScopedErrorHandler handler{lib::jobErrorHandler};
};

void makeDemo(long n)
{
    bench::check(app::CREATEDB(app::archiveSchemas(), false), "creating the archives");
    app::DemoSize size;
    size.interventions = n;
    bench::check(!xbase::protect([&] { app::fillDemo(size, 1); }), "demo data");
}

std::string allRecords()
{
    std::ostringstream csv;
    for (const app::ArchiveSchema& a : app::archiveSchemas()) {
        bench::check(!xbase::protect([&] { app::exportCsv(a.table, csv); }), "export");
    }
    return csv.str();
}

std::uint64_t bytes(const std::vector<std::string>& files)
{
    std::uint64_t total = 0;
    for (const std::string& f : files) total += std::filesystem::file_size(f);
    return total;
}

// Runs a shell command; the workload stops when it fails.
void shell(const std::string& command, const char* what)
{
    bench::check(std::system(command.c_str()) == 0, what);
}

bench::Result backup(long n)
{
    bench::Scratch scratch;
    JobSetup job;
    makeDemo(n);
    platform::createFolder("out");
    const std::vector<std::string> files = app::backupFileList();
    std::string list;
    for (const std::string& f : files) list += " " + f;

    bench::Result r;
    r.ours = bench::timed([&] { bench::check(app::ZIP("out/ours.zip", files), "our backup"); });
    r.ref = bench::timed([&] { shell("zip -q -r out/ref.zip" + list, "zip -r"); });
    shell("unzip -tq out/ours.zip > /dev/null", "unzip -t of our archive");
    shell("unzip -tq out/ref.zip > /dev/null", "unzip -t of zip's archive");
    std::printf("backup: %ld interventions, %llu bytes in %zu files; archive %llu bytes (zip: %llu)\n", n,
                static_cast<unsigned long long>(bytes(files)), files.size(),
                static_cast<unsigned long long>(std::filesystem::file_size("out/ours.zip")),
                static_cast<unsigned long long>(std::filesystem::file_size("out/ref.zip")));
    return r;
}

bench::Result restore(long n)
{
    bench::Scratch scratch;
    JobSetup job;
    makeDemo(n);
    const std::string before = allRecords();
    const std::string archive = (scratch.path / "copia.zip").string();
    bench::check(app::ZIP(archive, app::backupFileList()), "backup");
    platform::createFolder("DATI");
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(".")) {
        if (e.is_regular_file() && e.path().filename() != "copia.zip") std::filesystem::remove(e.path());
    }

    bench::Result r;
    r.ours = bench::timed([&] { bench::check(app::UNZIP(archive), "our restore"); });
    r.ref = bench::timed([&] { shell("unzip -q -o copia.zip -d DATI", "unzip"); });
    const double rest = bench::timed([&] {
        bench::check(app::CREATEDB(app::archiveSchemas(), true), "upgrade and re-indexing");
        bench::check(app::USRCONFIG(true), "users index");
    });
    bench::check(app::checkArchives().empty(), "archive check after the restore");
    bench::check(allRecords() == before, "records equal after the restore");
    std::printf("restore: %ld interventions; upgrade and re-indexing after it %.3f s; check clean, records equal\n", n,
                rest);
    return r;
}

bench::Registration backupWorkload("backup", 100000, backup);
bench::Registration restoreWorkload("restore", 100000, restore);

}  // namespace

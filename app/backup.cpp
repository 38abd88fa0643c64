// Backup of the working folder's tables and memo files into a zip archive.
#include "app/backup.h"

#include <algorithm>
#include <set>

#include "app/zip_archive.h"
#include "lib/disk_checks.h"
#include "lib/files.h"
#include "lib/net_error.h"
#include "lib/table_open.h"
#include "lib/table_write.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "lib/user_prompt.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "storage/commands.h"
#include "storage/settings.h"
#include "xbase/date.h"
#include "xbase/error.h"

namespace app {

using xbase::Value;

namespace {

// The name an entry is stored under: the file's name without any folder.
std::string bareName(const std::string& file)
{
    const std::size_t cut = file.find_last_of("\\/");
    return cut == std::string::npos ? file : file.substr(cut + 1);
}

// The memo file that goes with a table file, empty for any other file.
std::string memoOf(const std::string& file)
{
    const std::size_t n = std::char_traits<char>::length(kTableExtension);
    if (file.size() <= n || file.compare(file.size() - n, n, kTableExtension) != 0) return {};
    return file.substr(0, file.size() - n) + storage::settings().memoExtension;
}

// Opens the table shared in a fresh work area and locks it whole, waiting while another copy
// holds it or writes to it. False, with nothing left open, when the file does not open as a
// table: its bytes are then saved as they are, no copy of the program can be writing them.
bool lockTable(const std::string& file)
{
    xbase::ScopedErrorHandler quiet(lib::quietErrorHandler);
    std::optional<xbase::Error> failed = xbase::protect([&] {
        lib::DBOPEN(true, Value(), file, Value(), true, false);
        lib::DBLOCK(false);
    });
    if (failed) xbase::protect([] { lib::DBCLOSE(); });
    return !failed;
}

// Adds every file, a table together with its memo file under one table lock.
bool storeFiles(ZipWriter& zip, const std::vector<std::string>& files)
{
    std::set<std::string> stored;
    for (const std::string& file : files) {
        if (stored.count(file) != 0) continue;
        std::vector<std::string> group{file};
        const std::string memo = memoOf(file);
        if (!memo.empty() && std::find(files.begin(), files.end(), memo) != files.end()) group.push_back(memo);
        const bool locked = !memo.empty() && lockTable(file);
        bool ok = true;
        for (const std::string& f : group) {
            ok = ok && QX_ZIPSTOREFILE(zip, f, bareName(f));
            stored.insert(f);
        }
        if (locked) lib::DBCLOSE();
        if (!ok) return false;
    }
    return true;
}

}  // namespace

std::string defaultArchiveName(const std::string& programFile, std::int32_t date)
{
    std::string day = xbase::DTOC(date);
    day.erase(std::remove(day.begin(), day.end(), '/'), day.end());
    return "Salvataggio archivi " + xbase::upperAscii(lib::CFILENOEXT(programFile)) + " del " + day + ".zip";
}

std::vector<std::string> backupFileList(const std::vector<std::string>& extra)
{
    std::vector<std::string> files = lib::WILDEXP({kBackupMask});
    files.insert(files.end(), extra.begin(), extra.end());
    return files;
}

bool ZIP(const std::string& archive, const std::vector<std::string>& files)
{
    if (!lib::ISREADY(lib::CURPATH())) return false;
    for (const std::string& f : files) {
        if (!platform::exists(f) || platform::isFolder(f)) {
            lib::userPrompt().info(kMissingFile + f, "Attenzione");
            return false;
        }
    }
    // The new archive waits under a generated name beside the old one until it is whole.
    const std::string temporary = lib::FULLPATH(archive) + "/" + lib::GETNEWFNAME() + ".zip";
    ZipWriterHandle zip = QX_ZIPOPEN(temporary);
    bool ok = zip != nullptr;
    if (ok) {
        const int area = storage::SELECT();
        ok = storeFiles(*zip, files);
        storage::DBSELECTAREA(Value::number(area));
        ok = QX_ZIPCLOSE(std::move(zip)) && ok;
        ok = ok && platform::renameFile(temporary, archive) == 0;
        if (!ok) platform::removeFile(temporary);
    }
    if (!ok) lib::userPrompt().info(kCreateFailed + archive, "Attenzione");
    return ok;
}

bool SAVE(const std::vector<std::string>& files, const ArchiveNameAsk& ask)
{
    ArchiveDialog dialog;
    dialog.title = kBackupTitle;
    dialog.folder = lib::CURPATH();
    dialog.defaultName = defaultArchiveName(lib::GETMODULEFILENAME(), xbase::today());
    const std::string archive = askArchiveName(ask, dialog);
    if (archive.empty()) return false;
    lib::userPrompt().openWait(kCompressWait, "");
    const bool ok = ZIP(archive, files);
    lib::userPrompt().closeWait();
    return ok;
}

bool SALVA(const ArchiveNameAsk& ask, const std::vector<std::string>& extra)
{
    if (!SAVE(backupFileList(extra), ask)) return false;
    lib::userPrompt().info(kBackupDone, "Attenzione");
    return true;
}

}  // namespace app

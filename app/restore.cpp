// Restore from a zip archive through a staging folder, with the archives replaced only once
// every file of the archive is known to be whole (the phases are described in restore.h).
#include "app/restore.h"

#include <algorithm>
#include <set>
#include <vector>

#include "app/archive_check.h"
#include "app/backup.h"
#include "app/schemas.h"
#include "app/upgrade.h"
#include "app/zip_archive.h"
#include "lib/busy_wait.h"
#include "lib/disk_checks.h"
#include "lib/files.h"
#include "lib/net_error.h"
#include "lib/orders.h"
#include "lib/table_open.h"
#include "xbase/ascii_case.h"
#include "xbase/blanks.h"
#include "lib/user_prompt.h"
#include "platform/file.h"
#include "platform/folders.h"
#include "platform/oserror.h"
#include "storage/commands.h"
#include "storage/memo_file.h"
#include "storage/settings.h"
#include "xbase/error.h"

namespace app {

using xbase::Value;

namespace {

// The longest file name the file system takes.
constexpr std::size_t kMaxFileName = 255;

std::string inStaging(const std::string& name)
{
    return std::string(kStagingFolder) + "/" + name;
}
std::string staged(const std::string& name)
{
    return inStaging(std::string(kStagedFolder) + "/" + name);
}
std::string aside(const std::string& name)
{
    return inStaging(std::string(kAsideFolder) + "/" + name);
}

bool hasExtension(const std::string& name, const std::string& extension)
{
    return name.size() > extension.size() &&
           xbase::upperAscii(name.substr(name.size() - extension.size())) == xbase::upperAscii(extension);
}

// An entry name as it can be shown in a message: control characters become "?".
std::string printable(std::string name)
{
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20) c = '?';
    }
    return name;
}

// The name an entry is written under in the working folder (the part after the last folder),
// empty for a folder entry; nullopt when the name is refused (see restore.h).
std::optional<std::string> targetName(const ZipEntryInfo& entry)
{
    const std::string name = platform::nativePath(entry.name);
    if (name.empty() || name == "." || name.front() == '/') return std::nullopt;
    if (name.size() >= 2 && name[1] == ':') return std::nullopt;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    }
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i < name.size() && name[i] != '/') {
            part += name[i];
            continue;
        }
        if (part == "..") return std::nullopt;
        if (i < name.size()) part.clear();
    }
    if (entry.folder) return std::string();
    if (part.empty() || part == "." || part.size() > kMaxFileName) return std::nullopt;
    if (xbase::upperAscii(part) == xbase::upperAscii(kStagingFolder)) return std::nullopt;
    return part;
}

// Tells why the archive cannot be restored; always false, for the caller to return.
bool refuse(const std::string& archive, const std::string& why)
{
    lib::userPrompt().info(kUnzipFailed + archive + ";;" + why, "Attenzione");
    return false;
}

std::string damaged(const std::string& name, ExtractResult result)
{
    std::string why = "Il file " + name + " nell'archivio è danneggiato";
    if (result == ExtractResult::WrongSize) why += " (lunghezza errata)";
    if (result == ExtractResult::CrcMismatch) why += " (controllo CRC errato)";
    return why + ".";
}

// Phase 1: the file entries in archive order, each target name once (a later entry of the same
// name replaces an earlier one, as extracting over it would), and the bytes they declare.
struct Plan {
    std::vector<std::string> names;
    std::uint64_t bytes = 0;
    // The live index files of the tables being replaced: they go aside with the old tables, so
    // that a copy stopped after the replacement leaves them missing, and the next archive check
    // builds them, rather than leaving indexes of the old records beside the new ones.
    std::vector<std::string> indexes;
};

void planIndexes(Plan& plan)
{
    std::vector<ArchiveSchema> schemas = archiveSchemas();
    schemas.push_back(usersSchema());
    for (const ArchiveSchema& a : schemas) {
        if (std::find(plan.names.begin(), plan.names.end(), a.table + kTableExtension) == plan.names.end()) continue;
        for (const IndexDef& i : a.indexes) {
            const std::string file = lib::indexFileName(i.file);
            if (platform::exists(file)) plan.indexes.push_back(file);
        }
    }
}

bool planEntries(ZipReader& zip, const std::string& archive, Plan& plan)
{
    std::set<std::string> seen;
    for (int rc = QX_UNZIPFILEFIRST(zip); rc != kUnzipEndOfList; rc = QX_UNZIPFILENEXT(zip)) {
        ZipEntryInfo info;
        if (rc != 0 || !QX_UNZIPFILEINFO(zip, info)) return refuse(archive, "L'elenco dei file è danneggiato.");
        std::optional<std::string> name = targetName(info);
        if (!name) return refuse(archive, "Nome di file non ammesso: \"" + printable(info.name) + "\".");
        if (name->empty()) continue;
        if (seen.insert(*name).second) plan.names.push_back(*name);
        plan.bytes += info.size;
    }
    return true;
}

// Phase 2: every file entry written into the staging folder.
bool extractEntries(ZipReader& zip, const std::string& archive)
{
    for (int rc = QX_UNZIPFILEFIRST(zip); rc == 0; rc = QX_UNZIPFILENEXT(zip)) {
        ZipEntryInfo info;
        if (!QX_UNZIPFILEINFO(zip, info)) return refuse(archive, "L'elenco dei file è danneggiato.");
        const std::string name = *targetName(info);
        if (name.empty()) continue;
        int osError = 0;
        const ExtractResult result = QX_UNZIPEXTRACTCURRENTFILE(zip, staged(name), osError);
        if (result == ExtractResult::WriteFailed) {
            return refuse(archive,
                          osError == platform::os::kDiskFull
                              ? std::string(lib::kDiskFullText)
                              : "Impossibile scrivere il file " + name + " (errore " + std::to_string(osError) + ").");
        }
        if (result != ExtractResult::Ok) return refuse(archive, damaged(name, result));
    }
    return true;
}

// Phase 3: each staged table read whole with its memo file, and each memo file without its
// table opened as one. Tables whose name is not in upper case are left alone: the program never
// opens them, as it upper-cases every file name.
bool checkStaged(const Plan& plan, const std::string& archive)
{
    xbase::ScopedErrorHandler quiet(lib::quietErrorHandler);
    const std::string memoExtension = storage::settings().memoExtension;
    std::set<std::string> names(plan.names.begin(), plan.names.end());
    auto stem = [](const std::string& name) { return name.substr(0, name.rfind('.')); };
    for (const std::string& name : plan.names) {
        if (hasExtension(name, kTableExtension) && name == xbase::upperAscii(name)) {
            std::vector<std::string> faults = checkTableFile(staged(stem(name)));
            if (!faults.empty()) {
                return refuse(archive, "Il file " + name + " nell'archivio non è un archivio valido: " +
                                           faults.front().substr(faults.front().find(": ") + 2) + ".");
            }
        } else if (!memoExtension.empty() && hasExtension(name, memoExtension) &&
                   names.count(stem(name) + kTableExtension) == 0) {
            std::unique_ptr<storage::MemoFile> memo;
            std::optional<xbase::Error> e =
                xbase::protect([&] { memo = storage::MemoFile::open(staged(name), false, true); });
            if (e || !memo) return refuse(archive, "Il file " + name + " nell'archivio non è un file memo valido.");
        }
    }
    return true;
}

// Phase 4: until no other copy has one of the tables about to be replaced open. A table open in
// another copy cannot be opened exclusively; any other refusal is not a copy of the program and
// is left to the replacement to meet.
void waitForOtherCopies(const Plan& plan)
{
    auto nobodyElse = [&plan] {
        for (const std::string& name : plan.names) {
            if (!hasExtension(name, kTableExtension) || !platform::exists(name)) continue;
            int err = 0;
            auto f = platform::File::open(name, platform::Access::ReadWrite, platform::Share::Exclusive,
                                          platform::Disposition::OpenExisting, err);
            if (!f && err == platform::os::kSharingViolation) return false;
        }
        return true;
    };
    lib::SavedWaitBox saved;
    if (lib::retryUntil(nobodyElse, lib::kExclusiveOpenWait, "Attenzione", true)) saved.restore();
}

// The journal: one line per file, "1" or "0" (whether a live file existed), a tab, the name.
bool writeJournal(const Plan& plan)
{
    std::string text;
    for (const std::string& name : plan.indexes) text += "1\t" + name + "\n";
    for (const std::string& name : plan.names) text += (platform::exists(name) ? "1\t" : "0\t") + name + "\n";
    int err = 0;
    auto f = platform::File::open(inStaging(kJournal), platform::Access::ReadWrite, platform::Share::Exclusive,
                                  platform::Disposition::CreateAlways, err);
    return f && f->writeAt(0, text.data(), text.size()) == static_cast<std::int64_t>(text.size()) && f->flush();
}

struct JournalLine {
    bool hadLive;
    std::string name;
};

std::vector<JournalLine> readJournal()
{
    std::vector<JournalLine> lines;
    int err = 0;
    auto f = platform::File::open(inStaging(kJournal), platform::Access::ReadOnly, platform::Share::Shared,
                                  platform::Disposition::OpenExisting, err);
    if (!f) return lines;
    std::int64_t at = 0;
    while (std::optional<std::string> line = lib::FREADLINE(*f, at, kMaxFileName + 2)) {
        if (line->size() > 2 && (*line)[1] == '\t') lines.push_back({(*line)[0] == '1', line->substr(2)});
    }
    return lines;
}

// Puts the live files back as the journal found them: the old ones from the aside folder, and
// the files that were new removed once they left the staging folder. False when a file could
// not be put back (the aside folder then still holds it).
bool rollBack()
{
    bool ok = true;
    for (const JournalLine& line : readJournal()) {
        if (line.hadLive) {
            if (platform::exists(aside(line.name))) ok = platform::renameFile(aside(line.name), line.name) == 0 && ok;
        } else if (!platform::exists(staged(line.name)) && platform::exists(line.name)) {
            ok = platform::removeFile(line.name) == 0 && ok;
        }
    }
    return ok;
}

// Phase 5 and 6: the files change places. A failure leaves the journal without its marker, so
// that recoverInterruptedRestore puts everything back.
bool replaceLiveFiles(const Plan& plan, const std::string& archive)
{
    if (platform::createFolder(inStaging(kAsideFolder)) != 0 || !writeJournal(plan)) {
        return refuse(archive, "Impossibile preparare la sostituzione degli archivi.");
    }
    for (const std::string& name : plan.indexes) {
        if (const int err = platform::renameFile(name, aside(name)); err != 0) {
            return refuse(archive, "Impossibile spostare il file " + name + " (errore " + std::to_string(err) + ").");
        }
    }
    for (const std::string& name : plan.names) {
        int err = platform::exists(name) ? platform::renameFile(name, aside(name)) : 0;
        if (err == 0) err = platform::renameFile(staged(name), name);
        if (err != 0) {
            return refuse(archive, "Impossibile sostituire il file " + name + " (errore " + std::to_string(err) + ").");
        }
    }
    int err = 0;
    auto marker = platform::File::open(inStaging(kDoneMarker), platform::Access::ReadWrite, platform::Share::Exclusive,
                                       platform::Disposition::CreateAlways, err);
    if (!marker || !marker->flush()) return refuse(archive, "Impossibile completare la sostituzione degli archivi.");
    return true;
}

}  // namespace

bool recoverInterruptedRestore()
{
    if (!platform::isFolder(kStagingFolder)) return true;
    // A finished replacement loses its journal first: stopped anywhere after this, the next
    // run finds either the marker or no journal, and puts nothing back.
    const bool finished = platform::exists(inStaging(kDoneMarker));
    const bool ok = finished ? platform::removeFile(inStaging(kJournal)) == 0 || !platform::exists(inStaging(kJournal))
                             : rollBack();
    if (!ok) {
        lib::userPrompt().info("Impossibile concludere un ripristino interrotto: i file sono nella cartella " +
                                   std::string(kStagingFolder) + ".",
                               "Attenzione");
        return false;
    }
    return lib::DELETEDIR(kStagingFolder, true);
}

bool UNZIP(const std::string& archive)
{
    if (!lib::ISREADY(lib::CURPATH())) return false;
    if (!platform::exists(archive) || platform::isFolder(archive)) {
        lib::userPrompt().info(kMissingFile + archive, "Attenzione");
        return false;
    }
    if (!recoverInterruptedRestore()) return false;
    ZipReaderHandle zip = QX_UNZIPOPEN(archive);
    if (!zip) {
        lib::userPrompt().info(kUnzipFailed + archive, "Attenzione");
        return false;
    }
    Plan plan;
    if (!planEntries(*zip, archive, plan)) return false;
    if (lib::ISFULL(lib::CURPATH(), static_cast<std::int64_t>(plan.bytes) + lib::kMinFreeBytes)) return false;
    if (platform::createFolder(kStagingFolder) != 0 || platform::createFolder(inStaging(kStagedFolder)) != 0) {
        return refuse(archive, "Impossibile creare la cartella " + std::string(kStagingFolder) + ".");
    }
    bool ok = extractEntries(*zip, archive) && checkStaged(plan, archive);
    QX_UNZIPCLOSE(std::move(zip));
    if (ok) {
        waitForOtherCopies(plan);
        planIndexes(plan);
        ok = replaceLiveFiles(plan, archive);
    }
    // Without the marker this undoes whatever was replaced; either way the staging folder goes.
    return recoverInterruptedRestore() && ok;
}

bool LOAD(const ArchiveNameAsk& ask)
{
    if (!lib::userPrompt().okCancel(kRestoreQuestion, "Attenzione")) return false;
    ArchiveDialog dialog;
    dialog.title = kRestoreTitle;
    dialog.folder = lib::CURPATH();
    dialog.mustExist = true;
    const std::string archive = askArchiveName(ask, dialog);
    if (archive.empty()) return false;
    lib::userPrompt().openWait(kDecompressWait, "");
    const bool ok = UNZIP(archive);
    lib::userPrompt().closeWait();
    return ok;
}

bool USRCONFIG(bool rebuildIndex)
{
    const ArchiveSchema& users = usersSchema();
    if (!rebuildIndex || !platform::exists(users.table + kTableExtension)) return true;
    std::optional<xbase::Error> failed = xbase::protect([&] {
        lib::DBOPEN(true, Value(), users.table, Value(), false, false);
        for (const IndexDef& i : users.indexes) {
            lib::setBuildCondition(kIndexCondition);
            lib::ORDBUILD(i.file, i.file, i.key, {}, false);
        }
        lib::DBCLOSE();
    });
    if (!failed) return true;
    xbase::protect([] { lib::DBCLOSE(); });
    for (const IndexDef& i : users.indexes) platform::removeFile(lib::indexFileName(i.file));
    return false;
}

RestoreResult RICARICA(const ArchiveNameAsk& ask)
{
    if (!LOAD(ask) || !CREATEDB(archiveSchemas(), true)) return RestoreResult::NotRestored;
    if (!USRCONFIG(true)) return RestoreResult::UsersIndexLost;
    lib::userPrompt().info(kRestoreDone, "Attenzione");
    return RestoreResult::Restored;
}

}  // namespace app

// Backup: every table and memo file of the working folder packed into one zip archive, each
// under its bare name. Index files are never saved: a restore builds them anew.
//
// An older archive of the same name is replaced only by a complete new one: the archive is
// written under a generated name in the same folder, reaches the disk, and only then is renamed
// over the old one. A missing or unreadable file, a full disk or a failed entry leave the old
// archive as it was and no partial file behind.
//
// While a table's files are read, the table is locked as a whole (the lock every writer of
// another copy respects), waiting as the archive dialogs do while another copy writes, so that
// the archive never holds a record half written or a memo without its record.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/archive_dialog.h"

namespace app {

inline constexpr const char* kBackupMask = "*.DB?";
inline constexpr const char* kTableExtension = ".DBF";
inline constexpr const char* kBackupTitle = "Salvataggio dati";
inline constexpr const char* kCompressWait = "Compressione in corso...";
inline constexpr const char* kBackupDone = "Salvataggio completato.";
inline constexpr const char* kMissingFile = "Impossibile trovare il file;;";
inline constexpr const char* kCreateFailed = "Si è verificato un errore durante la creazione del file;;";

// "Salvataggio archivi " + the program's name without folder and extension, upper case as every
// file name the program uses, + " del " + the date as ddmmyyyy + ".zip".
std::string defaultArchiveName(const std::string& programFile, std::int32_t date);

// The files a backup holds: those of the working folder matching *.DB? (hidden and read-only ones
// included) in listing order, then the extra names.
std::vector<std::string> backupFileList(const std::vector<std::string>& extra = {});

// Writes the archive from the files (see above). False after a message: "Disco non pronto.",
// "Impossibile trovare il file;;" + the missing file, or the creation error + the archive.
bool ZIP(const std::string& archive, const std::vector<std::string>& files);

// Asks for the archive's name (a save dialog proposing the default name in the current folder)
// and writes it with the wait box "Compressione in corso..." shown. False on Cancel (silently)
// or when ZIP failed.
bool SAVE(const std::vector<std::string>& files, const ArchiveNameAsk& ask);

// The whole backup: the file list, SAVE, then "Salvataggio completato.". True when the archive
// was written.
bool SALVA(const ArchiveNameAsk& ask, const std::vector<std::string>& extra = {});

}  // namespace app

// Restore: the files of a backup archive put back into the working folder, then every archive
// brought to the current structure, compacted and re-indexed, and the users table's index built.
//
// A damaged or hostile archive never leaves the archives half replaced. UNZIP works in phases:
//
//  1. Read the whole central directory. Every entry name is checked first: an empty name, ".",
//     "..", an absolute name ("/x", "\x", "C:x"), a name with a ".." folder, a control character
//     or a file name longer than the file system allows refuses the whole archive. Folder
//     entries are skipped (every file lands directly in the working folder under its bare name).
//     The sizes the entries declare must fit in the free space of the working folder.
//  2. Extract every file entry into the staging folder kStagingFolder/kStagedFolder inside the
//     working folder (the same file system, so that the files can later be renamed into place).
//     Each entry must inflate to exactly its declared size with its CRC.
//  3. Check every staged table as the archive check does (header, every field of every record,
//     every memo chain in its memo file) and that a memo file without its table opens as one.
//  4. Wait until no other copy of the program has a table that is about to be replaced open.
//  5. Write the journal kJournal (one line per file: its name and whether a live file of that
//     name existed), move the index files of the tables being replaced aside into kAsideFolder
//     (the restore builds them anew), then for each file move the live one aside and the staged
//     one into its place. Any failure puts everything back from the journal.
//  6. Create the marker kDoneMarker, then delete the staging folder.
//
// A copy stopped in the middle of step 5 leaves the journal without the marker:
// recoverInterruptedRestore (run by the next restore) puts the old files back from the aside
// folder and removes the files that were new. With the marker it only deletes the leftovers.
#pragma once

#include <string>

#include "app/archive_dialog.h"

namespace app {

inline constexpr const char* kStagingFolder = ".RIPRISTINO";
inline constexpr const char* kStagedFolder = "NUOVI";
inline constexpr const char* kAsideFolder = "PRECEDENTI";
inline constexpr const char* kJournal = "ELENCO";
inline constexpr const char* kDoneMarker = "COMPLETATO";

inline constexpr const char* kRestoreQuestion = "Spegnere tutti i terminali.;;Continuo l'operazione?";
inline constexpr const char* kRestoreTitle = "Ripristina dati da";
inline constexpr const char* kDecompressWait = "Decompressione in corso...";
inline constexpr const char* kRestoreDone = "Ripristino completato.";
inline constexpr const char* kUnzipFailed = "Si è verificato un errore durante la decompressione del file;;";

// Unpacks the archive into the working folder (see above). False after a message, with the
// working folder as it was: "Disco non pronto.", "Impossibile trovare il file;;" + the archive,
// "Spazio sul disco insufficiente.", or the decompression error + the archive + what was wrong.
bool UNZIP(const std::string& archive);

// Asks "Spegnere tutti i terminali.;;Continuo l'operazione?", then the archive's name (an open
// dialog in the current folder), and unpacks it with the wait box "Decompressione in corso...".
// False on Cancel (silently) or when UNZIP failed.
bool LOAD(const ArchiveNameAsk& ask);

// Builds USERS.NTX anew when USERS.DBF exists (opened exclusively, waiting for other copies).
// True when there is no users table or its index was built; false, with USERS.NTX deleted,
// when the build failed: the program cannot go on with its users and must end.
bool USRCONFIG(bool rebuildIndex);

enum class RestoreResult {
    Restored,       // after "Ripristino completato."
    NotRestored,    // cancelled, or the archive or the upgrade failed (after its message)
    UsersIndexLost  // the users index could not be built: the caller ends the program
};

// The whole restore: LOAD, the archive check with its force flag (every archive created or
// upgraded as needed, compacted and re-indexed), USRCONFIG, then "Ripristino completato.".
RestoreResult RICARICA(const ArchiveNameAsk& ask);

// Finishes or undoes a restore that was stopped in the middle (see above); nothing to do when
// there is no staging folder. False, after a message, when files could not be put back.
bool recoverInterruptedRestore();

}  // namespace app

// Locking, appending, deleting and numbering records for the archive dialogs. Locks and appends
// wait for other copies: three seconds silently, then with "Il sistema è momentaneamente
// occupato..." on screen, without limit.
#pragma once

#include <cstdint>
#include <string>

#include "lib/disk_checks.h"
#include "xbase/value.h"

namespace lib {

// Locks the current record (true) or the whole table (false); returns once the lock is held.
void DBLOCK(bool record);
// Appends a blank record and leaves it current, with the table locked.
void DBAPP();
// Deletes the current record and moves to the record that followed it; nothing at end of file.
void DBDEL(bool commit = true);
// Asks "Confermi la cancellazione?" and deletes on OK; at end of file only beeps. True when deleted.
bool DELREC();
// The next internal code, right-aligned in 10 characters: one more than the code of the
// physically last live record with a code. With lock the table stays locked for the caller.
std::string NEXTCODE(bool lock = true);
// Creates the table when its folder has at least the minimum free; otherwise breaks out of the
// caller's protected block after "Spazio sul disco insufficiente.".
void DBGEN(const std::string& file, const xbase::Value& structure, const xbase::Value& driver,
           std::int64_t minimum = kMinFreeBytes);

}  // namespace lib

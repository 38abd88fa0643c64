// Bringing the archives to the current structure: missing tables are created empty, a table
// whose fields differ is rebuilt into a temporary table of the new structure (each value
// converted to its new field's type) which then takes the old file's place.
//
// The old files are never deleted before the new ones are in place: they are renamed aside
// ("CLIENTI.DBF_OLD", "CLIENTI.DBT_OLD"), the new files moved (or copied) in, and only then are
// the aside files deleted, the table first. Any failure on the way puts the aside files back.
// While a table's aside file exists, the replacement did not finish (the program was stopped in
// the middle): the next check puts the old files back before anything else, so no record is ever
// lost, whatever step failed, and a later upgrade may reuse the temporary name freely. While the
// files change places the copy doing it holds the aside table file exclusively, so that another
// copy starting meanwhile leaves them alone.
#pragma once

#include <string>
#include <vector>

#include "app/schemas.h"
#include "xbase/value.h"

namespace app {

inline constexpr const char* kTempTable = "TEMPDBF_";
inline constexpr const char* kAsideSuffix = "_OLD";

// "1.234,50" -> "1234.50": with a comma, full stops go and commas become full stops; text
// without a comma stays as it is.
std::string ADJNUM(const std::string& text);

// A value of an old field converted for a new field of another type, length or decimals.
xbase::Value CONVDATO(const xbase::Value& value, const FieldDef& oldField, const FieldDef& newField);

// True when the table lacks a field of the structure, or has it with another type, length or
// decimals; fields the table has beyond the structure do not count. False when the table cannot
// be read.
bool NEEDUPD(const std::string& table, const std::vector<FieldDef>& structure);

// Rebuilds the table to the structure. True on success; false after a message, with the old
// files in place and the converted data left in the temporary table.
bool MODITAB(const std::string& table, const std::vector<FieldDef>& structure);

// Puts back the old files of a replacement that did not finish (see above); nothing to do when
// the table has no aside file.
void recoverInterruptedUpgrade(const std::string& table);

// The archive check: creates missing tables, upgrades those whose structure differs, and runs
// the maintenance without asking when anything was created or upgraded, an index file is missing
// or force is set. False when a creation or an upgrade failed (nothing further is examined) or
// the maintenance it ran failed.
bool CREATEDB(const std::vector<ArchiveSchema>& archives, bool force);
// The check over the program's four archives.
void AGGIORNADATABASE(bool force = false);

}  // namespace app

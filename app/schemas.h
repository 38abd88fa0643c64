// The archives as data: each table's fields in order and its index files with key expressions,
// in the order the creation, upgrade and maintenance jobs walk them (INTERVENTI, CLIENTI,
// MACCHINE, ARTICOLI), plus the users table that only a restore re-indexes.
#pragma once

#include <string>
#include <vector>

#include "xbase/value.h"

namespace app {

// Every index file holds one order with this condition, so deleted records carry no key.
inline constexpr const char* kIndexCondition = "!DELETED()";

struct FieldDef {
    std::string name;
    char type;  // 'C', 'N', 'D', 'M'
    int length;
    int decimals;
};

struct IndexDef {
    std::string file;  // without extension: the order is named after it too
    std::string key;   // as passed to the build, "FIELD -> " included
};

struct ArchiveSchema {
    std::string table;
    std::vector<FieldDef> fields;
    std::vector<IndexDef> indexes;
};

// INTERVENTI, CLIENTI, MACCHINE, ARTICOLI, in that order.
const std::vector<ArchiveSchema>& archiveSchemas();
const ArchiveSchema& usersSchema();
// The schema of one archive by table name (upper case), or nullptr.
const ArchiveSchema* findSchema(const std::string& table);

// The structure as the table-creation command takes it: an array of {name, type, length, decimals}.
xbase::Value structureValue(const std::vector<FieldDef>& fields);

}  // namespace app

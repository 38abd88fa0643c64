// Index orders for the archive jobs and dialogs: index file names without an extension get
// ".NTX" (the files still have the compound index layout), key texts lose "FIELD -> " before the
// order is built (so "UPPER( FIELD -> cliente )" is stored as "UPPER( cliente )"), key counts
// within the scope, emptying a table with its orders kept, and duplicate checks.
#pragma once

#include <string>
#include <vector>

#include "storage/workarea.h"
#include "xbase/value.h"

namespace lib {

// The name with ".NTX" added when its last path component has no extension.
std::string indexFileName(const std::string& name);
// Sets the conditions of the next build of the current work area: the condition text (and its
// function, else the text is compiled by the engine), and with useCurrent only the records of
// the current order within its scope are taken.
void setBuildCondition(const std::string& text, const storage::Block& condition = {}, bool useCurrent = false);
// Creates the order in the index file anew; without a key function the engine compiles the text.
void ORDBUILD(const std::string& file, const std::string& order, const std::string& keyText,
              const storage::Block& keyFunction, bool unique);
// Adds the orders of an index file to the current work area's order list.
void ORDADD(const std::string& file);
// The full path of the index file holding order n; empty when there is no order n.
std::string ORDBAGNAME(int n);
// The index file of every open order, order 1 first (one entry per file).
std::vector<std::string> ORDLIST();
// The same without the file named (".NTX" added, compared as full upper-case paths).
std::vector<std::string> ORDLIST(const std::string& without);
// Opens each file with ORDADD, in order.
void ORDLIST(const std::vector<std::string>& files);
// The number of keys of order 1 (or of the current order) within the current order's scope.
long TOTREC(bool firstOrder = true);
// Empties the table and reopens its index files, keeping the current order and its scope.
void _DBZAP();
// Whether the upper-cased key is in the order (default order 1), ignoring its scope; the order,
// the scope and the record position stay as they were.
bool ISDUP(const xbase::Value& key, const xbase::Value& order = xbase::Value::number(1));

// The scope of the current order, nil where none is set; and putting one back.
struct Scope {
    xbase::Value top, bottom;
};
Scope currentScope();
void applyScope(const Scope& scope);

}  // namespace lib

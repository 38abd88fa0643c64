// Index orders for the archive jobs and dialogs: index file names without an extension get
// ".NTX" (the files still have the compound index layout), and key texts lose "FIELD -> "
// before the order is built, so "UPPER( FIELD -> cliente )" is stored as "UPPER( cliente )".
#pragma once

#include <string>

#include "storage/workarea.h"

namespace lib {

// The name with ".NTX" added when its last path component has no extension.
std::string indexFileName(const std::string& name);
// A key or condition text compiled into a callable on the current work area's records; raises
// the compiler's error when the text does not compile.
storage::Block compileOnCurrentArea(const std::string& text);
// Sets the condition of the next build of the current work area: the text and its callable.
void setBuildCondition(const std::string& text);
// Creates the order in the index file anew; without a key function the key text is compiled.
void ORDBUILD(const std::string& file, const std::string& order, const std::string& keyText,
              const storage::Block& keyFunction, bool unique);

}  // namespace lib

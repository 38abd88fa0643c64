// Opening and closing tables for the archive dialogs: an open that another copy refuses waits
// until it goes through, a table always gets a fresh work area under a generated alias, and
// closing a work area removes its view index file.
#pragma once

#include <string>

#include "xbase/value.h"

namespace lib {

inline constexpr const char* kSharedOpenWait = "E' in corso un'operazione di sistema...";
inline constexpr const char* kExclusiveOpenWait = "Spegnere tutti i terminali...";

// Opens the table with exactly these arguments (nil ones left out); while another copy holds it
// (the network-error flag), shows the wait box and tries again, without limit.
void DBOPEN(bool newArea, const xbase::Value& driver, const std::string& file, const xbase::Value& alias,
            bool shared, bool readOnly);
// Closes the work area of that alias (default: the current one) and deletes its view index file;
// the current work area stays selected.
void DBCLOSE(const std::string& alias = "");
// Closes every work area, selects work area 1 and deletes every view index file.
void CLOSEALL();
// "ALIAS" and the number of the first free work area in three digits ("ALIAS007").
std::string GETNEWALIAS();
// True when another copy has the table file open (".DBF" added when the name has no extension).
bool NETUSED(const std::string& file);
// True, after "File non accessibile.", when the file cannot be opened for writing.
bool ISREADONLY(const std::string& file);

// The view index file of a work area in the private temporary folder ("\x7FVIEW3.NTX").
std::string viewFileName(int area);

}  // namespace lib

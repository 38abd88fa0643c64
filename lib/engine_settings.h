// The storage engine settings the program runs with, made once at start-up: deleted records
// hidden, lock scheme 4, upper-case file names, memo files named ".DBT", and the table driver
// with memo and compound index files.
#pragma once

#include "storage/settings.h"

namespace lib {

inline constexpr const char* kProgramDriver = "DBFCDX";

storage::Settings programSettings();
// Applies programSettings() and makes kProgramDriver the default driver.
void applyProgramSettings();

}  // namespace lib

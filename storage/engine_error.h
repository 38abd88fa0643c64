// Engine error objects: a builder that fills in the generic code, description, file name and
// flags (the subcodes are in storage/engine_codes.h).
#pragma once

#include <string>

#include "storage/engine_codes.h"
#include "xbase/error.h"

namespace storage {

enum ErrorFlags { kNoFlags = 0, kRetry = 1, kDefault = 2 };

xbase::Error engineError(int genCode, int subCode, const std::string& fileName = {}, int flags = kNoFlags,
                         int osCode = 0);

// The subsystem name of errors raised by the commands themselves rather than a driver.
inline constexpr const char* kCommandSubsystem = "DBCMD";

}  // namespace storage

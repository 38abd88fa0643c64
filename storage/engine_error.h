// Engine error objects: the subcodes the table, memo and index drivers and the commands raise,
// and a builder that fills in the generic code, description, file name and flags.
#pragma once

#include <string>

#include "xbase/error.h"

namespace storage {

// Subcodes of table-level errors.
namespace sub {
inline constexpr int kOpen = 1001;
inline constexpr int kOpenIndex = 1003;
inline constexpr int kCreate = 1004;
inline constexpr int kRead = 1010;
inline constexpr int kWrite = 1011;
inline constexpr int kCorruption = 1012;
inline constexpr int kDataType = 1020;
inline constexpr int kDataWidth = 1021;
inline constexpr int kUnlocked = 1022;
inline constexpr int kShared = 1023;
inline constexpr int kAppendLock = 1024;
inline constexpr int kReadOnly = 1025;
inline constexpr int kLock = 1038;
inline constexpr int kNoOrder = 1201;
inline constexpr int kNoTable = 2001;
// Argument errors of the commands (generic 1).
inline constexpr int kArgSeek = 1001;
inline constexpr int kAliasMissing = 1002;
inline constexpr int kArgGoTo = 1003;
inline constexpr int kArgUse = 1005;
inline constexpr int kArgOrder = 1006;
inline constexpr int kArgOrdListAdd = 1008;
inline constexpr int kAliasChars = 1010;
inline constexpr int kAliasInUse = 1011;
inline constexpr int kArgStruct = 1014;
inline constexpr int kArgDriver = 1015;
inline constexpr int kArgDbInfo = 1034;
inline constexpr int kArgRddInfo = 2019;
}  // namespace sub

enum ErrorFlags { kNoFlags = 0, kRetry = 1, kDefault = 2 };

xbase::Error engineError(int genCode, int subCode, const std::string& fileName = {}, int flags = kNoFlags,
                         int osCode = 0);

// The subsystem name of errors raised by the commands themselves rather than a driver.
inline constexpr const char* kCommandSubsystem = "DBCMD";

}  // namespace storage

// The numbers through which the engine and its callers speak: error subcodes, the numbers of the
// index engine's integrity failures, and the information codes of DBINFO (tables), DBORDERINFO (orders) and RDDINFO (drivers). One home
// for all of them, so that a caller asking and a driver answering can never disagree.
#pragma once

namespace storage {

// Subcodes of engine errors (the generic codes are xbase::gen).
namespace sub {
inline constexpr int kOpen = 1001;
inline constexpr int kOpenMemo = 1002;
inline constexpr int kOpenIndex = 1003;
inline constexpr int kCreate = 1004;
inline constexpr int kCreateMemo = 1005;
inline constexpr int kCreateIndex = 1006;
inline constexpr int kRead = 1010;
inline constexpr int kWrite = 1011;
inline constexpr int kCorruption = 1012;
inline constexpr int kDataType = 1020;
inline constexpr int kDataWidth = 1021;
inline constexpr int kUnlocked = 1022;
inline constexpr int kShared = 1023;
inline constexpr int kAppendLock = 1024;
inline constexpr int kReadOnly = 1025;
inline constexpr int kKeyType = 1026;  // an order's key of no usable type or width
inline constexpr int kLock = 1038;
inline constexpr int kBadCondition = 1053;
inline constexpr int kExpressionsTooLong = 1054;
inline constexpr int kUnknownMemoKind = 1056;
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

// Table information (DBINFO).
namespace dbi {
inline constexpr int kIsDbf = 1;
inline constexpr int kCanPutRec = 2;
inline constexpr int kHeaderLength = 3;
inline constexpr int kLastUpdate = 4;
inline constexpr int kRecordLength = 7;
inline constexpr int kLockList = 8;
inline constexpr int kTableExt = 9;
inline constexpr int kFullPath = 10;
inline constexpr int kFileLocked = 20;
inline constexpr int kLockCount = 31;
inline constexpr int kValidBuffer = 32;
inline constexpr int kLockOffset = 35;
inline constexpr int kShared = 36;
inline constexpr int kMemoExt = 37;
inline constexpr int kMemoBlockSize = 39;
inline constexpr int kLockScheme = 128;
inline constexpr int kReadOnly = 129;
inline constexpr int kRollback = 130;
inline constexpr int kPassword = 131;
inline constexpr int kMemoKind = 133;
inline constexpr int kTableKind = 136;
inline constexpr int kPositioned = 144;
}  // namespace dbi

// Order information (DBORDERINFO).
namespace oi {
inline constexpr int kCondition = 1;
inline constexpr int kExpression = 2;
inline constexpr int kPosition = 3;
inline constexpr int kName = 5;
inline constexpr int kNumber = 6;
inline constexpr int kBagName = 7;
inline constexpr int kIsCond = 11;
inline constexpr int kDescending = 12;
inline constexpr int kUnique = 13;
inline constexpr int kFullPath = 20;
inline constexpr int kKeyType = 24;
inline constexpr int kKeySize = 25;
inline constexpr int kKeyCount = 26;
inline constexpr int kKeyAdd = 36;
inline constexpr int kKeyDelete = 37;
inline constexpr int kKeyValue = 38;
inline constexpr int kScopeTop = 39;
inline constexpr int kScopeBottom = 40;
inline constexpr int kScopeTopClear = 41;
inline constexpr int kScopeBottomClear = 42;
}  // namespace oi

// Driver information (RDDINFO).
namespace rddi {
inline constexpr int kTableExt = 5;
inline constexpr int kMemoExt = 6;
inline constexpr int kIndexExt = 7;
inline constexpr int kIndexExtLast = 9;
inline constexpr int kTableKind = 13;
inline constexpr int kMemoKind = 14;
inline constexpr int kLockScheme = 16;
inline constexpr int kStructural = 21;
inline constexpr int kMultiOrder = 29;
inline constexpr int kRepeatedKeys = 31;
inline constexpr int kMemoBlockSize = 32;
inline constexpr int kMemoVersion = 33;
}  // namespace rddi

// Numbers of the index engine's integrity failures, which stop the program.
namespace cdx::fail {
inline constexpr int kCorrupt = 9201;
inline constexpr int kReadHeader = 2155;
inline constexpr int kRead = 1010;
inline constexpr int kWrite = 1011;
inline constexpr int kReadOnly = 9101;
inline constexpr int kNotLocked = 9102;
inline constexpr int kReadNotLocked = 9103;
inline constexpr int kStillLocked = 9104;
inline constexpr int kLockNesting = 9105;
inline constexpr int kUnlockCount = 9106;
inline constexpr int kLockFailure = 9107;
inline constexpr int kUnlockError = 9108;
inline constexpr int kSortCreate = 9301;
inline constexpr int kSortWrite = 9302;
inline constexpr int kSortRead = 9303;
inline constexpr int kSortCorrupt = 9304;
inline constexpr int kSortCorrupt2 = 9306;
}  // namespace cdx::fail

}  // namespace storage

// Integrity failures of the index engine: a damaged index file or a broken invariant stops the
// program with a number and a message. The stop goes through one replaceable function so that
// the application can show its message box and tests can observe the failure.
#pragma once

#include <functional>
#include <string>

namespace storage::cdx {

// Failure numbers.
namespace fail {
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
}  // namespace fail

struct IntegrityFailure {
    int number = 0;
    std::string message;  // the message, then the index and table file names on their own lines
};

// The stop function; it must not return. The default one writes "Unrecoverable error N: "
// and the message to the standard error and ends the process with exit code 1.
using IntegrityStop = std::function<void(const IntegrityFailure&)>;

// Installs a stop function (an empty one restores the default) and returns the previous one.
IntegrityStop setIntegrityStop(IntegrityStop stop);

// Stops the program. indexName and tableName are appended for the messages that carry names.
[[noreturn]] void integrityStop(int number, const std::string& message, const std::string& indexName = {},
                                const std::string& tableName = {});

}  // namespace storage::cdx

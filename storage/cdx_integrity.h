// Integrity failures of the index engine: a damaged index file or a broken invariant stops the
// program with a number and a message. The stop goes through one replaceable function so that
// the application can show its message box and tests can observe the failure.
#pragma once

#include <functional>
#include <string>

#include "storage/engine_codes.h"

namespace storage::cdx {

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

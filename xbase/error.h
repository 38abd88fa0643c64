// Error objects and the one process-wide error handler. Every failing operation builds an Error
// and hands it to raise(); the handler answers retry, default or break. Break unwinds as a
// BreakError exception to the nearest protected block (protect()).
#pragma once

#include <exception>
#include <functional>
#include <optional>
#include <string>

namespace xbase {

// Generic codes used across the program.
namespace gen {
inline constexpr int kArgument = 1;
inline constexpr int kBound = 2;
inline constexpr int kZeroDiv = 5;
inline constexpr int kSyntax = 7;
inline constexpr int kComplexity = 8;
inline constexpr int kNoFunc = 12;
inline constexpr int kNoVar = 14;
inline constexpr int kNoAlias = 15;
inline constexpr int kAliasChars = 17;
inline constexpr int kDupAlias = 18;
inline constexpr int kCreate = 20;
inline constexpr int kOpen = 21;
inline constexpr int kClose = 22;
inline constexpr int kRead = 23;
inline constexpr int kWrite = 24;
inline constexpr int kPrint = 25;
inline constexpr int kUnsupported = 30;
inline constexpr int kLimit = 31;
inline constexpr int kCorruption = 32;
inline constexpr int kDataType = 33;
inline constexpr int kDataWidth = 34;
inline constexpr int kNoTable = 35;
inline constexpr int kNoOrder = 36;
inline constexpr int kShared = 37;
inline constexpr int kUnlocked = 38;
inline constexpr int kReadOnly = 39;
inline constexpr int kAppendLock = 40;
inline constexpr int kLock = 41;
}  // namespace gen

enum class Severity { Warning = 1, Error = 2 };

struct Error {
    int genCode = 0;
    int subCode = 0;
    int osCode = 0;
    Severity severity = Severity::Error;
    std::string subSystem;    // "DBFCDX", "DBCMD", "EXPR", ...
    std::string description;  // filled from genCode by raise() when left empty
    std::string fileName;
    std::string operation;
    bool canRetry = false;
    bool canDefault = false;
    int tries = 0;  // how many times the handler has been asked for this failure
};

// The English text of a generic code ("Corruption detected", "Write error", ...).
const char* genericDescription(int genCode);

enum class ErrorAnswer { Retry, Default, Break };

using ErrorHandler = std::function<ErrorAnswer(const Error&)>;

// Installs a handler and returns the previous one. Without a handler every error breaks.
ErrorHandler setErrorHandler(ErrorHandler handler);

// Hands the error to the handler. Retry is answered only when the error allows it, default only
// when it allows default; anything else (and Break) throws BreakError.
ErrorAnswer raise(Error& error);

class BreakError : public std::exception {
public:
    explicit BreakError(Error e) : error_(std::move(e)) {}
    const Error& error() const { return error_; }
    const char* what() const noexcept override { return error_.description.c_str(); }

private:
    Error error_;
};

// Runs f; an error that breaks is caught here and returned, so a dialog or a job can abandon
// its operation and go on.
template <class F>
std::optional<Error> protect(F&& f)
{
    try {
        std::forward<F>(f)();
    } catch (const BreakError& e) {
        return e.error();
    }
    return std::nullopt;
}

// Installs a handler for the lifetime of a scope (tests and jobs that answer errors themselves).
class ScopedErrorHandler {
public:
    explicit ScopedErrorHandler(ErrorHandler h) : previous_(setErrorHandler(std::move(h))) {}
    ~ScopedErrorHandler() { setErrorHandler(std::move(previous_)); }
    ScopedErrorHandler(const ScopedErrorHandler&) = delete;
    ScopedErrorHandler& operator=(const ScopedErrorHandler&) = delete;

private:
    ErrorHandler previous_;
};

}  // namespace xbase

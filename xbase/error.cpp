// The process-wide error handler and the texts of the generic codes.
#include "xbase/error.h"

#include <utility>

namespace xbase {

namespace {
// Function-local static, so it is created on first use and raise() works before any handler is
// installed. An empty std::function here means "no handler".
ErrorHandler& handlerSlot()
{
    static ErrorHandler handler;
    return handler;
}
}  // namespace

// Codes not listed in gen (0, 3, 4 and the like) fall to "Unknown error".
const char* genericDescription(int genCode)
{
    switch (genCode) {
    case gen::kArgument: return "Argument error";
    case gen::kBound: return "Bound error";
    case gen::kZeroDiv: return "Zero divisor";
    case gen::kSyntax: return "Syntax error";
    case gen::kComplexity: return "Operation too complex";
    case gen::kNoFunc: return "Undefined function";
    case gen::kNoVar: return "Variable does not exist";
    case gen::kNoAlias: return "Alias does not exist";
    case gen::kAliasChars: return "Illegal characters in alias";
    case gen::kDupAlias: return "Alias already in use";
    case gen::kCreate: return "Create error";
    case gen::kOpen: return "Open error";
    case gen::kClose: return "Close error";
    case gen::kRead: return "Read error";
    case gen::kWrite: return "Write error";
    case gen::kPrint: return "Print error";
    case gen::kUnsupported: return "Operation not supported";
    case gen::kLimit: return "Limit exceeded";
    case gen::kCorruption: return "Corruption detected";
    case gen::kDataType: return "Data type error";
    case gen::kDataWidth: return "Data width error";
    case gen::kNoTable: return "Workarea not in use";
    case gen::kNoOrder: return "Workarea not indexed";
    case gen::kShared: return "Exclusive required";
    case gen::kUnlocked: return "Lock required";
    case gen::kReadOnly: return "Write not allowed";
    case gen::kAppendLock: return "Append lock failed";
    case gen::kLock: return "Lock Failure";
    default: return "Unknown error";
    }
}

// std::exchange stores the new handler and hands back the old one, which ScopedErrorHandler keeps
// and restores. Passing an empty function removes the handler.
ErrorHandler setErrorHandler(ErrorHandler handler) { return std::exchange(handlerSlot(), std::move(handler)); }

ErrorAnswer raise(Error& error)
{
    // Only an empty description is replaced, so a caller's own text survives.
    if (error.description.empty()) error.description = genericDescription(error.genCode);
    // Counted before the handler is asked, so the first call shows tries == 1. A caller that loops
    // on Retry with the same Error sees 2, 3, ...
    ++error.tries;
    // Break is the answer when no handler is installed.
    ErrorAnswer answer = ErrorAnswer::Break;
    if (const ErrorHandler& h = handlerSlot()) answer = h(error);
    // Answers are checked against the error's own flags: Retry on an error with canRetry false
    // falls through to the throw.
    if (answer == ErrorAnswer::Retry && error.canRetry) return answer;
    if (answer == ErrorAnswer::Default && error.canDefault) return answer;
    // The exception carries a copy that includes the filled description and the tries count.
    throw BreakError(error);
}

}  // namespace xbase

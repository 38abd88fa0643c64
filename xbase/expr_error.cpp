// Building and raising expression errors.
#include "xbase/expr_error.h"

#include <utility>

namespace xbase::expr {

// The description is filled here as well, because compile errors are returned rather than raised
// and would otherwise carry no text.
Error makeError(int genCode, int subCode, std::string operation)
{
    Error e;
    e.genCode = genCode;
    e.subCode = subCode;
    e.subSystem = kSubsystem;
    e.description = genericDescription(genCode);
    e.operation = std::move(operation);
    return e;
}

void fail(int genCode, int subCode, std::string operation)
{
    Error e = makeError(genCode, subCode, std::move(operation));
    raise(e);
    // makeError leaves canRetry and canDefault false, so raise() throws. This throw keeps the
    // function from returning in any case, as [[noreturn]] requires.
    throw BreakError(e);
}

void typeError(std::string operation) { fail(gen::kDataType, sub::kOperandType, std::move(operation)); }

}  // namespace xbase::expr

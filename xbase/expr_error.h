// How the expression compiler reports failures: errors of subsystem "EXPR" with a subcode that
// says what went wrong and the operation (operator, function or name) involved.
#pragma once

#include <string>

#include "xbase/error.h"

namespace xbase::expr {

inline constexpr const char* kSubsystem = "EXPR";

namespace sub {
inline constexpr int kSyntax = 1;          // text that is not an expression
inline constexpr int kTooComplex = 2;      // nesting beyond kMaxDepth
inline constexpr int kUnknownFunction = 3;
inline constexpr int kArgumentCount = 4;
inline constexpr int kOperandType = 5;     // an operator or function given the wrong kind of value
inline constexpr int kUnknownField = 6;
inline constexpr int kUnknownAlias = 7;
inline constexpr int kZeroDivide = 8;
inline constexpr int kBound = 9;           // element access outside the array
inline constexpr int kTooLong = 10;        // a text result beyond kMaxTextLength
}  // namespace sub

// Deepest expression tree accepted; deeper texts do not compile (keeps evaluation off the
// edge of the stack).
inline constexpr int kMaxDepth = 200;
// Longest text an expression may build.
inline constexpr std::size_t kMaxTextLength = std::size_t{16} << 20;

Error makeError(int genCode, int subCode, std::string operation);

// Raises the error through the process handler; expression errors never retry or default, so
// this always unwinds.
[[noreturn]] void fail(int genCode, int subCode, std::string operation);

// The usual runtime failure: an operand of the wrong kind.
[[noreturn]] void typeError(std::string operation);

}  // namespace xbase::expr

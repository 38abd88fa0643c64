// What the operators of an expression do to values. Texts compare byte by byte; "=" on texts
// is true when the left text begins with the right one, "==" only when they are the same.
// Dates add and subtract days; two dates subtract to a number of days. Anything else of the
// wrong kind raises a data type error naming the operator.
#pragma once

#include "xbase/value.h"

namespace xbase::expr {

Value add(const Value& a, const Value& b);
Value subtract(const Value& a, const Value& b);
Value multiply(const Value& a, const Value& b);
Value divide(const Value& a, const Value& b);
Value modulo(const Value& a, const Value& b);
Value power(const Value& a, const Value& b);
Value negate(const Value& a);

Value equal(const Value& a, const Value& b);       // =
Value exactEqual(const Value& a, const Value& b);  // ==
Value notEqual(const Value& a, const Value& b);    // != <> #
Value less(const Value& a, const Value& b);
Value lessEqual(const Value& a, const Value& b);
Value greater(const Value& a, const Value& b);
Value greaterEqual(const Value& a, const Value& b);
Value contains(const Value& a, const Value& b);    // $: a occurs in b

// The operator's own spelling, for error reports.
using BinaryOp = Value (*)(const Value&, const Value&);

}  // namespace xbase::expr

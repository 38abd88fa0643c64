// Operator semantics over values.
#include "xbase/expr_operators.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "xbase/expr_error.h"

namespace xbase::expr {

namespace {

// Decimals a computed number carries at most.
constexpr int kMaxDecimals = 15;
// Decimals of a quotient at least (as many as a price shows).
constexpr int kQuotientDecimals = 2;

Value computed(double v, int decimals) { return Value::number(v, 0, std::clamp(decimals, 0, kMaxDecimals)); }

int decimalsOf(const Value& v) { return v.numberInfo().decimals; }

Value text(std::string s, const char* op)
{
    if (s.size() > kMaxTextLength) fail(gen::kLimit, sub::kTooLong, op);
    return Value::text(std::move(s));
}

// A date moved by a number of days; the empty date stays empty.
Value shifted(std::int32_t day, double days, const char* op)
{
    if (day == 0) return Value::date(0);
    const double moved = day + std::trunc(days);
    if (!(moved > 0 && moved < 5373484.0)) fail(gen::kDataType, sub::kOperandType, op);  // past 31/12/9999
    return Value::date(static_cast<std::int32_t>(moved));
}

// Three-way comparison of two values of one kind. Non-exact text comparison looks only at as
// many bytes of the left text as the right one has.
int compare(const Value& a, const Value& b, bool exact, const char* op)
{
    if (a.type() != b.type()) typeError(op);
    switch (a.type()) {
    case Type::Text: {
        std::string_view x = a.asText();
        const std::string_view y = b.asText();
        if (!exact && y.size() <= x.size()) x = x.substr(0, y.size());
        const int c = x.compare(y);
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case Type::Number: return a.asNumber() < b.asNumber() ? -1 : (a.asNumber() > b.asNumber() ? 1 : 0);
    case Type::Date: return a.asDate() < b.asDate() ? -1 : (a.asDate() > b.asDate() ? 1 : 0);
    case Type::Logical: return static_cast<int>(a.asLogical()) - static_cast<int>(b.asLogical());
    default: typeError(op);
    }
}

// Equality for =, == and their negation: nothing equals only nothing, arrays and callables
// are equal when they are the same object.
bool same(const Value& a, const Value& b, bool exact, const char* op)
{
    if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
    if (a.type() == b.type() && (a.isArray() || a.isCallable())) {
        return a.isArray() ? &a.asArray() == &b.asArray() : a.asCallable() == b.asCallable();
    }
    return compare(a, b, exact, op) == 0;
}

}  // namespace

Value add(const Value& a, const Value& b)
{
    if (a.isNumber() && b.isNumber())
        return computed(a.asNumber() + b.asNumber(), std::max(decimalsOf(a), decimalsOf(b)));
    if (a.isText() && b.isText()) return text(a.asText() + b.asText(), "+");
    if (a.isDate() && b.isNumber()) return shifted(a.asDate(), b.asNumber(), "+");
    if (a.isNumber() && b.isDate()) return shifted(b.asDate(), a.asNumber(), "+");
    typeError("+");
}

Value subtract(const Value& a, const Value& b)
{
    if (a.isNumber() && b.isNumber())
        return computed(a.asNumber() - b.asNumber(), std::max(decimalsOf(a), decimalsOf(b)));
    if (a.isText() && b.isText()) {
        // The left text's trailing blanks move to the end of the result.
        const std::string& left = a.asText();
        const std::size_t kept = left.find_last_not_of(' ') + 1;
        std::string out = left.substr(0, kept) + b.asText();
        out.append(left.size() - kept, ' ');
        return text(std::move(out), "-");
    }
    if (a.isDate() && b.isDate()) return computed(double(a.asDate()) - double(b.asDate()), 0);
    if (a.isDate() && b.isNumber()) return shifted(a.asDate(), -b.asNumber(), "-");
    typeError("-");
}

Value multiply(const Value& a, const Value& b)
{
    if (!a.isNumber() || !b.isNumber()) typeError("*");
    return computed(a.asNumber() * b.asNumber(), decimalsOf(a) + decimalsOf(b));
}

// A division by zero: the error handler may answer with a default, and the result is then 0.
Value zeroDivision(const char* operation)
{
    Error e = makeError(gen::kZeroDiv, sub::kZeroDivide, operation);
    e.canDefault = true;
    raise(e);
    return computed(0, 0);
}

Value divide(const Value& a, const Value& b)
{
    if (!a.isNumber() || !b.isNumber()) typeError("/");
    if (b.asNumber() == 0) return zeroDivision("/");
    return computed(a.asNumber() / b.asNumber(), std::max({kQuotientDecimals, decimalsOf(a), decimalsOf(b)}));
}

Value modulo(const Value& a, const Value& b)
{
    if (!a.isNumber() || !b.isNumber()) typeError("%");
    if (b.asNumber() == 0) return zeroDivision("%");
    return computed(std::fmod(a.asNumber(), b.asNumber()), std::max(decimalsOf(a), decimalsOf(b)));
}

Value power(const Value& a, const Value& b)
{
    if (!a.isNumber() || !b.isNumber()) typeError("^");
    return computed(std::pow(a.asNumber(), b.asNumber()), std::max(decimalsOf(a), decimalsOf(b)));
}

Value negate(const Value& a)
{
    if (!a.isNumber()) typeError("-");
    const Number& n = a.numberInfo();
    return Value::number(-n.value, n.width, n.decimals);
}

Value equal(const Value& a, const Value& b) { return Value::logical(same(a, b, false, "=")); }
Value exactEqual(const Value& a, const Value& b) { return Value::logical(same(a, b, true, "==")); }
Value notEqual(const Value& a, const Value& b) { return Value::logical(!same(a, b, false, "!=")); }
Value less(const Value& a, const Value& b) { return Value::logical(compare(a, b, false, "<") < 0); }
Value lessEqual(const Value& a, const Value& b) { return Value::logical(compare(a, b, false, "<=") <= 0); }
Value greater(const Value& a, const Value& b) { return Value::logical(compare(a, b, false, ">") > 0); }
Value greaterEqual(const Value& a, const Value& b) { return Value::logical(compare(a, b, false, ">=") >= 0); }

Value contains(const Value& a, const Value& b)
{
    if (!a.isText() || !b.isText()) typeError("$");
    // An empty text is not found anywhere, as AT() finds it nowhere.
    return Value::logical(!a.asText().empty() && b.asText().find(a.asText()) != std::string::npos);
}

}  // namespace xbase::expr

// Built-in functions of expressions. UPPER and LOWER change only the letters a-z and A-Z, so
// that keys compare byte by byte whatever the accented letters.
#include "xbase/expr_builtins.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "xbase/date.h"
#include "xbase/expr_error.h"
#include "xbase/number_text.h"
#include "xbase/picture.h"
#include "xbase/ascii_case.h"

namespace xbase::expr {

namespace {

using Args = std::span<Value>;

// Pairs the function name with its arguments, so every type or limit error names the function. The
// accessors raise typeError, which never returns, on the wrong kind of value.
struct Call {
    const char* name;
    Args args;

    // Returns a mutable reference so a function may change or move the argument text in place.
    std::string& text(std::size_t i) const
    {
        if (!args[i].isText()) typeError(name);
        return args[i].mutableText();
    }
    double number(std::size_t i) const
    {
        if (!args[i].isNumber()) typeError(name);
        return args[i].asNumber();
    }
    // A number argument as a count or position, clamped to a safe range.
    long whole(std::size_t i) const
    {
        // Truncates toward zero (2.9 gives 2, -2.9 gives -2). NaN gives 0, and infinities and huge
        // values are clamped to ±1e12 so the cast to long cannot overflow.
        const double v = std::trunc(number(i));
        if (std::isnan(v)) return 0;
        return static_cast<long>(std::clamp(v, -1e12, 1e12));
    }
    std::int32_t date(std::size_t i) const
    {
        if (!args[i].isDate()) typeError(name);
        return args[i].asDate();
    }
    // An argument that is absent or NIL both count as not given.
    bool has(std::size_t i) const { return i < args.size() && !args[i].isNil(); }
    Value result(std::string s) const
    {
        if (s.size() > kMaxTextLength) fail(gen::kLimit, sub::kTooLong, name);
        return Value::text(std::move(s));
    }
};

std::string rtrim(std::string s)
{
    // For an all-blank text find_last_not_of gives npos, and npos + 1 wraps to 0, so everything is
    // erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}
std::string ltrim(std::string s)
{
    // The min turns npos (all blanks) into size(), erasing the whole text.
    s.erase(0, std::min(s.find_first_not_of(' '), s.size()));
    return s;
}

// Padding accepts texts, numbers (their default text without blanks) and dates.
std::string padSource(const Call& c)
{
    const Value& v = c.args[0];
    // Numbers use their default text with leading blanks dropped, e.g. a width-9 number "
    // 12.50" becomes "12.50".
    if (v.isNumber()) return ltrim(defaultNumberText(v.numberInfo()));
    if (v.isDate()) return DTOC(v.asDate());
    return c.text(0);
}

Value pad(const Call& c, bool left, bool right)
{
    std::string s = padSource(c);
    // A negative width counts as 0 and yields an empty text.
    const long width = std::max(c.whole(1), 0L);
    // The fill is the first character of the third argument. A missing or empty third argument
    // means a blank.
    const char fill = c.has(2) && !c.text(2).empty() ? c.text(2)[0] : ' ';
    if (static_cast<std::size_t>(width) > kMaxTextLength) fail(gen::kLimit, sub::kTooLong, c.name);
    const std::size_t w = static_cast<std::size_t>(width);
    // A source longer than the width is cut from the right for all three paddings.
    if (s.size() >= w) return Value::text(s.substr(0, w));
    const std::size_t missing = w - s.size();
    // PADC("ab", 7): missing 5, before 2, after 3, giving "  ab   ". PADL puts all 5 before, PADR
    // all after.
    const std::size_t before = left && right ? missing / 2 : (left ? missing : 0);
    return Value::text(std::string(before, fill) + s + std::string(missing - before, fill));
}

bool isEmpty(const Value& v)
{
    switch (v.type()) {
    case Type::Nil: return true;
    // A text made only of blanks, tabs, CR or LF is empty.
    case Type::Text: return v.asText().find_first_not_of(" \t\r\n") == std::string::npos;
    case Type::Number: return v.asNumber() == 0;
    case Type::Date: return v.asDate() == 0;
    case Type::Logical: return !v.asLogical();
    case Type::Array: return v.asArray().empty();
    case Type::Callable: return false;
    }
    return false;
}

Value repeat(const Call& c, const std::string& unit, long count)
{
    if (count <= 0 || unit.empty()) return Value::text({});
    // The product is taken in double so a huge count cannot wrap size_t before the limit check.
    if (static_cast<double>(unit.size()) * static_cast<double>(count) > static_cast<double>(kMaxTextLength))
        fail(gen::kLimit, sub::kTooLong, c.name);
    std::string out;
    out.reserve(unit.size() * static_cast<std::size_t>(count));
    for (long i = 0; i < count; ++i) out += unit;
    return Value::text(std::move(out));
}

// Turns a function of a Call into an ExprFunction. The name is captured for error messages, and
// the record context is ignored.
template <Value (*F)(const Call&)>
ExprFunction wrap(const char* name)
{
    return [name](Args args, RecordContext&) { return F(Call{name, args}); };
}

// Each built-in as a function of its Call.
Value fUpper(const Call& c)
{
    std::string& s = c.text(0);
    s = upperAscii(s);
    // The upper-cased text was written into the argument, so the argument Value itself is moved
    // out as the result.
    return std::move(c.args[0]);
}
Value fLower(const Call& c)
{
    std::string& s = c.text(0);
    s = lowerAscii(s);
    return std::move(c.args[0]);
}
Value fAllTrim(const Call& c) { return Value::text(ltrim(rtrim(std::move(c.text(0))))); }
Value fRTrim(const Call& c) { return Value::text(rtrim(std::move(c.text(0)))); }
Value fLTrim(const Call& c) { return Value::text(ltrim(std::move(c.text(0)))); }
Value fSubStr(const Call& c)
{
    const std::string& s = c.text(0);
    const long size = static_cast<long>(s.size());
    long start = c.whole(1);
    // A negative start counts from the end: size 5, start -2 gives 5 - 2 + 1 = 4, the last two
    // characters. Starts before the beginning clamp to 1, and 0 is treated as 1.
    if (start < 0) start = std::max(size + start + 1, 1L);
    if (start == 0) start = 1;
    if (start > size) return Value::text({});
    // Without a count the rest of the text is taken. substr clamps any count past the end, and the
    // min keeps the cast within size.
    const long count = c.has(2) ? c.whole(2) : size;
    if (count <= 0) return Value::text({});
    return Value::text(s.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(std::min(count, size))));
}
Value fLeft(const Call& c)
{
    const long n = c.whole(1);
    // A count above the length gives the whole text, because substr clamps.
    return Value::text(n <= 0 ? std::string() : c.text(0).substr(0, static_cast<std::size_t>(n)));
}
Value fRight(const Call& c)
{
    const std::string& s = c.text(0);
    // The count is clamped to the length, so RIGHT("abc", 10) is "abc".
    const long n = std::min(c.whole(1), static_cast<long>(s.size()));
    return Value::text(n <= 0 ? std::string() : s.substr(s.size() - static_cast<std::size_t>(n)));
}
Value fLen(const Call& c)
{
    const Value& v = c.args[0];
    // Arrays give their element count. Anything else must be text.
    if (v.isArray()) return Value::number(static_cast<double>(v.asArray().size()));
    return Value::number(static_cast<double>(c.text(0).size()));
}
Value fEmpty(const Call& c) { return Value::logical(isEmpty(c.args[0])); }
Value fStr(const Call& c)
{
    const double v = c.number(0);
    // Without a width, the number's own default text is used.
    if (!c.has(1)) return Value::text(defaultNumberText(c.args[0].numberInfo()));
    const long width = c.whole(1);
    // Widths outside 1..kMaxNumberWidth are an argument error.
    if (width < 1 || width > kMaxNumberWidth) fail(gen::kArgument, sub::kOperandType, c.name);
    // Decimals are clamped to 0..width. When they are not given, 0 is used.
    return Value::text(STR(v, static_cast<int>(width), c.has(2) ? static_cast<int>(std::clamp(c.whole(2), 0L, width)) : 0));
}
Value fVal(const Call& c)
{
    const Number n = VAL(c.text(0));
    return Value::number(n.value, n.width, n.decimals);
}
Value fDtoS(const Call& c) { return Value::text(DTOS(c.date(0))); }
Value fDtoC(const Call& c) { return Value::text(DTOC(c.date(0))); }
Value fCtoD(const Call& c) { return Value::date(CTOD(c.text(0))); }
Value fStoD(const Call& c) { return Value::date(STOD(c.text(0))); }
Value fDate(const Call&) { return Value::date(today()); }
Value fPadR(const Call& c) { return pad(c, false, true); }
Value fPadL(const Call& c) { return pad(c, true, false); }
Value fPadC(const Call& c) { return pad(c, true, true); }
Value fYear(const Call& c) { return Value::number(civilDate(c.date(0)).year); }
Value fMonth(const Call& c) { return Value::number(civilDate(c.date(0)).month); }
Value fDay(const Call& c) { return Value::number(civilDate(c.date(0)).day); }
Value fDow(const Call& c) { return Value::number(dayOfWeek(c.date(0))); }
Value fSpace(const Call& c) { return repeat(c, " ", c.whole(0)); }
Value fReplicate(const Call& c) { return repeat(c, c.text(0), c.whole(1)); }
Value fInt(const Call& c) { return Value::number(std::trunc(c.number(0))); }
Value fRound(const Call& c)
{
    // Decimals are clamped to 0..15. The result carries width 0 and those decimals.
    const int decimals = static_cast<int>(std::clamp(c.whole(1), 0L, 15L));
    return Value::number(roundHalfUp(c.number(0), decimals), 0, decimals);
}
Value fAbs(const Call& c)
{
    const Number& n = c.args[0].numberInfo();
    // ABS keeps the width and decimals of its argument.
    return Value::number(std::fabs(c.number(0)), n.width, n.decimals);
}
Value fValType(const Call& c) { return Value::text(std::string(1, c.args[0].typeLetter())); }
Value fTransform(const Call& c) { return c.result(TRANSFORM(c.args[0], c.text(1))); }
Value fAt(const Call& c)
{
    const std::string& needle = c.text(0);
    // An empty needle gives 0. Otherwise the position is 1-based, so AT("b", "abc") is 2 and not
    // found is 0.
    if (needle.empty()) return Value::number(0);
    const std::size_t at = c.text(1).find(needle);
    return Value::number(at == std::string::npos ? 0.0 : static_cast<double>(at + 1));
}

ExprFunction record(Value (*f)(RecordContext&))
{
    // Adapts a function of the record context alone. Call arguments are ignored, since these
    // entries take none.
    return [f](Args, RecordContext& ctx) { return f(ctx); };
}

Value eval(Args args, RecordContext&)
{
    if (!args[0].isCallable()) typeError("EVAL");
    // The remaining arguments, after the block, are passed to the callable.
    return args[0].asCallable()->call(args.subspan(1));
}

}  // namespace

// Built once on first use. Fields are name, min and max argument counts, pure, and function. DATE,
// DELETED, RECNO and EVAL are marked not pure because their result depends on the day, the record
// or the block.
const std::vector<FunctionEntry>& builtinFunctions()
{
    static const std::vector<FunctionEntry> all = {
        {"UPPER", 1, 1, true, wrap<fUpper>("UPPER")},
        {"LOWER", 1, 1, true, wrap<fLower>("LOWER")},
        {"ALLTRIM", 1, 1, true, wrap<fAllTrim>("ALLTRIM")},
        {"TRIM", 1, 1, true, wrap<fRTrim>("TRIM")},
        {"RTRIM", 1, 1, true, wrap<fRTrim>("RTRIM")},
        {"LTRIM", 1, 1, true, wrap<fLTrim>("LTRIM")},
        {"SUBSTR", 2, 3, true, wrap<fSubStr>("SUBSTR")},
        {"LEFT", 2, 2, true, wrap<fLeft>("LEFT")},
        {"RIGHT", 2, 2, true, wrap<fRight>("RIGHT")},
        {"LEN", 1, 1, true, wrap<fLen>("LEN")},
        {"EMPTY", 1, 1, true, wrap<fEmpty>("EMPTY")},
        {"STR", 1, 3, true, wrap<fStr>("STR")},
        {"VAL", 1, 1, true, wrap<fVal>("VAL")},
        {"DTOS", 1, 1, true, wrap<fDtoS>("DTOS")},
        {"DTOC", 1, 1, true, wrap<fDtoC>("DTOC")},
        {"CTOD", 1, 1, true, wrap<fCtoD>("CTOD")},
        {"STOD", 1, 1, true, wrap<fStoD>("STOD")},
        {"DATE", 0, 0, false, wrap<fDate>("DATE")},
        {"PADR", 2, 3, true, wrap<fPadR>("PADR")},
        {"PADL", 2, 3, true, wrap<fPadL>("PADL")},
        {"PADC", 2, 3, true, wrap<fPadC>("PADC")},
        {"YEAR", 1, 1, true, wrap<fYear>("YEAR")},
        {"MONTH", 1, 1, true, wrap<fMonth>("MONTH")},
        {"DAY", 1, 1, true, wrap<fDay>("DAY")},
        {"DOW", 1, 1, true, wrap<fDow>("DOW")},
        {"SPACE", 1, 1, true, wrap<fSpace>("SPACE")},
        {"REPLICATE", 2, 2, true, wrap<fReplicate>("REPLICATE")},
        {"INT", 1, 1, true, wrap<fInt>("INT")},
        {"ROUND", 2, 2, true, wrap<fRound>("ROUND")},
        {"ABS", 1, 1, true, wrap<fAbs>("ABS")},
        {"VALTYPE", 1, 1, true, wrap<fValType>("VALTYPE")},
        {"TRANSFORM", 2, 2, true, wrap<fTransform>("TRANSFORM")},
        {"AT", 2, 2, true, wrap<fAt>("AT")},
        {"DELETED", 0, 0, false, record([](RecordContext& ctx) { return Value::logical(ctx.deleted()); })},
        {"RECNO", 0, 0, false,
         record([](RecordContext& ctx) { return Value::number(static_cast<double>(ctx.recNo())); })},
        {"EVAL", 1, kAnyArgs, false, eval},
    };
    // The vector is never changed after construction, so pointers into it returned by look-ups
    // stay valid.
    return all;
}

}  // namespace xbase::expr

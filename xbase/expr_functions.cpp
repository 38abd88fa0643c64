// The registry of callable functions: built-ins, then the application's.
#include "xbase/expr_functions.h"

#include <map>

#include "xbase/expr_builtins.h"
#include "xbase/ascii_case.h"

namespace xbase {

namespace {

// Application functions by upper-case name; a map keeps entries in place as it grows.
std::map<std::string, FunctionEntry, std::less<>>& applicationFunctions()
{
    static std::map<std::string, FunctionEntry, std::less<>> all;
    return all;
}

const FunctionEntry* findBuiltin(std::string_view upper)
{
    for (const FunctionEntry& f : expr::builtinFunctions())
        if (f.name == upper) return &f;
    return nullptr;
}

// Written into the grammar rather than the table: they evaluate only one of their branches.
bool isConditional(std::string_view upper) { return upper == "IIF" || upper == "IF"; }

}  // namespace

bool registerExprFunction(std::string_view name, ExprFunction fn)
{
    const std::string upper = upperAscii(name);
    if (upper.empty() || findBuiltin(upper) || isConditional(upper)) return false;
    FunctionEntry& entry = applicationFunctions()[upper];
    entry = FunctionEntry{upper, 0, kAnyArgs, false, std::move(fn)};
    return true;
}

const FunctionEntry* findExprFunction(std::string_view name)
{
    const std::string upper = upperAscii(name);
    if (const FunctionEntry* f = findBuiltin(upper)) return f;
    auto& app = applicationFunctions();
    auto it = app.find(upper);
    return it == app.end() ? nullptr : &it->second;
}

}  // namespace xbase

// The functions an expression may call: the built-in ones and those the application registers
// by name (look-ups such as ADATICLI or _CODART). Nothing else is callable from a text.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "xbase/record_context.h"
#include "xbase/value.h"

namespace xbase {

// Arguments arrive evaluated and may be consumed (moved from) by the function.
using ExprFunction = std::function<Value(std::span<Value> args, RecordContext& ctx)>;

struct FunctionEntry {
    std::string name;      // upper case
    int minArgs = 0;
    int maxArgs = 0;       // kAnyArgs: no upper limit
    bool pure = false;     // same arguments, same result, no record access: folded when constant
    ExprFunction fn;
};

inline constexpr int kAnyArgs = -1;

// Registers or replaces an application function callable by name (case-insensitive) from
// expressions compiled afterwards. Built-in names cannot be replaced: returns false for them.
bool registerExprFunction(std::string_view name, ExprFunction fn);

// The function of that name (case-insensitive), built-in first, or nullptr. Entries stay at
// the same address for the life of the process.
const FunctionEntry* findExprFunction(std::string_view name);

}  // namespace xbase

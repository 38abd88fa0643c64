// Recursive-descent parser from an expression text to a node tree. Precedence, lowest first:
// .OR.; .AND.; ! and .NOT.; comparisons (= == != <> # < <= > >= $); + -; * / %; ** ^; unary
// minus and plus; element access [n]. A text written as "{ || body }" compiles to its body.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "xbase/error.h"
#include "xbase/expr_node.h"

namespace xbase::expr {

struct ParseOutput {
    NodePtr root;
    std::vector<std::string> fieldNames;  // plain fields, in slot order
    bool isBlock = false;
};

// Parses the text; on failure returns false and fills `error` (syntax error, unknown function,
// wrong number of arguments, nesting too deep).
bool parse(std::string_view text, ParseOutput& out, Error& error);

}  // namespace xbase::expr

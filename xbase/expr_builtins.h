// The functions every expression can call without registration (UPPER, SUBSTR, DTOS, ...).
#pragma once

#include <vector>

#include "xbase/expr_functions.h"

namespace xbase::expr {

const std::vector<FunctionEntry>& builtinFunctions();

}  // namespace xbase::expr

// Builders of the nodes of a compiled expression. A node whose value is fixed at compile time
// (all its operands constant and nothing read from the record) is folded into a constant.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xbase/expr_node.h"
#include "xbase/expr_operators.h"
#include "xbase/expr_functions.h"

namespace xbase {
class CompiledExpr;
}

namespace xbase::expr {

NodePtr makeConstant(Value v);
// A plain field; `slot` indexes EvalState::fieldIndexes.
NodePtr makeField(int slot);
// A field of the work area open under an alias.
NodePtr makeAliasField(std::string alias, std::string field);
NodePtr makeBinary(BinaryOp op, NodePtr a, NodePtr b);
NodePtr makeNegate(NodePtr a);
NodePtr makeNot(NodePtr a);
NodePtr makeAnd(NodePtr a, NodePtr b);  // .AND., the right side only when the left is true
NodePtr makeOr(NodePtr a, NodePtr b);   // .OR., the right side only when the left is false
NodePtr makeIif(NodePtr condition, NodePtr whenTrue, NodePtr whenFalse);
NodePtr makeCall(const FunctionEntry& fn, std::vector<NodePtr> args);
NodePtr makeIndex(NodePtr base, NodePtr index);  // base[index], from 1
NodePtr makeArray(std::vector<NodePtr> items);   // { a, b, ... }
// A block written inside an expression: its value is a callable evaluating the body against
// the record context of the evaluation that made it.
NodePtr makeBlock(std::shared_ptr<CompiledExpr> body);

}  // namespace xbase::expr

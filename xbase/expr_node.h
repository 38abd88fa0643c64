// The compiled form of an expression: a tree of nodes evaluated recursively. Constants keep
// their value so that operators read them without copying.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "xbase/record_context.h"
#include "xbase/value.h"

namespace xbase::expr {

// What one evaluation sees: the record context and the positions of the plain fields the
// expression names, resolved for that context.
struct EvalState {
    RecordContext& ctx;
    const int* fieldIndexes;
    const std::vector<std::string>& fieldNames;
};

class Node {
public:
    virtual ~Node() = default;
    virtual Value eval(EvalState& s) const = 0;

    // The node's value when it is a constant, else nullptr.
    const Value* constant() const { return constant_; }
    // Height of the subtree rooted here.
    int depth() const { return depth_; }

protected:
    const Value* constant_ = nullptr;
    int depth_ = 1;
};

using NodePtr = std::unique_ptr<Node>;

// Evaluates a child, giving a reference to its constant or to `scratch` holding its value.
inline const Value& operand(const Node& n, EvalState& s, Value& scratch)
{
    if (const Value* c = n.constant()) return *c;
    scratch = n.eval(s);
    return scratch;
}

}  // namespace xbase::expr

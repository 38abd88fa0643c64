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

// Calls f with the value of a child: its constant by reference, else its evaluation, built in
// place (no copy, no move).
template <class F>
decltype(auto) withOperand(const Node& n, EvalState& s, F&& f)
{
    if (const Value* c = n.constant()) return f(*c);
    const Value v = n.eval(s);
    return f(v);
}

// The value of a child as a new value: a copy of its constant, else its evaluation.
inline Value valueOf(const Node& n, EvalState& s)
{
    if (const Value* c = n.constant()) return *c;
    return n.eval(s);
}

}  // namespace xbase::expr

// The node kinds of a compiled expression and constant folding.
#include "xbase/expr_nodes.h"

#include <array>
#include <cmath>

#include "xbase/expr.h"
#include "xbase/expr_error.h"

namespace xbase::expr {

namespace {

// Its constant_ points at its own value_, so withOperand and valueOf read the value without
// calling eval.
class ConstantNode : public Node {
public:
    explicit ConstantNode(Value v) : value_(std::move(v)) { constant_ = &value_; }
    Value eval(EvalState&) const override { return value_; }

private:
    Value value_;
};

// Base of nodes with operands: keeps the depth and knows whether all operands are constant.
class CompoundNode : public Node {
public:
    // True only when every operand added so far reports a constant.
    bool operandsConstant() const { return operandsConstant_; }

protected:
    // Each constructor calls this once per operand; depth becomes 1 plus the deepest child, so
    // children of depth 1 and 3 give 4.
    void operandAdded(const Node& n)
    {
        depth_ = std::max(depth_, n.depth() + 1);
        operandsConstant_ = operandsConstant_ && n.constant() != nullptr;
    }

private:
    // Starts true, so a node with no operands, such as a call with no arguments, counts as
    // all-constant.
    bool operandsConstant_ = true;
};

// A record context with no fields, no aliases and no record, for folding constants.
class NoRecord : public RecordContext {
public:
    // Folding hands this to pure functions as their context: no field is found and every field
    // value is empty.
    int fieldIndex(std::string_view) const override { return -1; }
    Value fieldValue(int) override { return {}; }
    RecordContext* aliasContext(std::string_view) override { return nullptr; }
    bool deleted() override { return false; }
    long recNo() override { return 0; }
};

// Evaluates a node whose operands are all constant once, now; keeps the node when that fails
// (the failure then happens, and is reported, at run time).
NodePtr folded(std::unique_ptr<CompoundNode> node, bool pure = true)
{
    // Calls of impure functions are never folded, so each evaluation calls them again.
    if (!pure || !node->operandsConstant()) return node;
    NoRecord none;
    const std::vector<std::string> noNames;
    // No operand is a field node, since all are constant and eval reads constants through
    // constant(), so the null index table is not read.
    EvalState state{none, nullptr, noNames};
    // Scoped to this fold: every error raised while folding is answered with Break. For 1/0,
    // divide raises a zero-division error, folding gives up and the BinaryNode is kept.
    ScopedErrorHandler silent([](const Error&) { return ErrorAnswer::Break; });
    try {
        return makeConstant(node->eval(state));
    } catch (const BreakError&) {
        return node;
    }
}

// Any non-logical operand raises a type error that names the operator.
bool truth(const Value& v, const char* op)
{
    if (!v.isLogical()) typeError(op);
    return v.asLogical();
}

class FieldNode : public Node {
public:
    explicit FieldNode(int slot) : slot_(slot) {}
    Value eval(EvalState& s) const override
    {
        // The slot is fixed at parse time, but the index is resolved per context; a negative index
        // means that context has no such field, and the error names it through fieldNames at the
        // same slot.
        const int index = s.fieldIndexes[slot_];
        if (index < 0) fail(gen::kNoVar, sub::kUnknownField, s.fieldNames[slot_]);
        return s.ctx.fieldValue(index);
    }

private:
    int slot_;
};

class AliasFieldNode : public Node {
public:
    AliasFieldNode(std::string alias, std::string field) : alias_(std::move(alias)), field_(std::move(field)) {}
    Value eval(EvalState& s) const override
    {
        RecordContext* other = s.ctx.aliasContext(alias_);
        if (!other) fail(gen::kNoAlias, sub::kUnknownAlias, alias_);
        // The node is const but caches the field index. It looks the index up again only when the
        // alias now names a different context or that context's schemaStamp has changed.
        if (other != cachedContext_ || other->schemaStamp() != cachedStamp_) {
            cachedIndex_ = other->fieldIndex(field_);
            cachedContext_ = other;
            cachedStamp_ = other->schemaStamp();
        }
        // The error names the field as "ALIAS->FIELD".
        if (cachedIndex_ < 0) fail(gen::kNoVar, sub::kUnknownField, alias_ + "->" + field_);
        return other->fieldValue(cachedIndex_);
    }

private:
    std::string alias_;
    std::string field_;
    mutable const RecordContext* cachedContext_ = nullptr;
    mutable std::uint64_t cachedStamp_ = 0;  // stamps start at 1
    mutable int cachedIndex_ = -1;
};

class BinaryNode : public CompoundNode {
public:
    BinaryNode(BinaryOp op, NodePtr a, NodePtr b) : op_(op), a_(std::move(a)), b_(std::move(b))
    {
        operandAdded(*a_);
        operandAdded(*b_);
    }
    Value eval(EvalState& s) const override
    {
        // The left operand is evaluated before the right; a constant operand is passed by
        // reference to op_.
        return withOperand(*a_, s, [&](const Value& x) {
            return withOperand(*b_, s, [&](const Value& y) { return op_(x, y); });
        });
    }

private:
    BinaryOp op_;
    NodePtr a_, b_;
};

class NegateNode : public CompoundNode {
public:
    explicit NegateNode(NodePtr a) : a_(std::move(a)) { operandAdded(*a_); }
    Value eval(EvalState& s) const override
    {
        return withOperand(*a_, s, [](const Value& x) { return negate(x); });
    }

private:
    NodePtr a_;
};

class NotNode : public CompoundNode {
public:
    explicit NotNode(NodePtr a) : a_(std::move(a)) { operandAdded(*a_); }
    Value eval(EvalState& s) const override
    {
        // Errors name "!" even when the text wrote .NOT.
        return Value::logical(!withOperand(*a_, s, [](const Value& x) { return truth(x, "!"); }));
    }

private:
    NodePtr a_;
};

// A run of .AND. (stopWhen false) or of .OR. (stopWhen true) operands, evaluated left to right
// until one decides the result; a run is one node however long it is.
class LogicalChainNode : public CompoundNode {
public:
    LogicalChainNode(bool stopWhen, NodePtr a, NodePtr b) : stopWhen_(stopWhen)
    {
        append(std::move(a));
        append(std::move(b));
    }
    bool stopWhen() const { return stopWhen_; }
    void append(NodePtr n)
    {
        operandAdded(*n);
        items_.push_back(std::move(n));
    }
    Value eval(EvalState& s) const override
    {
        auto test = [op = stopWhen_ ? ".OR." : ".AND."](const Value& x) { return truth(x, op); };
        // Stops at the first item equal to stopWhen, and later items are not evaluated at all. For
        // .AND. over T, F, X, it stops at F with false, so X is never checked for type.
        for (const NodePtr& item : items_)
            if (withOperand(*item, s, test) == stopWhen_) return Value::logical(stopWhen_);
        return Value::logical(!stopWhen_);
    }

private:
    bool stopWhen_;
    std::vector<NodePtr> items_;
};

// Extends a chain of the same operator on the left, or starts one.
NodePtr chain(bool stopWhen, NodePtr a, NodePtr b)
{
    // "a .AND. b .AND. c" parses as (a .AND. b) .AND. c; a same-operator chain on the left takes c
    // as a third item, so the depth stays 2 instead of 3. Only the left side is merged.
    auto* left = dynamic_cast<LogicalChainNode*>(a.get());
    if (left && left->stopWhen() == stopWhen) {
        // The dynamic_cast above has established the type, so ownership moves without a second
        // check.
        std::unique_ptr<LogicalChainNode> node(static_cast<LogicalChainNode*>(a.release()));
        node->append(std::move(b));
        return folded(std::move(node));
    }
    return folded(std::make_unique<LogicalChainNode>(stopWhen, std::move(a), std::move(b)));
}

class IifNode : public CompoundNode {
public:
    IifNode(NodePtr c, NodePtr a, NodePtr b) : c_(std::move(c)), a_(std::move(a)), b_(std::move(b))
    {
        operandAdded(*c_);
        operandAdded(*a_);
        operandAdded(*b_);
    }
    Value eval(EvalState& s) const override
    {
        // Only the chosen branch is evaluated; the other one may hold values of any type or fields
        // that would fail.
        const bool which = withOperand(*c_, s, [](const Value& x) { return truth(x, "IIF"); });
        return valueOf(which ? *a_ : *b_, s);
    }

private:
    NodePtr c_, a_, b_;
};

class CallNode : public CompoundNode {
public:
    // fn_ is held by reference, so the function entry must outlive the node.
    CallNode(const FunctionEntry& fn, std::vector<NodePtr> args) : fn_(fn), args_(std::move(args))
    {
        for (const NodePtr& a : args_) operandAdded(*a);
    }
    Value eval(EvalState& s) const override
    {
        // Calls of up to three arguments build them on the stack, in place.
        switch (args_.size()) {
        // A call with no arguments receives an empty span.
        case 0: return fn_.fn({}, s.ctx);
        case 1: {
            Value a = valueOf(*args_[0], s);
            return fn_.fn(std::span<Value>(&a, 1), s.ctx);
        }
        case 2: {
            std::array<Value, 2> a{valueOf(*args_[0], s), valueOf(*args_[1], s)};
            return fn_.fn(a, s.ctx);
        }
        case 3: {
            std::array<Value, 3> a{valueOf(*args_[0], s), valueOf(*args_[1], s), valueOf(*args_[2], s)};
            return fn_.fn(a, s.ctx);
        }
        // Four or more arguments go into a vector, evaluated left to right.
        default: {
            std::vector<Value> a;
            a.reserve(args_.size());
            for (const NodePtr& n : args_) a.push_back(valueOf(*n, s));
            return fn_.fn(a, s.ctx);
        }
        }
    }

private:

    const FunctionEntry& fn_;
    std::vector<NodePtr> args_;
};

class IndexNode : public CompoundNode {
public:
    IndexNode(NodePtr base, NodePtr index) : base_(std::move(base)), index_(std::move(index))
    {
        operandAdded(*base_);
        operandAdded(*index_);
    }
    Value eval(EvalState& s) const override
    {
        // The index is truncated and counted from 1: {10,20,30}[2.9] gives 20, while 0, 4 or NaN
        // fail the range test with a bound error.
        return withOperand(*base_, s, [&](const Value& base) {
            return withOperand(*index_, s, [&](const Value& index) {
                if (!base.isArray() || !index.isNumber()) typeError("[]");
                const Array& items = base.asArray();
                const double i = std::trunc(index.asNumber());
                if (!(i >= 1 && i <= static_cast<double>(items.size()))) fail(gen::kBound, sub::kBound, "[]");
                // The element is returned as a new value.
                return items[static_cast<std::size_t>(i) - 1];
            });
        });
    }

private:
    NodePtr base_, index_;
};

// makeArray never folds this node, so each evaluation builds a new array; that matters because =
// compares arrays by identity.
class ArrayNode : public CompoundNode {
public:
    explicit ArrayNode(std::vector<NodePtr> items) : items_(std::move(items))
    {
        for (const NodePtr& a : items_) operandAdded(*a);
    }
    Value eval(EvalState& s) const override
    {
        Array out;
        out.reserve(items_.size());
        for (const NodePtr& item : items_) out.push_back(valueOf(*item, s));
        return Value::array(std::move(out));
    }

private:
    std::vector<NodePtr> items_;
};

class BlockNode : public Node {
public:
    explicit BlockNode(std::shared_ptr<CompiledExpr> body) : body_(std::move(body)) {}
    // Each evaluation makes a new callable bound to the body and to the context of this
    // evaluation.
    Value eval(EvalState& s) const override { return Value::callable(makeCallable(body_, s.ctx)); }

private:
    std::shared_ptr<CompiledExpr> body_;
};

}  // namespace

NodePtr makeConstant(Value v) { return std::make_unique<ConstantNode>(std::move(v)); }
NodePtr makeField(int slot) { return std::make_unique<FieldNode>(slot); }
NodePtr makeAliasField(std::string alias, std::string field)
{
    return std::make_unique<AliasFieldNode>(std::move(alias), std::move(field));
}
NodePtr makeBinary(BinaryOp op, NodePtr a, NodePtr b)
{
    return folded(std::make_unique<BinaryNode>(op, std::move(a), std::move(b)));
}
NodePtr makeNegate(NodePtr a) { return folded(std::make_unique<NegateNode>(std::move(a))); }
NodePtr makeNot(NodePtr a) { return folded(std::make_unique<NotNode>(std::move(a))); }
NodePtr makeAnd(NodePtr a, NodePtr b) { return chain(false, std::move(a), std::move(b)); }
NodePtr makeOr(NodePtr a, NodePtr b) { return chain(true, std::move(a), std::move(b)); }
NodePtr makeIif(NodePtr c, NodePtr a, NodePtr b)
{
    return folded(std::make_unique<IifNode>(std::move(c), std::move(a), std::move(b)));
}
NodePtr makeCall(const FunctionEntry& fn, std::vector<NodePtr> args)
{
    // The function's pure flag decides whether a call with only constant arguments may be folded.
    return folded(std::make_unique<CallNode>(fn, std::move(args)), fn.pure);
}
NodePtr makeIndex(NodePtr base, NodePtr index)
{
    return folded(std::make_unique<IndexNode>(std::move(base), std::move(index)));
}
NodePtr makeArray(std::vector<NodePtr> items) { return std::make_unique<ArrayNode>(std::move(items)); }
NodePtr makeBlock(std::shared_ptr<CompiledExpr> body) { return std::make_unique<BlockNode>(std::move(body)); }

}  // namespace xbase::expr

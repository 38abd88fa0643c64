// Compiling texts and evaluating compiled expressions.
#include "xbase/expr.h"

#include "xbase/expr_error.h"
#include "xbase/expr_node.h"
#include "xbase/expr_parser.h"

namespace xbase {

// fieldIndexes_ takes fieldNames_.size() after the names were moved into the member. This works
// because fieldNames_ is declared before fieldIndexes_. Every slot starts at -1 (missing).
CompiledExpr::CompiledExpr(std::string text, std::unique_ptr<expr::Node> root, std::vector<std::string> fieldNames,
                           bool isBlock)
    : text_(std::move(text)),
      root_(std::move(root)),
      fieldNames_(std::move(fieldNames)),
      fieldIndexes_(fieldNames_.size(), -1),
      isBlock_(isBlock)
{
}

CompiledExpr::~CompiledExpr() = default;

void CompiledExpr::bind(RecordContext& ctx)
{
    // Each name is resolved once by the context. The index array stays parallel to fieldNames_.
    for (std::size_t i = 0; i < fieldNames_.size(); ++i) fieldIndexes_[i] = ctx.fieldIndex(fieldNames_[i]);
    bound_ = &ctx;
    boundStamp_ = ctx.schemaStamp();
}

Value CompiledExpr::eval(RecordContext& ctx)
{
    // A rebind happens on the first call (bound_ is null), for another context, or when the same
    // context's schema stamp changed.
    if (&ctx != bound_ || ctx.schemaStamp() != boundStamp_) bind(ctx);
    // Nodes read fields through the index array, slot i matching fieldNames_[i].
    expr::EvalState state{ctx, fieldIndexes_.data(), fieldNames_};
    return root_->eval(state);
}

CompileResult compileExpr(std::string_view text)
{
    CompileResult result;
    expr::ParseOutput out;
    // On failure expr stays null and parse() has filled result.error.
    if (!expr::parse(text, out, result.error)) return result;
    result.expr = std::make_shared<CompiledExpr>(std::string(text), std::move(out.root), std::move(out.fieldNames),
                                                 out.isBlock);
    return result;
}

namespace {

class BoundExpr : public Callable {
public:
    BoundExpr(std::shared_ptr<CompiledExpr> expr, RecordContext& ctx) : expr_(std::move(expr)), ctx_(ctx) {}
    // Arguments are dropped. Each call evaluates against whatever record the context stands on at
    // that moment.
    Value call(std::span<const Value>) override { return expr_->eval(ctx_); }

private:
    std::shared_ptr<CompiledExpr> expr_;
    // A reference, not owned: the context must outlive this object.
    RecordContext& ctx_;
};

}  // namespace

std::shared_ptr<Callable> makeCallable(std::shared_ptr<CompiledExpr> expr, RecordContext& ctx)
{
    return std::make_shared<BoundExpr>(std::move(expr), ctx);
}

}  // namespace xbase

// The expression compiler: key, condition, display and search texts are compiled once into a
// CompiledExpr and then evaluated per record against a RecordContext. A text that does not
// compile gives an Error in the CompileResult; a failure while evaluating (wrong operand type,
// unknown field, zero divisor ...) is raised through the error handler with subsystem "EXPR".
//
//   CompileResult r = compileExpr("UPPER( FIELD -> cliente )");
//   if (!r) report(r.error);
//   Value key = r.expr->eval(workArea);
//
// A compiled expression keeps the field positions of the last context it ran in, so one
// compiled expression is evaluated by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/error.h"
#include "xbase/record_context.h"
#include "xbase/value.h"

namespace xbase {

namespace expr {
class Node;
}

class CompiledExpr {
public:
    CompiledExpr(std::string text, std::unique_ptr<expr::Node> root, std::vector<std::string> fieldNames,
                 bool isBlock);
    ~CompiledExpr();
    CompiledExpr(const CompiledExpr&) = delete;
    CompiledExpr& operator=(const CompiledExpr&) = delete;

    // Evaluates against the record the context stands on. Field positions are looked up once
    // per context (and schema stamp), not per evaluation.
    Value eval(RecordContext& ctx);

    // The text as compiled.
    const std::string& text() const { return text_; }
    // True when the text was written as a block "{ || ... }"; eval() then yields the body.
    bool isBlock() const { return isBlock_; }

private:
    void bind(RecordContext& ctx);

    std::string text_;
    std::unique_ptr<expr::Node> root_;
    std::vector<std::string> fieldNames_;  // upper case, one slot per distinct plain field
    std::vector<int> fieldIndexes_;        // positions in the bound context, -1 when missing
    const RecordContext* bound_ = nullptr;
    std::uint64_t boundStamp_ = 0;  // stamps start at 1
    bool isBlock_ = false;
};

struct CompileResult {
    std::shared_ptr<CompiledExpr> expr;  // null when the text does not compile
    Error error;                         // why, when expr is null (subsystem "EXPR")
    explicit operator bool() const { return expr != nullptr; }
};

CompileResult compileExpr(std::string_view text);

// A compiled expression as a Callable bound to one record context, so that it can be stored in
// a Value (key expressions, view conditions). The context must outlive the callable; arguments
// given to call() are ignored.
std::shared_ptr<Callable> makeCallable(std::shared_ptr<CompiledExpr> expr, RecordContext& ctx);

}  // namespace xbase

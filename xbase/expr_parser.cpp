// The expression parser.
#include "xbase/expr_parser.h"

#include <algorithm>
#include <cstdlib>

#include "xbase/expr.h"
#include "xbase/expr_error.h"
#include "xbase/expr_lexer.h"
#include "xbase/expr_nodes.h"

namespace xbase::expr {

namespace {

// Wraps the error so that parse() catches only failures thrown by fail().
struct ParseFailure {
    Error error;
};

struct RelationalOp {
    Tok token;
    BinaryOp op;
};
// All of these share one precedence level and group left to right; "$" is among them.
constexpr RelationalOp kRelational[] = {
    {Tok::Eq, equal},       {Tok::EqEq, exactEqual},      {Tok::NotEq, notEqual}, {Tok::Less, less},
    {Tok::LessEq, lessEqual}, {Tok::Greater, greater}, {Tok::GreaterEq, greaterEqual}, {Tok::Dollar, contains},
};

class Parser {
public:
    explicit Parser(std::string_view text) : text_(text), tokens_(tokenize(text)) {}

    // The top-level field table is pushed first, so fieldSlot always has a table; a text that
    // starts with "{ ||" is a whole block and sets isBlock.
    ParseOutput run()
    {
        ParseOutput out;
        fieldTables_.emplace_back();
        if (peek().kind == Tok::LBrace && peek(1).kind == Tok::Pipe) {
            out.root = blockBody();
            out.isBlock = true;
        } else {
            out.root = expression();
        }
        // Any token left after a full expression, including Bad, is a syntax error.
        if (peek().kind != Tok::End) syntaxError();
        out.fieldNames = std::move(fieldTables_.back());
        return out;
    }

private:
    // Counts nesting while parsing, so that deep texts fail instead of exhausting the stack.
    class Nesting {
    public:
        // Only expression, notExpr and unary use this guard; those are the entries that
        // parentheses, brackets, arguments, repeated "!" and repeated "-" recurse through.
        explicit Nesting(Parser& p) : p_(p)
        {
            if (++p_.nesting_ > kMaxDepth) p_.fail(gen::kComplexity, sub::kTooComplex, "");
        }
        ~Nesting() { --p_.nesting_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        Parser& p_;
    };

    const Token& peek(std::size_t ahead = 0) const
    {
        // Reads past the end land on the last token, End or Bad; tokenize always returns at least
        // one token.
        return tokens_[std::min(at_ + ahead, tokens_.size() - 1)];
    }
    const Token& next()
    {
        const Token& t = peek();
        // Never moves past the last token, so repeated next() at the end keeps returning it.
        if (at_ < tokens_.size() - 1) ++at_;
        return t;
    }
    bool accept(Tok kind)
    {
        if (peek().kind != kind) return false;
        next();
        return true;
    }
    void expect(Tok kind)
    {
        if (!accept(kind)) syntaxError();
    }

    [[noreturn]] void fail(int genCode, int subCode, std::string operation)
    {
        throw ParseFailure{makeError(genCode, subCode, std::move(operation))};
    }
    // A syntax error names the text from the offending token on.
    [[noreturn]] void syntaxError()
    {
        const Token& t = peek();
        // For "A + * B" the error names "* B", the text from the "*" on; at End it names the whole
        // text.
        fail(gen::kSyntax, sub::kSyntax, t.kind == Tok::End ? std::string(text_) : std::string(text_.substr(t.pos)));
    }

    // Loops such as A+A+A build a left-deep tree without recursing in the parser, so Nesting
    // cannot catch them; this depth check does.
    NodePtr checked(NodePtr n)
    {
        if (n->depth() > kMaxDepth) fail(gen::kComplexity, sub::kTooComplex, "");
        return n;
    }

    // Precedence from lowest to highest: .OR., .AND., .NOT., relational, + -, * / %, power, unary,
    // postfix, primary.
    NodePtr expression()
    {
        Nesting guard(*this);
        NodePtr left = andExpr();
        while (accept(Tok::Or)) left = checked(makeOr(std::move(left), andExpr()));
        return left;
    }

    NodePtr andExpr()
    {
        NodePtr left = notExpr();
        while (accept(Tok::And)) left = checked(makeAnd(std::move(left), notExpr()));
        return left;
    }

    NodePtr notExpr()
    {
        Nesting guard(*this);
        if (accept(Tok::Not)) return checked(makeNot(notExpr()));
        return relational();
    }

    NodePtr relational()
    {
        NodePtr left = additive();
        while (true) {
            const auto* r = std::find_if(std::begin(kRelational), std::end(kRelational),
                                         [&](const RelationalOp& o) { return o.token == peek().kind; });
            if (r == std::end(kRelational)) return left;
            next();
            // Groups left to right: "a < b < c" compares the logical result of a < b with c.
            left = checked(makeBinary(r->op, std::move(left), additive()));
        }
    }

    NodePtr additive()
    {
        NodePtr left = multiplicative();
        while (true) {
            if (accept(Tok::Plus)) {
                left = checked(makeBinary(add, std::move(left), multiplicative()));
            } else if (accept(Tok::Minus)) {
                left = checked(makeBinary(subtract, std::move(left), multiplicative()));
            } else {
                return left;
            }
        }
    }

    NodePtr multiplicative()
    {
        NodePtr left = powerExpr();
        while (true) {
            BinaryOp op = nullptr;
            if (accept(Tok::Star)) op = multiply;
            else if (accept(Tok::Slash)) op = divide;
            else if (accept(Tok::Percent)) op = modulo;
            else return left;
            left = checked(makeBinary(op, std::move(left), powerExpr()));
        }
    }

    NodePtr powerExpr()
    {
        NodePtr left = unary();
        while (accept(Tok::Power)) left = checked(makeBinary(power, std::move(left), unary()));
        return left;
    }

    NodePtr unary()
    {
        Nesting guard(*this);
        if (accept(Tok::Minus)) return checked(makeNegate(unary()));
        // A unary plus adds no node.
        if (accept(Tok::Plus)) return unary();
        return postfix();
    }

    NodePtr postfix()
    {
        NodePtr base = primary();
        while (accept(Tok::LBracket)) {
            NodePtr index = expression();
            expect(Tok::RBracket);
            base = checked(makeIndex(std::move(base), std::move(index)));
        }
        return base;
    }

    NodePtr primary()
    {
        const Token& t = peek();
        switch (t.kind) {
        // t refers into tokens_, which is never changed, so it is still valid after next().
        case Tok::Number: next(); return numberLiteral(t.text);
        case Tok::String: next(); return makeConstant(Value::text(t.text));
        case Tok::True: next(); return makeConstant(Value::logical(true));
        case Tok::False: next(); return makeConstant(Value::logical(false));
        case Tok::LParen: {
            next();
            NodePtr inner = expression();
            expect(Tok::RParen);
            return inner;
        }
        case Tok::LBrace: return braces();
        case Tok::Ident: next(); return named(t.text);
        default: syntaxError();
        }
    }

    // The decimals are the digits after the dot, capped at 15: "3.250" gives 3.25 with 3 decimals.
    static NodePtr numberLiteral(const std::string& digits)
    {
        const std::size_t dot = digits.find('.');
        const int decimals = dot == std::string::npos ? 0 : static_cast<int>(digits.size() - dot - 1);
        return makeConstant(Value::number(std::strtod(digits.c_str(), nullptr), 0, std::min(decimals, 15)));
    }

    // At "{": a block "{ || body }" or an array "{ a, b }".
    NodePtr braces()
    {
        // A nested block gets its own field table, so its fields are numbered apart from the outer
        // ones. Its source text runs from "{" through the closing "}", which is one byte, hence
        // pos + 1.
        if (peek(1).kind == Tok::Pipe) {
            const std::size_t start = peek().pos;
            fieldTables_.emplace_back();
            NodePtr body = blockBody();
            std::vector<std::string> names = std::move(fieldTables_.back());
            fieldTables_.pop_back();
            const std::size_t end = at_ > 0 ? tokens_[at_ - 1].pos + 1 : text_.size();
            return makeBlock(std::make_shared<CompiledExpr>(std::string(text_.substr(start, end - start)),
                                                            std::move(body), std::move(names), true));
        }
        expect(Tok::LBrace);
        std::vector<NodePtr> items;
        // "{}" gives an empty array.
        if (!accept(Tok::RBrace)) {
            do items.push_back(expression());
            while (accept(Tok::Comma));
            expect(Tok::RBrace);
        }
        return checked(makeArray(std::move(items)));
    }

    // "{ || body }" from its opening brace; blocks take no parameters here.
    NodePtr blockBody()
    {
        // Exactly "{", "|", "|" in a row; anything between the bars is a syntax error.
        expect(Tok::LBrace);
        expect(Tok::Pipe);
        expect(Tok::Pipe);
        NodePtr body = expression();
        expect(Tok::RBrace);
        return body;
    }

    // An identifier: a call, an aliased field, NIL or a plain field.
    NodePtr named(const std::string& name)
    {
        if (accept(Tok::LParen)) return call(name);
        if (accept(Tok::Arrow)) {
            if (peek().kind != Tok::Ident) syntaxError();
            const Token& field = next();
            // FIELD->X and _FIELD->X mean the plain field X of the current context; names are
            // already upper case.
            if (name == "FIELD" || name == "_FIELD") return makeField(fieldSlot(field.text));
            return makeAliasField(name, field.text);
        }
        if (name == "NIL") return makeConstant(Value());
        return makeField(fieldSlot(name));
    }

    NodePtr call(const std::string& name)
    {
        std::vector<NodePtr> args;
        if (!accept(Tok::RParen)) {
            do args.push_back(expression());
            while (accept(Tok::Comma));
            expect(Tok::RParen);
        }
        const int count = static_cast<int>(args.size());
        // IIF and IF are built here rather than looked up, so that only the chosen branch runs;
        // they need exactly three arguments.
        if (name == "IIF" || name == "IF") {
            if (count != 3) fail(gen::kArgument, sub::kArgumentCount, name);
            return checked(makeIif(std::move(args[0]), std::move(args[1]), std::move(args[2])));
        }
        const FunctionEntry* fn = findExprFunction(name);
        if (!fn) fail(gen::kNoFunc, sub::kUnknownFunction, name);
        // kAnyArgs as maxArgs means there is no upper limit.
        if (count < fn->minArgs || (fn->maxArgs != kAnyArgs && count > fn->maxArgs))
            fail(gen::kArgument, sub::kArgumentCount, name);
        return checked(makeCall(*fn, std::move(args)));
    }

    // Reuses a name's slot within the innermost table: "A + B + A" gives A slot 0, B slot 1, and A
    // slot 0 again.
    int fieldSlot(const std::string& name)
    {
        std::vector<std::string>& names = fieldTables_.back();
        const auto it = std::find(names.begin(), names.end(), name);
        if (it != names.end()) return static_cast<int>(it - names.begin());
        names.push_back(name);
        return static_cast<int>(names.size()) - 1;
    }

    std::string_view text_;
    std::vector<Token> tokens_;
    std::size_t at_ = 0;
    int nesting_ = 0;
    std::vector<std::vector<std::string>> fieldTables_;  // one per block being parsed
};

}  // namespace

// out is assigned only on success and error only on a parse failure; any other exception
// propagates.
bool parse(std::string_view text, ParseOutput& out, Error& error)
{
    try {
        out = Parser(text).run();
        return true;
    } catch (const ParseFailure& f) {
        error = f.error;
        return false;
    }
}

}  // namespace xbase::expr

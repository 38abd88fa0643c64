// Splits an expression text into tokens. A "[" that cannot follow an operand opens a text
// literal closed by "]" (so ["] is a text holding a double quote), otherwise it is element
// access. Dotted words (.AND. .OR. .NOT. .T. .F. .Y. .N.) are read in any case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace xbase::expr {

enum class Tok {
    End,
    Ident,
    Number,
    String,
    True,
    False,
    LParen,
    RParen,
    LBracket,
    RBracket,
    LBrace,
    RBrace,
    Pipe,
    Comma,
    Arrow,    // ->
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power,    // ** or ^
    Eq,       // =
    EqEq,     // ==
    NotEq,    // != <> #
    Less,
    LessEq,
    Greater,
    GreaterEq,
    Dollar,
    Not,      // ! or .NOT.
    And,
    Or,
    Bad,      // a character that begins no token, or an unterminated text
};

struct Token {
    Tok kind = Tok::End;
    std::string text;  // identifier (upper case), number digits, or the literal text's content
    std::size_t pos = 0;
};

// The tokens of the text, ending with one End token (or stopping at the first Bad token).
std::vector<Token> tokenize(std::string_view text);

}  // namespace xbase::expr

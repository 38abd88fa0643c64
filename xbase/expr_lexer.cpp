// Tokenizer of expression texts.
#include "xbase/expr_lexer.h"
#include "xbase/ascii_case.h"

namespace xbase::expr {

namespace {

// Tests only the ASCII digits '0' to '9'.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
// An identifier starts with an ASCII letter or an underscore; after that, digits are also allowed.
bool isIdentStart(char c) { return isAsciiLetter(c) || c == '_'; }
bool isIdentChar(char c) { return isIdentStart(c) || isDigit(c); }

// Whether a token of this kind ends an operand, so that a following "[" is element access.
bool endsOperand(Tok k)
{
    switch (k) {
    case Tok::Ident:
    case Tok::Number:
    case Tok::String:
    case Tok::True:
    case Tok::False:
    case Tok::RParen:
    case Tok::RBracket:
    case Tok::RBrace: return true;
    default: return false;
    }
}

// Pairs the word between the dots with the token it gives, so ".Y." reads as ".T." and ".N." reads
// as ".F.".
struct DottedWord {
    const char* word;  // between the dots, upper case
    Tok kind;
};
// Order does not matter here: each entry is checked for its closing dot exactly one place after
// the word, so ".N." cannot match the start of ".NOT.".
constexpr DottedWord kDottedWords[] = {
    {"AND", Tok::And}, {"OR", Tok::Or}, {"NOT", Tok::Not}, {"T", Tok::True},
    {"F", Tok::False}, {"Y", Tok::True}, {"N", Tok::False},
};

// Matches ".WORD." at text[i]; returns its length, or 0.
std::size_t matchDotted(std::string_view text, std::size_t i, Tok& kind)
{
    for (const DottedWord& w : kDottedWords) {
        const std::string_view word(w.word);
        // Needs room for both dots plus the word, and checks the closing dot before comparing any
        // letters; for ".T." at 0 in a 3-byte text, 0+1+2 = 3 fits and text[2] is '.'.
        if (i + word.size() + 2 > text.size() || text[i + word.size() + 1] != '.') continue;
        bool same = true;
        // Only the text side is upper-cased, because the table words are already upper case; the
        // opening dot is not checked here, since the caller calls this only when the character is
        // '.'.
        for (std::size_t k = 0; k < word.size() && same; ++k) same = upperAscii(text[i + 1 + k]) == word[k];
        if (same) {
            kind = w.kind;
            return word.size() + 2;
        }
    }
    return 0;
}

struct Symbol {
    const char* text;
    Tok kind;
};
// Longest first, so that "<=" wins over "<".
constexpr Symbol kSymbols[] = {
    {"->", Tok::Arrow}, {"**", Tok::Power}, {"==", Tok::EqEq},  {"!=", Tok::NotEq},   {"<>", Tok::NotEq},
    {"<=", Tok::LessEq}, {">=", Tok::GreaterEq}, {"#", Tok::NotEq}, {"=", Tok::Eq},  {"<", Tok::Less},
    {">", Tok::Greater}, {"!", Tok::Not},    {"$", Tok::Dollar},   {"+", Tok::Plus},    {"-", Tok::Minus},
    {"*", Tok::Star},    {"/", Tok::Slash},  {"%", Tok::Percent},  {"^", Tok::Power},   {"(", Tok::LParen},
    {")", Tok::RParen},  {"]", Tok::RBracket}, {"{", Tok::LBrace}, {"}", Tok::RBrace},  {"|", Tok::Pipe},
    {",", Tok::Comma},
};

}  // namespace

std::vector<Token> tokenize(std::string_view text)
{
    std::vector<Token> out;
    std::size_t i = 0;
    auto push = [&](Tok kind, std::size_t pos, std::string s = {}) { out.push_back({kind, std::move(s), pos}); };
    while (true) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
        if (i >= text.size()) break;
        const std::size_t start = i;
        const char c = text[i];
        // Taken from the previously pushed token, before this one is added; this decides below
        // whether "[" opens a text or is element access.
        const bool afterOperand = !out.empty() && endsOperand(out.back().kind);
        Tok dotted = Tok::End;
        const std::size_t dottedLength = c == '.' ? matchDotted(text, i, dotted) : 0;
        // A number may start with a digit or with ".digit", and it keeps the digits as written:
        // ".5" gives "5" after the dot and "12.50" gives "12.50"; in "1." the dot is left for the
        // next token.
        if (isDigit(c) || (c == '.' && i + 1 < text.size() && isDigit(text[i + 1]))) {
            while (i < text.size() && isDigit(text[i])) ++i;
            if (i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1])) {
                ++i;
                while (i < text.size() && isDigit(text[i])) ++i;
            }
            push(Tok::Number, start, std::string(text.substr(start, i - start)));
        } else if (isIdentStart(c)) {
            std::string name;
            while (i < text.size() && isIdentChar(text[i])) name += upperAscii(text[i++]);
            push(Tok::Ident, start, std::move(name));
        } else if (dottedLength > 0) {
            push(dotted, start);
            i += dottedLength;
        } else if (c == '"' || c == '\'' || (c == '[' && !afterOperand)) {
            const char close = c == '[' ? ']' : c;
            const std::size_t end = text.find(close, i + 1);
            // An unterminated text ends the list with Bad and no End token.
            if (end == std::string_view::npos) {
                push(Tok::Bad, start);
                return out;
            }
            push(Tok::String, start, std::string(text.substr(i + 1, end - i - 1)));
            i = end + 1;
        } else if (c == '[') {
            push(Tok::LBracket, start);
            ++i;
        } else {
            // Takes the first entry in table order whose text is a prefix here, which the
            // longest-first order relies on: "<>" finds NotEq before "<" is tried.
            const Symbol* found = nullptr;
            for (const Symbol& s : kSymbols) {
                if (text.substr(i).starts_with(s.text)) {
                    found = &s;
                    break;
                }
            }
            // A character that starts no symbol also ends the list with Bad and no End token.
            if (!found) {
                push(Tok::Bad, start);
                return out;
            }
            push(found->kind, start);
            i += std::string_view(found->text).size();
        }
    }
    // End sits at the text's length, so every complete list has at least this one token.
    push(Tok::End, text.size());
    return out;
}

}  // namespace xbase::expr

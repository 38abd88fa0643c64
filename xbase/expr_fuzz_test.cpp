// Random mutations of real expression texts fed to the compiler and, when they compile, to the
// evaluator. Every outcome must be a value or an "EXPR" error object; under the sanitizers any
// crash, leak or undefined behaviour fails the run. PALOMBRA_FUZZ_ITERATIONS sets a longer run,
// PALOMBRA_FUZZ_SEED another sequence.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "xbase/expr.h"
#include "xbase/fake_record_context.h"

namespace xbase {
namespace {

// An unset or empty variable gives the fallback. atol gives 0 for text that is not a number.
long envNumber(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v && *v ? std::atol(v) : fallback;
}

// The seeds cover fields, aliases, blocks with array indexing, IIF, EVAL and both string quote
// styles.
const std::vector<std::string> kSeeds = {
    "UPPER( FIELD -> cliente )",
    "FIELD -> codice",
    "ALLTRIM( macchina ) + ' (' + matricola + ')'",
    "{ || \"        12\" = UPPER( FIELD -> CODICE ) .AND. CTOD( \"05/03/2024\" ) <= FIELD -> DATA .AND. "
    "\"ROM\" $ UPPER( CLIENTI_ -> citta ) .AND. { 'a', 'b' }[ 2 ] = 'b' .and. !Deleted() }",
    "IIF( EMPTY( data ), SPACE( 8 ), DTOS( data ) ) + STR( totale, 9, 2 )",
    "SUBSTR( cliente, 2, 3 ) + PADL( VAL( '12.5' ), 6, '0' ) + TRANSFORM( totale, '@EZ 999,999.99' )",
    "EVAL( { || RECNO() * 2 / 3 - 1 % 2 ^ 2 } ) >= LEN( { 1, 2, 3 } )",
    "\"ab\" + [\"] + 'cd' == LEFT( RIGHT( LOWER( 'XYZ' ), 2 ), 1 ) .OR. .NOT. .T.",
};

const std::vector<std::string> kFragments = {
    "(", ")", "[", "]", "{", "}", "|", ",", "->", "+", "-", "*", "/", "%", "^", "**", "=", "==", "!=", "<>",
    "#", "<", "<=", ">", ">=", "$", "!", ".AND.", ".OR.", ".NOT.", ".T.", ".F.", "\"", "'", " ", "0", "1",
    "9999999999", "1.5", "-1", "cliente", "FIELD", "CLIENTI_", "NIL", "UPPER(", "SUBSTR(", "IIF(", "{||",
    "SPACE(", "REPLICATE(", "EVAL(", "STR(", "CTOD(", "\xE0", "\x7F", "\0",
};

std::string mutate(std::string s, std::mt19937& rng)
{
    // Uniform in [0, n-1]. The n == 0 case avoids building a distribution with an upper bound
    // below its lower bound.
    auto pick = [&](std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng); };
    // Each text gets one to four mutation steps.
    const int steps = 1 + static_cast<int>(pick(4));
    for (int i = 0; i < steps; ++i) {
        // The position may equal size(), so inserts can append at the end.
        const std::size_t at = pick(s.size() + 1);
        switch (pick(5)) {
        case 0: s.insert(at, kFragments[pick(kFragments.size())]); break;
        // erase clamps a count running past the end.
        case 1: s.erase(at, pick(8)); break;
        case 2:
            if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
            break;
        // Copies a slice of the text into another place. The start may equal size(), giving an
        // empty slice.
        case 3: s.insert(at, s.substr(pick(s.size() + 1), pick(16))); break;
        default: {
            const std::string& other = kSeeds[pick(kSeeds.size())];
            // Keeps the prefix up to at and appends a random suffix of another seed.
            s = s.substr(0, at) + other.substr(pick(other.size() + 1));
        }
        }
    }
    return s;
}

TEST(ExprFuzz, MutatedTextsGiveValuesOrErrorObjects)
{
    const long iterations = envNumber("PALOMBRA_FUZZ_ITERATIONS", 20000);
    // A fixed default seed makes a failing run repeatable.
    std::mt19937 rng(static_cast<unsigned>(envNumber("PALOMBRA_FUZZ_SEED", 1980)));
    FakeRecordContext clients({{"CITTA", Value::text("Roma")}});
    FakeRecordContext rec({{"CLIENTE", Value::text("Rossi Mario")},
                           {"CODICE", Value::text("        12")},
                           {"MACCHINA", Value::text("Tornio")},
                           {"MATRICOLA", Value::text("AB12345   ")},
                           {"DATA", Value::date(2460390)},
                           {"TOTALE", Value::number(1234.5, 9, 2)}},
                          7);
    // Lets "CLIENTI_ -> citta" resolve against the clients context.
    rec.setAlias("CLIENTI_", &clients);
    // Every runtime error breaks, so it unwinds to protect(). The previous handler comes back when
    // the test ends.
    ScopedErrorHandler silent([](const Error&) { return ErrorAnswer::Break; });

    long compiled = 0, evaluated = 0;
    for (long i = 0; i < iterations; ++i) {
        // The seeds are used in turn by iteration index, each freshly mutated.
        const std::string text = mutate(kSeeds[static_cast<std::size_t>(i) % kSeeds.size()], rng);
        CompileResult r = compileExpr(text);
        if (!r) {
            // Even a failed compile must yield a proper EXPR error with a nonzero code.
            ASSERT_EQ(r.error.subSystem, "EXPR") << text;
            ASSERT_NE(r.error.genCode, 0) << text;
            continue;
        }
        ++compiled;
        std::optional<Error> e = protect([&] {
            Value v = r.expr->eval(rec);
            // A block text evaluates to a callable, and calling it exercises the body as well.
            if (v.isCallable()) v.asCallable()->call({});
        });
        if (e) {
            ASSERT_EQ(e->subSystem, "EXPR") << text;
            ASSERT_NE(e->genCode, 0) << text;
        } else {
            ++evaluated;
        }
    }
    // The mutations must reach the evaluator, not only the parser's error paths.
    EXPECT_GT(compiled, iterations / 20);
    EXPECT_GT(evaluated, 0);
}

}  // namespace
}  // namespace xbase

// Tests of the expression compiler: the texts the program writes (index keys, search
// conditions, display texts), operator and function semantics, errors, field binding.
#include "xbase/expr.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "xbase/ascii_case.h"
#include "xbase/date.h"
#include "xbase/expr_error.h"
#include "xbase/expr_functions.h"
#include "xbase/fake_record_context.h"

namespace xbase {
namespace {

// Compiles and evaluates in one step. A compile failure is reported as a test failure carrying the
// error's description and operation, and an empty Value is returned, so the caller's comparison
// fails as well. The early return keeps eval from being called on a failed result.
Value evalText(std::string_view text, RecordContext& ctx)
{
    CompileResult r = compileExpr(text);
    EXPECT_TRUE(r) << text << ": " << r.error.description << " " << r.error.operation;
    if (!r) return {};
    return r.expr->eval(ctx);
}

// The error a text ends in, at compile time or while evaluating, or nothing when it works.
std::optional<Error> failure(std::string_view text, RecordContext& ctx)
{
    // A compile error is returned as it is. Otherwise protect runs the evaluation, discards its
    // value and yields the error the run raised, if there was one.
    CompileResult r = compileExpr(text);
    if (!r) return r.error;
    return protect([&] { r.expr->eval(ctx); });
}

// Used only in failure messages. Texts are quoted so leading and trailing spaces show: T("ab ")
// prints as "ab " inside quotes. Any type not listed falls back to its one-letter type.
std::string describe(const Value& v)
{
    switch (v.type()) {
    case Type::Text: return "\"" + v.asText() + "\"";
    // std::to_string prints six decimals, so 2.5 shows as 2.500000.
    case Type::Number: return std::to_string(v.asNumber());
    case Type::Date: return "date " + DTOC(v.asDate());
    case Type::Logical: return v.asLogical() ? ".T." : ".F.";
    default: return std::string(1, v.typeLetter());
    }
}

// One expression text and the Value its evaluation must equal.
struct Case {
    const char* text;
    Value expected;
};

// Each case is compiled and evaluated on its own against the same context, so one failing text
// does not stop the others.
void expectAll(const std::vector<Case>& cases, RecordContext& ctx)
{
    for (const Case& c : cases) {
        const Value got = evalText(c.text, ctx);
        EXPECT_EQ(got, c.expected) << c.text << " gave " << describe(got) << ", expected " << describe(c.expected);
    }
}

// Short constructors keep the case tables readable. D stores the day number of a calendar date, so
// D(2024, 3, 31) compares equal to a date field or a CTOD result for that same day.
Value T(const char* s) { return Value::text(s); }
Value N(double v) { return Value::number(v); }
Value L(bool b) { return Value::logical(b); }
Value D(int y, int m, int d) { return Value::date(dayNumber(y, m, d)); }

// --- The archives' key texts and the picker's display text -------------------------------

TEST(Expr, IndexKeysReadTheirFieldsWithOrWithoutFieldPrefix)
{
    // Codes are right-aligned in ten characters, as code() builds them below: eight spaces, then
    // "17".
    FakeRecordContext client({{"CODICE", T("        17")}, {"CLIENTE", T("Città di Forlì srl")}});
    FakeRecordContext machine({{"CODICE", T("         4")}, {"MACCHINA", T("Tornio cnc")}});
    FakeRecordContext article({{"CODICE", T("         9")}, {"CODART", T("ab-12x")}});
    FakeRecordContext user({{"USERID", T("mario")}});
    // Each key is paired with its own record, because the keys come from different archives with
    // different fields.
    struct KeyCase {
        FakeRecordContext* ctx;
        const char* text;
        Value expected;
    };
    const std::vector<KeyCase> cases = {
        {&client, "FIELD -> codice", T("        17")},
        {&client, "codice", T("        17")},
        // Only a-z change case: accented letters stay as they are, so keys compare bytewise.
        {&client, "UPPER( FIELD -> cliente )", T("CITTà DI FORLì SRL")},
        {&client, "UPPER( cliente )", T("CITTà DI FORLì SRL")},
        {&machine, "UPPER( FIELD -> macchina )", T("TORNIO CNC")},
        {&machine, "UPPER( macchina )", T("TORNIO CNC")},
        {&article, "UPPER( FIELD -> codart )", T("AB-12X")},
        {&article, "UPPER( codart )", T("AB-12X")},
        {&user, "FIELD -> userid", T("mario")},
        {&user, "FIELD->USERID", T("mario")},
        {&client, "!DELETED()", L(true)},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(evalText(c.text, *c.ctx), c.expected) << c.text;
    // DELETED() reads the record's deletion flag, so setting the flag turns !DELETED() from .T.
    // into .F.
    client.setDeleted(true);
    EXPECT_EQ(evalText("!DELETED()", client), L(false));
}

TEST(Expr, PickerDisplayTextJoinsMachineAndSerialNumber)
{
    // ALLTRIM strips both ends of MACCHINA, while MATRICOLA is joined untrimmed, which is why the
    // expected text keeps three spaces before the closing parenthesis.
    FakeRecordContext machine({{"MACCHINA", T("  Tornio cnc        ")}, {"MATRICOLA", T("AB12345   ")}});
    EXPECT_EQ(evalText("ALLTRIM( macchina ) + ' (' + matricola + ')'", machine), T("Tornio cnc (AB12345   )"));
}

// --- The intervention search condition -----------------------------------------------------

// A small archive behind the look-up functions that the search condition calls.
struct Archive {
    // Each client holds eight values. The condition reads the town as element [ 3 ], which is
    // index 2 here.
    std::map<std::string, Array> clients;   // code -> CLIENTE, INDIRIZZO, CITTA, CAP, ...
    std::map<std::string, Array> machines;  // code -> MACCHINA, MATRICOLA, ANNO
    std::map<std::string, std::string> articleDescriptions;
};

// A function-local static shared by every test in this file. The registered look-ups hold
// references into its maps, and a static outlives them.
Archive& archive()
{
    static Archive a;
    return a;
}

// Right-aligns n in ten characters, the width of the archives' codes: code(12) is eight spaces
// followed by "12".
std::string code(int n)
{
    std::string s = std::to_string(n);
    return std::string(10 - s.size(), ' ') + s;
}

// Names the thirteen article columns, e.g. articleField(3) is "ARTIC3".
std::string articleField(int n) { return "ARTIC" + std::to_string(n); }

// The application's look-ups, as the interventions list registers them.
void registerLookups()
{
    // Builds a look-up over one table. The returned function keeps the table by reference and the
    // width by value, and it searches by the first argument's text. On a miss it returns width
    // empty texts, so a subscript such as [ 3 ] stays in bounds for an unknown code.
    auto lookup = [](const std::map<std::string, Array>& table, std::size_t width) {
        return [&table, width](std::span<Value> args, RecordContext&) {
            auto it = table.find(args[0].asText());
            if (it != table.end()) return Value::array(it->second);
            return Value::array(Array(width, Value::text("")));
        };
    };
    // The widths 8 and 3 match the number of values stored per client and per machine.
    registerExprFunction("ADATICLI", lookup(archive().clients, 8));
    registerExprFunction("ADATIMAC", lookup(archive().machines, 3));
    // True when any of ARTIC1..ARTIC13 equals the argument exactly, padding included. Each field
    // name is resolved through fieldIndex on every call.
    registerExprFunction("_CODART", [](std::span<Value> args, RecordContext& ctx) {
        for (int n = 1; n <= 13; ++n)
            if (ctx.fieldValue(ctx.fieldIndex(articleField(n))).asText() == args[0].asText()) return Value::logical(true);
        return Value::logical(false);
    });
    // Skips blank article codes. For each other code it upper-cases the description (ASCII only)
    // and searches it for the argument as given. The argument is not upper-cased here: the search
    // condition is upper-cased as a whole, so "olio" arrives as "OLIO". operator[] adds an empty
    // description for a code that is not in the map.
    registerExprFunction("_DESART", [](std::span<Value> args, RecordContext& ctx) {
        for (int n = 1; n <= 13; ++n) {
            const std::string c = ctx.fieldValue(ctx.fieldIndex(articleField(n))).asText();
            if (c.find_first_not_of(' ') == std::string::npos) continue;
            const std::string d = upperAscii(archive().articleDescriptions[c]);
            if (d.find(args[0].asText()) != std::string::npos) return Value::logical(true);
        }
        return Value::logical(false);
    });
}

// One row of the test archive. interventionRecord turns it into a record context.
struct Intervention {
    int number;
    int day;  // of March 2024
    int client;
    int machine;
    int articleLine;  // 1..13, the line holding article 7, 0 for none
    std::string note;
    bool deleted;
};

// Codes are padded by code(). Of the article fields, the one on articleLine holds code 7 and every
// other holds 20 + n: articleLine 11 puts code(7) in ARTIC11 and code(21) in ARTIC1. The record
// number is the intervention number.
FakeRecordContext interventionRecord(const Intervention& i)
{
    std::vector<FakeRecordContext::Field> fields = {
        {"CODICE", T(code(i.number).c_str())},
        {"DATA", D(2024, 3, i.day)},
        {"CLIENTE", T(code(i.client).c_str())},
        {"MACCHINA", T(code(i.machine).c_str())},
        {"NOTE", T(i.note.c_str())},
    };
    for (int n = 1; n <= 13; ++n) fields.push_back({articleField(n), T(code(n == i.articleLine ? 7 : 20 + n).c_str())});
    FakeRecordContext r(std::move(fields), i.number);
    r.setDeleted(i.deleted);
    return r;
}

TEST(Expr, LongestSearchConditionAgreesWithTheCriteriaOnEveryRecord)
{
    // Client 3's town "Fiumicino Roma" contains ROM once upper-cased, and client 4's "Milano" does
    // not.
    Archive& a = archive();
    a.clients[code(3)] = {T("Rossi"), T("Via Po 1"), T("Fiumicino Roma"), T("00054"), T("RM"), T(""), T(""), T("")};
    a.clients[code(4)] = {T("Bianchi"), T("Via Po 2"), T("Milano"), T("20100"), T("MI"), T(""), T(""), T("")};
    // Machine 5's serial upper-cases to exactly "AB12345   ". Machine 6's "AB1234    " has the
    // same width but differs in one character.
    a.machines[code(5)] = {T("Tornio"), T("ab12345   "), T("2001")};
    a.machines[code(6)] = {T("Fresa"), T("AB1234    "), T("2002")};
    // Only article 7's description contains OLIO. Codes 21..33 are all "Vite", so no other article
    // satisfies _DESART.
    a.articleDescriptions[code(7)] = "Filtro olio";
    for (int n = 1; n <= 13; ++n) a.articleDescriptions[code(20 + n)] = "Vite";
    // Registration must come before compileExpr, since a call to an unregistered name does not
    // compile.
    registerLookups();

    // Every criterion filled, as the search builds it: pieces joined by .AND., all upper case.
    const std::string condition = upperAscii(
        "\"        12\" = UPPER( FIELD -> codice ) .AND. CTOD( \"05/03/2024\" ) <= FIELD -> data .AND. "
        "CTOD( \"20/03/2024\" ) >= FIELD -> data .AND. \"         3\" = UPPER( FIELD -> cliente ) .AND. "
        "\"rom\" $ UPPER( ADATICLI( FIELD -> cliente )[ 3 ] ) .AND. \"         5\" = UPPER( FIELD -> macchina ) .AND. "
        "\"AB12345   \" = UPPER( ADATIMAC( FIELD -> macchina )[ 2 ] ) .AND. _CODART( \"         7\" ) .AND. "
        "_DESART( \"olio\" ) .AND. \"urgente\" $ UPPER( FIELD -> note )");
    // The "{ || ... }" wrapper makes the parser compile its body and mark the result as a block.
    // The appended ".and. !Deleted()" stays lower case, outside upperAscii, and still compiles
    // because operators and function names are read without regard to case.
    CompileResult r = compileExpr("{ || " + condition + " .and. !Deleted() }");
    ASSERT_TRUE(r) << r.error.operation;
    EXPECT_TRUE(r.expr->isBlock());

    const Intervention match{12, 10, 3, 5, 11, "Intervento urgente", false};
    std::vector<Intervention> records = {match};
    // One record per criterion that it fails, and the edges that must still match.
    auto variant = [&](auto change) {
        Intervention i = match;
        change(i);
        records.push_back(i);
    };
    variant([](Intervention& i) { i.number = 13; });
    variant([](Intervention& i) { i.day = 4; });
    // Days 5 and 20 are the range's own ends: the CTOD bounds use <= and >=, so both still match,
    // while days 4 and 21 fall outside.
    variant([](Intervention& i) { i.day = 5; });
    variant([](Intervention& i) { i.day = 20; });
    variant([](Intervention& i) { i.day = 21; });
    // Client 4 fails both the client code and the town test, and machine 6 fails both the machine
    // code and the serial test.
    variant([](Intervention& i) { i.client = 4; });
    variant([](Intervention& i) { i.machine = 6; });
    // With articleLine 0 no field holds code 7, so _CODART and _DESART both give .F. With
    // articleLine 1, code 7 sits on another line and the record still matches.
    variant([](Intervention& i) { i.articleLine = 0; });
    variant([](Intervention& i) { i.articleLine = 1; });
    variant([](Intervention& i) { i.note = "nulla"; });
    variant([](Intervention& i) { i.deleted = true; });

    // The criteria written out by hand.
    auto expected = [&](const Intervention& i) {
        // Index 2 and index 1 are the 0-based forms of the condition's 1-based [ 3 ] and [ 2 ].
        const std::string town = upperAscii(a.clients[code(i.client)][2].asText());
        const std::string serial = upperAscii(a.machines[code(i.machine)][1].asText());
        // i.articleLine != 0 stands for both _CODART and _DESART, since article 7 is the only
        // article whose description contains OLIO.
        return i.number == 12 && i.day >= 5 && i.day <= 20 && i.client == 3 && town.find("ROM") != std::string::npos &&
               i.machine == 5 && serial == "AB12345   " && i.articleLine != 0 &&
               upperAscii(i.note).find("URGENTE") != std::string::npos && !i.deleted;
    };
    int matches = 0;
    for (const Intervention& i : records) {
        FakeRecordContext rec = interventionRecord(i);
        // The condition reaches client and machine data through ADATICLI and ADATIMAC, not through
        // these aliases. The attached contexts are empty.
        FakeRecordContext clients, machines;
        rec.setAlias("CLIENTI_", &clients);
        rec.setAlias("MACCHINE_", &machines);
        const Value v = r.expr->eval(rec);
        // A chain of .AND. yields a logical value. Checking it first keeps asLogical from reading
        // any other type.
        ASSERT_TRUE(v.isLogical());
        EXPECT_EQ(v.asLogical(), expected(i)) << "record " << i.number << " day " << i.day << " client " << i.client
                                              << " machine " << i.machine << " line " << i.articleLine;
        // The bool adds 0 or 1.
        matches += v.asLogical();
    }
    EXPECT_EQ(matches, 4);  // the record itself and its three inclusive date edges
}

// --- Operators -----------------------------------------------------------------------------

TEST(Expr, OperatorsFollowTheirRules)
{
    // An empty context: none of these texts reads a field.
    FakeRecordContext none;
    // Notable cases: '' is a prefix of any text under =, yet '' $ 'abc' is .F. The - operator
    // moves the left text's trailing spaces to the end, so 'ab  ' - 'cd' is "abcd  ". 2024 is a
    // leap year, so the day before 01/03 is 29/02, and 01/03 minus 28/02 is 2 days. An empty CTOD
    // sorts before any date. .y. counts as true. .F. .AND. 1 = 1 .OR. .T. groups as (.F. .AND. 1 =
    // 1) .OR. .T..
    expectAll(
        {
            // = is a prefix test on texts, == an exact one.
            {"'abc' = 'ab'", L(true)},
            {"'ab' = 'abc'", L(false)},
            {"'abc' = ''", L(true)},
            {"'abc' == 'ab'", L(false)},
            {"'ab' == 'ab'", L(true)},
            {"'abc' != 'ab'", L(false)},
            {"'abc' <> 'abd'", L(true)},
            {"'abc' # 'abc'", L(false)},
            {"'b' > 'abc'", L(true)},
            {"'ab' < 'abc'", L(true)},
            {"'abc' <= 'ab'", L(true)},
            {"'ab ' >= 'ab'", L(true)},
            {"'é' > 'z'", L(true)},  // bytes compare unsigned: 0xE9 after 'z'
            {"'ROM' $ 'FIUMICINO ROMA'", L(true)},
            {"'rom' $ 'FIUMICINO ROMA'", L(false)},
            {"'' $ 'abc'", L(false)},
            {"'ab' + 'cd'", T("abcd")},
            {"'ab  ' - 'cd'", T("abcd  ")},
            {"1 + 2 * 3", N(7)},
            {"(1 + 2) * 3", N(9)},
            {"-2 + 5", N(3)},
            {"- - 4", N(4)},
            {"10 / 4", N(2.5)},
            {"7 % 3", N(1)},
            {"2 ** 3", N(8)},
            {"2 ^ 10", N(1024)},
            {"1.5 < 2", L(true)},
            {"3 >= 3", L(true)},
            {"CTOD( '31/12/2024' ) + 1", D(2025, 1, 1)},
            {"1 + CTOD( '31/12/2024' )", D(2025, 1, 1)},
            {"CTOD( '01/03/2024' ) - 1", D(2024, 2, 29)},
            {"CTOD( '01/03/2024' ) - CTOD( '28/02/2024' )", N(2)},
            {"CTOD( '' ) < CTOD( '01/01/1900' )", L(true)},
            {".T. .AND. .F.", L(false)},
            {".F. .OR. .T.", L(true)},
            {".t. .and. .y.", L(true)},
            {"!.F.", L(true)},
            {".NOT. .T.", L(false)},
            {"! 1 = 2", L(true)},  // ! binds looser than a comparison
            {".F. .AND. 1 = 1 .OR. .T.", L(true)},
            {".F. < .T.", L(true)},
            {"NIL = NIL", L(true)},
            {"NIL = 1", L(false)},
            {"IIF( 1 < 2, 'si', 'no' )", T("si")},
            {"IF( 1 > 2, 'si', 'no' )", T("no")},
            {"{ 'a', 'b', 'c' }[ 2 ]", T("b")},
            {"{ { 1, 2 }, { 3, 4 } }[ 2 ][ 1 ]", N(3)},
            {"[a\"b]", T("a\"b")},
            {"\"ab\" + [\"] + \"cd\"", T("ab\"cd")},
            {"EVAL( { || 1 + 1 } )", N(2)},
        },
        none);
}

TEST(Expr, LogicalOperatorsEvaluateOnlyWhatDecidesTheResult)
{
    // Unknown fields are found only at evaluation, as the run-time failure test shows for citta.
    // These texts therefore compile, and only the order of evaluation decides whether they fail.
    FakeRecordContext none;
    // The right side would fail (unknown field): it must not be evaluated.
    expectAll({{".F. .AND. nessuno", L(false)},
               {".T. .OR. nessuno", L(true)},
               {"IIF( .T., 1, nessuno )", N(1)},
               {"IIF( .F., nessuno, 2 )", N(2)}},
              none);
}

// --- Built-in functions ------------------------------------------------------------------

TEST(Expr, BuiltInFunctions)
{
    // NOME is 15 characters, two spaces on each side of the name. PREZZO carries width 8 and 2
    // decimals, which STR uses when no width is given. 42 is the record number that RECNO()
    // reports.
    FakeRecordContext rec({{"NOME", T("  Mario Rossi  ")}, {"PREZZO", Value::number(12.5, 8, 2)}, {"DATA", D(2024, 3, 31)}},
                          42);
    // Notable cases: SUBSTR counts a negative start from the end, takes a start of 0 as 1, and
    // gives "" past the end or for a negative length. STR defaults to width 10 and fills with
    // asterisks when the number does not fit. CTOD maps two-digit years 79 and below to 20xx and
    // 80 and above to 19xx. An impossible STOD date gives day number 0. DOW counts Sunday as 1.
    expectAll(
        {
            {"UPPER( 'Città è' )", T("CITTà è")},
            {"LOWER( 'ÀBC' )", T("Àbc")},
            {"ALLTRIM( nome )", T("Mario Rossi")},
            {"TRIM( nome )", T("  Mario Rossi")},
            {"RTRIM( nome )", T("  Mario Rossi")},
            {"LTRIM( nome )", T("Mario Rossi  ")},
            {"SUBSTR( 'abcdef', 2, 3 )", T("bcd")},
            {"SUBSTR( 'abcdef', 4 )", T("def")},
            {"SUBSTR( 'abcdef', -2 )", T("ef")},
            {"SUBSTR( 'abcdef', 0, 2 )", T("ab")},
            {"SUBSTR( 'abcdef', 7 )", T("")},
            {"SUBSTR( 'abcdef', 2, -1 )", T("")},
            {"LEFT( 'abcdef', 2 )", T("ab")},
            {"LEFT( 'ab', 5 )", T("ab")},
            {"RIGHT( 'abcdef', 2 )", T("ef")},
            {"RIGHT( 'ab', 0 )", T("")},
            {"LEN( 'abc' )", N(3)},
            {"LEN( nome )", N(15)},
            {"LEN( { 1, 2 } )", N(2)},
            {"EMPTY( '   ' )", L(true)},
            {"EMPTY( ' x ' )", L(false)},
            {"EMPTY( 0 )", L(true)},
            {"EMPTY( CTOD( '' ) )", L(true)},
            {"EMPTY( data )", L(false)},
            {"EMPTY( .F. )", L(true)},
            {"EMPTY( NIL )", L(true)},
            {"STR( 3 )", T("         3")},
            {"STR( prezzo )", T("   12.50")},
            {"STR( 12.5, 6, 1 )", T("  12.5")},
            {"STR( 12.45, 5, 1 )", T(" 12.5")},
            {"STR( -12.45, 5, 1 )", T("-12.5")},
            {"STR( 1234, 3 )", T("***")},
            {"VAL( '  12.50abc' )", N(12.5)},
            {"VAL( '-3' )", N(-3)},
            {"VAL( 'x' )", N(0)},
            {"DTOS( data )", T("20240331")},
            {"DTOS( CTOD( '' ) )", T("        ")},
            {"DTOC( data )", T("31/03/2024")},
            {"DTOC( CTOD( '' ) )", T("  /  /    ")},
            {"CTOD( '01/02/79' )", D(2079, 2, 1)},
            {"CTOD( '01/02/80' )", D(1980, 2, 1)},
            {"STOD( '20240229' )", D(2024, 2, 29)},
            {"STOD( '20230229' )", Value::date(0)},
            {"DATE()", Value::date(today())},
            {"PADR( 'ab', 4 )", T("ab  ")},
            {"PADR( 'abcdef', 4 )", T("abcd")},
            {"PADL( 'ab', 4, '0' )", T("00ab")},
            {"PADC( 'ab', 5, '*' )", T("*ab**")},
            {"PADL( 12, 4 )", T("  12")},
            {"YEAR( data ) * 10000 + MONTH( data ) * 100 + DAY( data )", N(20240331)},
            {"DOW( data )", N(1)},  // a Sunday
            {"SPACE( 3 )", T("   ")},
            {"REPLICATE( 'ab', 3 )", T("ababab")},
            {"INT( -2.7 )", N(-2)},
            {"ROUND( 2.345, 2 )", N(2.35)},
            {"ROUND( -2.5, 0 )", N(-3)},
            {"ABS( -4 )", N(4)},
            {"VALTYPE( data ) + VALTYPE( nome ) + VALTYPE( prezzo ) + VALTYPE( .T. ) + VALTYPE( NIL )", T("DCNLU")},
            {"TRANSFORM( 1234.5, '@E 99,999.99' )", T(" 1.234,50")},
            {"AT( 'x', 'axbx' )", N(2)},
            {"DELETED()", L(false)},
            {"RECNO()", N(42)},
            {"upper( 'a' ) + Upper( 'b' )", T("AB")},
        },
        rec);
}

// --- Errors ----------------------------------------------------------------------------------

TEST(Expr, MalformedTextsDoNotCompile)
{
    // Two ways past the complexity limit: 300 nested parentheses, and a flat chain of 300
    // additions with no parentheses at all.
    const std::string deep = std::string(300, '(') + "1" + std::string(300, ')');
    std::string longChain = "1";
    for (int i = 0; i < 300; ++i) longChain += " + cliente";
    struct Bad {
        std::string text;
        int genCode;
        int subCode;
    };
    // Block parameters, assignment and unterminated strings are syntax errors. An unknown function
    // name and a wrong argument count are also caught at compile time, before any record is read.
    const std::vector<Bad> cases = {
        {"UPPER( cliente", gen::kSyntax, expr::sub::kSyntax},
        {"cliente )", gen::kSyntax, expr::sub::kSyntax},
        {"(cliente", gen::kSyntax, expr::sub::kSyntax},
        {"1 +", gen::kSyntax, expr::sub::kSyntax},
        {"", gen::kSyntax, expr::sub::kSyntax},
        {"1 2", gen::kSyntax, expr::sub::kSyntax},
        {"'abc", gen::kSyntax, expr::sub::kSyntax},
        {"[abc", gen::kSyntax, expr::sub::kSyntax},
        {"a ->", gen::kSyntax, expr::sub::kSyntax},
        {"cliente @ 2", gen::kSyntax, expr::sub::kSyntax},
        {"{ || 1", gen::kSyntax, expr::sub::kSyntax},
        {"{ |x| x }", gen::kSyntax, expr::sub::kSyntax},
        {"a := 1", gen::kSyntax, expr::sub::kSyntax},
        {"NONESISTE( cliente )", gen::kNoFunc, expr::sub::kUnknownFunction},
        {"SYSTEM( 'rm -rf /' )", gen::kNoFunc, expr::sub::kUnknownFunction},
        {"UPPER()", gen::kArgument, expr::sub::kArgumentCount},
        {"LEFT( 'a', 1, 2 )", gen::kArgument, expr::sub::kArgumentCount},
        {"IIF( .T., 1 )", gen::kArgument, expr::sub::kArgumentCount},
        {deep, gen::kComplexity, expr::sub::kTooComplex},
        {longChain, gen::kComplexity, expr::sub::kTooComplex},
    };
    // Every compile error carries the subsystem "EXPR" and a non-empty description besides its two
    // codes.
    for (const Bad& b : cases) {
        CompileResult r = compileExpr(b.text);
        ASSERT_FALSE(r) << b.text;
        EXPECT_EQ(r.error.genCode, b.genCode) << b.text;
        EXPECT_EQ(r.error.subCode, b.subCode) << b.text;
        EXPECT_EQ(r.error.subSystem, "EXPR");
        EXPECT_FALSE(r.error.description.empty());
    }
}

TEST(Expr, RuntimeFailuresReachTheErrorHandlerAsErrorObjects)
{
    FakeRecordContext rec({{"CLIENTE", T("Rossi")}, {"TOTALE", N(10)}});
    struct Bad {
        const char* text;
        int genCode;
        int subCode;
        const char* operation;
    };
    // Type errors name the operator's text or the function's name as the operation. An unknown
    // field reports its name upper-cased as CITTA. CLIENTI_ is unknown here because rec has no
    // alias attached. STR with width 1000 pairs the general argument code with the operand-type
    // sub-code.
    const std::vector<Bad> cases = {
        {"cliente + 1", gen::kDataType, expr::sub::kOperandType, "+"},
        {"'a' + 1", gen::kDataType, expr::sub::kOperandType, "+"},
        {"totale - 'a'", gen::kDataType, expr::sub::kOperandType, "-"},
        {"cliente * 2", gen::kDataType, expr::sub::kOperandType, "*"},
        {"-cliente", gen::kDataType, expr::sub::kOperandType, "-"},
        {"cliente = 1", gen::kDataType, expr::sub::kOperandType, "="},
        {"cliente < totale", gen::kDataType, expr::sub::kOperandType, "<"},
        {"1 $ cliente", gen::kDataType, expr::sub::kOperandType, "$"},
        {"!totale", gen::kDataType, expr::sub::kOperandType, "!"},
        {"totale .AND. .T.", gen::kDataType, expr::sub::kOperandType, ".AND."},
        {"IIF( totale, 1, 2 )", gen::kDataType, expr::sub::kOperandType, "IIF"},
        {"UPPER( totale )", gen::kDataType, expr::sub::kOperandType, "UPPER"},
        {"SUBSTR( cliente, 'a' )", gen::kDataType, expr::sub::kOperandType, "SUBSTR"},
        {"cliente[ 1 ]", gen::kDataType, expr::sub::kOperandType, "[]"},
        {"{ 1, 2 }[ 3 ]", gen::kBound, expr::sub::kBound, "[]"},
        {"{ 1, 2 }[ 0 ]", gen::kBound, expr::sub::kBound, "[]"},
        {"citta", gen::kNoVar, expr::sub::kUnknownField, "CITTA"},
        {"FIELD -> citta", gen::kNoVar, expr::sub::kUnknownField, "CITTA"},
        {"CLIENTI_ -> cliente", gen::kNoAlias, expr::sub::kUnknownAlias, "CLIENTI_"},
        {"SPACE( 1000000000 )", gen::kLimit, expr::sub::kTooLong, "SPACE"},
        {"STR( 1, 1000 )", gen::kArgument, expr::sub::kOperandType, "STR"},
        {"EVAL( 1 )", gen::kDataType, expr::sub::kOperandType, "EVAL"},
    };
    for (const Bad& b : cases) {
        // A fresh list and handler per case, so each case counts only its own calls.
        std::vector<Error> seen;
        ScopedErrorHandler handler([&](const Error& e) {
            seen.push_back(e);
            return ErrorAnswer::Default;  // not allowed for expression errors: it still breaks
        });
        std::optional<Error> e = failure(b.text, rec);
        ASSERT_TRUE(e) << b.text;
        EXPECT_EQ(e->genCode, b.genCode) << b.text;
        EXPECT_EQ(e->subCode, b.subCode) << b.text;
        EXPECT_EQ(e->operation, b.operation) << b.text;
        EXPECT_EQ(e->subSystem, "EXPR");
        // The handler is called exactly once per failing text, and protect still returns the error
        // after it.
        ASSERT_EQ(seen.size(), 1u) << b.text;
        EXPECT_EQ(seen[0].genCode, b.genCode);
    }
}

TEST(Expr, ADivisionByZeroBreaksUnlessTheHandlerAnswersWithADefaultOfZero)
{
    FakeRecordContext rec({{"TOTALE", N(10)}});
    // Both / and % raise the same zero-divide error, and each is tried once with Break and once
    // with Default.
    for (const char* text : {"totale / 0", "totale % 0"}) {
        for (ErrorAnswer answer : {ErrorAnswer::Break, ErrorAnswer::Default}) {
            std::vector<Error> seen;
            ScopedErrorHandler handler([&](const Error& e) {
                seen.push_back(e);
                return answer;
            });
            // The appended " + 3" makes the defaulted quotient visible: with Default, totale / 0
            // yields 0 and evaluation goes on to 0 + 3 = 3.
            CompileResult r = compileExpr(std::string(text) + " + 3");
            ASSERT_TRUE(r) << text;
            Value v;
            std::optional<Error> e = protect([&] { v = r.expr->eval(rec); });
            ASSERT_EQ(seen.size(), 1u) << text;
            EXPECT_EQ(seen[0].genCode, gen::kZeroDiv) << text;
            EXPECT_EQ(seen[0].subCode, expr::sub::kZeroDivide) << text;
            // canDefault marks this as the one error the handler may answer with a default, unlike
            // the type errors above, where Default still breaks.
            EXPECT_TRUE(seen[0].canDefault) << text;
            if (answer == ErrorAnswer::Break) {
                EXPECT_TRUE(e) << text;
            } else {
                EXPECT_FALSE(e) << text;
                EXPECT_EQ(v.asNumber(), 3) << text << ": the quotient counts as 0";
            }
        }
    }
}

// --- Binding fields, callables, application functions -------------------------------------

TEST(Expr, FieldNamesAreLookedUpOncePerContextAndSchema)
{
    // FakeRecordContext counts name look-ups, which is what the loop measures.
    FakeRecordContext rec({{"A", T("x")}, {"B", T("y")}});
    CompileResult r = compileExpr("a + b + FIELD -> a");
    ASSERT_TRUE(r);
    for (int i = 0; i < 100; ++i) {
        rec.set("B", T(i % 2 ? "1" : "2"));
        const int before = rec.lookups();
        EXPECT_EQ(r.expr->eval(rec), T(i % 2 ? "x1x" : "x2x"));
        // The first evaluation resolves A and B once each, 2 look-ups, although A appears twice.
        // Later evaluations on the same schema reuse the positions and add 0, while changing B
        // still changes the result, e.g. i = 1 gives "x1x".
        EXPECT_EQ(rec.lookups() - before, i == 0 ? 2 : 0) << "evaluation " << i;
    }
    // Another table in the same context: positions change, so names are resolved again.
    rec.reopen({{"B", T("q")}, {"C", T("z")}, {"A", T("p")}});
    // After the reopen the fields are ordered B, C, A, so reusing the old positions would read the
    // wrong fields. The expected "pqp" shows the names were resolved again.
    EXPECT_EQ(r.expr->eval(rec), T("pqp"));
    // A second context alternating with the first gives each its own fields.
    FakeRecordContext other({{"B", T("2")}, {"A", T("1")}});
    EXPECT_EQ(r.expr->eval(other), T("121"));
    // Going back to rec after other still gives "pqp", so each context keeps its own binding
    // rather than only the last one used.
    EXPECT_EQ(r.expr->eval(rec), T("pqp"));
    // A context made where a destroyed one stood is another context all the same.
    std::optional<FakeRecordContext> slot(std::in_place, std::vector<FakeRecordContext::Field>{{"A", T("1")}, {"B", T("2")}});
    const RecordContext* address = &*slot;
    EXPECT_EQ(r.expr->eval(*slot), T("121"));
    slot.reset();
    slot.emplace(std::vector<FakeRecordContext::Field>{{"B", T("4")}, {"A", T("3")}});
    // std::optional builds in its own storage, so the new context has the same address. Its fields
    // are in the other order, and "343" needs A = 3 and B = 4, which a binding keyed only on the
    // address would not give.
    ASSERT_EQ(&*slot, address);
    EXPECT_EQ(r.expr->eval(*slot), T("343"));
}

TEST(Expr, CompiledExpressionStoredInAValueFollowsTheRecord)
{
    FakeRecordContext rec({{"CLIENTE", T("rossi")}});
    CompileResult r = compileExpr("{ || UPPER( cliente ) }");
    ASSERT_TRUE(r);
    // makeCallable ties the compiled block to rec. Each call evaluates against the record's
    // current values, so changing CLIENTE changes the next call's result.
    const Value key = Value::callable(makeCallable(r.expr, rec));
    ASSERT_TRUE(key.isCallable());
    EXPECT_EQ(key.asCallable()->call({}), T("ROSSI"));
    rec.set("CLIENTE", T("bianchi"));
    EXPECT_EQ(key.asCallable()->call({}), T("BIANCHI"));
    // A block inside an expression is a callable value of the record that evaluated it.
    const Value block = evalText("IIF( .T., { || cliente + '!' }, NIL )", rec);
    ASSERT_TRUE(block.isCallable());
    EXPECT_EQ(block.asCallable()->call({}), T("bianchi!"));
}

TEST(Expr, OnlyRegisteredApplicationFunctionsAreCallable)
{
    FakeRecordContext rec({{"CODICE", T("         8")}}, 5);
    // Before registration the name is unknown, so the text does not compile.
    EXPECT_FALSE(compileExpr("_DOPPIO( codice )"));
    // Registered in lower case and called in either case. The function appends the record number
    // to its argument: "8" plus record 5 gives "85".
    EXPECT_TRUE(registerExprFunction("_doppio", [](std::span<Value> args, RecordContext& ctx) {
        return Value::text(args[0].asText() + std::to_string(ctx.recNo()));
    }));
    EXPECT_EQ(evalText("_DOPPIO( ALLTRIM( codice ) )", rec), T("85"));
    EXPECT_EQ(evalText("_doppio( 'a' )", rec), T("a5"));
    // Built-in names and the conditional cannot be taken over.
    EXPECT_FALSE(registerExprFunction("UPPER", [](std::span<Value>, RecordContext&) { return Value(); }));
    EXPECT_FALSE(registerExprFunction("iif", [](std::span<Value>, RecordContext&) { return Value(); }));
    EXPECT_EQ(evalText("UPPER( 'a' )", rec), T("A"));
}

TEST(Expr, AliasedFieldsReadTheOtherWorkArea)
{
    FakeRecordContext clients({{"CODICE", T("         3")}, {"CITTA", T("Roma")}});
    FakeRecordContext rec({{"CLIENTE", T("         3")}});
    rec.setAlias("CLIENTI_", &clients);
    // The alias name is matched in any case, as clienti_->CODICE shows, and == compares the two
    // padded codes exactly.
    expectAll({{"CLIENTI_ -> citta", T("Roma")},
               {"clienti_->CODICE == cliente", L(true)},
               {"UPPER( CLIENTI_ -> citta )", T("ROMA")}},
              rec);
    // The aliased context gets a new schema. The next evaluation resolves CITTA there again and
    // reads "Milano".
    clients.reopen({{"CITTA", T("Milano")}});
    EXPECT_EQ(evalText("CLIENTI_ -> citta", rec), T("Milano"));
}

}  // namespace
}  // namespace xbase

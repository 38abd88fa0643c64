// Workload "expr": the compiled key UPPER( cliente ) and the longest intervention search
// condition evaluated over record buffers, beside hand-written C++ computing the same results
// from the same buffers. Both sides call the same look-ups for clients, machines and articles.
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "bench/workload.h"
#include "xbase/date.h"
#include "xbase/expr.h"
#include "xbase/expr_functions.h"

namespace {

using xbase::Value;

// A fixed-width record layout: C fields are blank-padded text, D fields "yyyymmdd".
struct FieldSpec {
    std::string name;
    char type;
    // Byte position from the start of the record. The first field starts at 1 because byte 0 holds
    // the deleted flag.
    std::size_t offset;
    std::size_t length;
};

// Lays fields out back to back in the order they are added, each taking the current size as its
// offset. For the interventions, CODICE is at 1, DATA at 11, CLIENTE at 19, MACCHINA at 29, ARTIC1
// to ARTIC13 at 39 to 159 and NOTE at 169, so a record is 229 bytes.
class Layout {
public:
    void add(std::string name, char type, std::size_t length)
    {
        fields_.push_back({std::move(name), type, size_, length});
        size_ += length;
    }
    const std::vector<FieldSpec>& fields() const { return fields_; }
    std::size_t size() const { return size_; }
    // Linear search for an exact, case-sensitive name. Unlike fieldIndex below, an unknown name
    // throws rather than answering -1.
    const FieldSpec& at(std::string_view name) const
    {
        for (const FieldSpec& f : fields_)
            if (f.name == name) return f;
        throw std::logic_error("no field");
    }

private:
    std::vector<FieldSpec> fields_;
    std::size_t size_ = 1;  // byte 0: deleted flag
};

// What a work area offers expressions, reading the current record buffer.
class BufferRecord : public xbase::RecordContext {
public:
    explicit BufferRecord(const Layout& layout) : layout_(layout) {}
    void point(const char* record) { record_ = record; }

    // Compares case-insensitively and only at equal length, so the key's "cliente" finds CLIENTE
    // while "CLIENT" finds nothing. Answers the field's position in the layout, or -1.
    int fieldIndex(std::string_view name) const override
    {
        const auto& fields = layout_.fields();
        for (std::size_t i = 0; i < fields.size(); ++i)
            if (fields[i].name.size() == name.size() && strncasecmp(fields[i].name.data(), name.data(), name.size()) == 0)
                return static_cast<int>(i);
        return -1;
    }
    // Expects an index from fieldIndex and a buffer set with point. D fields become date values
    // through STOD; all others stay as the raw blank-padded text, trailing blanks kept.
    Value fieldValue(int index) override
    {
        const FieldSpec& f = layout_.fields()[static_cast<std::size_t>(index)];
        const std::string_view raw(record_ + f.offset, f.length);
        if (f.type == 'D') return Value::date(xbase::STOD(raw));
        return Value::text(std::string(raw));
    }
    // The record offers no other work areas and no record number. Deletion is read from byte 0
    // alone.
    RecordContext* aliasContext(std::string_view) override { return nullptr; }
    bool deleted() override { return record_[0] == '*'; }
    long recNo() override { return 0; }

private:
    const Layout& layout_;
    const char* record_ = nullptr;
};

// Right-aligns n in 10 characters, the form the codes are stored and compared in: code(5) is nine
// blanks then 5, as in the condition's "         5".
std::string code(int n)
{
    std::string s = std::to_string(n);
    return std::string(10 - s.size(), ' ') + s;
}

// Blank-fills the field, then copies at most its length, so longer text is cut and shorter text is
// blank-padded. base is the record's start in buf.
void put(std::vector<char>& buf, std::size_t base, const FieldSpec& f, std::string_view text)
{
    std::memset(buf.data() + base + f.offset, ' ', f.length);
    std::memcpy(buf.data() + base + f.offset, text.data(), std::min(text.size(), f.length));
}

// ASCII-only upper-casing: bytes outside a to z, accented letters included, pass unchanged.
std::string upper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// The look-up tables behind ADATICLI, ADATIMAC and ADATIART.
struct Lookups {
    std::unordered_map<std::string, Value> clients;   // code -> array of 8
    std::unordered_map<std::string, Value> machines;  // code -> array of 3
    std::unordered_map<std::string, std::string> articleDescriptions;

    const Value& client(const std::string& c) const { return find(clients, c); }
    const Value& machine(const std::string& c) const { return find(machines, c); }
    // Whether the upper-cased description of a (non-blank) article code contains the text.
    bool describes(const std::string& c, std::string_view text) const
    {
        // Blank codes never match, whatever the text.
        if (c.find_first_not_of(' ') == std::string::npos) return false;
        auto it = articleDescriptions.find(c);
        return it != articleDescriptions.end() && upper(it->second).find(text) != std::string::npos;
    }

private:
    static const Value& find(const std::unordered_map<std::string, Value>& m, const std::string& c)
    {
        // A missing code yields one shared array of 8 empty texts, so the elements [2] and [1]
        // read by both sides exist for any code, known or not.
        static const Value none = Value::array(xbase::Array(8, Value::text("")));
        auto it = m.find(c);
        return it == m.end() ? none : it->second;
    }
};

struct Data {
    Layout clientLayout, interventionLayout;
    std::vector<char> clients, interventions;
    std::size_t count = 0;
    Lookups lookups;
};

Data makeData(std::size_t count)
{
    Data d;
    d.count = count;
    d.clientLayout.add("CODICE", 'C', 10);
    d.clientLayout.add("CLIENTE", 'C', 35);
    d.clientLayout.add("CITTA", 'C', 25);
    Layout& L = d.interventionLayout;
    L.add("CODICE", 'C', 10);
    L.add("DATA", 'D', 8);
    L.add("CLIENTE", 'C', 10);
    L.add("MACCHINA", 'C', 10);
    for (int n = 1; n <= 13; ++n) L.add("ARTIC" + std::to_string(n), 'C', 10);
    L.add("NOTE", 'C', 60);

    const char* towns[] = {"Roma", "Fiumicino Roma", "Milano", "Romagnano Sesia"};
    // The town is towns[c % 4]. Client 5 gets Fiumicino Roma and passes the ROM test; client 6
    // gets Milano and fails it.
    for (int c = 1; c <= 50; ++c)
        d.lookups.clients[code(c)] = Value::array({Value::text("Cliente " + std::to_string(c)), Value::text("Via Po"),
                                                   Value::text(towns[c % 4]), Value::text("00100"), Value::text("RM"),
                                                   Value::text(""), Value::text(""), Value::text("")});
    // m % 5 is zero for machines 5, 10, 15 and 20, whose lower-case serial upper-cases to one
    // ending in X and so fails the comparison. Machine 7 passes.
    for (int m = 1; m <= 20; ++m)
        d.lookups.machines[code(m)] =
            Value::array({Value::text("Tornio"), Value::text(m % 5 ? "AB12345   " : "ab12345x  "), Value::text("2001")});
    // Articles whose number is a multiple of 3, article 9 among them, are described as Vite; the
    // rest contain olio.
    for (int a = 1; a <= 40; ++a) d.lookups.articleDescriptions[code(a)] = a % 3 ? "Filtro olio" : "Vite";

    // A fixed seed, so every run builds the same records.
    std::mt19937 rng(5);
    auto chance = [&](int percent) { return static_cast<int>(rng() % 100) < percent; };
    // Client records carry only CLIENTE; their other fields and the deleted flag stay blank.
    d.clients.assign(count * d.clientLayout.size(), ' ');
    d.interventions.assign(count * L.size(), ' ');
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t cb = i * d.clientLayout.size();
        put(d.clients, cb, d.clientLayout.at("CLIENTE"), "Rossi Mario e figli srl " + std::to_string(i));
        // Most records pass most criteria, so that the whole condition is evaluated often.
        const std::size_t b = i * L.size();
        put(d.interventions, b, L.at("CODICE"), code(chance(90) ? 12 : 13));
        // Days 1 to 31 of March 2024, stored through DTOS as yyyymmdd. The condition keeps days 5
        // to 28.
        put(d.interventions, b, L.at("DATA"), xbase::DTOS(xbase::dayNumber(2024, 3, 1 + static_cast<int>(rng() % 31))));
        put(d.interventions, b, L.at("CLIENTE"), code(chance(90) ? 5 : 6));  // 5: Fiumicino Roma
        put(d.interventions, b, L.at("MACCHINA"), code(1 + static_cast<int>(rng() % 20)));
        for (int n = 1; n <= 13; ++n)
            put(d.interventions, b, L.at("ARTIC" + std::to_string(n)), code(1 + static_cast<int>(rng() % 40)));
        put(d.interventions, b, L.at("NOTE"), chance(80) ? "Sostituito filtro, intervento urgente" : "Controllo");
        // About 5 percent of records are marked deleted, which only the last test rejects.
        d.interventions[b] = chance(5) ? '*' : ' ';
    }
    return d;
}

const char* const kCondition =
    "{ || \"        12\" = UPPER( FIELD -> CODICE ) .AND. CTOD( \"05/03/2024\" ) <= FIELD -> DATA .AND. "
    "CTOD( \"28/03/2024\" ) >= FIELD -> DATA .AND. \"         5\" = UPPER( FIELD -> CLIENTE ) .AND. "
    "\"ROM\" $ UPPER( ADATICLI( FIELD -> CLIENTE )[ 3 ] ) .AND. \"         7\" = UPPER( FIELD -> MACCHINA ) .AND. "
    "\"AB12345   \" = UPPER( ADATIMAC( FIELD -> MACCHINA )[ 2 ] ) .AND. _CODART( \"         9\" ) .AND. "
    "_DESART( \"OLIO\" ) .AND. \"URGENTE\" $ UPPER( FIELD -> NOTE ) .and. !Deleted() }";

// The functions keep a pointer to d.lookups, so d must stay alive while expressions calling them
// are evaluated. In run it lives until both timings end.
void registerLookups(const Data& d)
{
    const Lookups* lk = &d.lookups;
    xbase::registerExprFunction("ADATICLI", [lk](std::span<Value> a, xbase::RecordContext&) { return lk->client(a[0].asText()); });
    xbase::registerExprFunction("ADATIMAC", [lk](std::span<Value> a, xbase::RecordContext&) { return lk->machine(a[0].asText()); });
    // Looks each ARTIC field up by name on every call and compares its text exactly with the
    // argument, answering true at the first match.
    xbase::registerExprFunction("_CODART", [](std::span<Value> a, xbase::RecordContext& ctx) {
        static const char* names[] = {"ARTIC1", "ARTIC2", "ARTIC3", "ARTIC4",  "ARTIC5",  "ARTIC6", "ARTIC7",
                                      "ARTIC8", "ARTIC9", "ARTIC10", "ARTIC11", "ARTIC12", "ARTIC13"};
        for (const char* n : names)
            if (ctx.fieldValue(ctx.fieldIndex(n)).asText() == a[0].asText()) return Value::logical(true);
        return Value::logical(false);
    });
    // True when any of the 13 article codes has a description containing the argument, checked
    // through Lookups::describes.
    xbase::registerExprFunction("_DESART", [lk](std::span<Value> a, xbase::RecordContext& ctx) {
        for (int n = 1; n <= 13; ++n)
            if (lk->describes(ctx.fieldValue(ctx.fieldIndex("ARTIC" + std::to_string(n))).asText(), a[0].asText()))
                return Value::logical(true);
        return Value::logical(false);
    });
}

// The same condition written by hand over the buffer.
bool handWritten(const Data& d, const char* r, std::int32_t from, std::int32_t to)
{
    const Layout& L = d.interventionLayout;
    auto field = [&](const char* name) {
        const FieldSpec& f = L.at(name);
        return std::string(r + f.offset, f.length);
    };
    // Each test mirrors one conjunct of kCondition in the same order and returns false at the
    // first one that fails.
    if (upper(field("CODICE")) != "        12") return false;
    // The date is converted as the compiled side converts D fields, then compared as a day number
    // against from and to, both inclusive.
    const std::int32_t day = xbase::STOD(std::string_view(r + L.at("DATA").offset, 8));
    if (!(from <= day && to >= day)) return false;
    const std::string client = field("CLIENTE");
    if (upper(client) != "         5") return false;
    if (upper(d.lookups.client(client).asArray()[2].asText()).find("ROM") == std::string::npos) return false;
    const std::string machine = field("MACCHINA");
    if (upper(machine) != "         7") return false;
    if (upper(d.lookups.machine(machine).asArray()[1].asText()) != "AB12345   ") return false;
    bool hasArticle = false, hasDescription = false;
    // The article search stops at its first match. The description search runs only when an
    // article matched, and it scans every article, so a record holding article 9 (Vite) still
    // passes through any other article described with olio.
    for (int n = 1; n <= 13 && !hasArticle; ++n) hasArticle = field(("ARTIC" + std::to_string(n)).c_str()) == "         9";
    for (int n = 1; n <= 13 && hasArticle && !hasDescription; ++n)
        hasDescription = d.lookups.describes(field(("ARTIC" + std::to_string(n)).c_str()), "OLIO");
    return hasDescription && upper(field("NOTE")).find("URGENTE") != std::string::npos && r[0] != '*';
}

bench::Result run(long n)
{
    // At most 20000 distinct records are built; the n evaluations cycle through them by i %
    // records.
    const std::size_t records = static_cast<std::size_t>(std::min<long>(n, 20000));
    const Data d = makeData(records);
    registerLookups(d);
    xbase::CompileResult key = xbase::compileExpr("UPPER( cliente )");
    xbase::CompileResult cond = xbase::compileExpr(kCondition);
    if (!key || !cond) throw std::runtime_error("the benchmark's expressions do not compile");
    BufferRecord client(d.clientLayout), intervention(d.interventionLayout);
    const FieldSpec& name = d.clientLayout.at("CLIENTE");
    const std::int32_t from = xbase::dayNumber(2024, 3, 5), to = xbase::dayNumber(2024, 3, 28);

    // Each side adds the key's length (35, the width of CLIENTE) and 1 for each passing record.
    // Equal sums are the check that both sides computed the same results.
    std::size_t oursSum = 0, refSum = 0;
    const double ours = bench::timed([&] {
        for (long i = 0; i < n; ++i) {
            const std::size_t r = static_cast<std::size_t>(i) % records;
            client.point(d.clients.data() + r * d.clientLayout.size());
            oursSum += key.expr->eval(client).asText().size();
            intervention.point(d.interventions.data() + r * d.interventionLayout.size());
            oursSum += cond.expr->eval(intervention).asLogical();
        }
    });
    const double ref = bench::timed([&] {
        for (long i = 0; i < n; ++i) {
            const std::size_t r = static_cast<std::size_t>(i) % records;
            refSum += upper(std::string(d.clients.data() + r * d.clientLayout.size() + name.offset, name.length)).size();
            refSum += handWritten(d, d.interventions.data() + r * d.interventionLayout.size(), from, to);
        }
    });
    if (oursSum != refSum) throw std::runtime_error("compiled and hand-written results differ");
    return {ours, ref};
}

const bench::Registration registration("expr", 1000000, run);

}  // namespace

// Table storage workloads beside SQLite on the same records of the interventions layout:
//   table_append         N appends in exclusive use        vs inserts in one transaction
//   table_scan           every record in record order      vs a table scan
//   table_goto           N random DBGOTO + field reads     vs rowid look-ups
//   table_shared_append  N shared appends, each under its own lock and commit
//                                                          vs autocommit inserts in WAL mode
// Durability is the same on both sides: no forced write to disk per record (hard commit off;
// SQLite synchronous=OFF). table_shared_append_sync forces one on both sides (hard commit on;
// synchronous=FULL).
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/scratch.h"
#include "bench/sqlite_db.h"
#include "bench/workload.h"
#include "storage/commands.h"
#include "storage/settings.h"

namespace {

using bench::check;
using bench::Scratch;

using storage::Value;

// The interventions layout (53 fields), kept here so that the benchmark does not depend on the
// archive schemas.
struct FieldDef {
    std::string name;
    // Type letter of the field: 'C' text, 'D' date, 'N' number and 'M' memo, as fieldValue and
    // createSqlTable read it.
    char type;
    int len;
    // Decimal places; any value above 0 makes fieldValue add 0.25 to the number, so those fields
    // carry a fraction.
    int dec;
};

// Five head fields, then 13 triples of 3 fields (39), then 9 tail fields: 5 + 39 + 9 = 53. TOTALE
// thus lands at 1-based position 52, which gotoWorkload's field number relies on.
std::vector<FieldDef> interventionFields()
{
    std::vector<FieldDef> f = {{"CODICE", 'C', 10, 0}, {"DATA", 'D', 8, 0}, {"CLIENTE", 'C', 10, 0},
                               {"MACCHINA", 'C', 10, 0}, {"DESCRIZ", 'M', 10, 0}};
    // The triples interleave as ARTICn, PEZZIn, PREZZn, so ARTIC1 is 0-based index 5, PEZZI1 index
    // 6 and PREZZ1 index 7.
    for (int n = 1; n <= 13; ++n) {
        f.push_back({"ARTIC" + std::to_string(n), 'C', 10, 0});
        f.push_back({"PEZZI" + std::to_string(n), 'N', 3, 0});
        f.push_back({"PREZZ" + std::to_string(n), 'N', 8, 2});
    }
    const FieldDef tail[] = {{"ORELAV", 'N', 5, 2}, {"PRELAV", 'N', 5, 2}, {"OREVIA", 'N', 5, 2},
                             {"PREVIA", 'N', 5, 2}, {"KM", 'N', 3, 0},     {"PREKM", 'N', 5, 2},
                             {"DIFFER", 'N', 6, 2}, {"TOTALE", 'N', 9, 2}, {"NOTE", 'M', 10, 0}};
    f.insert(f.end(), std::begin(tail), std::end(tail));
    return f;
}

const std::vector<FieldDef>& fields()
{
    // Built once on first call; both sides index this one vector, so field i has the same
    // definition for the table driver and for SQLite.
    static const std::vector<FieldDef> f = interventionFields();
    return f;
}

// Right-aligned to a width of 10 with leading spaces, matching the 10-character text fields. For
// example, 42 becomes eight spaces and "42". The 24-byte buffer holds any long with its sign.
std::string code(long n)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%10ld", n);
    return buf;
}

// The value of field i (0-based) of intervention n; nil for the memo fields, which the table
// driver alone does not write.
Value fieldValue(long n, std::size_t i)
{
    const FieldDef& f = fields()[i];
    switch (f.type) {
    case 'C':
        // The code is the intervention number itself, so every record's CODICE differs.
        if (f.name == "CODICE") return Value::text(code(n));
        // The other text fields get code(n % 997 + 1). ARTIC fields are left empty when n + i is a
        // multiple of 3. For example, n = 1 and ARTIC1 (i = 5) give 6, so the field is empty.
        // CLIENTE (i = 2) also gives 3, but it is not ARTIC, so it gets code(2).
        return Value::text(f.name.rfind("ARTIC", 0) == 0 && (n + static_cast<long>(i)) % 3 == 0 ? std::string()
                                                                                                  : code(n % 997 + 1));
    // The day number cycles through 9000 consecutive values as n grows.
    case 'D': return Value::date(2451545 + static_cast<std::int32_t>(n % 9000));
    case 'N': {
        // The whole part lies in 0..99. For n = 1 and PEZZI1 (i = 6), (31 + 42) % 100 = 73, giving
        // 73. For PREZZ1 (i = 7), the result is 80, and dec 2 makes it 80.25.
        const double whole = static_cast<double>((n * 31 + static_cast<long>(i) * 7) % 100);
        return Value::number(f.dec > 0 ? whole + 0.25 : whole);
    }
    // Only the memo fields reach here, and they get a nil value.
    default: return {};
    }
}

// ---- our side

void createTable()
{
    // One row per field, {name, type letter, len, dec}, in the order of fields(), so field numbers
    // match the indexes plus one.
    xbase::Array s;
    for (const FieldDef& f : fields())
        s.push_back(Value::array({Value::text(f.name), Value::text(std::string(1, f.type)), Value::number(f.len),
                                  Value::number(f.dec)}));
    check(storage::DBCREATE(Value::text("interventi"), Value::array(std::move(s)), Value::text("DBF")), "DBCREATE");
}

bool useTable(bool shared)
{
    // The last argument opens the table shared when true and exclusive when false. The result is
    // returned so callers can pass it to check.
    return storage::DBUSEAREA(Value::logical(true), Value::text("DBF"), Value::text("interventi"), {},
                              Value::logical(shared));
}

void putRecord(long n)
{
    for (std::size_t i = 0; i < fields().size(); ++i) {
        Value v = fieldValue(n, i);
        // Memo fields come back nil and are never written; field numbers are 1-based, hence i + 1.
        if (!v.isNil()) storage::FIELDPUT(static_cast<int>(i) + 1, v);
    }
}

// Creates the table and fills records 1..count in exclusive use, then closes the area so later
// steps reopen it.
void appendExclusive(long count)
{
    createTable();
    check(useTable(false), "DBUSEAREA");
    for (long n = 1; n <= count; ++n) {
        storage::DBAPPEND();
        putRecord(n);
    }
    storage::DBCLOSEAREA();
}

// Reads the non-memo fields of the current record; returns a checksum so nothing is skipped.
double readRecord()
{
    double sum = 0;
    for (std::size_t i = 0; i < fields().size(); ++i) {
        // Memo fields are skipped, matching fieldValue leaving them nil.
        if (fields()[i].type == 'M') continue;
        const Value v = storage::FIELDGET(static_cast<int>(i) + 1);
        // Numbers add their value, dates add 1 and text adds its length, the same weights readRow
        // gives SQLite's REAL, INTEGER and TEXT columns.
        sum += v.isNumber() ? v.asNumber() : v.isDate() ? 1 : static_cast<double>(v.asText().size());
    }
    return sum;
}

// ---- SQLite side

using bench::Db;

// The interventions database of the table workloads.
struct TableDb : Db {
    explicit TableDb(const char* pragmas) : Db("interventi.sqlite", pragmas) {}
};

void createSqlTable(Db& db)
{
    std::string sql = "CREATE TABLE interventi(";
    for (std::size_t i = 0; i < fields().size(); ++i) {
        const FieldDef& f = fields()[i];
        // 'N' maps to REAL, 'D' to INTEGER, and 'C' and 'M' to TEXT. Columns keep the field order,
        // so the positional placeholders of insertStatement line up. The result begins "CREATE
        // TABLE interventi(CODICE TEXT,DATA INTEGER,...".
        sql += (i ? "," : "") + f.name + (f.type == 'N' ? " REAL" : f.type == 'D' ? " INTEGER" : " TEXT");
    }
    db.exec(sql + ")");
}

sqlite3_stmt* insertStatement(Db& db)
{
    std::string sql = "INSERT INTO interventi VALUES(";
    // One '?' per field, 53 in all, with a comma before every one but the first.
    for (std::size_t i = 0; i < fields().size(); ++i) sql += i ? ",?" : "?";
    return db.prepare(sql + ")");
}

void insertRow(sqlite3_stmt* st, long n)
{
    // Binds all 53 columns in field order, so every column of the reused statement is overwritten
    // on each call. Nil memo values become NULL. SQLITE_TRANSIENT makes SQLite copy the text,
    // because v dies at the end of the iteration.
    for (std::size_t i = 0; i < fields().size(); ++i) {
        const Value v = fieldValue(n, i);
        const int col = static_cast<int>(i) + 1;
        if (v.isText())
            sqlite3_bind_text(st, col, v.asText().data(), static_cast<int>(v.asText().size()), SQLITE_TRANSIENT);
        else if (v.isNumber())
            sqlite3_bind_double(st, col, v.asNumber());
        else if (v.isDate())
            sqlite3_bind_int(st, col, v.asDate());
        else
            sqlite3_bind_null(st, col);
    }
    check(sqlite3_step(st) == SQLITE_DONE, "INSERT");
    // Resetting lets the same prepared statement insert the next row.
    sqlite3_reset(st);
}

void insertInTransaction(Db& db, long count)
{
    // The table creation and all inserts run inside the timed call. All rows share one
    // BEGIN/COMMIT, the counterpart of the exclusive append.
    createSqlTable(db);
    sqlite3_stmt* st = insertStatement(db);
    db.exec("BEGIN");
    for (long n = 1; n <= count; ++n) insertRow(st, n);
    db.exec("COMMIT");
    sqlite3_finalize(st);
}

double readRow(sqlite3_stmt* st, int columns)
{
    double sum = 0;
    for (int c = 0; c < columns; ++c) {
        switch (sqlite3_column_type(st, c)) {
        case SQLITE_FLOAT: sum += sqlite3_column_double(st, c); break;
        // Dates were stored as INTEGER, so each adds 1, as in readRecord.
        case SQLITE_INTEGER: sum += 1; break;
        case SQLITE_TEXT: sum += sqlite3_column_bytes(st, c); break;
        default: break;
        }
    }
    return sum;
}

// Both strings use WAL and differ only in synchronous. kFullSync is used only by the sync shared
// append.
constexpr const char* kNoSync = "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;";
constexpr const char* kFullSync = "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL;";

// ---- workloads

bench::Result appendWorkload(long n)
{
    Scratch scratch;
    bench::Result r;
    // Table creation is timed on both sides. Opening the SQLite file happens outside the timing,
    // as TableDb is built between the two timed calls.
    r.ours = bench::timed([n] { appendExclusive(n); });
    TableDb db(kNoSync);
    r.ref = bench::timed([&db, n] { insertInTransaction(db, n); });
    return r;
}

bench::Result scanWorkload(long n)
{
    Scratch scratch;
    // Both stores are filled before any timing; only the reads below are measured.
    appendExclusive(n);
    TableDb db(kNoSync);
    insertInTransaction(db, n);
    double ours = 0;
    double ref = 0;
    bench::Result r;
    r.ours = bench::timed([&ours] {
        check(useTable(false), "DBUSEAREA");
        // Walks records from the top until EOF, opening and closing the table inside the timed
        // call, as SQLite prepares and finalizes inside its own.
        for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP()) ours += readRecord();
        storage::DBCLOSEAREA();
    });
    r.ref = bench::timed([&db, &ref] {
        sqlite3_stmt* st = db.prepare("SELECT * FROM interventi");
        const int columns = sqlite3_column_count(st);
        while (sqlite3_step(st) == SQLITE_ROW) ref += readRow(st, columns);
        sqlite3_finalize(st);
    });
    // Both checksums must be positive, so both loops read rows.
    check(ours > 0 && ref > 0, "scan");
    return r;
}

// n look-ups in a table of n records.
bench::Result gotoWorkload(long n)
{
    // The table holds as many records as there are look-ups.
    const long tableSize = n;
    Scratch scratch;
    appendExclusive(tableSize);
    TableDb db(kNoSync);
    insertInTransaction(db, tableSize);
    std::vector<long> targets;
    // The fixed seed gives the same targets on every run. The values rng() % tableSize + 1 fall in
    // 1..tableSize. Record numbers and the rowids of a fresh table filled in order both count from
    // 1, so target t names the same intervention on both sides.
    std::mt19937 rng(7);
    for (long i = 0; i < n; ++i) targets.push_back(static_cast<long>(rng() % tableSize) + 1);
    const int codice = 1;
    const int data = 2;
    // These are 1-based field numbers. TOTALE is 52, as derived from the layout.
    const int totale = 52;
    double ours = 0;
    double ref = 0;
    bench::Result r;
    r.ours = bench::timed([&] {
        check(useTable(false), "DBUSEAREA");
        for (long t : targets) {
            storage::DBGOTO(Value::number(static_cast<double>(t)));
            // Sums the code's length (10 for these codes), the date value and the total for each
            // target.
            ours += static_cast<double>(storage::FIELDGET(codice).asText().size()) +
                    storage::FIELDGET(data).asDate() + storage::FIELDGET(totale).asNumber();
        }
        storage::DBCLOSEAREA();
    });
    r.ref = bench::timed([&] {
        sqlite3_stmt* st = db.prepare("SELECT CODICE, DATA, TOTALE FROM interventi WHERE rowid=?");
        for (long t : targets) {
            sqlite3_bind_int64(st, 1, t);
            // Each target must return a row; resetting frees the statement for the next binding.
            check(sqlite3_step(st) == SQLITE_ROW, "rowid");
            ref += sqlite3_column_bytes(st, 0) + sqlite3_column_int(st, 1) + sqlite3_column_double(st, 2);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
    check(ours > 0 && ref > 0, "goto");
    return r;
}

bench::Result sharedAppend(long n, bool hardCommit, const char* pragmas)
{
    Scratch scratch;
    // Copies the current settings, changing only hardCommit, so the rest of the engine's settings
    // stay as they were.
    storage::Settings s = storage::settings();
    s.hardCommit = hardCommit;
    storage::ScopedSettings scoped(s);
    // The table is created before timing; only the shared appends are measured.
    createTable();
    bench::Result r;
    r.ours = bench::timed([n] {
        check(useTable(true), "DBUSEAREA");
        for (long i = 1; i <= n; ++i) {
            // Each record is appended, filled, committed and unlocked before the next, so every
            // record pays its own lock and commit, with a hard commit when hardCommit is true.
            check(storage::DBAPPEND(), "DBAPPEND");
            putRecord(i);
            storage::DBCOMMIT();
            storage::DBUNLOCK();
        }
        storage::DBCLOSEAREA();
    });
    TableDb db(pragmas);
    // The table is created outside the timing, as on our side.
    createSqlTable(db);
    r.ref = bench::timed([&db, n] {
        sqlite3_stmt* st = insertStatement(db);
        // No BEGIN here, so each INSERT is its own autocommit transaction. With kFullSync, each
        // one syncs under synchronous=FULL.
        for (long i = 1; i <= n; ++i) insertRow(st, i);
        sqlite3_finalize(st);
    });
    return r;
}

const bench::Registration kAppend("table_append", 1000000, appendWorkload);
const bench::Registration kScan("table_scan", 1000000, scanWorkload);
const bench::Registration kGoto("table_goto", 100000, gotoWorkload);
const bench::Registration kShared("table_shared_append", 10000,
                                  [](long n) { return sharedAppend(n, false, kNoSync); });
// The forced-write variant runs 1000 records by default against 10000 without, as each record
// waits for the disk.
const bench::Registration kSharedSync("table_shared_append_sync", 1000,
                                      [](long n) { return sharedAppend(n, true, kFullSync); });

}  // namespace

// Index workloads beside SQLite on the same rows:
//   index_build_number  ORDCREATE by NUMERO over N interventions  vs CREATE INDEX on the column
//   index_build_upper   ORDCREATE by UPPER(CLIENTE) over N clients vs CREATE INDEX on upper()
//   index_seek          N random DBSEEKs by number               vs indexed point queries
//   index_scan          every record in key order, three fields   vs SELECT ... ORDER BY the column
//   index_append        N appends with two orders kept (exclusive) vs inserts in one transaction
//                                                                    with two indexes
//   index_pack          pack and rebuild of both orders after deleting every tenth record
//                                                                 vs DELETE, VACUUM and REINDEX
// The two build workloads run each side in a child process and also print the peak resident
// memory of each side: "bench-memory: NAME ours=KB ref=KB".
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "bench/scratch.h"
#include "bench/sqlite_db.h"
#include "bench/workload.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "storage/settings.h"

namespace {

using bench::check;
using bench::Scratch;

using storage::Value;

// Row n: a number in scrambled order, a client name, a date and an amount.
long numero(long n) { return (n * 7919) % 1000003; }
// Builds the client name from one of eight surnames picked by n % 8, a number from (n * 31) %
// 100000 and " srl"; for n = 9 that is "Bianchi 279 srl". Names repeat, which gives the
// UPPER(CLIENTE) order duplicate keys.
std::string cliente(long n)
{
    static const char* names[] = {"Rossi", "Bianchi", "Verdi", "Esposito", "Romano", "Colombo", "Ricci", "Marino"};
    return std::string(names[n % 8]) + " " + std::to_string((n * 31) % 100000) + " srl";
}
// Day number that cycles every 9000 rows, so n = 1 and n = 9001 both give 2451546.
std::int32_t data(long n) { return 2451545 + static_cast<std::int32_t>(n % 9000); }
// Amounts go in quarter steps from 0 to 24999.75; n = 3 gives 111 / 4 = 27.75. This fits the N 9,2
// field of TOTALE.
double totale(long n) { return static_cast<double>((n * 37) % 100000) / 4; }

// ---- our side

Value fieldDef(const char* name, const char* type, int len, int dec)
{
    // Four-element field array in the order DBCREATE reads it: name, type, length, decimals.
    return Value::array({Value::text(name), Value::text(type), Value::number(len), Value::number(dec)});
}

void createInterventions()
{
    // The field order here fixes the positions that FIELDPUT and FIELDGET use elsewhere: 1 NUMERO,
    // 2 CLIENTE, 3 DATA, 4 TOTALE. NUMERO has 8 digits, which holds every numero value up to
    // 1000002.
    check(storage::DBCREATE(Value::text("INTERV"),
                            Value::array({fieldDef("NUMERO", "N", 8, 0), fieldDef("CLIENTE", "C", 40, 0),
                                          fieldDef("DATA", "D", 8, 0), fieldDef("TOTALE", "N", 9, 2)}),
                            Value::text("DBFCDX")),
          "DBCREATE");
}

void useInterventions()
{
    check(storage::DBUSEAREA(Value::logical(true), Value::text("DBFCDX"), Value::text("INTERV")), "DBUSEAREA");
}

// Appends rows from through to, both ends included, with the same values insertInterventions gives
// for the same range. It commits once after the loop, not once per record.
void appendInterventions(long from, long to)
{
    for (long n = from; n <= to; ++n) {
        storage::DBAPPEND();
        storage::FIELDPUT(1, Value::number(static_cast<double>(numero(n))));
        storage::FIELDPUT(2, Value::text(cliente(n)));
        storage::FIELDPUT(3, Value::date(data(n)));
        // Width and decimals match the TOTALE field definition.
        storage::FIELDPUT(4, Value::number(totale(n), 9, 2));
    }
    storage::DBCOMMIT();
}

// ---- SQLite side

using bench::Db;

// The interventions database of the index workloads.
struct IndexDb : bench::Db {
    // Each IndexDb opens the same bench.sqlite in the scratch folder, so a later instance sees the
    // tables an earlier one wrote.
    IndexDb() : bench::Db("bench.sqlite", "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF") {}
};

void insertInterventions(Db& db, long from, long to)
{
    sqlite3_stmt* st = db.prepare("INSERT INTO interv VALUES(?,?,?,?)");
    db.exec("BEGIN");
    for (long n = from; n <= to; ++n) {
        sqlite3_bind_int64(st, 1, numero(n));
        std::string c = cliente(n);
        // SQLITE_TRANSIENT makes SQLite copy the text, because c is destroyed at the end of each
        // pass.
        sqlite3_bind_text(st, 2, c.c_str(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 3, data(n));
        sqlite3_bind_double(st, 4, totale(n));
        check(sqlite3_step(st) == SQLITE_DONE, "INSERT");
        sqlite3_reset(st);
    }
    // All rows go in one transaction, so the SQLite side pays one commit, as our side does.
    db.exec("COMMIT");
    sqlite3_finalize(st);
}

void createSqlInterventions(Db& db)
{
    db.exec("CREATE TABLE interv(numero INTEGER, cliente TEXT, data INTEGER, totale REAL)");
}

// ---- measuring a side in a child process: seconds and peak resident kilobytes

struct Measure {
    double seconds = 0;
    long peakKb = 0;
};

// The parent blocks on the pipe until the child has written its time. wait4 then gives the child's
// resource use, whose ru_maxrss becomes peakKb. The child leaves with _exit, so it runs no exit
// handlers and flushes none of the parent's buffers.
Measure inChild(const std::function<void()>& prepare, const std::function<void()>& work)
{
    int fd[2];
    check(pipe(fd) == 0, "pipe");
    pid_t pid = fork();
    if (pid == 0) {
        prepare();
        double s = bench::timed(work);
        check(write(fd[1], &s, sizeof s) == sizeof s, "pipe write");
        _exit(0);
    }
    Measure m;
    check(read(fd[0], &m.seconds, sizeof m.seconds) == sizeof m.seconds, "pipe read");
    int status = 0;
    struct rusage ru {};
    wait4(pid, &status, 0, &ru);
    close(fd[0]);
    close(fd[1]);
    m.peakKb = ru.ru_maxrss;
    return m;
}

bench::Result buildWorkload(const char* name, long n, bool upper)
{
    Scratch scratch;
    // Both tables are made once, outside the measured part.
    createInterventions();
    useInterventions();
    appendInterventions(1, n);
    // Closes every table before the fork, so the child opens INTERV itself in prepare, outside the
    // timed part.
    storage::DBCLOSEALL();
    {
        IndexDb db;
        createSqlInterventions(db);
        insertInterventions(db, 1, n);
    }
    // The timed part includes DBCLOSEALL, so closing the new order is part of the build time.
    Measure ours = inChild(useInterventions, [upper] {
        check(storage::ORDCREATE(Value::text("INTERV.NTX"), Value::text("INTERV"),
                                 Value::text(upper ? "UPPER(CLIENTE)" : "NUMERO")),
              "ORDCREATE");
        storage::DBCLOSEALL();
    });
    Measure ref = inChild([] {}, [upper] {
        IndexDb db;
        // Opening the database is inside the timed work here, while our side opens its table in
        // the untimed prepare.
        db.exec(upper ? "CREATE INDEX i ON interv(upper(cliente))" : "CREATE INDEX i ON interv(numero)");
    });
    std::printf("bench-memory: %s ours=%ldKB ref=%ldKB\n", name, ours.peakKb, ref.peakKb);
    return {ours.seconds, ref.seconds};
}

// A table of n interventions ordered by NUMERO on both sides.
void indexedTables(long n)
{
    createInterventions();
    useInterventions();
    appendInterventions(1, n);
    // The table stays open with this order after the call, for the seek and scan workloads that
    // follow.
    check(storage::ORDCREATE(Value::text("INTERV.NTX"), Value::text("INTERV"), Value::text("NUMERO")), "ORDCREATE");
    // Both tables get the same n rows and an index on the number. The SQLite handle closes on
    // return, and callers open their own.
    IndexDb db;
    createSqlInterventions(db);
    insertInterventions(db, 1, n);
    db.exec("CREATE INDEX i ON interv(numero)");
}

bench::Result seekWorkload(long n)
{
    Scratch scratch;
    indexedTables(n);
    // A fixed seed makes every run seek the same keys. Each key is numero of a row in 1..n, so
    // every seek should hit; with n = 100000 there are 100000 lookups.
    std::mt19937 rnd(5);
    std::vector<long> keys;
    for (long i = 0; i < n; ++i) keys.push_back(numero(1 + static_cast<long>(rnd() % static_cast<unsigned>(n))));
    bench::Result r;
    long hits = 0;
    r.ours = bench::timed([&] {
        for (long k : keys) hits += storage::DBSEEK(Value::number(static_cast<double>(k))) ? 1 : 0;
    });
    // A miss means the order or the data differs, so the run stops instead of timing failed seeks.
    check(hits == n, "DBSEEK hits");
    IndexDb db;
    sqlite3_stmt* st = db.prepare("SELECT rowid FROM interv WHERE numero=?");
    long refHits = 0;
    r.ref = bench::timed([&] {
        for (long k : keys) {
            sqlite3_bind_int64(st, 1, k);
            if (sqlite3_step(st) == SQLITE_ROW) ++refHits;
            sqlite3_reset(st);
        }
    });
    sqlite3_finalize(st);
    check(refHits == n, "SELECT hits");
    return r;
}

bench::Result scanWorkload(long n)
{
    Scratch scratch;
    indexedTables(n);
    bench::Result r;
    double sum = 0;
    r.ours = bench::timed([&] {
        // Uses the fields a list would show: number, amount and the length of the name. The sum
        // keeps the reads from doing nothing.
        for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP(1)) {
            sum += storage::FIELDGET(1).asNumber() + storage::FIELDGET(4).asNumber();
            sum += static_cast<double>(storage::FIELDGET(2).asText().size());
        }
    });
    IndexDb db;
    sqlite3_stmt* st = db.prepare("SELECT numero, cliente, totale FROM interv ORDER BY numero");
    double refSum = 0;
    r.ref = bench::timed([&] {
        while (sqlite3_step(st) == SQLITE_ROW) {
            refSum += static_cast<double>(sqlite3_column_int64(st, 0)) + sqlite3_column_double(st, 2);
            refSum += static_cast<double>(sqlite3_column_bytes(st, 1));
        }
    });
    sqlite3_finalize(st);
    // The two sums are only checked to be positive, not compared with each other.
    check(sum > 0 && refSum > 0, "scan sums");
    return r;
}

bench::Result appendWorkload(long n)
{
    Scratch scratch;
    createInterventions();
    useInterventions();
    // Both orders are made on the still-empty table, so every timed append must update two keys.
    check(storage::ORDCREATE(Value::text("INTERV.NTX"), Value::text("NUMERO"), Value::text("NUMERO")), "ORDCREATE");
    check(storage::ORDCREATE(Value::text("INTERV.NTX"), Value::text("CLIENTE"), Value::text("UPPER(CLIENTE)")),
          "ORDCREATE");
    bench::Result r;
    r.ours = bench::timed([n] { appendInterventions(1, n); });
    check(storage::ORDKEYCOUNT() == n, "keys after appends");
    IndexDb db;
    createSqlInterventions(db);
    // The indexes come before the inserts, so SQLite also keeps two indexes up to date during its
    // timed inserts.
    db.exec("CREATE INDEX i ON interv(numero); CREATE INDEX j ON interv(upper(cliente))");
    r.ref = bench::timed([&db, n] { insertInterventions(db, 1, n); });
    return r;
}

bench::Result packWorkload(long n)
{
    Scratch scratch;
    indexedTables(n);
    check(storage::ORDCREATE(Value::text("INTERV.NTX"), Value::text("CLIENTE"), Value::text("UPPER(CLIENTE)")),
          "ORDCREATE");
    storage::ORDSETFOCUS(Value::number(0));
    // Deletes records 1, 11, 21 and so on; with n = 25 three go and 22 remain.
    for (long r = 1; r <= n; r += 10) {
        storage::DBGOTO(Value::number(static_cast<double>(r)));
        storage::DBDELETE();
    }
    storage::DBCOMMIT();
    bench::Result r;
    r.ours = bench::timed([] { check(storage::__DBPACK(), "pack"); });
    IndexDb db;
    db.exec("CREATE INDEX j ON interv(upper(cliente))");
    // Rowids follow the insertion order 1..n, so this deletes the same rows as the loop above.
    // Both the delete and the index j are outside the timed part.
    db.exec("DELETE FROM interv WHERE (rowid - 1) % 10 = 0");
    // Only the rewrite and the index rebuild are timed, to match the pack with its two orders.
    r.ref = bench::timed([&db] { db.exec("VACUUM; REINDEX"); });
    return r;
}

// The build workloads default to 1,000,000 rows and the others to 100,000. The lambdas pass the
// name so the memory line names its workload.
const bench::Registration kBuildNumber("index_build_number", 1000000,
                                       [](long n) { return buildWorkload("index_build_number", n, false); });
const bench::Registration kBuildUpper("index_build_upper", 1000000,
                                      [](long n) { return buildWorkload("index_build_upper", n, true); });
const bench::Registration kSeek("index_seek", 100000, seekWorkload);
const bench::Registration kScan("index_scan", 100000, scanWorkload);
const bench::Registration kAppend("index_append", 100000, appendWorkload);
const bench::Registration kPack("index_pack", 100000, packWorkload);

}  // namespace

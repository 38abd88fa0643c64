// Browse grid workloads over a table of 100,000 clients in the order of their code, beside
// SQLite walking the same rows through an index by keyset paging (the next row, or the next
// ten, after the last code shown):
//   browse_down      N Down moves through the grid's navigator     vs N reads of the next row
//   browse_pagedown  N Page Down moves over 10 visible rows        vs N reads of the next 10 rows
// Drawing is not measured here: the navigator answers what to draw with the rows it read. After
// each figure a line gives the rows read per move: 1 for Down, the visible rows for Page Down.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "bench/clients.h"
#include "bench/scratch.h"
#include "bench/workload.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "ui/browse_navigator.h"
#include "ui/table_skipper.h"

namespace {

using bench::check;
using storage::Value;

using bench::code;
using bench::createClients;
using bench::kClients;
using bench::name;
constexpr int kVisibleRows = 10;

void sqliteExec(sqlite3* db, const char* sql)
{
    check(sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

sqlite3* createSqlClients()
{
    sqlite3* db = nullptr;
    check(sqlite3_open("clienti.sqlite", &db) == SQLITE_OK, "sqlite3_open");
    sqliteExec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=OFF;"
                   "CREATE TABLE clienti(codice TEXT, nome TEXT); BEGIN");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO clienti VALUES(?1, ?2)", -1, &st, nullptr) == SQLITE_OK, "INSERT");
    for (long n = 1; n <= kClients; ++n) {
        const std::string c = code(n), nm = name(n);
        sqlite3_bind_text(st, 1, c.data(), static_cast<int>(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, nm.data(), static_cast<int>(nm.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(st) == SQLITE_DONE, "INSERT");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqliteExec(db, "COMMIT; CREATE INDEX clienti_codice ON clienti(codice)");
    return db;
}

bench::Result runBrowse(long n, int nStep)
{
    bench::Scratch scratch;
    createClients();
    n = std::min(n, kClients / nStep - 1);
    bench::Result r;

    ui::TableSkipper skipper("CLIENTI");
    ui::BrowseNavigator nav;
    nav.oGeom.nTextHeight = 15;
    nav.oGeom.aHeaders = {"NOME"};
    nav.oGeom.aColSizes = {200};
    nav.oGeom.nClientHeight = 17 + 16 * kVisibleRows;
    std::size_t nBytes = 0;
    nav.bLine = [] { return xbase::Array{storage::FIELDGET(2)}; };
    nav.SetSource(&skipper);
    nav.Default();
    (void)nav.Stabilize();
    const long nReadBefore = nav.nRowsRead();
    r.ours = bench::timed([&] {
        for (long i = 0; i < n; ++i) {
            const ui::BrowseUpdate u = nStep == 1 ? nav.GoDown() : nav.PageDown();
            for (const ui::BrowsePaint& p : u.aPaint) {
                if (!p.oRow.aValues.empty()) nBytes += p.oRow.aValues[0].asText().size();
                for (const ui::BrowseRow& row : p.aRows) nBytes += row.aValues[0].asText().size();
            }
        }
    });
    check(nav.nVPos() == 1 + n * nStep, "the grid moved as far as asked");
    const double nPerMove = static_cast<double>(nav.nRowsRead() - nReadBefore) / static_cast<double>(n);

    sqlite3* db = createSqlClients();
    sqlite3_stmt* st = nullptr;
    const std::string sql = "SELECT codice, nome FROM clienti WHERE codice > ?1 ORDER BY codice LIMIT " + std::to_string(nStep == 1 ? 1 : kVisibleRows);
    check(sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK, "SELECT");
    std::size_t nRefBytes = 0;
    std::string last = code(1);
    r.ref = bench::timed([&] {
        for (long i = 0; i < n; ++i) {
            sqlite3_bind_text(st, 1, last.data(), static_cast<int>(last.size()), SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW) {
                last.assign(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
                nRefBytes += static_cast<std::size_t>(sqlite3_column_bytes(st, 1));
            }
            sqlite3_reset(st);
        }
    });
    sqlite3_finalize(st);
    sqlite3_close(db);
    std::printf("browse: %s rows read per move %.2f (expected %d), %zu bytes shown, %zu read by SQLite\n",
                nStep == 1 ? "Down" : "Page Down", nPerMove, nStep == 1 ? 1 : kVisibleRows, nBytes, nRefBytes);
    if (nPerMove != (nStep == 1 ? 1.0 : kVisibleRows)) std::printf("browse: unexpected rows read\n");
    return r;
}

const bench::Registration down("browse_down", 20000, [](long n) { return runBrowse(n, 1); });
const bench::Registration pageDown("browse_pagedown", 5000, [](long n) { return runBrowse(n, kVisibleRows); });

}  // namespace

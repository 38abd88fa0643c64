// The record picker over 100,000 clients: opening the list on an empty field, typing the prefix
// "ros" and picking with Enter, beside the same work in SQLite with an index on the upper-cased
// name: the first page of names, then the page starting at each typed prefix, and the picked
// row's code, on a connection opened for the occasion as the picker opens its table.
//   picker_prefix   N picks in the popup   vs N times the same queries in SQLite
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/schemas.h"
#include "app/upgrade.h"
#include "bench/qt_app.h"
#include "bench/scratch.h"
#include "bench/sqlite_db.h"
#include "bench/workload.h"
#include "lib/engine_settings.h"
#include "lib/net_error.h"
#include "lib/orders.h"
#include "lib/record_picker.h"
#include "lib/table_open.h"
#include "storage/commands.h"
#include "ui/control.h"
#include "ui/get.h"
#include "ui/wbrowse.h"
#include "ui/window.h"
#include "platform/gui/win_window.h"

namespace {

using bench::check;
using storage::Value;

constexpr long kPickerClients = 100000;
constexpr int kPageRows = 9;
const char* const kPrefix = "ros";

const char* const kSurnames[] = {"ROSSI",  "BIANCHI", "FERRARI", "ESPOSITO", "COLOMBO", "RICCI",   "MARINO",
                                 "GRECO",  "BRUNO",   "GALLO",   "CONTI",    "DE LUCA", "MANCINI", "COSTA",
                                 "GIORDANO", "RIZZO", "LOMBARDI", "MORETTI", "BARBIERI", "FONTANA", "ROSSETTI",
                                 "SANTORO", "MARIANI", "RINALDI", "CARUSO", "FERRARA", "GALLI",   "MARTINI"};
const char* const kNames[] = {"MARIO", "LUCA", "GIULIA", "ANNA", "MARCO", "PAOLA", "ANDREA", "SARA", "FRANCO",
                              "ELENA", "GIORGIO", "CHIARA", "STEFANO", "LAURA", "ROBERTO", "MARTA"};

std::string clientName(long n) {
    const std::size_t s = std::size(kSurnames), f = std::size(kNames);
    return std::string(kSurnames[std::size_t(n) % s]) + " " + kNames[(std::size_t(n) / s) % f] + " " +
           std::to_string(n);
}

std::string clientCode(long n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%10ld", n);
    return buf;
}

// CLIENTI as the program creates it, filled without its orders and then indexed in one build
// each, as the maintenance job rebuilds them.
void fillClients() {
    check(app::CREATEDB(app::archiveSchemas(), false), "CREATEDB");
    lib::DBOPEN(true, {}, "CLIENTI", Value::text("CLIENTI"), false, false);
    const int nCode = storage::FIELDPOS("CODICE"), nName = storage::FIELDPOS("CLIENTE");
    for (long n = 1; n <= kPickerClients; ++n) {
        check(storage::DBAPPEND(), "DBAPPEND");
        storage::FIELDPUT(nCode, Value::text(clientCode(n)));
        storage::FIELDPUT(nName, Value::text(clientName(n)));
    }
    for (const app::IndexDef& ix : app::findSchema("CLIENTI")->indexes) {
        lib::setBuildCondition(app::kIndexCondition);
        lib::ORDBUILD(ix.file, ix.file, ix.key, {}, false);
    }
    storage::DBCOMMIT();
    lib::DBCLOSE("CLIENTI");
}

void fillSqlClients(bench::Db& db) {
    db.exec("CREATE TABLE clienti(codice TEXT, cliente TEXT)");
    db.exec("BEGIN");
    sqlite3_stmt* st = db.prepare("INSERT INTO clienti VALUES(?,?)");
    for (long n = 1; n <= kPickerClients; ++n) {
        const std::string c = clientCode(n), name = clientName(n);
        sqlite3_bind_text(st, 1, c.c_str(), int(c.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.c_str(), int(name.size()), SQLITE_TRANSIENT);
        check(sqlite3_step(st) == SQLITE_DONE, "INSERT");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    db.exec("COMMIT");
    db.exec("CREATE INDEX clienti_nome ON clienti(upper(cliente))");
}

// One page of the list from the first name at or after the key; the first row's code.
std::string sqlPage(sqlite3_stmt* st, const std::string& key) {
    sqlite3_bind_text(st, 1, key.c_str(), int(key.size()), SQLITE_TRANSIENT);
    std::string first;
    for (int row = 0; row < kPageRows && sqlite3_step(st) == SQLITE_ROW; ++row)
        if (row == 0) first = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
    sqlite3_reset(st);
    return first;
}

// Types the prefix and Enter into the list once it is up: the picker opens it after the call
// has begun, so the check comes back every millisecond until the list's grid has the focus.
void typeWhenListUp(int nTries = 5000) {
    QTimer::singleShot(1, [nTries] {
        if (!dynamic_cast<ui::TWBrowse*>(ui::OWNDFROMHWND(platform::GetFocus()))) {
            check(nTries > 0, "the list comes up");
            typeWhenListUp(nTries - 1);
            return;
        }
        QWidget* f = QApplication::focusWidget();
        QTest::keyClicks(f, QString::fromLatin1(kPrefix));
        QTest::keyClick(f, Qt::Key_Return);
    });
}

bench::Result runPicker(long n) {
    bench::ensureApplication();
    bench::Scratch scratch;
    // The program's engine settings for this workload only.
    const storage::Settings saved = storage::settings();
    const std::string cDriver = storage::RDDSETDEFAULT();
    lib::applyProgramSettings();
    const xbase::ScopedErrorHandler handler(lib::jobErrorHandler);
    fillClients();
    bench::Result r;

    long nPicked = 0;
    {
        Value cName = Value::text(std::string(35, ' '));
        ui::TWindow oWnd;
        ui::WindowArgs a;
        a.nBottom = 300;
        a.nRight = 500;
        oWnd.New(a);
        ui::TGet* oGet = ui::TGet::New(20, 20, ui::VarAccessor(cName), oWnd, 250, 22);
        ui::TControl* oBtn = ui::TControl::New(oWnd, "BUTTON", "", 20, 272, 41, 293);
        oWnd.Show();
        QCoreApplication::processEvents();
        lib::DbComboArgs c;
        c.cTable = "CLIENTI";
        c.cIndex = "CLIENTI";
        c.cDisplay = "cliente";
        c.cCodeExpr = "codice";
        c.oGet = oGet;
        c.oBtn = oBtn;
        c.lSearch = true;
        r.ours = bench::timed([&] {
            for (long i = 0; i < n; ++i) {
                cName = Value::text(std::string(35, ' '));
                oGet->Refresh();
                typeWhenListUp();
                lib::DBCOMBO(c);
                nPicked += oGet->oGet.cCode.empty() ? 0 : 1;
            }
        });
        check(nPicked == n, "every pick stored a code");
        check(cName.asText().rfind("ROSSETTI", 0) == 0 || cName.asText().rfind("ROSSI", 0) == 0, "a ROS name picked");
        std::printf("picker: picked %s\n", cName.asText().c_str());
        oWnd.End();
    }

    {
        bench::Db db("clienti.sqlite", "PRAGMA journal_mode=DELETE; PRAGMA synchronous=OFF");
        fillSqlClients(db);
    }
    std::string cFirst;
    r.ref = bench::timed([&] {
        for (long i = 0; i < n; ++i) {
            bench::Db db("clienti.sqlite", "PRAGMA query_only=1");
            sqlite3_stmt* st = db.prepare(
                "SELECT codice, cliente FROM clienti WHERE upper(cliente) >= ?1 ORDER BY upper(cliente) LIMIT 9");
            sqlPage(st, "");
            std::string key;
            for (const char* p = kPrefix; *p; ++p) {
                key += char(std::toupper(static_cast<unsigned char>(*p)));
                cFirst = sqlPage(st, key);
            }
            sqlite3_finalize(st);
        }
    });
    check(!cFirst.empty(), "SQLite found the prefix");
    storage::DBCLOSEALL();
    storage::settings() = saved;
    storage::RDDSETDEFAULT(Value::text(cDriver));
    return r;
}

const bench::Registration picker("picker_prefix", 200, runPicker);

}  // namespace

// The program's own windows against plain Qt, on the offscreen platform:
//   program_startup  the start of the program on archives it already made, until its main window
//                    is maximised and its menu and bar are usable (archive check and private
//                    folder included), N times
//                    vs a QMainWindow with the same menus, a tool bar of four buttons and a status
//                    bar, shown maximised until it is exposed, N times
//   articles_list    the articles list opening over N articles until its grid has painted
//                    vs a QTableView over the same rows in SQLite (ordered by an index on the
//                    upper-cased code) until it has painted
#include <sqlite3.h>

#include <QAbstractTableModel>
#include <QAction>
#include <QHeaderView>
#include <QMainWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <cstdio>
#include <functional>

#include "app/demo_data.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "app/upgrade.h"
#include "bench/qt_app.h"
#include "bench/scratch.h"
#include "bench/workload.h"
#include "platform/gui/win_window.h"
#include "records/articles.h"
#include "storage/commands.h"
#include "ui/control.h"
#include "ui/dialog.h"
#include "ui/window.h"

namespace {

using bench::check;
using Clock = std::chrono::steady_clock;
using storage::Value;

// Polls for a window on the event loop every millisecond; once it is there, paints it, notes
// the time and ends it.
class WhenReady {
public:
    WhenReady(std::function<ui::TWindow*()> ready)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this, ready] {
            ui::TWindow* w = ready();
            if (!w) return;
            timer_.stop();
            platform::UpdateWindow(w->hWnd);
            for (ui::TControl* c : w->aControls) platform::UpdateWindow(c->hWnd);
            at = Clock::now();
            w->End();
        });
        timer_.start(1);
    }
    Clock::time_point at;

private:
    QTimer timer_;
};

double since(Clock::time_point t0, Clock::time_point t1) { return std::chrono::duration<double>(t1 - t0).count(); }

// The program's start, as main runs it, until its window is usable.
double startProgramOnce()
{
    const Clock::time_point t0 = Clock::now();
    app::INIT();
    WhenReady ready([] { return app::mainWindowReady() ? ui::WNDMAIN() : nullptr; });
    check(app::MAIN(), "the program started");
    app::EXIT();
    return since(t0, ready.at);
}

double startQtOnce()
{
    const Clock::time_point t0 = Clock::now();
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("PALOMBRA - Gestione Interventi"));
    const char* menus[][7] = {{"Modifica", "Interventi...", "Clienti...", "Macchine...", "Articoli...", nullptr},
                              {"Servizio", "Manutenzione archivi", "Imposta stampante...", "Salvataggio dati...",
                               "Ripristino dati...", nullptr},
                              {"?", "Informazioni", nullptr}};
    for (const auto& m : menus) {
        QMenu* menu = w.menuBar()->addMenu(QString::fromLatin1(m[0]));
        for (int i = 1; m[i]; ++i) menu->addAction(QString::fromLatin1(m[i]));
    }
    QToolBar* bar = w.addToolBar(QStringLiteral("Archivi"));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const char* b : {"INTERVENTI", "CLIENTI", "MACCHINE", "ARTICOLI"})
        bar->addAction(QIcon(QStringLiteral(":/bitmaps/%1.png").arg(QLatin1String(b))), QString::fromLatin1(b));
    w.statusBar()->showMessage(QString());
    w.showMaximized();
    check(QTest::qWaitForWindowExposed(&w), "the Qt window shows");
    return since(t0, Clock::now());
}

bench::Result runStartup(long n)
{
    bench::ensureApplication();
    bench::Scratch scratch;
    startProgramOnce();  // the first start makes the archives
    bench::Result r;
    for (long i = 0; i < n; ++i) r.ours += startProgramOnce();
    for (long i = 0; i < n; ++i) r.ref += startQtOnce();
    return r;
}

// ---- the articles list

struct Article {
    std::string code, description;
    double price;
};

std::vector<Article> readArticles()
{
    std::vector<Article> all;
    check(storage::DBUSEAREA(Value::logical(true), {}, Value::text("ARTICOLI"), {}, Value::logical(true)), "open");
    for (storage::DBGOTOP(); !storage::EOF_(); storage::DBSKIP())
        all.push_back({storage::FIELDGET(2).asText(), storage::FIELDGET(3).asText(), storage::FIELDGET(4).asNumber()});
    storage::DBCLOSEAREA();
    return all;
}

void writeSqlArticles(const std::vector<Article>& all)
{
    sqlite3* db = nullptr;
    check(sqlite3_open("articoli.sqlite", &db) == SQLITE_OK, "sqlite3_open");
    check(sqlite3_exec(db,
                       "PRAGMA synchronous=OFF; CREATE TABLE articoli(codart TEXT, descriz TEXT, prezzo REAL);"
                       "BEGIN",
                       nullptr, nullptr, nullptr) == SQLITE_OK,
          "CREATE");
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO articoli VALUES(?,?,?)", -1, &st, nullptr);
    for (const Article& a : all) {
        sqlite3_bind_text(st, 1, a.code.c_str(), int(a.code.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, a.description.c_str(), int(a.description.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, a.price);
        check(sqlite3_step(st) == SQLITE_DONE, "INSERT");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "COMMIT; CREATE INDEX articoli_codart ON articoli(upper(codart))", nullptr, nullptr,
                       nullptr) == SQLITE_OK,
          "INDEX");
    sqlite3_close(db);
}

// The rows of the articles by upper-cased code, read a page at a time as the view asks.
class SqlArticles : public QAbstractTableModel {
public:
    explicit SqlArticles(sqlite3* db) : db_(db)
    {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db_, "SELECT count(*) FROM articoli", -1, &st, nullptr);
        sqlite3_step(st);
        rows_ = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_prepare_v2(db_, "SELECT codart, descriz, prezzo FROM articoli ORDER BY upper(codart) LIMIT 64 OFFSET ?",
                           -1, &page_, nullptr);
    }
    ~SqlArticles() override { sqlite3_finalize(page_); }
    int rowCount(const QModelIndex& p) const override { return p.isValid() ? 0 : rows_; }
    int columnCount(const QModelIndex& p) const override { return p.isValid() ? 0 : 3; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const int first = index.row() / 64 * 64;
        if (first != first_) {
            cells_.clear();
            sqlite3_bind_int(page_, 1, first);
            while (sqlite3_step(page_) == SQLITE_ROW) {
                cells_.push_back(QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(page_, 0))));
                cells_.push_back(QString::fromLatin1(reinterpret_cast<const char*>(sqlite3_column_text(page_, 1))));
                cells_.push_back(QString::number(sqlite3_column_double(page_, 2), 'f', 2));
            }
            sqlite3_reset(page_);
            first_ = first;
        }
        const std::size_t at = std::size_t(index.row() - first) * 3 + std::size_t(index.column());
        return at < std::size_t(cells_.size()) ? QVariant(cells_[qsizetype(at)]) : QVariant();
    }

private:
    sqlite3* db_;
    sqlite3_stmt* page_ = nullptr;
    int rows_ = 0;
    mutable int first_ = -1;
    mutable QStringList cells_;
};

bench::Result runArticlesList(long n)
{
    bench::ensureApplication();
    bench::Scratch scratch;
    app::AGGIORNADATABASE();
    app::DemoSize size;
    size.interventions = 0;
    size.articles = n;
    app::fillDemo(size, 1);
    storage::DBCLOSEALL();
    writeSqlArticles(readArticles());

    bench::Result r;
    const Clock::time_point t0 = Clock::now();
    WhenReady shown([]() -> ui::TWindow* {
        for (ui::TWindow* w : ui::GETALLWIN()) {
            auto* d = dynamic_cast<ui::TDialog*>(w);
            if (d && d->cResName == "ARTICOLI" && d->hWnd && platform::IsWindowVisible(d->hWnd)) return d;
        }
        return nullptr;
    });
    records::ARTICOLI();
    r.ours = since(t0, shown.at);

    r.ref = bench::timed([] {
        sqlite3* db = nullptr;
        check(sqlite3_open("articoli.sqlite", &db) == SQLITE_OK, "sqlite3_open");
        {
            SqlArticles model(db);
            QTableView view;
            view.setModel(&model);
            view.verticalHeader()->hide();
            view.setColumnWidth(0, 153);
            view.setColumnWidth(1, 200);
            view.setColumnWidth(2, 65);
            view.resize(420, 520);
            view.show();
            check(QTest::qWaitForWindowExposed(&view), "the view shows");
            view.viewport()->repaint();
        }
        sqlite3_close(db);
    });
    return r;
}

const bench::Registration startup("program_startup", 10, runStartup);
const bench::Registration articles("articles_list", 100000, runArticlesList);

}  // namespace

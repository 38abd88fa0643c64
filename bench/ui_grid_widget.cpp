// Browse grid widget workloads over the table of 100,000 clients: the real TWBrowse window in
// a window of ours beside a plain QTableView whose model reads the same table by key number,
// both on the offscreen platform, both sent the same Qt key events and painted to the screen
// after each key:
//   grid_down      N Down keys        vs N Down keys in the QTableView
//   grid_pagedown  N Page Down keys   vs N Page Down keys in the QTableView
// After each figure a line gives the rows the grid read per key: 1 for Down, the visible rows
// for Page Down.
#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <algorithm>
#include <cstdio>

#include "bench/clients.h"
#include "bench/qt_app.h"
#include "bench/workload.h"
#include "platform/gui/widget_access.h"
#include "ui/wbrowse.h"

namespace {

using bench::check;
using bench::kClients;
using storage::Value;

constexpr int kVisibleRows = 10;

// The clients by key number, read from the table as the view asks for them.
class ClientsModel : public QAbstractTableModel {
public:
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : int(storage::ORDKEYCOUNT()); }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role) const override {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        if (index.row() != nCachedRow_) {
            storage::ORDKEYGOTO(Value::number(index.row() + 1));
            const std::string c = storage::FIELDGET(2).asText();
            cCached_ = QString::fromLatin1(c.data(), int(c.size())).trimmed();
            nCachedRow_ = index.row();
        }
        return cCached_;
    }
    QVariant headerData(int, Qt::Orientation o, int role) const override {
        return role == Qt::DisplayRole && o == Qt::Horizontal ? QVariant(QStringLiteral("NOME")) : QVariant();
    }

private:
    mutable int nCachedRow_ = -1;
    mutable QString cCached_;
};

bench::Result runGrid(long n, int nStep) {
    bench::ensureApplication();
    bench::Scratch scratch;
    bench::createClients();
    n = std::min(n, kClients / nStep - 1);
    const Qt::Key key = nStep == 1 ? Qt::Key_Down : Qt::Key_PageDown;
    bench::Result r;

    long nReads = 0;
    {
        ui::TWindow oWnd;
        ui::WindowArgs a;
        a.nBottom = 400;
        a.nRight = 400;
        oWnd.New(a);
        ui::BrowseArgs b;
        b.bLine = [&nReads](ui::TWBrowse&) {
            ++nReads;
            return xbase::Array{storage::FIELDGET(2)};
        };
        b.aHeaders = {"NOME"};
        b.aColSizes = {200};
        ui::TWBrowse* oBrw = ui::TWBrowse::New(oWnd, 0, 0, 260, 200, std::move(b));
        oWnd.Show();
        const int L = oBrw->oNav.oGeom.nLineHeight();
        oBrw->SetSize(oBrw->nWidth(), L + 1 + kVisibleRows * L + (oBrw->nHeight() - oBrw->oNav.oGeom.nClientHeight));
        check(oBrw->nRowCount() == kVisibleRows, "the grid shows ten rows");
        oBrw->Stabilize(true);
        QWidget* input = platform::inputWidgetOf(oBrw->hWnd);
        QWidget* client = platform::clientWidgetOf(oBrw->hWnd);
        QCoreApplication::processEvents();
        const long nBefore = nReads;
        r.ours = bench::timed([&] {
            for (long i = 0; i < n; ++i) {
                QTest::keyClick(input, key);
                client->repaint();
            }
        });
        check(oBrw->oNav.nVPos() == 1 + n * nStep, "the grid moved as far as asked");
        const double nPerKey = double(nReads - nBefore) / double(n);
        std::printf("grid: %s rows read per key %.2f (expected %d)\n", nStep == 1 ? "Down" : "Page Down", nPerKey,
                    nStep == 1 ? 1 : kVisibleRows);
        if (nPerKey != (nStep == 1 ? 1.0 : kVisibleRows)) std::printf("grid: unexpected rows read\n");
        oWnd.End();
    }

    ClientsModel model;
    QTableView view;
    view.setModel(&model);
    view.verticalHeader()->setDefaultSectionSize(16);
    view.verticalHeader()->hide();
    view.setColumnWidth(0, 200);
    view.resize(260, 16 * (kVisibleRows + 1) + 4);
    view.show();
    view.setFocus();
    view.setCurrentIndex(model.index(0, 0));
    QCoreApplication::processEvents();
    r.ref = bench::timed([&] {
        for (long i = 0; i < n; ++i) {
            QTest::keyClick(&view, key);
            view.viewport()->repaint();
        }
    });
    check(view.currentIndex().row() > 0, "the view moved");
    return r;
}

const bench::Registration down("grid_down", 2000, [](long n) { return runGrid(n, 1); });
const bench::Registration pageDown("grid_pagedown", 1000, [](long n) { return runGrid(n, kVisibleRows); });

}  // namespace

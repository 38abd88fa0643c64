// The browse grid as a real window in a dialog, over real tables of 25 and of 100,000 records,
// driven by real key, wheel and mouse events: clicks on rows and on the header band, page
// moves ending on the last record, silent moves at the end, the filler column dropped,
// resynchronisation after a delete, and the pixels on screen after one-row moves matching a
// full repaint while only the entered row is read.
#include "ui/wbrowse.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScrollBar>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "platform/gui/widget_access.h"
#include "platform/gui/win_scroll.h"
#include "storage/order_commands.h"
#include "storage/table_test_support.h"
#include "ui/browse_cells.h"
#include "ui/clients_table_test_support.h"
#include "ui/controls_demo_test_support.h"
#include "ui/dialog.h"
#include "ui/font.h"
#include "ui/get.h"
#include "ui/multiget.h"
#include "ui/ui_test_support.h"
#include "xbase/date.h"

namespace ui {
namespace {

using namespace platform;
using namespace storage;
using namespace ui::testing;
using xbase::Value;

using namespace ui::clients_testing;

QImage shot(HWND hWnd) { return clientWidgetOf(hWnd)->grab().toImage(); }

class GridWindowTest : public storage::testing::TableTest {
protected:
    void SetUp() override {
        TableTest::SetUp();
        previousDriver_ = RDDSETDEFAULT(Value::text("DBFCDX"));
        application();
    }
    void TearDown() override {
        for (const xbase::Error& e : errors) ADD_FAILURE() << "engine error: " << e.description << " " << e.operation;
        TableTest::TearDown();
        RDDSETDEFAULT(Value::text(previousDriver_));
    }


    // The list form with its grid bound by identifier: one column of names plus a filler.
    void Bind() {
        DialogArgs a;
        a.cResName = "GRIDDEMO";
        form.New(a);
        BrowseArgs b;
        b.bLine = [this](TWBrowse&) {
            ++nReads;
            const std::string cName = FIELDGET(2).asText();
            return xbase::Array{Value::text(cName.substr(0, cName.find_last_not_of(' ') + 1))};
        };
        b.aHeaders = {"NOME", ""};
        b.aColSizes = {150, 0};
        b.bChange = [this](TControl&) { ++nChanges; };
        oBrw = TWBrowse::ReDefine(101, form, std::move(b));
        oBrw->nColOrder = 1;
    }

    // Runs the form with the script once it shows; the grid is cut to ten whole rows first.
    void Run(std::function<void()> script) {
        DialogActivateArgs act;
        act.bInit = [this, script = std::move(script)](TWindow&) {
            later([this, script] {
                RECT r;
                GetClientRect(oBrw->hWnd, &r);
                const int L = oBrw->oNav.oGeom.nLineHeight();
                const int nBorder = oBrw->nHeight() - (r.bottom - r.top);
                oBrw->SetSize(oBrw->nWidth(), L + 1 + 10 * L + nBorder);
                oBrw->Stabilize(true);
                settle([this] { return GetFocus() == oBrw->hWnd; });
                nChanges = 0;
                script();
                form.End(IDOK);
            });
        };
        form.Activate(act);
    }

    void Key(Qt::Key k) {
        QTest::keyClick(inputOf(oBrw->hWnd), k);
        SYSREFRESH();
    }
    void ClickAt(int y, int x = 20) {
        QTest::mouseClick(mouseOf(oBrw->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(x, y));
        SYSREFRESH();
    }
    long KeyNo() { return ORDKEYNO(); }
    std::string Current() {
        const std::string c = FIELDGET(2).asText();
        return c.substr(0, c.find_last_not_of(' ') + 1);
    }
    // What the window shows, and what it shows after a paint of everything.
    std::pair<QImage, QImage> ShownAndRepainted() {
        QImage shown = shot(oBrw->hWnd);
        InvalidateRect(oBrw->hWnd, nullptr, true);
        UpdateWindow(oBrw->hWnd);
        return {shown, shot(oBrw->hWnd)};
    }

    std::string previousDriver_;
    TDialog form;
    TWBrowse* oBrw = nullptr;
    int nChanges = 0;
    long nReads = 0;
};

TEST_F(GridWindowTest, ClicksKeysAndTheWheelOverTwentyFiveRecordsKeepTheSelectionOnTheCurrentRecord) {
    MakeClients(25);
    Bind();
    Run([&] {
        ASSERT_EQ(oBrw->nRowCount(), 10);
        // The filler column went; the names' column stays 150 pixels wide.
        EXPECT_EQ(oBrw->oNav.oGeom.aColSizes, std::vector<int>{150});
        // The row arithmetic below counts on a line height of 16: the grid's font gives that here.
        ASSERT_EQ(oBrw->oNav.oGeom.nLineHeight(), 16);
        struct Step {
            const char* cWhat;
            std::function<void()> act;
            long nKeyNo;
            int nRowPos;
            int nChanges;  // bChange calls so far
        };
        const Step aSteps[] = {
            {"click on row 3", [&] { ClickAt(3 * 16 + 8); }, 3, 3, 1},
            {"click at y = 20: row 1", [&] { ClickAt(20); }, 1, 1, 2},
            {"click at y = 10: the header band", [&] { ClickAt(10); }, 1, 1, 2},
            {"Page Down", [&] { Key(Qt::Key_PageDown); }, 11, 1, 3},
            {"Page Down", [&] { Key(Qt::Key_PageDown); }, 21, 6, 4},
            {"Page Down: the last record at row 10", [&] { Key(Qt::Key_PageDown); }, 25, 10, 5},
            {"Down on the last record is silent", [&] { Key(Qt::Key_Down); }, 25, 10, 5},
            {"Up", [&] { Key(Qt::Key_Up); }, 24, 9, 6},
            {"wheel down", [&] {
                 QWheelEvent e(QPointF(20, 40), QPointF(20, 40), QPoint(), QPoint(0, -120), Qt::NoButton,
                               Qt::NoModifier, Qt::NoScrollPhase, false);
                 QApplication::sendEvent(mouseOf(oBrw->hWnd), &e);
                 SYSREFRESH();
             }, 25, 10, 7},
            {"Home", [&] { Key(Qt::Key_Home); }, 1, 1, 8},
            {"Up on the first record is silent", [&] { Key(Qt::Key_Up); }, 1, 1, 8},
            {"End", [&] { Key(Qt::Key_End); }, 25, 10, 9},
        };
        for (const Step& s : aSteps) {
            SCOPED_TRACE(s.cWhat);
            s.act();
            EXPECT_EQ(KeyNo(), s.nKeyNo);
            EXPECT_EQ(Current(), Name(s.nKeyNo));
            EXPECT_EQ(oBrw->oNav.nRowPos, s.nRowPos);
            EXPECT_EQ(oBrw->oNav.nVPos(), s.nKeyNo);
            EXPECT_EQ(GetScrollPos(oBrw->hWnd, SB_VERT), s.nKeyNo);
            EXPECT_EQ(nChanges, s.nChanges);
        }
    });
}

TEST_F(GridWindowTest, StabilizeAfterADeleteMovesToTheNextRecordOrToTheLast) {
    MakeClients(25);
    Bind();
    Run([&] {
        struct Case {
            long nFrom;
            long nExpected;
            long nLength;
        };
        // Records hidden once deleted: the grid lands on the next one, at the end on the last.
        const Case aCases[] = {{5, 6, 24}, {25, 24, 23}};
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.nFrom);
            Key(Qt::Key_Home);
            for (long k = 1; k < c.nFrom; ++k) Key(Qt::Key_Down);
            ASSERT_EQ(Current(), Name(c.nFrom));
            ASSERT_TRUE(DBDELETE());
            DBCOMMIT();
            oBrw->Stabilize();
            EXPECT_EQ(Current(), Name(c.nExpected));
            EXPECT_EQ(oBrw->oNav.nVMax(), c.nLength);
            EXPECT_EQ(oBrw->oNav.nVPos(), KeyNo());
            const auto [shown, repainted] = ShownAndRepainted();
            EXPECT_EQ(shown, repainted);
        }
    });
}

TEST_F(GridWindowTest, OneRowMovesDrawOnlyTheRowEnteredAndLeaveTheScreenAsAFullRepaintWould) {
    MakeClients(25);
    Bind();
    Run([&] {
        // Down within the page, Down past the last row (one-line scroll), Up past the first.
        const Qt::Key aKeys[] = {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                 Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                                 Qt::Key_Down, Qt::Key_Up,   Qt::Key_Up,   Qt::Key_Up};
        int nStep = 0;
        for (Qt::Key k : aKeys) {
            SCOPED_TRACE(nStep++);
            const long nBefore = nReads;
            const int nPaints = oBrw->nPaintCount;
            Key(k);
            EXPECT_EQ(nReads - nBefore, 1) << "a one-row move reads the row entered only";
            EXPECT_EQ(oBrw->nPaintCount, nPaints);
            const auto [shown, repainted] = ShownAndRepainted();
            ASSERT_FALSE(shown.isNull());
            EXPECT_EQ(shown, repainted);
        }
        // After scrolling down by a line the top row shows record 2; the selected row is row 9
        // (eleven Downs, three Ups): its background is the highlight colour.
        EXPECT_EQ(KeyNo(), 9);
        const int L = oBrw->oNav.oGeom.nLineHeight();
        const QImage img = shot(oBrw->hWnd);
        const QColor sel = img.pixelColor(60, oBrw->oNav.nRowPos * L + L / 2);
        const COLORREF c = oBrw->nClrBackFocus;
        EXPECT_EQ(sel, QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)));
        const QColor other = img.pixelColor(60, (oBrw->oNav.nRowPos - 1) * L + L / 2);
        EXPECT_NE(other, sel);
    });
}

TEST_F(GridWindowTest, AHundredThousandRecordsMoveByKeysReadingOnlyTheRowsShown) {
    constexpr long kRecords = 100000;
    MakeClients(kRecords);
    Bind();
    Run([&] {
        struct Step {
            const char* cWhat;
            Qt::Key key;
            long nReads;
            long nKeyNo;
            int nRowPos;
        };
        const Step aSteps[] = {
            {"Down", Qt::Key_Down, 1, 2, 2},
            {"Page Down", Qt::Key_PageDown, 10, 12, 2},
            {"End", Qt::Key_End, 10, kRecords, 10},
            {"Down on the last", Qt::Key_Down, 0, kRecords, 10},
            {"Up", Qt::Key_Up, 1, kRecords - 1, 9},
            {"Page Up", Qt::Key_PageUp, 10, kRecords - 11, 9},
            {"Home", Qt::Key_Home, 10, 1, 1},
        };
        for (const Step& s : aSteps) {
            SCOPED_TRACE(s.cWhat);
            const long nBefore = nReads;
            Key(s.key);
            EXPECT_EQ(nReads - nBefore, s.nReads);
            EXPECT_EQ(KeyNo(), s.nKeyNo);
            EXPECT_EQ(oBrw->oNav.nRowPos, s.nRowPos);
        }
        // The thumb dragged to the middle, as the mouse drags the bar's slider: the grid
        // jumps by key number, reading the 32-bit track position.
        QScrollBar* vbar = nullptr;
        for (QScrollBar* b : frameWidgetOf(oBrw->hWnd)->findChildren<QScrollBar*>())
            if (b->orientation() == Qt::Vertical) vbar = b;
        ASSERT_NE(vbar, nullptr);
        EXPECT_EQ(vbar->maximum(), kRecords);
        const long nBefore = nReads;
        vbar->setSliderDown(true);
        vbar->setSliderPosition(50000);
        vbar->setSliderDown(false);
        SYSREFRESH();
        EXPECT_EQ(nReads - nBefore, 10);
        EXPECT_EQ(KeyNo(), 50000);
        EXPECT_EQ(Current(), Name(50000));
    });
}

TEST_F(GridWindowTest, TheListFormShowsItsGridWithTheSortMarkBesideItsFields) {
    MakeClients(25);
    Bind();
    Value vPrice = Value::number(1234.5, 9, 2), vDate = Value::date(xbase::dayNumber(2024, 2, 29));
    Value vCap = Value::text("40121"), vProv = Value::text("BO"), vName = Value::text("Rossi Mario");
    Value vActive = Value::logical(true), vNote = Value::text("Sostituito il filtro.");
    GetArgs price;
    price.cPicture = "@EZ 999,999.99";
    TGet::ReDefine(102, VarAccessor(vPrice), form, price);
    TGet::ReDefine(103, VarAccessor(vDate), form, {});
    GetArgs cap;
    cap.cPicture = "99999";
    TGet::ReDefine(104, VarAccessor(vCap), form, cap);
    GetArgs prov;
    prov.cPicture = "@! AA";
    TGet::ReDefine(105, VarAccessor(vProv), form, prov);
    TGet::ReDefine(106, VarAccessor(vName), form, {});
    TGet::ReDefine(107, VarAccessor(vActive), form, {});
    TMultiGet::ReDefine(108, VarAccessor(vNote), form, {});
    Run([&] {
        Key(Qt::Key_Down);
        Key(Qt::Key_Down);
        const QImage grid = shot(oBrw->hWnd);
        // The sort mark's grey left side in the first column's header.
        const HeaderBoxes h = HeaderLayout(oBrw->oNav.oGeom, oBrw->oNav.oGeom.Columns().front());
        const QPoint mid((h.aSortMark[0].x + h.aSortMark[2].x) / 2, (h.aSortMark[0].y + h.aSortMark[2].y) / 2);
        EXPECT_EQ(grid.pixelColor(mid), QColor(128, 128, 128));
        const QImage all = frameOf(form.hWnd)->grab().toImage();
        ASSERT_FALSE(all.isNull());
        const QDir dir(QStringLiteral(PALOMBRA_BUILD_DIR "/artefacts"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(all.save(dir.filePath(QStringLiteral("grid_form.png"))));
    });
}


QColor qColor(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

constexpr COLORREF kYellow = RGB(255, 255, 160), kGreen = RGB(160, 230, 160), kWhite = RGB(255, 255, 255);
constexpr COLORREF kRed = RGB(200, 0, 0);

TEST(GridColors, RowAndCellColoursAndAColumnFontArePaintedWhereTheyBelong) {
    using namespace ui::controls_testing;
    DemoForm f;
    const xbase::Array aNames = {Value::text("Rossi"), Value::text("Bianchi"), Value::text("Verdi"),
                                 Value::text("Neri"), Value::text("Gialli"), Value::text("Russo")};
    TWBrowse* oBrw = nullptr;
    BrowseArgs b;
    b.bLine = [&](TWBrowse& self) {
        const Value& v = aNames[std::size_t(self.nAt() - 1)];
        return xbase::Array{v, v};
    };
    b.aHeaders = {"NOME", "COPIA"};
    b.aColSizes = {110, 110};
    oBrw = f.BindGrid(std::move(b));
    oBrw->SetArray(aNames);
    f.Run([&] {
        SetFocus(oBrw->hWnd);
        ASSERT_TRUE(settle([&] { return GetFocus() == oBrw->hWnd; }));
        const BrowseGeometry& g = oBrw->oNav.oGeom;
        // A point of a cell's background, clear of its text, and a point of its text band.
        auto backAt = [&](int nRow, int nCol) {
            const RECT r = CellBackground(g, nRow, g.Columns()[std::size_t(nCol - 1)], oBrw->lCellLines);
            return QPoint(int(r.right) - 3, int(r.top + r.bottom) / 2);
        };
        struct Case {
            const char* cWhat;
            std::function<void()> set;
            // Expected background of screen rows 2..6 in each column, read with the source on them.
            std::function<COLORREF(long nAt, int nCol)> expected;
        };
        const Case aCases[] = {
            {"row colours: odd records yellow",
             [&] {
                 oBrw->lCellColor = false;
                 oBrw->bClrPane = [&](int nCol, int) {
                     EXPECT_EQ(nCol, 0);
                     return oBrw->nAt() % 2 ? kYellow : kWhite;
                 };
             },
             [](long nAt, int) { return nAt % 2 ? kYellow : kWhite; }},
            {"cell colours: the second column green",
             [&] {
                 oBrw->lCellColor = true;
                 oBrw->bClrPane = [](int nCol, int) { return nCol == 2 ? kGreen : kWhite; };
             },
             [](long, int nCol) { return nCol == 2 ? kGreen : kWhite; }},
            {"cell colours by record and column",
             [&] {
                 oBrw->lCellColor = true;
                 oBrw->bClrPane = [&](int nCol, int) { return nCol == 1 && oBrw->nAt() == 4 ? kYellow : kGreen; };
             },
             [](long nAt, int nCol) { return nCol == 1 && nAt == 4 ? kYellow : kGreen; }},
        };
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.cWhat);
            c.set();
            oBrw->DrawBrowse();
            const QImage img = shot(oBrw->hWnd);
            for (int nRow = 2; nRow <= 6; ++nRow)
                for (int nCol = 1; nCol <= 2; ++nCol) {
                    SCOPED_TRACE(nRow * 10 + nCol);
                    EXPECT_EQ(img.pixelColor(backAt(nRow, nCol)), qColor(c.expected(nRow, nCol)));
                }
            // The selected row keeps the focus colours.
            EXPECT_EQ(img.pixelColor(backAt(1, 1)), qColor(oBrw->nClrBackFocus));
        }
        // A row's text colour from its callable; another column's text drawn in its own font.
        oBrw->bClrPane = nullptr;
        oBrw->lCellColor = false;
        oBrw->bClrText = [](int, int) { return kRed; };
        oBrw->DrawBrowse();
        const QImage plain = shot(oBrw->hWnd);
        const RECT text = CellTextBox(g, 3, g.Columns()[1]);
        const QRect band(int(text.left), int(text.top), int(text.right - text.left), int(text.bottom - text.top));
        bool lRed = false;
        for (int y = band.top(); y <= band.bottom(); ++y)
            for (int x = band.left(); x <= band.right(); ++x) {
                const QColor p = plain.pixelColor(x, y);
                lRed = lRed || (p.red() > 150 && p.green() < 60 && p.blue() < 60);
            }
        EXPECT_TRUE(lRed);
        auto oBig = std::make_shared<TFont>("Arial", 0, -16, false, true);
        oBrw->bFont = [oBig](int nCol) { return nCol == 2 ? oBig : nullptr; };
        oBrw->DrawBrowse();
        const QImage bold = shot(oBrw->hWnd);
        EXPECT_NE(bold.copy(band), plain.copy(band));
        const RECT first = CellTextBox(g, 3, g.Columns()[0]);
        const QRect firstBand(int(first.left), int(first.top), int(first.right - first.left), int(first.bottom - first.top));
        EXPECT_EQ(bold.copy(firstBand), plain.copy(firstBand));
    });
}

TEST(GridColors, ABackgroundPictureShowsUnderRowsWithoutColoursAndEveryMoveRepaintsOverIt) {
    using namespace ui::controls_testing;
    constexpr COLORREF kMagenta = RGB(255, 0, 255);
    DemoForm f;
    const xbase::Array aNames = {Value::text("Rossi"), Value::text("Bianchi"), Value::text("Verdi"),
                                 Value::text("Neri")};
    long nReads = 0;
    BrowseArgs b;
    b.bLine = [&](TWBrowse& self) {
        ++nReads;
        return xbase::Array{aNames[std::size_t(self.nAt() - 1)]};
    };
    b.aHeaders = {"NOME"};
    b.aColSizes = {150};
    TWBrowse* oBrw = f.BindGrid(std::move(b));
    oBrw->SetArray(aNames);
    // A small picture of one colour, stretched under the rows.
    HDC hScreen = GetDC(nullptr);
    HBITMAP hPicture = CreateCompatibleBitmap(hScreen, 8, 8);
    HDC hMem = CreateCompatibleDC(hScreen);
    const HGDIOBJ hOld = SelectObject(hMem, hPicture);
    HBRUSH hBrush = CreateSolidBrush(kMagenta);
    RECT all{0, 0, 8, 8};
    FillRect(hMem, &all, hBrush);
    SelectObject(hMem, hOld);
    DeleteObject(hBrush);
    DeleteDC(hMem);
    ReleaseDC(nullptr, hScreen);
    f.Run([&] {
        SetFocus(oBrw->hWnd);
        ASSERT_TRUE(settle([&] { return GetFocus() == oBrw->hWnd; }));
        const BrowseGeometry& g = oBrw->oNav.oGeom;
        auto backAt = [&](int nRow) {
            const RECT r = CellBackground(g, nRow, g.Columns().front(), oBrw->lCellLines);
            return QPoint(int(r.right) - 3, int(r.top + r.bottom) / 2);
        };
        oBrw->SetBkgBmp(hPicture);
        QImage img = shot(oBrw->hWnd);
        for (int nRow = 1; nRow <= 4; ++nRow) EXPECT_EQ(img.pixelColor(backAt(nRow)), qColor(kMagenta)) << nRow;
        // Below the last row the picture goes on.
        EXPECT_EQ(img.pixelColor(backAt(6)), qColor(kMagenta));
        // A move by one row repaints every row over the picture.
        nReads = 0;
        QTest::keyClick(inputOf(oBrw->hWnd), Qt::Key_Down);
        SYSREFRESH();
        EXPECT_EQ(oBrw->nAt(), 2);
        EXPECT_EQ(nReads, 4);
        // Rows with a colour of their own are filled over the picture; the selected row is not.
        oBrw->bClrPane = [](int, int) { return kYellow; };
        oBrw->DrawBrowse();
        img = shot(oBrw->hWnd);
        EXPECT_EQ(img.pixelColor(backAt(1)), qColor(kYellow));
        EXPECT_EQ(img.pixelColor(backAt(2)), qColor(kMagenta));
        EXPECT_EQ(img.pixelColor(backAt(3)), qColor(kYellow));
        // Without the picture a one-row move reads only the row entered.
        oBrw->bClrPane = nullptr;
        oBrw->SetBkgBmp(nullptr);
        nReads = 0;
        QTest::keyClick(inputOf(oBrw->hWnd), Qt::Key_Down);
        SYSREFRESH();
        EXPECT_EQ(nReads, 1);
        EXPECT_EQ(shot(oBrw->hWnd).pixelColor(backAt(2)), qColor(kWhite));
    });
    DeleteObject(hPicture);
}

}  // namespace
}  // namespace ui

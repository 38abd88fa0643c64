// The gallery of the simple controls: the demonstration form with a grid of clients (sort mark
// on the first column), a text following the grid's selection, edit fields with pictures, a
// printer combo box, an editable province box, a radio group, and a scroll bar driving a
// progress bar and a position text; moved by real keys and clicks, then kept as a picture in
// the build's artefacts.
#include <gtest/gtest.h>

#include <QDir>
#include <QProgressBar>

#include "ui/combobox.h"
#include "ui/controls_demo_test_support.h"
#include "ui/get.h"
#include "ui/progress.h"
#include "ui/radmenu.h"
#include "ui/say.h"
#include "ui/scrollbar.h"
#include "ui/set_get.h"
#include "ui/wbrowse.h"
#include "xbase/date.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;
using xbase::Value;

TEST(ControlsGallery, TheFormOfSimpleControlsWorksTogetherAndIsKeptAsAPicture) {
    DemoForm f(true);
    const std::vector<std::pair<std::string, std::string>> aClients = {
        {"Rossi Mario", "Bologna"},  {"Bianchi Anna", "Modena"}, {"Verdi Luca", "Parma"},
        {"Neri Paola", "Ferrara"},   {"Gialli Ugo", "Rimini"},    {"Russo Carla", "Forlì"},
        {"Esposito Gino", "Cesena"}, {"Romano Lia", "Imola"}};
    xbase::Array aRows(aClients.size(), Value::text(""));
    TWBrowse* oBrw = nullptr;
    TSay* oName = nullptr;
    BrowseArgs b;
    b.bLine = [&](TWBrowse& self) {
        const auto& c = aClients[std::size_t(self.nAt() - 1)];
        return xbase::Array{Value::text(c.first), Value::text(c.second)};
    };
    b.aHeaders = {"CLIENTE", "CITTÀ", ""};
    b.aColSizes = {150, 100, 0};
    b.bChange = [&](TControl&) -> Reply {
        if (oName) oName->Refresh();
        return 0;
    };
    oBrw = f.BindGrid(std::move(b));
    oBrw->nColOrder = 1;
    oBrw->SetArray(aRows);
    oName = TSay::ReDefine(kName, [&](TSay&) { return Value::text(aClients[std::size_t(oBrw->nAt() - 1)].first); },
                           f.oDlg);

    Value vAmount = Value::number(1234.5, 9, 2), vDate = Value::date(xbase::dayNumber(2024, 2, 29));
    GetArgs amount;
    amount.cPicture = "@EZ 999,999.99";
    TGet::ReDefine(kAmount, VarAccessor(vAmount), f.oDlg, amount);
    TGet::ReDefine(kDate, VarAccessor(vDate), f.oDlg);

    Value vPrinter = Value::text("Laser ufficio"), vProv = Value::text("BO"), vLevel = Value::number(2);
    ComboArgs printers;
    printers.aItems = {"PDF", "Laser ufficio", "Aghi magazzino"};
    TComboBox::ReDefine(kPrinter, VarAccessor(vPrinter), f.oDlg, printers);
    ComboArgs provinces;
    provinces.aItems = {"BO", "MO", "RE"};
    provinces.nStyle = CBS_DROPDOWN;
    provinces.cPicture = "@!";
    TComboBox::ReDefine(kProvince, VarAccessor(vProv), f.oDlg, provinces);
    TRadMenu* oLevel = TRadMenu::Redefine(VarAccessor(vLevel), f.oDlg, {kLevel1, kLevel2, kLevel3});

    TProgress* oProgress = TProgress::Redefine(kProgress, f.oDlg, 0, 0, 10);
    TSay* oPosition = TSay::ReDefine(kPosition, nullptr, f.oDlg);
    TScrollBar* oBar = nullptr;
    ScrollBarArgs bar;
    bar.nMin = 0;
    bar.nMax = 10;
    bar.nPgStep = 5;
    auto follow = [&]() -> Reply {
        oProgress->SetPos(oBar->GetPos());
        oPosition->SetText(Value::text("Posizione " + std::to_string(oBar->GetPos()) + " di 10"));
        return 0;
    };
    bar.bGoDown = follow;
    bar.bGoUp = follow;
    bar.bPageDown = follow;
    bar.bPageUp = follow;
    oBar = TScrollBar::ReDefine(kHorzBar, f.oDlg, bar);
    ScrollBarArgs vert;
    vert.nMin = 0;
    vert.nMax = 100;
    TScrollBar::ReDefine(kVertBar, f.oDlg, vert);

    f.Run([&] {
        SetFocus(oBrw->hWnd);
        ASSERT_TRUE(settle([&] { return GetFocus() == oBrw->hWnd; }));
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Down);
        SYSREFRESH();
        EXPECT_EQ(oBrw->nAt(), 3);
        EXPECT_EQ(oName->GetText(), "Verdi Luca");
        // The grid's own bar object holds the row's position over the list's length.
        ASSERT_NE(oBrw->oVScroll, nullptr);
        EXPECT_EQ(oBrw->oVScroll->GetPos(), 3);
        EXPECT_EQ(oBrw->oVScroll->nMax, 8);
        // Three lines and a page along the bar: the progress and the text follow it.
        QScrollBar* q = controlBar(oBar->hWnd);
        for (int n = 0; n < 3; ++n) q->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        q->triggerAction(QAbstractSlider::SliderPageStepAdd);
        SYSREFRESH();
        EXPECT_EQ(oBar->GetPos(), 8);
        EXPECT_EQ(qobject_cast<QProgressBar*>(platform::clientWidgetOf(oProgress->hWnd))->value(), 8);
        EXPECT_EQ(oPosition->GetText(), "Posizione 8 di 10");
        EXPECT_EQ(oLevel->nOption(), 2);
        SetFocus(oBrw->hWnd);
        settle([&] { return GetFocus() == oBrw->hWnd; });

        const QImage all = ui::testing::frameOf(f.oDlg.hWnd)->grab().toImage();
        ASSERT_FALSE(all.isNull());
        const QDir dir(QStringLiteral(PALOMBRA_BUILD_DIR "/artefacts"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(all.save(dir.filePath(QStringLiteral("controls_gallery.png"))));
    });
}

}  // namespace
}  // namespace ui

// TComboBox bound by identifier in a form and driven by real keys and clicks: a value missing
// from the items shows as a new first item, arrows and a click in the dropped list choose an
// item that the variable takes with bChange run, the list opens without taking the focus from
// the box and reports its closing, and an editable box filters what is typed through its
// picture and stores what it shows.
#include "ui/combobox.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>

#include "ui/controls_demo_test_support.h"
#include "ui/set_get.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;
using xbase::Value;

QComboBox* boxOf(const TComboBox& o) { return qobject_cast<QComboBox*>(platform::clientWidgetOf(o.hWnd)); }

TEST(ComboBox, ItemsChosenByArrowsAndByAClickInTheListGoToTheVariableWithBChange) {
    DemoForm f(true);
    Value vPrinter = Value::text("Stampante rete   ");
    int nChanges = 0, nCloseUps = 0, nLostFocus = 0;
    ComboArgs a;
    a.aItems = {"PDF", "Laser ufficio", "Aghi magazzino"};
    a.bChange = [&](TControl& self) -> Reply {
        ++nChanges;
        EXPECT_EQ(self.VarGet().asText(), vPrinter.asText());
        return 0;
    };
    TComboBox* o = TComboBox::ReDefine(kPrinter, VarAccessor(vPrinter), f.oDlg, a);
    o->bCloseUp = [&](TComboBox&) { ++nCloseUps; };
    o->bLostFocus = [&](TWindow&, HWND) -> Reply {
        ++nLostFocus;
        return std::nullopt;
    };
    f.Run([&] {
        QComboBox* q = boxOf(*o);
        ASSERT_NE(q, nullptr);
        // The value that is not an item came first, selected, without its trailing blanks.
        EXPECT_EQ(o->aItems, (std::vector<std::string>{"Stampante rete", "PDF", "Laser ufficio", "Aghi magazzino"}));
        EXPECT_EQ(q->count(), 4);
        EXPECT_EQ(o->nAt(), 1);
        EXPECT_EQ(o->GetText(), "Stampante rete");

        SetFocus(o->hWnd);
        ASSERT_TRUE(settle([&] { return GetFocus() == o->hWnd; }));
        struct Step {
            Qt::Key key;
            int nAt;
            const char* cValue;
            int nChanges;
        };
        const Step aSteps[] = {{Qt::Key_Down, 2, "PDF", 1},
                               {Qt::Key_Down, 3, "Laser ufficio", 2},
                               {Qt::Key_Up, 2, "PDF", 3},
                               {Qt::Key_Up, 1, "Stampante rete", 4},
                               {Qt::Key_Up, 1, "Stampante rete", 4}};
        for (const Step& s : aSteps) {
            SCOPED_TRACE(s.cValue);
            pressKey(s.key);
            SYSREFRESH();
            EXPECT_EQ(o->nAt(), s.nAt);
            EXPECT_EQ(vPrinter.asText(), s.cValue);
            EXPECT_EQ(nChanges, s.nChanges);
        }

        // A click opens the list; the box is not told it lost the focus.
        QTest::mouseClick(mouseOf(o->hWnd), Qt::LeftButton);
        ASSERT_TRUE(settle([&] { return q->view()->isVisible(); }));
        EXPECT_EQ(SendMessage(o->hWnd, CB_GETDROPPEDSTATE, 0, 0), 1);
        EXPECT_EQ(nLostFocus, 0);
        EXPECT_EQ(nCloseUps, 0);
        // A click on the fourth item chooses it and closes the list (a release as quick as a
        // double click after the opening is taken for the opening click's own).
        QTest::qWait(QApplication::doubleClickInterval() + 50);
        QAbstractItemView* view = q->view();
        const QRect r = view->visualRect(view->model()->index(3, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
        ASSERT_TRUE(settle([&] { return !q->view()->isVisible(); }));
        SYSREFRESH();
        EXPECT_EQ(o->nAt(), 4);
        EXPECT_EQ(vPrinter.asText(), "Aghi magazzino");
        EXPECT_EQ(nChanges, 5);
        EXPECT_EQ(nCloseUps, 1);
        EXPECT_EQ(nLostFocus, 0);
        EXPECT_EQ(GetFocus(), o->hWnd);
    });
}

TEST(ComboBox, SetInsertAndModifyKeepTheListAndTheBoxInStep) {
    DemoForm f;
    Value vPrinter = Value::text("PDF");
    ComboArgs a;
    a.aItems = {"PDF", "Laser ufficio"};
    TComboBox* o = TComboBox::ReDefine(kPrinter, VarAccessor(vPrinter), f.oDlg, a);
    f.Run([&] {
        QComboBox* q = boxOf(*o);
        // A value among the items is not added again.
        EXPECT_EQ(o->aItems.size(), 2u);
        EXPECT_EQ(o->nAt(), 1);
        struct Step {
            const char* cWhat;
            std::function<void()> act;
            std::vector<std::string> aItems;
            int nAt;
        };
        const Step aSteps[] = {
            {"Set an item", [&] { o->Set("Laser ufficio  "); }, {"PDF", "Laser ufficio"}, 2},
            {"Set a new text", [&] { o->Set("Getto"); }, {"Getto", "PDF", "Laser ufficio"}, 1},
            {"Insert at 3", [&] { o->Insert("Aghi", 3); }, {"Getto", "PDF", "Aghi", "Laser ufficio"}, 1},
            {"Modify 2", [&] { o->Modify("PDF A4", 2); }, {"Getto", "PDF A4", "Aghi", "Laser ufficio"}, 1},
            {"Modify 0 is ignored", [&] { o->Modify("x", 0); }, {"Getto", "PDF A4", "Aghi", "Laser ufficio"}, 1},
        };
        for (const Step& s : aSteps) {
            SCOPED_TRACE(s.cWhat);
            s.act();
            EXPECT_EQ(o->aItems, s.aItems);
            ASSERT_EQ(q->count(), int(s.aItems.size()));
            for (int n = 0; n < q->count(); ++n) EXPECT_EQ(q->itemText(n).toStdString(), s.aItems[std::size_t(n)]);
            EXPECT_EQ(o->nAt(), s.nAt);
        }
    });
}

TEST(ComboBox, AnEditableBoxFiltersTypingThroughItsPictureAndStoresWhatItShows) {
    DemoForm f(true);
    Value vProv = Value::text("BO");
    int nEdits = 0;
    ComboArgs a;
    a.aItems = {"BO", "MO", "RE"};
    a.nStyle = CBS_DROPDOWN;
    a.cPicture = "@!";
    a.nLen = 2;
    TComboBox* o = TComboBox::ReDefine(kProvince, VarAccessor(vProv), f.oDlg, a);
    f.Run([&] {
        // The picture's filter runs as the box's edit action.
        ASSERT_TRUE(bool(o->bEChange));
        const ComboAction bFilter = o->bEChange;
        o->bEChange = [&, bFilter](TComboBox& self) {
            ++nEdits;
            bFilter(self);
        };
        SetFocus(o->hWnd);
        ASSERT_TRUE(settle([&] { return GetFocus() == o->hWnd; }));
        SendMessage(o->hWnd, CB_SETEDITSEL, 0, MAKELPARAM(0, 2));
        typeText("fc");
        SYSREFRESH();
        EXPECT_EQ(o->GetText(), "FC");
        EXPECT_EQ(vProv.asText(), "FC");
        EXPECT_EQ(nEdits, 2);
        // The length limit holds: a third letter is not taken.
        typeText("x");
        SYSREFRESH();
        EXPECT_EQ(o->GetText(), "FC");
        EXPECT_EQ(vProv.asText(), "FC");
    });
}

TEST(ComboBox, ABoxMadeInCodeInAWindowShowsItsItemsWithTheValueChosen) {
    application();
    auto oWnd = std::make_unique<TWindow>();
    oWnd->New({});
    Value vPrinter = Value::text("Aghi");
    ComboArgs a;
    a.aItems = {"PDF", "Aghi", "Laser"};
    a.nWidth = 150;
    TComboBox* o = TComboBox::New(10, 10, VarAccessor(vPrinter), *oWnd, a);
    ASSERT_NE(o->hWnd, nullptr);
    EXPECT_EQ(GetClassName(o->hWnd), "COMBOBOX");
    EXPECT_EQ(GetParent(o->hWnd), oWnd->hWnd);
    EXPECT_EQ(o->nWidth(), 150);
    EXPECT_EQ(boxOf(*o)->count(), 3);
    EXPECT_FALSE(boxOf(*o)->isEditable());
    EXPECT_EQ(o->nAt(), 2);
    EXPECT_EQ(o->GetText(), "Aghi");
}

}  // namespace
}  // namespace ui

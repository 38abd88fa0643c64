// TRadMenu and TRadio bound in a form, with and without an owner window, driven by real arrow
// keys and clicks: a variable holding 0 starts on option 1, arrows and clicks move the option
// with bChange run once per change, a click on the option already chosen changes nothing, and
// SetOption ignores what is out of range.
#include "ui/radmenu.h"

#include <gtest/gtest.h>

#include "ui/controls_demo_test_support.h"
#include "ui/set_get.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;
using xbase::Value;

std::vector<bool> checks(const TRadMenu& o) {
    std::vector<bool> a;
    for (const TRadio* r : o.aItems) a.push_back(SendMessage(r->hWnd, BM_GETCHECK, 0, 0) == BST_CHECKED);
    return a;
}

TEST(RadioGroup, ArrowsAndClicksMoveTheOptionInTheVariableWithBChangeOncePerChange) {
    for (const bool lOwned : {false, true}) {
        SCOPED_TRACE(lOwned ? "opened from a window" : "opened alone");
        DemoForm f(lOwned);
        Value vLevel = Value::number(0);
        int nChanges = 0;
        TRadMenu* o = nullptr;
        RadioArgs a;
        a.bChange = [&](TControl& self) -> Reply {
            ++nChanges;
            EXPECT_EQ(&self, o);
            return 0;
        };
        o = TRadMenu::Redefine(VarAccessor(vLevel), f.oDlg, {kLevel1, kLevel2, kLevel3}, a);
        // A variable holding 0 is set to the first option.
        EXPECT_EQ(vLevel.asNumber(), 1);
        f.Run([&] {
            ASSERT_EQ(o->aItems.size(), 3u);
            EXPECT_EQ(o->aItems[2]->nPos, 3);
            EXPECT_EQ(o->aItems[0]->GetText(), "&Utente");
            EXPECT_EQ(checks(*o), (std::vector<bool>{true, false, false}));
            SetFocus(o->aItems[0]->hWnd);
            ASSERT_TRUE(settle([&] { return GetFocus() == o->aItems[0]->hWnd; }));
            struct Step {
                const char* cWhat;
                std::function<void()> act;
                int nOption;
                int nChanges;
            };
            const Step aSteps[] = {
                {"Right", [] { pressKey(Qt::Key_Right); }, 2, 1},
                {"Down", [] { pressKey(Qt::Key_Down); }, 3, 2},
                {"Up", [] { pressKey(Qt::Key_Up); }, 2, 3},
                {"a click on the third", [&] { clickOn(o->aItems[2]->hWnd); }, 3, 4},
                {"a click on the third again", [&] { clickOn(o->aItems[2]->hWnd); }, 3, 4},
                {"a click on the first", [&] { clickOn(o->aItems[0]->hWnd); }, 1, 5},
            };
            for (const Step& s : aSteps) {
                SCOPED_TRACE(s.cWhat);
                s.act();
                SYSREFRESH();
                EXPECT_EQ(vLevel.asNumber(), s.nOption);
                EXPECT_EQ(o->nOption(), s.nOption);
                EXPECT_EQ(nChanges, s.nChanges);
                std::vector<bool> want(3, false);
                want[std::size_t(s.nOption - 1)] = true;
                EXPECT_EQ(checks(*o), want);
                for (const TRadio* r : o->aItems) EXPECT_EQ(r->lChecked, r->nPos == s.nOption);
            }
        });
    }
}

TEST(RadioGroup, SetOptionMovesTheCheckOnlyToAnotherButtonOfTheGroup) {
    DemoForm f;
    Value vLevel = Value::number(2);
    int nChanges = 0;
    RadioArgs a;
    a.bChange = [&](TControl&) -> Reply {
        ++nChanges;
        return 0;
    };
    TRadMenu* o = TRadMenu::Redefine(VarAccessor(vLevel), f.oDlg, {kLevel1, kLevel2, kLevel3}, a);
    Value vAlone = Value::text("not a number");
    TRadMenu* oAlone = nullptr;
    f.Run([&] {
        EXPECT_EQ(checks(*o), (std::vector<bool>{false, true, false}));
        struct Case {
            int n;
            int nOption;
            int nChanges;
        };
        const Case aCases[] = {{2, 2, 0}, {0, 2, 0}, {4, 2, 0}, {-1, 2, 0}, {3, 3, 1}, {1, 1, 2}};
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.n);
            o->SetOption(c.n);
            EXPECT_EQ(vLevel.asNumber(), c.nOption);
            EXPECT_EQ(nChanges, c.nChanges);
            std::vector<bool> want(3, false);
            want[std::size_t(c.nOption - 1)] = true;
            EXPECT_EQ(checks(*o), want);
        }
    });
    // A group of one button over a variable that is no number: option 1, and SetOption ignored.
    DemoForm g;
    oAlone = TRadMenu::Redefine(VarAccessor(vAlone), g.oDlg, {kLevel1});
    EXPECT_EQ(vAlone.asNumber(), 1);
    g.Run([&] {
        oAlone->SetOption(2);
        EXPECT_EQ(vAlone.asNumber(), 1);
        EXPECT_EQ(checks(*oAlone), std::vector<bool>{true});
    });
}

}  // namespace
}  // namespace ui

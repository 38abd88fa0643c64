// The record picker on a form field, opened by its bitmap button, over a real clients table,
// driven by real key and mouse events: where the list opens and on which record, the field
// previewing the highlighted name, a click outside and Escape giving the old text back, a pick
// by Enter and by a click leaving the name, the hidden code and one run of the change action,
// type-ahead search by letters and Backspace, the list above a field near the bottom of the
// screen, its size in pixels, and the caller's work area untouched, also when the picker fails.
#include "lib/record_picker.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <algorithm>

#include "app/schemas.h"
#include "app/upgrade.h"
#include "lib/browse_search.h"
#include "lib/orders.h"
#include "lib/picker_layout.h"
#include "lib/table_open.h"
#include "platform/gui/win_message.h"
#include "platform/gui/win_window.h"
#include "storage/commands.h"
#include "storage/workareas.h"
#include "tests/table_fixture.h"
#include "ui/btnbmp.h"
#include "ui/dialog.h"
#include "ui/get.h"
#include "ui/ui_test_support.h"
#include "ui/wbrowse.h"

namespace {

using namespace platform;
using namespace ui;
using namespace ui::testing;
using xbase::Value;

// The clients in record order; the list shows them by name.
const char* const kClients[] = {"ZETA IMPIANTI", "ROSSINI LUCA", "ALFA SRL", "ROMANA SERVIZI", "ROSSI MARIO",
                                "BETA SPA"};
constexpr long kZeta = 1, kRossini = 2, kRossi = 5;

std::string code(long n) {
    const std::string s = std::to_string(n);
    return std::string(10 - s.size(), ' ') + s;
}

std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

class RecordPickerTest : public testing_support::TableFixture {
protected:
    void SetUp() override {
        TableFixture::SetUp();
        application();
        ASSERT_TRUE(app::CREATEDB(app::archiveSchemas(), false));
        lib::DBOPEN(true, {}, "CLIENTI", Value::text("CLIENTI_"), true, false);
        lib::ORDADD("CLIENTI");
        lib::ORDADD("CLIENTI2");
        long n = 0;
        for (const char* cName : kClients) {
            ASSERT_TRUE(storage::DBAPPEND());
            storage::FIELDPUT(storage::FIELDPOS("CODICE"), Value::text(code(++n)));
            storage::FIELDPUT(storage::FIELDPOS("CLIENTE"), Value::text(cName));
        }
        storage::DBCOMMIT();
        storage::DBUNLOCK();
        // The caller stands on ZETA IMPIANTI in its own work area.
        storage::DBGOTO(Value::number(kZeta));
        nCallerArea = storage::SELECT();
        ASSERT_EQ(storage::Workareas::instance().highestUsed(), nCallerArea);
    }

    // The form with the client field (102) and its button (105); the field starts with text.
    void Open(const std::string& cText) {
        cName = Value::text(cText + std::string(35 - cText.size(), ' '));
        DialogArgs d;
        d.cResName = "FORMDEMO";
        oForm.New(d);
        GetArgs g;
        g.bChange = [this](const Value&, const Value&, TGet&) { ++nChanges; };
        oGet = TGet::ReDefine(102, VarAccessor(cName), oForm, std::move(g));
    }

    // The button's action, as the forms have it: the field's text goes into its value first.
    void Pick() {
        oGet->Assign();
        lib::DbComboArgs a;
        a.cTable = "CLIENTI";
        a.cIndex = "CLIENTI";
        a.cDisplay = cDisplay;
        a.cCodeExpr = "codice";
        a.oGet = oGet;
        a.oBtn = oBtn;
        a.lSearch = true;
        lib::DBCOMBO(a);
        lReturned = true;
    }

    // Runs the form with the picker's bitmap button right of the field: the script gets the form
    // on screen, clicks the button and, once the list is up, drives it; the form is closed
    // afterwards.
    void Run(std::function<void()> drive, std::function<void()> before = {}, bool lListExpected = true) {
        DialogActivateArgs act;
        act.bInit = [this, drive = std::move(drive), before = std::move(before), lListExpected](TWindow&) {
            const std::vector<int> c = GETCOORS(oGet->hWnd);
            BtnBmpArgs b;
            b.cResName = "DBCOMBO";
            oBtn = TBtnBmp::New(c[0], c[3] + 2, 20, c[2] - c[0] + 1, [this](TBtnBmp&) { Pick(); }, oForm, b);
            later([this, drive, before, lListExpected] {
                EXPECT_TRUE(waitActive(oForm.hWnd));
                if (before) before();
                if (lListExpected) WhenListUp(drive);
                clickOn(oBtn->hWnd);
                EXPECT_TRUE(settle([this] { return lReturned; }));
                cShownAfter = Shown();
                lEnabledAfter = oBtn->IsEnabled();
                oForm.End(IDCANCEL);
            });
        };
        oForm.Activate(act);
    }

    // Runs drive once the list is up: the picker opens it inside the click, so the check comes
    // back every few milliseconds instead of waiting in the picker's way. A list that never
    // comes up fails the test.
    void WhenListUp(std::function<void()> drive, int nTries = 300) {
        QTimer::singleShot(10, [this, drive = std::move(drive), nTries] {
            if (Grid()) drive();
            else if (nTries > 0) WhenListUp(drive, nTries - 1);
            else ADD_FAILURE() << "the list did not come up";
        });
    }

    // The list's grid while the popup is up (it has the focus), else null.
    TWBrowse* Grid() const { return dynamic_cast<TWBrowse*>(OWNDFROMHWND(GetFocus())); }
    std::string Shown() const { return trimmed(oGet->GetText()); }
    // The form with the list over it, as on the screen, saved among the build's artefacts.
    void SaveShot(const char* cName) {
        HWND hPopup = GetParent(Grid()->hWnd);
        RECT rForm, rPopup;
        GetWindowRect(oForm.hWnd, &rForm);
        GetWindowRect(hPopup, &rPopup);
        QImage all(int(std::max(rForm.right, rPopup.right) - rForm.left), int(std::max(rForm.bottom, rPopup.bottom) - rForm.top),
                   QImage::Format_RGB32);
        all.fill(Qt::darkGray);
        QPainter p(&all);
        p.drawImage(0, 0, frameOf(oForm.hWnd)->grab().toImage());
        p.drawImage(int(rPopup.left - rForm.left), int(rPopup.top - rForm.top), frameOf(hPopup)->grab().toImage());
        p.end();
        const QDir dir(QStringLiteral(PALOMBRA_BUILD_DIR "/artefacts"));
        ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
        EXPECT_TRUE(all.save(dir.filePath(QString::fromLatin1(cName))));
    }
    // Where the highlighted row of the list is, in the grid's client area.
    static void ClickSelected(TWBrowse* oBrw) {
        const int L = oBrw->oNav.oGeom.nLineHeight();
        QTest::mouseClick(mouseOf(oBrw->hWnd), Qt::LeftButton, Qt::NoModifier,
                          QPoint(20, L + 1 + (oBrw->oNav.nRowPos - 1) * L + L / 2));
    }
    void ExpectCallerUntouched() {
        EXPECT_EQ(storage::SELECT(), nCallerArea);
        EXPECT_EQ(storage::ALIAS(), "CLIENTI_");
        EXPECT_EQ(storage::RECNO(), kZeta);
        // The picker's own work area is closed.
        EXPECT_EQ(storage::Workareas::instance().highestUsed(), nCallerArea);
    }

    TDialog oForm;
    TGet* oGet = nullptr;
    TBtnBmp* oBtn = nullptr;
    Value cName;
    int nChanges = 0;
    std::string cDisplay = "cliente";
    bool lReturned = false;
    // What the form showed once the picker returned.
    std::string cShownAfter;
    bool lEnabledAfter = false;
    int nCallerArea = 0;
};

TEST_F(RecordPickerTest, AnEmptyFieldOpensOnTheFirstRecordAndArrowsPreviewEachNameUntilEscape) {
    Open("");
    oGet->oGet.cCode = code(kZeta);
    std::vector<std::string> aSeen;
    Run([&] {
        aSeen.push_back(Shown());
        for (Qt::Key k : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Up}) {
            pressKey(k);
            SYSREFRESH();
            aSeen.push_back(Shown());
        }
        pressKey(Qt::Key_Escape);
    });
    EXPECT_EQ(aSeen, (std::vector<std::string>{"ALFA SRL", "BETA SPA", "ROMANA SERVIZI", "ROSSI MARIO",
                                               "ROMANA SERVIZI"}));
    EXPECT_EQ(cShownAfter, "");
    EXPECT_EQ(trimmed(cName.asText()), "");
    EXPECT_EQ(oGet->oGet.cCode, code(kZeta));
    EXPECT_EQ(nChanges, 0);
    EXPECT_TRUE(lEnabledAfter);
    ExpectCallerUntouched();
}

TEST_F(RecordPickerTest, TheTextRosOpensOnTheFirstClientStartingWithRosAndEnterPicksTheNextOne) {
    Open("ros");
    std::string cFirst;
    bool lButtonDisabled = false;
    Run([&] {
        cFirst = Shown();
        lButtonDisabled = !oBtn->IsEnabled();
        SaveShot("picker.png");
        pressKey(Qt::Key_Down);
        pressKey(Qt::Key_Return);
    });
    EXPECT_EQ(cFirst, "ROSSI MARIO");
    EXPECT_TRUE(lButtonDisabled);
    EXPECT_EQ(cShownAfter, "ROSSINI LUCA");
    EXPECT_EQ(trimmed(cName.asText()), "ROSSINI LUCA");
    EXPECT_EQ(oGet->oGet.cCode, code(kRossini));
    EXPECT_EQ(nChanges, 1);
    EXPECT_TRUE(lEnabledAfter);
    ExpectCallerUntouched();
}

TEST_F(RecordPickerTest, TypedLettersSearchTheNamesAndAMoveStartsTheSearchAgain) {
    Open("");
    struct Step {
        const char* keys;  // typed, or "v" for the Down key and "<" for Backspace
        const char* shown;
        const char* text;
    };
    const Step steps[] = {{"R", "ROMANA SERVIZI", "R"}, {"O", "ROMANA SERVIZI", "RO"}, {"X", "ROMANA SERVIZI", "RO"},
                          {"<", "ROMANA SERVIZI", "R"}, {"OS", "ROSSI MARIO", "ROS"},   {"v", "ROSSINI LUCA", "ROS"},
                          {"Z", "ZETA IMPIANTI", "Z"}};
    std::vector<std::string> aShown, aText;
    Run([&] {
        for (const Step& st : steps) {
            if (std::string(st.keys) == "v") pressKey(Qt::Key_Down);
            else if (std::string(st.keys) == "<") pressKey(Qt::Key_Backspace);
            else typeText(st.keys);
            SYSREFRESH();
            aShown.push_back(Shown());
            aText.push_back(lib::keySearchText());
        }
        pressKey(Qt::Key_Escape);
    });
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(aShown[i], steps[i].shown) << "after " << steps[i].keys;
        // A move leaves the text as it was; the next letter starts it anew.
        EXPECT_EQ(aText[i], steps[i].text) << "after " << steps[i].keys;
    }
    EXPECT_EQ(cShownAfter, "");
}

TEST_F(RecordPickerTest, AClickOnAHighlightedRowPicksItsRecord) {
    Open("rossi m");
    Run([&] { ClickSelected(Grid()); });
    EXPECT_EQ(cShownAfter, "ROSSI MARIO");
    EXPECT_EQ(oGet->oGet.cCode, code(kRossi));
    EXPECT_EQ(nChanges, 1);
    ExpectCallerUntouched();
}

TEST_F(RecordPickerTest, AClickOutsideThePopupGivesTheOldTextBack) {
    Open("ros");
    std::string cPreview;
    bool lStillUp = true;
    Run([&] {
        pressKey(Qt::Key_Down);
        SYSREFRESH();
        cPreview = Shown();
        clickOn(GetDlgItem(oForm.hWnd, 104));
        SYSREFRESH();
        lStillUp = Grid() != nullptr;
        // Left up, the list would hold the test in the picker: it is closed for the next step.
        if (lStillUp) pressKey(Qt::Key_Escape);
    });
    EXPECT_FALSE(lStillUp);
    EXPECT_EQ(cPreview, "ROSSINI LUCA");
    EXPECT_EQ(cShownAfter, "ros");
    EXPECT_EQ(oGet->oGet.cCode, "");
    EXPECT_EQ(nChanges, 0);
    ExpectCallerUntouched();
}

TEST_F(RecordPickerTest, TheListOpensAtItsSizeInPixelsUnderTheField) {
    Open("");
    RECT rPopup{}, rGrid{}, rField{}, rButton{};
    int nColumn = 0;
    Run([&] {
        TWBrowse* oBrw = Grid();
        GetWindowRect(GetParent(oBrw->hWnd), &rPopup);
        GetWindowRect(oBrw->hWnd, &rGrid);
        nColumn = oBrw->oNav.oGeom.aColSizes.front();
        GetWindowRect(oGet->hWnd, &rField);
        GetWindowRect(oBtn->hWnd, &rButton);
        pressKey(Qt::Key_Escape);
    });
    const int nWidth = int(rButton.right - rField.left) - 5;
    EXPECT_EQ(rPopup.right - rPopup.left, nWidth);
    EXPECT_EQ(rPopup.bottom - rPopup.top, lib::pickerHeight(9));
    EXPECT_EQ(rPopup.top, rField.bottom + 5);
    EXPECT_EQ(rPopup.left, rField.left + 5);
    EXPECT_EQ(rGrid.right - rGrid.left, nWidth - 2);
    EXPECT_EQ(rGrid.bottom - rGrid.top, lib::pickerHeight(9) - 2);
    EXPECT_EQ(nColumn, nWidth - 14);
}

TEST_F(RecordPickerTest, AFieldNearTheBottomOfTheScreenGetsItsListAbove) {
    Open("");
    RECT rPopup{}, rField{};
    Run(
        [&] {
            GetWindowRect(GetParent(Grid()->hWnd), &rPopup);
            GetWindowRect(oGet->hWnd, &rField);
            pressKey(Qt::Key_Escape);
        },
        [&] {
            RECT r;
            GetWindowRect(oForm.hWnd, &r);
            SetWindowPos(oForm.hWnd, nullptr, r.left, GetSystemMetrics(SM_CYSCREEN) - (r.bottom - r.top), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
        });
    EXPECT_LT(rPopup.bottom, rField.bottom);
    EXPECT_LT(rPopup.top, rField.top);
    EXPECT_EQ(rPopup.bottom - rPopup.top, lib::pickerHeight(9));
    EXPECT_EQ(cShownAfter, "");
}

TEST_F(RecordPickerTest, AFailureWhileTheTableIsOpenClosesItAndLeavesFieldButtonAndCallerAsTheyWere) {
    Open("ros");
    cDisplay = "cliente +";
    Run([] {}, {}, false);
    EXPECT_EQ(cShownAfter, "ros");
    EXPECT_EQ(trimmed(cName.asText()), "ros");
    EXPECT_EQ(nChanges, 0);
    EXPECT_TRUE(lEnabledAfter);
    ExpectCallerUntouched();
}

}  // namespace

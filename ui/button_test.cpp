// Push buttons of a form driven by real key and mouse events: Enter pressing the default button
// or the focused one, arrow keys moving on, a click storing the field being left before the
// action, a click ignored while the action runs or while the button's condition says no; and
// buttons made in code.
#include "ui/button.h"

#include <gtest/gtest.h>

#include "platform/gui/win_message.h"
#include "ui/bar_test_support.h"
#include "ui/dialog_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

// The BUTTONDEMO form: two fields and three buttons, each button ending the form with its own
// identifier and noting that it ran.
struct ButtonForm {
    // Form loaded from the BUTTONDEMO template. Fields and buttons are bound by id in the
    // constructor.
    TDialog oDlg;
    TControl* oFirst = nullptr;
    TControl* oSecond = nullptr;
    TButton* oOk = nullptr;
    TButton* oCancel = nullptr;
    TButton* oHelp = nullptr;
    // Ids of the buttons whose action ran, in the order they ran.
    std::vector<int> aRan;

    ButtonForm()
    {
        newForm(oDlg, "BUTTONDEMO");
        oFirst = TControl::ReDefine(102, oDlg);
        oSecond = TControl::ReDefine(103, oDlg);
        // Every button ends the dialog with its own id, so resultOf tells which one was pressed.
        auto ending = [this](TButton& b) {
            aRan.push_back(b.nId);
            oDlg.End(b.nId);
        };
        oOk = TButton::ReDefine(IDOK, ending, oDlg);
        oCancel = TButton::ReDefine(IDCANCEL, ending, oDlg);
        oHelp = TButton::ReDefine(104, ending, oDlg);
    }
    // Any id other than IDOK or IDCANCEL maps to the help button.
    TButton* byId(int nId) const { return nId == IDOK ? oOk : nId == IDCANCEL ? oCancel : oHelp; }
};

TEST(Buttons, EnterPressesTheDefaultButtonFromAFieldAndTheFocusedButtonItself)
{
    struct Case {
        const char* name;
        int nFocusOn;  // 0: the first field
        int nPressed;
    };
    // With the focus in a field, Return reaches the default IDOK. On a button, it reaches that
    // button.
    const Case cases[] = {
        {"in a field: the default button", 0, IDOK},
        {"on Annulla: Annulla", IDCANCEL, IDCANCEL},
        {"on Aiuto: Aiuto", 104, 104},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        bool lDefaultSeen = false;
        f.oDlg.Activate(scripted([&] {
            ASSERT_TRUE(waitActive(f.oDlg.hWnd));
            // Read after activation, since lDefault comes from the window style in Initiate.
            lDefaultSeen = f.oOk->lDefault && !f.oCancel->lDefault;
            HWND hTarget = c.nFocusOn ? f.byId(c.nFocusOn)->hWnd : f.oFirst->hWnd;
            SetFocus(hTarget);
            // The key is pressed only once the focus has really landed, or Return would go
            // elsewhere.
            ASSERT_TRUE(settle([&] { return GetFocus() == hTarget; }));
            pressKey(Qt::Key_Return);
        }));
        EXPECT_TRUE(lDefaultSeen) << "the template's default push button is known as such";
        // Exactly one action ran, so one Return gives one click.
        EXPECT_EQ(f.aRan, std::vector<int>{c.nPressed});
        EXPECT_EQ(resultOf(f.oDlg), c.nPressed);
    }
}

// Three buttons made in code in a plain window, shown and active.
struct ButtonRow {
    TWindow oWnd;
    std::vector<TButton*> aButtons;
    ButtonRow()
    {
        application();
        WindowArgs a;
        a.nBottom = 120;
        a.nRight = 320;
        oWnd.New(a);
        for (const char* cCaption : {"&Primo", "&Secondo", "&Terzo"})
            aButtons.push_back(TButton::New(20, 10 + 90 * int(aButtons.size()), cCaption, oWnd, {}));
        ShowWindow(oWnd.hWnd, SW_SHOW);
        EXPECT_TRUE(waitActive(oWnd.hWnd));
    }
};

TEST(Buttons, ArrowKeysOnAFocusedButtonMoveTheFocusToTheNextOrPreviousControl)
{
    struct Case {
        Qt::Key key;
        int nVk;
        std::size_t nFrom;
        std::size_t nTo;
    };
    // Each case sets its own starting focus, so the order of the cases does not matter.
    const Case cases[] = {
        {Qt::Key_Down, VK_DOWN, 0, 1},
        {Qt::Key_Right, VK_RIGHT, 1, 2},
        {Qt::Key_Up, VK_UP, 1, 0},
        {Qt::Key_Left, VK_LEFT, 2, 1},
    };
    ButtonRow row;
    int nClicks = 0;
    // Counts actions, which shows that the arrow keys click nothing.
    for (TButton* o : row.aButtons) o->bAction = [&](TButton&) { ++nClicks; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetFocus(row.aButtons[c.nFrom]->hWnd);
        pressKey(c.key);
        EXPECT_EQ(GetFocus(), row.aButtons[c.nTo]->hWnd);
        // KeyDown stores the key before moving, so nLastKey holds the arrow's code.
        EXPECT_EQ(row.oWnd.nLastKey, c.nVk) << "the direction of leaving is remembered";
    }
    // Enter on a focused button clicks it; the arrows clicked nothing.
    SetFocus(row.aButtons[2]->hWnd);
    pressKey(Qt::Key_Return);
    // Return posts the click, so the test waits instead of checking at once.
    EXPECT_TRUE(settle([&] { return nClicks == 1; }));
}

TEST(Buttons, AClickTakesTheFocusSoTheFieldBeingLeftStoresItsValueBeforeTheAction)
{
    struct Case {
        const char* name;
        int nButton;
        std::function<void(ButtonForm&)> press;
    };
    // One case takes the focus by mouse; the other goes through the default button's posted click.
    const Case cases[] = {
        {"a mouse click on Aiuto", 104, [](ButtonForm& f) { clickOn(f.oHelp->hWnd); }},
        // Enter in the field sends the key to the default button, which clicks itself later.
        {"Enter in the field on Conferma", IDOK, [](ButtonForm&) { pressKey(Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        std::string cStored;
        // Captures the field text at the moment the field loses the focus.
        f.oFirst->bLostFocus = [&](TWindow& self, HWND) { cStored = self.GetText(); };
        std::string cSeenByAction;
        bool lFocusedInAction = false;
        // Sees the value only if the field lost the focus before the action ran, and checks that
        // the button holds the focus.
        f.byId(c.nButton)->bAction = [&](TButton& b) {
            cSeenByAction = cStored;
            lFocusedInAction = GetFocus() == b.hWnd;
        };
        f.oDlg.Activate(scripted([&] {
            ASSERT_TRUE(waitActive(f.oDlg.hWnd));
            SetFocus(f.oFirst->hWnd);
            settle([&] { return GetFocus() == f.oFirst->hWnd; });
            typeText("Rossi");
            c.press(f);
            // Waits for the action; it no longer ends the dialog, so the script ends it.
            settle([&] { return !cSeenByAction.empty(); });
            f.oDlg.End(IDCANCEL);
        }));
        EXPECT_EQ(cSeenByAction, "Rossi");
        EXPECT_TRUE(lFocusedInAction);
        // Click restores the flag it raised while taking the focus.
        EXPECT_FALSE(f.oDlg.lValidating) << "validating only while the button took the focus";
    }
}

TEST(Buttons, AClickIsIgnoredWhileTheActionRunsAndWhenTheConditionSaysNo)
{
    struct Case {
        const char* name;
        bool lWhen;
        bool lNested;  // the action clicks the button again from inside
        int nRuns;
    };
    const Case cases[] = {
        {"a click inside the running action", true, true, 1},
        {"a button whose condition says no", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ButtonForm f;
        int nRuns = 0;
        bool lProcessingSeen = false;
        // Read by Click before anything else happens.
        f.oHelp->bWhen = [&](TWindow&) { return c.lWhen; };
        f.oHelp->bAction = [&](TButton& b) {
            ++nRuns;
            lProcessingSeen = b.lProcessing;
            // The nested click reaches Click while lProcessing is true and returns at once.
            if (c.lNested) b.SendMsg(WMF_CLICK);
        };
        f.oDlg.Activate(scripted([&] {
            ASSERT_TRUE(waitActive(f.oDlg.hWnd));
            f.oHelp->SendMsg(WMF_CLICK);
            // Lets queued messages run before the dialog is ended.
            SYSREFRESH();
            f.oDlg.End(IDCANCEL);
        }));
        EXPECT_EQ(nRuns, c.nRuns);
        // lProcessing is true inside the action, so it is seen only when the action ran.
        EXPECT_EQ(lProcessingSeen, c.nRuns > 0);
        // The guard is cleared whether or not the action ran.
        EXPECT_FALSE(f.oHelp->lProcessing);
    }
}

TEST(Buttons, AButtonMadeInCodeTakesItsSizeFromItsCaptionAndItsStyleFromItsFlags)
{
    struct Case {
        std::string cCaption;
        ButtonArgs args;
        std::string cShown;
        int nWidth, nHeight;
        DWORD nKind;
    };
    ButtonArgs wide, standing;
    wide.nWidth = 80;
    wide.nHeight = 20;
    standing.lDefault = true;
    // The measured sizes count both edges. An empty caption gives 42 wide, 43 measured, and a
    // height of 13 measured as 14. "OK" gives 12, raised to 30, measured 31. The explicit 80 by 20
    // measures 81 by 21.
    const Case cases[] = {
        {"", {}, "&Button", 6 * 7 + 1, 14, BS_PUSHBUTTON},
        {"OK", standing, "OK", 31, 14, BS_DEFPUSHBUTTON},
        {"&Stampa", wide, "&Stampa", 81, 21, BS_PUSHBUTTON},
    };
    application();
    TWindow oWnd;
    WindowArgs a;
    a.nBottom = 200;
    a.nRight = 300;
    oWnd.New(a);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cShown);
        int nClicks = 0;
        TButton* o = TButton::New(
            10, 20, c.cCaption, oWnd, [&](TButton&) { ++nClicks; }, c.args);
        ASSERT_NE(o->hWnd, nullptr);
        EXPECT_EQ(GetClassName(o->hWnd), "BUTTON");
        EXPECT_EQ(o->GetText(), c.cShown);
        EXPECT_EQ(o->nWidth(), c.nWidth);
        EXPECT_EQ(o->nHeight(), c.nHeight);
        EXPECT_EQ(DWORD(GetWindowLong(o->hWnd, GWL_STYLE)) & BS_TYPEMASK, c.nKind);
        EXPECT_EQ(o->lDefault, c.nKind == BS_DEFPUSHBUTTON);
        // The window maps back to its button object.
        EXPECT_EQ(OWNDFROMHWND(o->hWnd), o);
        // A platform click goes through the window's messages and must run the action exactly
        // once.
        SendMessage(o->hWnd, BM_CLICK, 0, 0);
        SYSREFRESH();
        EXPECT_EQ(nClicks, 1) << "the platform's click reaches the action through the window";
    }
}

TEST(Buttons, ButtonsMadeInCodeForADialogWithoutTemplateComeFromItsInMemoryTemplate)
{
    application();
    TDialog oDlg;
    DialogArgs a;
    a.nBottom = 140;
    a.nRight = 260;
    a.cCaption = "Conferma";
    oDlg.New(a);
    std::vector<std::string> aRan;
    // The action records the caption, which shows that the right button ran.
    TButton* oPush = TButton::New(60, 20, "&Salva", oDlg, [&](TButton& b) { aRan.push_back(b.GetText()); });
    registerPicture();
    BtnBmpArgs args;
    args.cResName = kPicture;
    TBtnBmp* oPicker = TBtnBmp::New(
        60, 120, 24, 22, [&](TBtnBmp&) { aRan.push_back("picker"); }, oDlg, args);
    // In a dialog without a template, the window does not exist until the dialog is activated.
    EXPECT_EQ(oPush->hWnd, nullptr) << "created with the dialog";
    std::string cPushClass, cPickerClass;
    oDlg.Activate(scripted([&] {
        ASSERT_TRUE(waitActive(oDlg.hWnd));
        cPushClass = GetClassName(oPush->hWnd);
        cPickerClass = GetClassName(oPicker->hWnd);
        clickOn(oPush->hWnd);
        clickOn(oPicker->hWnd);
        SYSREFRESH();
        oDlg.End(IDOK);
    }));
    EXPECT_EQ(cPushClass, "BUTTON");
    EXPECT_EQ(cPickerClass, "TBTNBMP");
    // The clicks ran in order, one action each.
    EXPECT_EQ(aRan, (std::vector<std::string>{"&Salva", "picker"}));
}

TEST(Buttons, ACaptionSetInCodeOrByAnAccessorReplacesTheTemplates)
{
    struct Case {
        const char* name;
        ButtonArgs args;
        std::string cShown;
    };
    ButtonArgs text, accessor;
    text.cCaption = "&Stampa";
    accessor.bCaption = [](const std::optional<xbase::Value>&) { return xbase::Value::text("Sa&lva"); };
    // With no caption given, the template's own text stays.
    const Case cases[] = {
        {"none: the template's", {}, "A&iuto"},
        {"a text", text, "&Stampa"},
        {"an accessor", accessor, "Sa&lva"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TDialog oDlg;
        newForm(oDlg, "BUTTONDEMO");
        // An empty action; only the caption matters here.
        TButton* o = TButton::ReDefine(104, {}, oDlg, c.args);
        std::string cShown;
        oDlg.Activate(scripted([&] {
            cShown = o->GetText();
            oDlg.End(IDCANCEL);
        }));
        EXPECT_EQ(cShown, c.cShown);
        // bSetGet exists only when an accessor was given, since Apply keeps an empty one out.
        EXPECT_EQ(bool(o->bSetGet), bool(c.args.bCaption));
    }
}

}  // namespace
}  // namespace ui

// TControl: identifiers handed out in code, controls created inside a window, the focus passed
// on by a control whose when-condition says no, the keys a control wants, and the container's
// focus bookkeeping.
#include <gtest/gtest.h>

#include "platform/gui/win_message.h"
#include "ui/control.h"
#include "ui/ui_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

// 29900 calls from 100 end on 30000, and the next call wraps to 100.
TEST(ControlIds, IdentifiersRunFrom101To30000AndThenStartAgainAt100) {
    TControl::nInitID = 100;
    EXPECT_EQ(TControl::GetNewId(), 101);
    EXPECT_EQ(TControl::GetNewId(), 102);
    TControl::nInitID = 100;
    int nId = 0;
    for (int n = 1; n <= 29900; ++n) nId = TControl::GetNewId();
    EXPECT_EQ(nId, 30000);
    EXPECT_EQ(TControl::GetNewId(), 100);
    EXPECT_EQ(TControl::GetNewId(), 101);
}

// A window holding three edit fields created in code, shown and active.
struct Form {
    std::unique_ptr<TWindow> oWnd = std::make_unique<TWindow>();
    TControl* a = nullptr;
    TControl* b = nullptr;
    TControl* c = nullptr;

    // The window exists before the controls are made, so each is created at once rather than from
    // a template.
    Form() {
        application();
        WindowArgs args;
        args.nBottom = 200;
        args.nRight = 300;
        args.cTitle = "Campi";
        oWnd->New(args);
        a = TControl::New(*oWnd, "EDIT", "uno", 10, 10, 31, 150);
        b = TControl::New(*oWnd, "EDIT", "due", 40, 10, 61, 150);
        c = TControl::New(*oWnd, "EDIT", "tre", 70, 10, 91, 150);
        ShowWindow(oWnd->hWnd, SW_SHOW);
        EXPECT_TRUE(waitActive(oWnd->hWnd));
    }
};

TEST(ControlCreation, ControlsMadeInCodeGetNewIdentifiersAndJoinTheirWindow) {
    // Resetting the shared counter makes the three identifiers predictable: 101, 102, 103.
    TControl::nInitID = 100;
    Form f;
    EXPECT_EQ(f.a->nId, 101);
    EXPECT_EQ(f.c->nId, 103);
    EXPECT_EQ(GetDlgItem(f.oWnd->hWnd, 102), f.b->hWnd);
    EXPECT_EQ(GetClassName(f.b->hWnd), "EDIT");
    EXPECT_EQ(GetParent(f.b->hWnd), f.oWnd->hWnd);
    EXPECT_EQ(OWNDFROMHWND(f.b->hWnd), f.b);
    EXPECT_EQ(f.oWnd->aControls, (std::vector<TControl*>{f.a, f.b, f.c}));
}

TEST(ControlFocus, AControlWhoseWhenSaysNoPassesTheFocusOn) {
    struct Case {
        const char* name;
        TControl* Form::*refused;
        TControl* Form::*expected;
    };
    const Case cases[] = {
        {"to the next control", &Form::b, &Form::c},
        {"from the last control back to the first", &Form::c, &Form::a},
    };
    // When the last control c refuses, it has no next sibling, so focus wraps to the container's
    // first child a.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Form f;
        TControl* refused = f.*(k.refused);
        refused->bWhen = [](TWindow&) { return false; };
        SetFocus(f.a->hWnd);
        refused->SetFocus();
        EXPECT_EQ(GetFocus(), (f.*(k.expected))->hWnd);
    }
}

TEST(ControlFocus, TheContainerRecordsTheControlThatTookTheFocus) {
    Form f;
    HWND lostBy = nullptr;
    f.b->bGotFocus = [&](TWindow&, HWND hLost) -> Reply {
        lostBy = hLost;
        return std::nullopt;
    };
    SetFocus(f.a->hWnd);
    SetFocus(f.b->hWnd);
    EXPECT_TRUE(f.b->lFocused);
    EXPECT_FALSE(f.a->lFocused);
    EXPECT_EQ(f.oWnd->oCtlFocus, f.b);
    EXPECT_EQ(f.oWnd->hCtlFocus, f.b->hWnd);
    ASSERT_TRUE(std::holds_alternative<TWindow*>(f.oWnd->nResult));
    EXPECT_EQ(std::get<TWindow*>(f.oWnd->nResult), f.b);
    EXPECT_EQ(lostBy, f.a->hWnd);
}

TEST(ControlKeys, TheDirectionOfLeavingIsRememberedAndAllKeysAreWantedUnderAnOwner) {
    struct Case {
        WPARAM nKey;
        bool lValidating;
        bool lOwner;
        int nLastKey;
        Reply answer;
    };
    // Without an owner nothing is answered. Validating stops the recording, and a non-navigation
    // key is never recorded.
    const Case cases[] = {
        {VK_TAB, false, false, VK_TAB, std::nullopt},
        {VK_DOWN, false, true, VK_DOWN, DLGC_WANTALLKEYS},
        {VK_RETURN, true, true, 0, DLGC_WANTALLKEYS},
        {'A', false, true, 0, DLGC_WANTALLKEYS},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.nKey);
        TWindow owner, container;
        TControl control;
        control.oWnd = &container;
        container.oWnd = k.lOwner ? &owner : nullptr;
        container.lValidating = k.lValidating;
        EXPECT_EQ(control.GetDlgCode(k.nKey), k.answer);
        EXPECT_EQ(container.nLastKey, k.nLastKey);
    }
}

TEST(ControlEnding, EndingAControlTakesItOutOfItsContainer) {
    Form f;
    SetFocus(f.b->hWnd);
    ASSERT_EQ(f.oWnd->oCtlFocus, f.b);
    HWND h = f.b->hWnd;
    EXPECT_TRUE(f.b->End());
    EXPECT_EQ(f.oWnd->aControls, (std::vector<TControl*>{f.a, f.c}));
    EXPECT_EQ(f.oWnd->oCtlFocus, nullptr);
    // The window disappears only after messages are processed, hence the wait.
    EXPECT_TRUE(settle([&] { return !IsWindow(h); }));
    EXPECT_EQ(f.b->hWnd, nullptr);
}

}  // namespace
}  // namespace ui

// Bitmap buttons bound to a form by identifier, driven by real key and mouse events: Enter in a
// field running the picker button that stands for the form's OK, a click that leaves the focus
// in the field, and the button's look in a dialog (picture on the button face, raised border,
// grey when disabled).
#include "ui/btnbmp.h"

#include <gtest/gtest.h>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/bar_test_support.h"
#include "ui/dialog_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

// The PICKERDEMO form: two fields and a picker button with identifier 1.
struct PickerForm {
    TDialog oDlg;
    TControl* oName = nullptr;
    TControl* oOther = nullptr;
    TBtnBmp* oPicker = nullptr;
    int nRuns = 0;
    // The focus at the moment the action runs, compared later with the field that was being
    // edited.
    HWND hFocusInAction = nullptr;

    PickerForm()
    {
        // Registers the kPicture resource that the picker loads by name.
        registerPicture();
        newForm(oDlg, "PICKERDEMO");
        // The two fields are bound to the template items 102 and 103; the picker takes IDOK.
        oName = TControl::ReDefine(102, oDlg);
        oOther = TControl::ReDefine(103, oDlg);
        BtnBmpArgs args;
        args.cResName = kPicture;
        oPicker = TBtnBmp::ReDefine(
            IDOK,
            [this](TBtnBmp&) {
                ++nRuns;
                hFocusInAction = GetFocus();
            },
            oDlg, args);
    }
};

TEST(BitmapButtons, APickerButtonActsWithoutTakingTheFocusFromTheField)
{
    struct Case {
        const char* name;
        std::function<void(PickerForm&)> press;
    };
    const Case cases[] = {
        {"a click on the button", [](PickerForm& f) { clickOn(f.oPicker->hWnd); }},
        // No default push button: Enter runs the action of the bitmap button with identifier 1.
        {"Enter in the field", [](PickerForm&) { pressKey(Qt::Key_Return); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh form for each case, so the run count and the recorded focus start empty.
        PickerForm f;
        HWND hFocusAfter = nullptr, hName = nullptr;
        // The script runs while the modal dialog is up; Activate returns once it calls End.
        f.oDlg.Activate(scripted([&] {
            hName = f.oName->hWnd;
            ASSERT_TRUE(waitActive(f.oDlg.hWnd));
            SetFocus(f.oName->hWnd);
            ASSERT_TRUE(settle([&] { return GetFocus() == f.oName->hWnd; }));
            typeText("Ros");
            c.press(f);
            // Not asserted here: a press that runs nothing is caught by the nRuns check after the
            // dialog closes.
            settle([&] { return f.nRuns > 0; });
            hFocusAfter = GetFocus();
            // The dialog is closed with IDCANCEL, so closing it does not run the IDOK button's
            // action again.
            f.oDlg.End(IDCANCEL);
        }));
        EXPECT_EQ(f.nRuns, 1);
        EXPECT_EQ(f.hFocusInAction, hName);
        // The focus is in the field both while the action runs and after it.
        EXPECT_EQ(hFocusAfter, hName);
    }
}

TEST(BitmapButtons, InADialogTheButtonShowsItsPictureOnTheButtonFaceWithARaisedBorderAndGreyWhenDisabled)
{
    PickerForm f;
    QColor inkEnabled, inkDisabled, face, topEdge, bottomEdge;
    f.oDlg.Activate(scripted([&] {
        ASSERT_TRUE(waitActive(f.oDlg.hWnd));
        RECT client;
        GetClientRect(f.oPicker->hWnd, &client);
        // The picture sits at column 0, row 1: its ink from (4, 5) to (11, 12).
        settle([&] { return shownAt(*f.oPicker, 8, 8) == colorOf(kPictureInk); });
        inkEnabled = shownAt(*f.oPicker, 8, 8);
        // Sampled near the bottom-right corner, inside the border and away from the picture, where
        // the button face shows.
        face = shownAt(*f.oPicker, client.bottom - 3, client.right - 3);
        // Row 0 and the last row are the two sides of the raised border, light above and dark
        // below.
        topEdge = shownAt(*f.oPicker, 0, client.right / 2);
        bottomEdge = shownAt(*f.oPicker, client.bottom - 1, client.right / 2);
        // Disable redraws the button, which now draws its picture with DRAWGRAY.
        f.oPicker->Disable();
        settle([&] { return shownAt(*f.oPicker, 8, 8) != colorOf(kPictureInk); });
        inkDisabled = shownAt(*f.oPicker, 8, 8);
        f.oDlg.End(IDCANCEL);
    }));
    EXPECT_EQ(inkEnabled, colorOf(kPictureInk));
    EXPECT_EQ(face, colorOf(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(topEdge, colorOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(bottomEdge, colorOf(GetSysColor(COLOR_BTNSHADOW)));
    // Grey means three equal channels, and at least 128 means a light grey rather than the ink
    // darkened.
    EXPECT_TRUE(inkDisabled.red() == inkDisabled.green() && inkDisabled.green() == inkDisabled.blue());
    EXPECT_GE(inkDisabled.red(), 128);
}

TEST(BitmapButtons, AMissingPictureLeavesTheButtonWithItsCaptionAndItsAction)
{
    application();
    TWindow oWnd;
    WindowArgs a;
    a.nBottom = 150;
    a.nRight = 250;
    oWnd.New(a);
    int nRuns = 0;
    BtnBmpArgs args;
    // An unknown resource name leaves hBitmap1 null; the button must still work.
    args.cResName = "NESSUNA";
    args.cCaption = "&Vai";
    TBtnBmp* o = TBtnBmp::New(
        10, 10, 60, 24, [&](TBtnBmp&) { ++nRuns; }, oWnd, args);
    ShowWindow(oWnd.hWnd, SW_SHOW);
    ASSERT_TRUE(waitActive(oWnd.hWnd));
    EXPECT_EQ(o->hBitmap1, nullptr);
    EXPECT_EQ(o->GetText(), "&Vai");
    EXPECT_EQ(o->nWidth(), 60);
    EXPECT_EQ(o->nHeight(), 24);
    // lBorder was left at its default, true, so New gave the button WS_BORDER.
    EXPECT_NE(DWORD(GetWindowLong(o->hWnd, GWL_STYLE)) & WS_BORDER, 0u);
    // The click runs the action even though the button has no picture.
    clickOn(o->hWnd);
    EXPECT_EQ(nRuns, 1);
}

TEST(BitmapButtons, ThePressedPictureShowsWhileTheButtonIsDown)
{
    const COLORREF pressedInk = RGB(0, 140, 0);
    // A second resource whose ink is green, used as the pressed bitmap.
    registerPicture("BARPROVAGIU", pressedInk);
    PickerForm f;
    // Before Activate the button has no window, so SetFile only loads both bitmaps from the
    // resources, without a redraw.
    f.oPicker->SetFile({}, {}, kPicture, "BARPROVAGIU");
    QColor up, down, upAgain;
    bool lPressedDown = false;
    f.oDlg.Activate(scripted([&] {
        ASSERT_TRUE(waitActive(f.oDlg.hWnd));
        settle([&] { return shownAt(*f.oPicker, 8, 8) == colorOf(kPictureInk); });
        up = shownAt(*f.oPicker, 8, 8);
        f.oPicker->GoDown();
        // GoDown sets lPressed only because a pressed bitmap was loaded.
        lPressedDown = f.oPicker->lPressed;
        settle([&] { return shownAt(*f.oPicker, 8, 8) == colorOf(pressedInk); });
        down = shownAt(*f.oPicker, 8, 8);
        f.oPicker->GoUp();
        settle([&] { return shownAt(*f.oPicker, 8, 8) == colorOf(kPictureInk); });
        upAgain = shownAt(*f.oPicker, 8, 8);
        f.oDlg.End(IDCANCEL);
    }));
    EXPECT_TRUE(lPressedDown);
    EXPECT_EQ(up, colorOf(kPictureInk));
    EXPECT_EQ(down, colorOf(pressedInk));
    EXPECT_EQ(upAgain, colorOf(kPictureInk));
    EXPECT_FALSE(f.oPicker->lPressed);
}

}  // namespace
}  // namespace ui

// The message bar in a real window: its panels laid out from the right edge, the Num and Caps
// panels following the keyboard lights through the 200 ms timer (the lights are files the test
// flips), the message of a menu item or of the control under the mouse, the default message,
// the bar kept along the bottom edge, and a panel with an action and a tooltip.
#include "ui/msgbar.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cstdlib>
#include <fstream>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/bar_test_support.h"
#include "ui/menu.h"
#include "ui/window_state.h"
#include "xbase/date.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

// Keyboard lights in a folder of their own, as /sys/class/leds has them, named by PALOMBRA_LEDS
// while the object lives.
class Lights {
public:
    Lights()
    {
        setenv("PALOMBRA_LEDS", dir_.path().toLocal8Bit().constData(), 1);
        set("input3::capslock", false);
        set("input3::numlock", true);
    }
    ~Lights() { unsetenv("PALOMBRA_LEDS"); }
    void set(const std::string& cLight, bool lOn)
    {
        const std::string folder = dir_.path().toStdString() + "/" + cLight;
        std::filesystem::create_directories(folder);
        std::ofstream(folder + "/brightness") << (lOn ? 1 : 0) << "\n";
    }

private:
    QTemporaryDir dir_;
};

// A shown window with its message bar (keyboard, date and clock panels).
struct MsgBarWindow {
    TWindow oWnd;
    TMsgBar* oBar = nullptr;
    MsgBarWindow()
    {
        application();
        WindowArgs a;
        a.nTop = 30;
        a.nLeft = 30;
        a.nBottom = 229;
        a.nRight = 529;
        a.cTitle = "Messaggi";
        a.lNoMsgBar = false;
        oWnd.New(a);
        oBar = dynamic_cast<TMsgBar*>(oWnd.oMsgBar);
        ShowWindow(oWnd.hWnd, SW_SHOW);
        EXPECT_TRUE(waitActive(oWnd.hWnd));
    }
};

// The darkest grey level between two columns of the bar as its surface holds it now, read
// without asking the bar to paint.
int darkestIn(TMsgBar& oBar, int nFrom, int nTo)
{
    RECT client;
    GetClientRect(oBar.hWnd, &client);
    HDC hDC = GetDC(oBar.hWnd);
    int nDarkest = 255;
    for (int y = 2; y < client.bottom - 2; ++y)
        for (int x = nFrom; x < nTo; ++x) {
            const COLORREF c = GetPixel(hDC, x, y);
            nDarkest = std::min(nDarkest, std::min({int(GetRValue(c)), int(GetGValue(c)), int(GetBValue(c))}));
        }
    ReleaseDC(oBar.hWnd, hDC);
    return nDarkest;
}

// The same inside a panel, its edge lines left out.
int darkestIn(TMsgBar& oBar, const TMsgItem& oItem)
{
    return darkestIn(oBar, oItem.nLeft() + 3, oItem.nLeft() + oItem.nSize - 1);
}

TEST(MsgBar, TheWindowsBarLaysItsPanelsFromTheRightEdgeNumCapsDateTime)
{
    MsgBarWindow w;
    ASSERT_NE(w.oBar, nullptr);
    EXPECT_EQ(GETMSGBARDEFAULT(), w.oBar);
    ASSERT_EQ(w.oBar->aItems.size(), 4u);
    RECT client;
    GetClientRect(w.oBar->hWnd, &client);
    // Digits are all as wide as each other, so the clock's width does not depend on the time.
    const std::string texts[] = {"Num", "Caps", xbase::DTOC(xbase::today()), "00:00:00"};
    int nRight = client.right;
    for (std::size_t n = 4; n-- > 0;) {
        const TMsgItem& o = *w.oBar->aItems[n];
        SCOPED_TRACE(n);
        EXPECT_EQ(o.nLeft(), nRight - o.nSize);
        EXPECT_TRUE(o.lTimer);
        EXPECT_EQ(o.nSize, w.oBar->GetWidth(texts[n], o.oFont) + 12);
        nRight -= o.nSize;
    }
    EXPECT_EQ(w.oBar->nBarHeight, 24);
    EXPECT_NE(w.oBar->oTimer, nullptr);
}

TEST(MsgBar, TheCapsPanelFollowsCapsLockThroughTheTimer)
{
    Lights lights;
    MsgBarWindow w;
    TMsgItem& oCaps = *w.oBar->aItems[1];
    TMsgItem& oNum = *w.oBar->aItems[0];
    // Light off: the text is in the disabled colour (the window colour), never dark.
    ASSERT_TRUE(settle([&] { return !oCaps.lActive && darkestIn(*w.oBar, oCaps) > 200; }));
    EXPECT_TRUE(oNum.lActive);
    EXPECT_LT(darkestIn(*w.oBar, oNum), 100) << "Num, lit, is drawn in the text colour";
    for (const bool lOn : {true, false, true}) {
        SCOPED_TRACE(lOn);
        lights.set("input3::capslock", lOn);
        // The timer redraws the panel on the bar's surface: no paint is asked for here.
        EXPECT_TRUE(settle([&] { return (darkestIn(*w.oBar, oCaps) < 100) == lOn; }));
        EXPECT_EQ(oCaps.lActive, lOn);
    }
}

TEST(MsgBar, TheBarShowsTheMessageOfAMenuItemOrOfTheControlUnderTheMouseAndElseItsDefault)
{
    MsgBarWindow w;
    w.oBar->cMsgDef = "Pronto";
    auto menu = TMenu::New();
    MENUITEM("&Archivi");
    TMenuItem* oItem = std::get<TMenuItem*>(MENUITEM("&Clienti...", "Gestione clienti", false, [](TMenuItem&) {}));
    ENDMENU();
    ENDMENU();
    w.oWnd.SetMenu(menu.get());
    registerPicture();
    BtnBmpArgs args;
    args.cResName = kPicture;
    TBtnBmp* oButton = TBtnBmp::New(20, 20, 40, 30, {}, w.oWnd, args);
    oButton->cMsg = "Cerca un cliente";
    struct Case {
        const char* name;
        std::function<void()> act;
        std::string cShown;
    };
    const Case cases[] = {
        {"a highlighted menu item",
         [&] { SendMessage(w.oWnd.hWnd, WM_MENUSELECT, MAKEWPARAM(WORD(oItem->nId), 0), LPARAM(menu->hMenu)); },
         "Gestione clienti"},
        {"the mouse over a control", [&] { QTest::mouseMove(mouseOf(oButton->hWnd), QPoint(5, 5)); },
         "Cerca un cliente"},
        {"no message", [&] { w.oWnd.SetMsg(""); }, "Pronto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.act();
        EXPECT_EQ(w.oBar->cMsg.empty() ? w.oBar->cMsgDef : w.oBar->cMsg, c.cShown);
    }
    // The default message is painted left of the panels; without one that part stays bare.
    const int nPanels = w.oBar->aItems.front()->nLeft();
    EXPECT_TRUE(settle([&] { return darkestIn(*w.oBar, 0, nPanels) < 100; }));
    w.oBar->cMsgDef.clear();
    w.oBar->Refresh(false);
    EXPECT_TRUE(settle([&] { return darkestIn(*w.oBar, 0, nPanels) > 200; }));
    // The window destroys its menu while the menu object is still there.
    DestroyWindow(w.oWnd.hWnd);
}

TEST(MsgBar, TheBarStaysAlongTheBottomEdgeAsTheWindowChangesSize)
{
    MsgBarWindow w;
    for (const int nHeight : {320, 160}) {
        SCOPED_TRACE(nHeight);
        SetWindowPos(w.oWnd.hWnd, nullptr, 0, 0, 450, nHeight, SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(w.oWnd.hWnd, &client);
        EXPECT_TRUE(settle([&] { return w.oBar->nTop == client.bottom - w.oBar->nBarHeight; }));
        EXPECT_EQ(w.oBar->nLeft, -1);
        EXPECT_EQ(w.oBar->nWidth(), client.right + 2);
    }
}

TEST(MsgBar, APanelWithAnActionShowsItsTooltipAndTakesTheClick)
{
    MsgBarWindow w;
    int nRow = -1, nCol = -1;
    TMsgItem* o = TMsgItem::New(
        *w.oBar, "Rete", 0, nullptr, std::nullopt, {}, {},
        [&](int r, int c) {
            nRow = r;
            nCol = c;
        },
        "Stato della rete");
    EXPECT_EQ(w.oBar->aItems.back().get(), o);
    RECT client;
    GetClientRect(w.oBar->hWnd, &client);
    EXPECT_EQ(o->nLeft(), client.right - o->nSize) << "the last panel added sits at the far right";
    const QPoint over(o->nLeft() + 5, 6);
    QTest::mouseMove(mouseOf(w.oBar->hWnd), over);
    EXPECT_NE(shownToolTip(), nullptr);
    QTest::mouseClick(mouseOf(w.oBar->hWnd), Qt::LeftButton, Qt::NoModifier, over);
    EXPECT_EQ(nRow, 6);
    EXPECT_EQ(nCol, o->nLeft() + 5);
    // A click on a panel without an action (the clock) does nothing.
    nRow = -1;
    QTest::mouseClick(mouseOf(w.oBar->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(w.oBar->aItems[3]->nLeft() + 5, 6));
    EXPECT_EQ(nRow, -1);
}

TEST(MsgBar, APanelWithPicturesShowsTheActiveOrTheInactiveOne)
{
    MsgBarWindow w;
    registerPicture();
    TMsgItem* o = TMsgItem::New(*w.oBar, "", 24, nullptr, std::nullopt, kPicture, {});
    ASSERT_NE(o->hBitmap1, nullptr);
    EXPECT_EQ(o->hBitmap2, nullptr);
    // The picture at row 3, two pixels into the panel: its ink from (4, 4) on.
    auto inkShown = [&] {
        HDC hDC = GetDC(w.oBar->hWnd);
        const COLORREF c = GetPixel(hDC, o->nLeft() + 2 + 6, 3 + 6);
        ReleaseDC(w.oBar->hWnd, hDC);
        return c == kPictureInk;
    };
    EXPECT_TRUE(settle(inkShown));
    o->lActive = false;
    o->Refresh();
    EXPECT_FALSE(inkShown()) << "no inactive picture: the panel shows none";
}

}  // namespace
}  // namespace ui

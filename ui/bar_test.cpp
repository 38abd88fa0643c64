// The button bar in a real window driven by real mouse and key events: the layout of its buttons
// with group gaps and separators, the hover colour coming and going, the grey picture and the
// dead click of a disabled button, Alt+letter, the tooltip on hover, the arrow part's menu and
// the bar following the window's width.
#include "ui/bar.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QSet>

#include "platform/gui/gdi.h"
#include "platform/gui/win_message.h"
#include "ui/bar_test_support.h"
#include "ui/btnbmp.h"
#include "ui/window_state.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;

TEST(Bar, ButtonsAreLaidOutLeftToRightWithAGapAndASeparatorBeforeEachGroup)
{
    // The window is 500 x 300 with buttons 65 wide and 55 high on a bar 55 high. Each step along
    // the row is 65 pixels, and a group start adds the 8-pixel gap.
    BarWindow w;
    TBtnBmp* oInterventi = w.add("Interventi");
    TBtnBmp* oClienti = w.add("Clienti", true);
    TBtnBmp* oMacchine = w.add("Macchine");
    TBtnBmp* oArticoli = w.add("Articoli");
    w.show();
    struct Case {
        TBtnBmp* oBtn;
        int nLeft;
    };
    // Worked: Interventi at 0; Clienti starts a group, 0 + 65 + 8 = 73; Macchine 73 + 65 = 138;
    // Articoli 138 + 65 = 203.
    const Case cases[] = {{oInterventi, 0}, {oClienti, 73}, {oMacchine, 138}, {oArticoli, 203}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.oBtn->GetText());
        EXPECT_EQ(c.oBtn->nLeft, c.nLeft);
        // GETCOORS gives top, left, bottom, right of the child window, so index 1 checks that the
        // real window sits where nLeft says.
        EXPECT_EQ(GETCOORS(c.oBtn->hWnd)[1], c.nLeft);
        // nWidth() and nHeight() report 66 and 56 for buttons made 65 x 55, one more than the step
        // between them.
        EXPECT_EQ(c.oBtn->nWidth(), 66);
        EXPECT_EQ(c.oBtn->nHeight(), 56);
    }
    EXPECT_EQ(w.oBar->Controls(), (std::vector<TControl*>{oInterventi, oClienti, oMacchine, oArticoli}));
    // Only Clienti starts a group, so one group is counted; the first button opens none.
    EXPECT_EQ(w.oBar->nGroups, 1);
    EXPECT_EQ(w.oWnd.oBar, w.oBar);
    // A top bar is kept both as the window's bar and as the object docked at its top edge.
    EXPECT_EQ(w.oWnd.oTop, w.oBar);
    // The separator pair 4 pixels left of the group's first button, on the bar's colour.
    EXPECT_TRUE(settle([&] { return shownAt(*w.oBar, 20, 69) == colorOf(GetSysColor(COLOR_BTNSHADOW)); }));
    // Shadow at column 69 (73 - 4) and highlight at 70, while columns 68 and 71 keep the bar's
    // colour, so the separator is exactly two pixels wide. Row 20 lies inside the 55-pixel bar.
    EXPECT_EQ(shownAt(*w.oBar, 20, 70), colorOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
    EXPECT_EQ(shownAt(*w.oBar, 20, 68), colorOf(kBarColor));
    EXPECT_EQ(shownAt(*w.oBar, 20, 71), colorOf(kBarColor));
}

TEST(Bar, AButtonInsertedAtAPositionPushesTheFollowingOnesRight)
{
    struct Case {
        const char* name;
        bool lGroup;
        int nLeftInserted;
        int nLeftPushed;
    };
    // Inserted at position 2 after Primo (at 0): a plain button goes to 65 and pushes Ultimo to 65
    // + 65 = 130. A group start goes to 65 + 8 = 73 and pushes Ultimo to 73 + 65 = 138.
    const Case cases[] = {{"plain", false, 65, 130}, {"starting a group", true, 73, 138}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case builds a fresh window, so one insertion does not shift the other's numbers.
        BarWindow w;
        TBtnBmp* oFirst = w.add("Primo");
        TBtnBmp* oLast = w.add("Ultimo");
        BtnBmpArgs at;
        at.nPos = 2;
        TBtnBmp* oMiddle = w.add("Mezzo", c.lGroup, {}, at);
        EXPECT_EQ(w.oBar->Controls(), (std::vector<TControl*>{oFirst, oMiddle, oLast}));
        EXPECT_EQ(oMiddle->nLeft, c.nLeftInserted);
        EXPECT_EQ(oLast->nLeft, c.nLeftPushed);
        // The pushed button's real window moves too, not only its nLeft.
        EXPECT_EQ(GETCOORS(oLast->hWnd)[1], c.nLeftPushed);
    }
}

TEST(Bar, ASideBarStacksItsButtonsAndABarAtARectangleStaysUndocked)
{
    application();
    registerPicture();
    TWindow oWnd;
    WindowArgs a;
    a.nBottom = 399;
    a.nRight = 399;
    oWnd.New(a);
    // A LEFT bar with 40 x 30 buttons stacks them down a column, each step being the button height
    // of 30.
    TBar* oSide = TBar::New(oWnd, 40, 30, "LEFT");
    BtnBmpArgs args;
    args.cResName = kPicture;
    TBtnBmp* oFirst = TBtnBmp::NewBar({}, false, *oSide, args);
    TBtnBmp* oSecond = TBtnBmp::NewBar({}, true, *oSide, args);
    EXPECT_EQ(oWnd.oLeft, oSide);
    // A side bar docks at the left edge only; the top slot stays empty.
    EXPECT_EQ(oWnd.oTop, nullptr);
    EXPECT_EQ(oSide->nMode, TBar::kLeft);
    EXPECT_EQ(oFirst->nTop, 0);
    EXPECT_EQ(oSecond->nTop, 30 + 8) << "one button high, plus the gap of the group it starts";
    EXPECT_EQ(oFirst->nLeft, 0);
    EXPECT_EQ(oSecond->nLeft, 0);

    // Top 250, left 100, width 200, height 32.
    TBar* oLoose = TBar::NewAt(250, 100, 200, oWnd, 32);
    // The newest bar takes the window's oBar slot even though it is not docked.
    EXPECT_EQ(oWnd.oBar, oLoose);
    EXPECT_EQ(oWnd.oLeft, oSide) << "a bar at a rectangle docks nowhere";
    // Bottom and right are inclusive: 250 + 32 - 1 = 281 and 100 + 200 - 1 = 299.
    EXPECT_EQ(GETCOORS(oLoose->hWnd), (std::vector<int>{250, 100, 281, 299}));
}

// The text a tooltip window shows.
std::string tipText(HWND hTip)
{
    // Returns the first non-empty label visible within the tooltip's frame; hidden or empty labels
    // are skipped.
    for (const QLabel* label : frameOf(hTip)->findChildren<QLabel*>())
        if (!label->text().isEmpty() && label->isVisibleTo(frameOf(hTip))) return label->text().toStdString();
    // Empty when the tooltip holds no such label.
    return {};
}

TEST(Bar, TheMouseOverAButtonPaintsItOnTheHoverColourAndShowsItsTooltipUntilItLeaves)
{
    BarWindow w;
    TBtnBmp* oFirst = w.add("Interventi");
    TBtnBmp* oSecond = w.add("Clienti", true);
    w.show();
    // Before any mouse movement the button sits on the bar colour and no tooltip shows; settle
    // waits for the first paint.
    ASSERT_TRUE(settle([&] { return shownAt(*oFirst, 5, 5) == colorOf(kBarColor); }));
    EXPECT_EQ(shownAt(*oFirst, 5, 65), colorOf(kBarColor)) << "the background reaches the button's last column";
    EXPECT_EQ(shownToolTip(), nullptr);

    // Moving into the first button sets lMOver at once, but the repaint in the hover colour and
    // the tooltip come later, hence settle.
    QTest::mouseMove(mouseOf(oFirst->hWnd), QPoint(10, 10));
    EXPECT_TRUE(oFirst->lMOver);
    EXPECT_TRUE(settle([&] { return shownAt(*oFirst, 5, 5) == colorOf(kBarHoverColor); }));
    EXPECT_EQ(shownAt(*oFirst, 5, 65), colorOf(kBarHoverColor));
    HWND hTip = shownToolTip();
    ASSERT_NE(hTip, nullptr);
    EXPECT_EQ(tipText(hTip), "Interventi");

    // Moving straight to the second button must both clear the first one's hover state and repaint
    // it.
    QTest::mouseMove(mouseOf(oSecond->hWnd), QPoint(10, 10));
    EXPECT_TRUE(settle([&] { return !oFirst->lMOver && shownAt(*oFirst, 5, 5) == colorOf(kBarColor); }))
        << "the first button goes back to the bar's colour when the mouse leaves it";
    EXPECT_TRUE(oSecond->lMOver);
    ASSERT_NE(shownToolTip(), nullptr);
    EXPECT_EQ(tipText(shownToolTip()), "Clienti") << "the tooltip follows the mouse to the other button";
}

TEST(Bar, ADisabledButtonShowsItsPictureInGreyAndIgnoresClicks)
{
    BarWindow w;
    bool lAllowed = false;
    int nRuns = 0;
    BtnBmpArgs args;
    // The condition reads lAllowed by reference, so changing it later and re-evaluating flips the
    // button.
    args.bWhen = [&](TWindow&) { return lAllowed; };
    // Without a caption the picture sits in the middle of the button.
    TBtnBmp* o = w.add(
        "", false, [&](TBtnBmp&) { ++nRuns; }, args);
    // An edit field to hold the focus, so the test can see that clicking the disabled button does
    // not take it.
    TControl* oField = TControl::New(w.oWnd, "EDIT", "", 120, 10, 141, 200);
    w.show();
    EXPECT_FALSE(IsWindowEnabled(o->hWnd)) << "a button whose condition says no starts disabled";
    SetFocus(oField->hWnd);

    // Every pixel of the picture area: the transparent colour shows the bar, the ink turns grey.
    RECT client;
    GetClientRect(o->hWnd, &client);
    // Offsets of the picture within the client area: with no caption the 16-pixel picture is
    // centred both ways.
    const int nTop = (client.bottom - kPictureSize) / 2;
    const int nLeft = (client.right - kPictureSize) / 2;
    // nTop + 8, nLeft + 8 lies inside the ink square (4 to 11). Waiting until it is no longer the
    // ink colour waits for the grey drawing.
    ASSERT_TRUE(settle([&] { return shownAt(*o, nTop + 8, nLeft + 8) != colorOf(kPictureInk); }));
    const QImage shot = frameOf(o->hWnd)->grab().toImage();
    // The picture's origin is mapped from the button's mouse widget into its frame, whose grab
    // holds the pixels.
    const QPoint origin = mouseOf(o->hWnd)->mapTo(frameOf(o->hWnd), QPoint(nLeft, nTop));
    int nGrey = 0;
    for (int y = 0; y < kPictureSize; ++y)
        for (int x = 0; x < kPictureSize; ++x) {
            const QColor c = shot.pixelColor(origin + QPoint(x, y));
            // The ink square of the test picture, columns and rows 4 to 11.
            const bool lInk = x >= 4 && x < 12 && y >= 4 && y < 12;
            if (!lInk) {
                EXPECT_EQ(c, colorOf(kBarColor)) << x << "," << y;
                continue;
            }
            // Greyed ink must be a true grey, with all three channels equal, and no darker than
            // 128.
            EXPECT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
            EXPECT_GE(c.red(), 128) << x << "," << y;
            ++nGrey;
        }
    // 8 x 8 = 64 ink pixels, all grey.
    EXPECT_EQ(nGrey, 64);

    clickOn(o->hWnd);
    SYSREFRESH();
    // The disabled button neither runs its action nor takes the focus from the field.
    EXPECT_EQ(nRuns, 0);
    EXPECT_EQ(GetFocus(), oField->hWnd);

    // Enabled again by its condition, it draws its own colours and acts.
    lAllowed = true;
    // AEvalWhen re-runs the buttons' conditions, which enables this one now that lAllowed is true.
    w.oWnd.AEvalWhen();
    // Once enabled, the ink pixel shows the picture's own dark blue again.
    EXPECT_TRUE(settle([&] { return shownAt(*o, nTop + 8, nLeft + 8) == colorOf(kPictureInk); }));
    clickOn(o->hWnd);
    EXPECT_EQ(nRuns, 1);
}

TEST(Bar, AltAndAMarkedLetterOrKeypadDigitClicksTheEnabledBarButton)
{
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        std::string cClicked;  // empty: none
    };
    // Alt selects the letter after &, and Alt with keypad 3 selects Pagina &3. X is marked on no
    // button and D only on the disabled one, so neither of the last two clicks anything.
    const Case cases[] = {
        {"Alt+N", Qt::Key_N, Qt::AltModifier, "&Nuovo"},
        {"Alt+S", Qt::Key_S, Qt::AltModifier, "Cerca per &socio"},
        {"Alt and keypad 3", Qt::Key_3, Qt::AltModifier | Qt::KeypadModifier, "Pagina &3"},
        {"Alt+X, marked nowhere", Qt::Key_X, Qt::AltModifier, ""},
        {"Alt+D, marked on a disabled button", Qt::Key_D, Qt::AltModifier, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so cClicked records only what this key press did.
        BarWindow w;
        std::string cClicked;
        auto note = [&](TBtnBmp& b) { cClicked = b.GetText(); };
        w.add("&Nuovo", false, note);
        w.add("Cerca per &socio", true, note);
        w.add("Pagina &3", false, note);
        BtnBmpArgs off;
        off.bWhen = [](TWindow&) { return false; };
        w.add("&Disattivo", false, note, off);
        TControl* oField = TControl::New(w.oWnd, "EDIT", "", 120, 10, 141, 200);
        w.show();
        // The key is pressed with the focus in the edit field, not on the bar.
        SetFocus(oField->hWnd);
        pressKey(c.key, c.mods);
        SYSREFRESH();
        EXPECT_EQ(cClicked, c.cClicked);
    }
}

// Chooses the second item of the menu the next opening shows; false when none showed.
void chooseSecondItemLater(bool& lShown)
{
    // Scheduled to run later, while the click opens the menu; it polls up to 2000 ms for an active
    // popup.
    later([&lShown] {
        QMenu* shown = nullptr;
        lShown = QTest::qWaitFor(
            [&] { return (shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
        // When no popup appeared, lShown stays false and no keys are sent.
        if (!lShown) return;
        // The first Down highlights the first item, the second moves to the second item, and
        // Return chooses it.
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Down);
        QTest::keyClick(shown, Qt::Key_Return);
    });
}

TEST(Bar, TheArrowPartOpensTheButtonsMenuAndTheRestRunsItsAction)
{
    std::string cChosen;
    // Builds a fresh menu of two items, Anteprima and Stampa, each recording its prompt in
    // cChosen.
    auto defineMenu = [&] {
        auto menu = TMenu::New(true);
        MENUITEM("&Anteprima", "", false, [&](TMenuItem& i) { cChosen = i.Prompt(); });
        MENUITEM("&Stampa", "", false, [&](TMenuItem& i) { cChosen = i.Prompt(); });
        ENDMENU();
        return menu;
    };
    struct Case {
        const char* name;
        std::function<BtnPopup()> popup;
        int nMade;  // menus made by the button's callable
    };
    int nMade = 0;
    // A kept menu is made once, outside the button's callable, so nMade stays 0. A made one is
    // built by the callable at each of the two openings, so nMade ends at 2.
    const Case cases[] = {
        {"a menu kept by the button", [&] { return BtnPopup(std::shared_ptr<TMenu>(defineMenu())); }, 0},
        {"a menu made at each opening",
         [&] {
             return BtnPopup(std::function<std::unique_ptr<TMenu>(TBtnBmp&)>([&](TBtnBmp&) {
                 ++nMade;
                 return defineMenu();
             }));
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BarWindow w;
        cChosen.clear();
        nMade = 0;
        int nActions = 0;
        BtnBmpArgs args;
        args.oPopup = c.popup();
        TBtnBmp* o = w.add(
            "Stampa", false, [&](TBtnBmp&) { ++nActions; }, args);
        w.show();
        // The arrow part widens the 66-pixel button by kPopupWidth.
        EXPECT_EQ(o->nWidth(), 66 + kPopupWidth);
        RECT client;
        GetClientRect(o->hWnd, &client);
        // The arrow: its top edge a black line from width - 9 to width - 6, its tip 2 rows below.
        const int y = (client.bottom - 2) / 2;
        EXPECT_TRUE(settle([&] { return shownAt(*o, y, client.right - 9) == QColor(Qt::black); }));
        EXPECT_EQ(shownAt(*o, y, client.right - 6), QColor(Qt::black));
        EXPECT_EQ(shownAt(*o, y + 2, client.right - 7), QColor(Qt::black));

        // Opened twice: a kept menu serves again, a made one is made afresh.
        for (int nOpening = 0; nOpening < 2; ++nOpening) {
            cChosen.clear();
            bool lMenuShown = false;
            // Armed for each opening, so the chooser acts once per menu shown.
            chooseSecondItemLater(lMenuShown);
            // The click lands at right - 5, within the arrow part, on the arrow's row.
            QTest::mouseClick(mouseOf(o->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(client.right - 5, y));
            EXPECT_TRUE(settle([&] { return !cChosen.empty(); }));
            EXPECT_TRUE(lMenuShown);
            EXPECT_EQ(cChosen, "&Stampa");
        }
        EXPECT_EQ(nMade, c.nMade);
        // Neither opening ran the button's own action.
        EXPECT_EQ(nActions, 0);
        EXPECT_EQ(o->TWindow::oPopup, nullptr) << "the button routes no command to the menu once it closed";

        // A click at (10, 10), away from the arrow part, runs the action instead.
        QTest::mouseClick(mouseOf(o->hWnd), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        EXPECT_EQ(nActions, 1);
    }
}

TEST(Bar, TheBarFollowsTheWindowsWidth)
{
    // A 400 x 300 window resized to 600 wide, then back to 300.
    BarWindow w(400, 300);
    w.add("Interventi");
    w.show();
    for (const int nWidth : {600, 300}) {
        SCOPED_TRACE(nWidth);
        SetWindowPos(w.oWnd.hWnd, nullptr, 0, 0, nWidth, 300, SWP_NOMOVE | SWP_NOZORDER);
        RECT client;
        GetClientRect(w.oWnd.hWnd, &client);
        // The bar spans the client width plus 2 and starts at -1 on both axes, so it reaches one
        // pixel past the client area on each side. settle waits for the resize to reach the bar.
        EXPECT_TRUE(settle([&] { return w.oBar->nWidth() == client.right + 2; }));
        EXPECT_EQ(w.oBar->nLeft, -1);
        EXPECT_EQ(w.oBar->nTop, -1);
    }
}

// A picture of the gallery: a coloured shape on the transparent magenta.
void registerShape(const char* cName, QRgb colour, bool lRound)
{
    // A 32 x 32 picture filled with magenta first, so its top-left pixel, the transparency key, is
    // magenta.
    QImage image(32, 32, QImage::Format_RGB32);
    image.fill(qRgb(255, 0, 255));
    QPainter p(&image);
    // A dark 2-pixel outline around the filled shape.
    p.setPen(QPen(QColor(40, 40, 40), 2));
    p.setBrush(QColor(colour));
    if (lRound)
        p.drawEllipse(4, 4, 24, 24);
    else
        p.drawRoundedRect(4, 6, 24, 20, 3, 3);
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Saved as BMP bytes and registered under the name, since button pictures are taken by
    // resource name.
    image.save(&buffer, "BMP");
    addImageResource(ResourceKind::Bitmap, cName, bytes);
}

TEST(BarGallery, AWindowWithItsBarOfGroupedButtonsAndItsMessageBarIsGrabbedForTheGallery)
{
    registerShape("GALLERIA1", qRgb(30, 110, 200), false);
    registerShape("GALLERIA2", qRgb(220, 120, 30), true);
    registerShape("GALLERIA3", qRgb(40, 160, 70), false);
    registerShape("GALLERIA4", qRgb(180, 40, 60), true);
    // A 520 x 260 window with its message bar shown.
    BarWindow w(520, 260, true);
    auto picture = [](const char* cName) {
        BtnBmpArgs a;
        a.cResName = cName;
        return a;
    };
    // Macchine's button is disabled by a condition that always says no.
    BtnBmpArgs off = picture("GALLERIA3");
    off.bWhen = [](TWindow&) { return false; };
    BtnBmpArgs arrow = picture("GALLERIA4");
    // The menu is begun for the arrow button; MENUITEM adds Anteprima to it before ENDMENU closes
    // it.
    arrow.oPopup = std::shared_ptr<TMenu>(TMenu::New(true));
    MENUITEM("&Anteprima");
    ENDMENU();
    auto add = [&](const char* cCaption, bool lGroup, BtnBmpArgs a) {
        a.cCaption = cCaption;
        a.cToolTip = std::string(cCaption);
        return TBtnBmp::NewBar({}, lGroup, *w.oBar, std::move(a));
    };
    TBtnBmp* oFirst = add("Interventi", false, picture("GALLERIA1"));
    add("Clienti", true, picture("GALLERIA2"));
    add("Macchine", false, off);
    add("Stampa", true, arrow);
    oFirst->cMsg = "Gestione interventi";
    w.show();
    // Hovering the first button puts the hover colour into the shot.
    QTest::mouseMove(mouseOf(oFirst->hWnd), QPoint(20, 20));
    ASSERT_TRUE(settle([&] { return shownAt(*oFirst, 3, 3) == colorOf(kBarHoverColor); }));
    SYSREFRESH();
    const QImage shot = frameOf(w.oWnd.hWnd)->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // The bar's colour, the hover colour, the message bar's gradient and the pictures all show.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) colours.insert(shot.pixel(x, y));
    // The colours checked are the bar's, the hover colour, the message bar's near-white gradient
    // shade, and the blue and orange of the two enabled plain pictures.
    for (const COLORREF c : {kBarColor, kBarHoverColor, RGB(254, 254, 255), RGB(30, 110, 200), RGB(220, 120, 30)})
        EXPECT_TRUE(colours.contains(colorOf(c).rgb())) << std::hex << c;
    // The shot goes to artefacts/bars.png under the build directory, which is made when absent.
    const QString dir = QDir(QStringLiteral(PALOMBRA_BUILD_DIR)).filePath(QStringLiteral("artefacts"));
    ASSERT_TRUE(QDir().mkpath(dir));
    EXPECT_TRUE(shot.save(QDir(dir).filePath(QStringLiteral("bars.png"))));
    // The window is destroyed by hand before the test ends.
    DestroyWindow(w.oWnd.hWnd);
}

}  // namespace
}  // namespace ui

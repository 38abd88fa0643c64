// TScrollBar driven by real mouse clicks on real scroll bars: a window's own vertical and
// horizontal bars (made by the window from its style, their line and page actions given to
// Activate) and the scroll-bar controls of a form bound by identifier. Arrows, trough, thumb
// dragged and released each move the bar as the program says and run their action; at the
// minimum a line up keeps the position and still runs its action.
#include "ui/scrollbar.h"

#include <gtest/gtest.h>

#include <QStyle>
#include <QStyleOptionSlider>

#include "platform/gui/win_scroll.h"
#include "ui/controls_demo_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;

// Where a part of a Qt scroll bar lies: arrows, trough before and after the thumb.
QPoint partOf(QScrollBar* b, QStyle::SubControl part) {
    QStyleOptionSlider opt;
    opt.initFrom(b);
    opt.subControls = QStyle::SC_All;
    opt.orientation = b->orientation();
    if (b->orientation() == Qt::Horizontal) opt.state |= QStyle::State_Horizontal;
    opt.minimum = b->minimum();
    opt.maximum = b->maximum();
    opt.sliderPosition = b->sliderPosition();
    opt.sliderValue = b->value();
    opt.singleStep = b->singleStep();
    opt.pageStep = b->pageStep();
    return b->style()->subControlRect(QStyle::CC_ScrollBar, &opt, part, b).center();
}

void clickPart(QScrollBar* b, QStyle::SubControl part) {
    QTest::mouseClick(b, Qt::LeftButton, Qt::NoModifier, partOf(b, part));
    SYSREFRESH();
}

// A log of the actions a bar ran.
struct ActionLog {
    std::vector<std::string> a;
    ScrollAction note(const char* c) {
        return [this, c]() -> Reply {
            a.push_back(c);
            return 0;
        };
    }
};

// The bar's thumb follows a drag as the program lets it, and its release is logged.
void watchThumb(TScrollBar& o, ActionLog& log) {
    o.bTrack = [&o, &log](int n) -> Reply {
        log.a.push_back("track " + std::to_string(n));
        o.SetPos(n);
        return 0;
    };
    o.bPos = [&log](int n) -> Reply {
        log.a.push_back("pos " + std::to_string(n));
        return 0;
    };
}

// Every way of moving a bar by the mouse, on a bar over 1..100 with pages of 10 standing at 50.
void driveBar(QScrollBar* q, TScrollBar& o, ActionLog& log) {
    ASSERT_NE(q, nullptr);
    o.SetRange(1, 100);
    o.nPgStep = 10;
    o.SetPos(50);
    struct Step {
        const char* cWhat;
        std::function<void()> act;
        int nPos;
        std::vector<std::string> aLog;
    };
    const Step aSteps[] = {
        {"the arrow after the thumb", [&] { clickPart(q, QStyle::SC_ScrollBarAddLine); }, 51, {"down"}},
        {"the arrow before the thumb", [&] { clickPart(q, QStyle::SC_ScrollBarSubLine); }, 50, {"up"}},
        {"the trough after the thumb", [&] { clickPart(q, QStyle::SC_ScrollBarAddPage); }, 60, {"pgdn"}},
        {"the trough before the thumb", [&] { clickPart(q, QStyle::SC_ScrollBarSubPage); }, 50, {"pgup"}},
        {"the thumb dragged", [&] {
             q->setSliderDown(true);
             q->setSliderPosition(80);
             SYSREFRESH();
         }, 80, {"track 80"}},
        {"the thumb released", [&] {
             q->setSliderDown(false);
             SYSREFRESH();
         }, 80, {"pos 80"}},
        {"a line up at the minimum", [&] {
             o.SetPos(1);
             clickPart(q, QStyle::SC_ScrollBarSubLine);
         }, 1, {"up"}},
    };
    for (const Step& s : aSteps) {
        SCOPED_TRACE(s.cWhat);
        log.a.clear();
        s.act();
        EXPECT_EQ(o.GetPos(), s.nPos);
        EXPECT_EQ(q->value(), s.nPos);
        EXPECT_EQ(log.a, s.aLog);
    }
}

TEST(WindowScrollBars, AWindowMakesItsBarsFromItsStyleAndTheirActionsComeFromActivate) {
    application();
    auto oWnd = std::make_unique<TWindow>();
    WindowArgs w;
    w.nBottom = 300;
    w.nRight = 400;
    w.lVScroll = true;
    w.lHScroll = true;
    oWnd->New(w);
    ASSERT_NE(oWnd->oVScroll, nullptr);
    ASSERT_NE(oWnd->oHScroll, nullptr);
    EXPECT_TRUE(oWnd->oVScroll->lIsChild);
    EXPECT_TRUE(oWnd->oVScroll->lVertical);
    EXPECT_FALSE(oWnd->oHScroll->lVertical);
    // A window's bar starts over 1..2 at its minimum.
    int nMin = 0, nMax = 0;
    ASSERT_TRUE(GetScrollRange(oWnd->hWnd, SB_VERT, &nMin, &nMax));
    EXPECT_EQ(std::pair(nMin, nMax), std::pair(1, 2));
    EXPECT_EQ(GetScrollPos(oWnd->hWnd, SB_VERT), 1);

    ActionLog vLog, hLog;
    ActivateArgs act;
    act.bUp = vLog.note("up");
    act.bDown = vLog.note("down");
    act.bPgUp = vLog.note("pgup");
    act.bPgDn = vLog.note("pgdn");
    act.bLeft = hLog.note("up");
    act.bRight = hLog.note("down");
    act.bPgLeft = hLog.note("pgup");
    act.bPgRight = hLog.note("pgdn");
    watchThumb(*oWnd->oVScroll, vLog);
    watchThumb(*oWnd->oHScroll, hLog);
    later([&] {
        waitActive(oWnd->hWnd);
        {
            SCOPED_TRACE("vertical");
            driveBar(windowBar(oWnd->hWnd, Qt::Vertical), *oWnd->oVScroll, vLog);
        }
        {
            SCOPED_TRACE("horizontal");
            driveBar(windowBar(oWnd->hWnd, Qt::Horizontal), *oWnd->oHScroll, hLog);
        }
        DestroyWindow(oWnd->hWnd);
    });
    oWnd->Activate(act);

    // A window without the scroll styles has no bar objects.
    auto oPlain = std::make_unique<TWindow>();
    oPlain->New({});
    EXPECT_EQ(oPlain->oVScroll, nullptr);
    EXPECT_EQ(oPlain->oHScroll, nullptr);
}

TEST(ControlScrollBars, BarsBoundByIdentifierTakeTheirDirectionFromTheTemplateAndRunTheirActions) {
    DemoForm f;
    ActionLog hLog, vLog;
    auto argsFor = [](ActionLog& log) {
        ScrollBarArgs a;
        a.lVertical = true;  // the template's direction wins
        a.nMin = 1;
        a.nMax = 2;
        a.bGoUp = log.note("up");
        a.bGoDown = log.note("down");
        a.bPageUp = log.note("pgup");
        a.bPageDown = log.note("pgdn");
        return a;
    };
    TScrollBar* oHorz = TScrollBar::ReDefine(kHorzBar, f.oDlg, argsFor(hLog));
    TScrollBar* oVert = TScrollBar::ReDefine(kVertBar, f.oDlg, argsFor(vLog));
    watchThumb(*oHorz, hLog);
    watchThumb(*oVert, vLog);
    f.Run([&] {
        EXPECT_FALSE(oHorz->lVertical);
        EXPECT_TRUE(oVert->lVertical);
        EXPECT_FALSE(oHorz->lIsChild);
        // Binding set the range and put the bar at its minimum.
        EXPECT_EQ(controlBar(oHorz->hWnd)->minimum(), 1);
        EXPECT_EQ(oHorz->GetPos(), 1);
        {
            SCOPED_TRACE("horizontal control");
            driveBar(controlBar(oHorz->hWnd), *oHorz, hLog);
        }
        {
            SCOPED_TRACE("vertical control");
            driveBar(controlBar(oVert->hWnd), *oVert, vLog);
        }
    });
}

TEST(ControlScrollBars, ABarMadeInCodeHasTheDefaultSizeOfItsDirection) {
    application();
    auto oWnd = std::make_unique<TWindow>();
    oWnd->New({});
    ScrollBarArgs h;
    h.lVertical = false;
    struct Case {
        TScrollBar* o;
        int nWidth, nHeight;
    };
    const Case aCases[] = {{TScrollBar::New(*oWnd, 10, 10), 16, 100}, {TScrollBar::New(*oWnd, 10, 40, h), 100, 17}};
    for (const Case& c : aCases) {
        ASSERT_NE(c.o->hWnd, nullptr);
        EXPECT_EQ(GetClassName(c.o->hWnd), "SCROLLBAR");
        EXPECT_EQ(c.o->nWidth(), c.nWidth);
        EXPECT_EQ(c.o->nHeight(), c.nHeight);
        EXPECT_EQ(controlBar(c.o->hWnd)->orientation(), c.o->lVertical ? Qt::Vertical : Qt::Horizontal);
    }
}

}  // namespace
}  // namespace ui

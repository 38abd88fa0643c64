// TSay bound by identifier in a form: the text shown through a picture, or as text without
// one; Refresh reading the value callable again (a date in the program's format); a value put
// replacing the callable; a colour callable read again; a text that widens to fit; and a
// clickable text answering the hit test so that it gets the mouse.
#include "ui/say.h"

#include <gtest/gtest.h>

#include "ui/font.h"
#include "xbase/date.h"
#include "ui/controls_demo_test_support.h"

namespace ui {
namespace {

using namespace platform;
using namespace ui::testing;
using namespace ui::controls_testing;
using xbase::Value;

QImage shot(HWND hWnd) { return platform::clientWidgetOf(hWnd)->grab().toImage(); }

// Whether any pixel of the image is close to the colour (text edges are blended).
bool shows(const QImage& img, COLORREF c) {
    const QColor want(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor p = img.pixelColor(x, y);
            if (std::abs(p.red() - want.red()) < 40 && std::abs(p.green() - want.green()) < 40 &&
                std::abs(p.blue() - want.blue()) < 40)
                return true;
        }
    return false;
}

TEST(Say, ATextBoundByIdentifierShowsItsValueThroughItsPictureAndFollowsTheCallable) {
    DemoForm f;
    Value v = Value::text("Rossi Mario");
    TSay* o = TSay::ReDefine(kName, [&](TSay&) { return v; }, f.oDlg);
    // The caption is there before the window.
    EXPECT_EQ(o->cCaption, "Rossi Mario");
    f.Run([&] {
        EXPECT_EQ(o->GetText(), "Rossi Mario");
        struct Case {
            Value v;
            const char* cPicture;
            const char* cShown;
        };
        const Case aCases[] = {
            {Value::number(1234.5, 9, 2), "@E 999,999.99", "  1.234,50"},
            {Value::number(1234.5, 9, 2), "", "1234.50"},
            {Value::date(xbase::dayNumber(2024, 2, 29)), "", "29/02/2024"},
            {Value::text("bologna"), "@!", "BOLOGNA"},
            {Value::logical(true), "", "T"},
        };
        for (const Case& c : aCases) {
            SCOPED_TRACE(c.cShown);
            o->cPicture = c.cPicture;
            v = c.v;
            o->Refresh();
            EXPECT_EQ(o->GetText(), c.cShown);
            EXPECT_EQ(o->cCaption, c.cShown);
        }
        // A value put replaces the callable: the variable no longer shows.
        o->cPicture.clear();
        o->VarPut(Value::text("Bianchi Anna"));
        v = Value::text("Verdi Luca");
        o->Refresh();
        EXPECT_EQ(o->GetText(), "Bianchi Anna");
        EXPECT_EQ(o->VarGet().asText(), "Bianchi Anna");
    });
}

TEST(Say, SetTextDrawsTheTextInTheColourItsCallableGivesAndAWideningTextGrows) {
    DemoForm f;
    COLORREF nColor = RGB(200, 0, 0);
    SayArgs a;
    a.nClrText = SayColor([&] { return nColor; });
    a.lAdjust = true;
    TSay* o = TSay::ReDefine(kPosition, nullptr, f.oDlg, a);
    f.Run([&] {
        const QImage blank = shot(o->hWnd);
        o->SetText(Value::text("Posizione 1"));
        EXPECT_EQ(o->GetText(), "Posizione 1");
        EXPECT_FALSE(shows(blank, RGB(200, 0, 0)));
        EXPECT_TRUE(settle([&] { return shows(shot(o->hWnd), RGB(200, 0, 0)); }));
        // The colour callable is read again on Refresh.
        nColor = RGB(0, 0, 200);
        o->bGet = [](TSay&) { return Value::text("Posizione 2"); };
        o->Refresh();
        EXPECT_TRUE(settle([&] { return shows(shot(o->hWnd), RGB(0, 0, 200)); }));
        EXPECT_FALSE(shows(shot(o->hWnd), RGB(200, 0, 0)));
        // A longer text widens the control to the text and some room.
        const int nBefore = o->nWidth();
        const std::string cLong(60, 'W');
        o->SetText(Value::text(cLong));
        EXPECT_EQ(o->nWidth(), std::max(nBefore, o->GetWidth(cLong) + 20));
        EXPECT_GT(o->nWidth(), nBefore);
    });
}

TEST(Say, OnlyAClickableTextAnswersTheHitTestAndShowsTheHand) {
    DemoForm f;
    TSay* oName = TSay::ReDefine(kName, [](TSay&) { return Value::text("Rossi"); }, f.oDlg);
    TSay* oPos = TSay::ReDefine(kPosition, [](TSay&) { return Value::text("1"); }, f.oDlg);
    oName->lWantClick = true;
    f.Run([&] {
        EXPECT_EQ(SendMessage(oName->hWnd, WM_NCHITTEST, 0, 0), HTCLIENT);
        EXPECT_NE(SendMessage(oPos->hWnd, WM_NCHITTEST, 0, 0), HTCLIENT);
        ASSERT_NE(oName->oCursor, nullptr);
        EXPECT_EQ(oPos->oCursor, nullptr);
    });
}

TEST(Say, ATextMadeInCodeTakesTheWidthOfItsTextTheHeightOfItsFontAndTheWindowsColours) {
    application();
    auto oWnd = std::make_unique<TWindow>();
    WindowArgs w;
    w.nClrBack = RGB(240, 230, 200);
    oWnd->New(w);
    auto oBig = std::make_shared<TFont>("Arial", 0, -20);
    struct Case {
        const char* cText;
        SayArgs args;
        int nHeight;  // pixels: the font's height and 3
    };
    SayArgs big;
    big.oFont = oBig;
    SayArgs sunken;
    sunken.lSunken = true;
    sunken.nWidth = 120;
    const Case aCases[] = {{"Totale", {}, 18}, {"Totale generale", big, 23}, {"Riquadro", sunken, 18}};
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.cText);
        const std::string cText = c.cText;
        TSay* o = TSay::New(10, 20, [cText](TSay&) { return Value::text(cText); }, *oWnd, c.args);
        ASSERT_NE(o->hWnd, nullptr);
        EXPECT_EQ(GetClassName(o->hWnd), "STATIC");
        EXPECT_EQ(o->GetText(), cText);
        EXPECT_EQ(o->nWidth(), c.args.nWidth ? c.args.nWidth : oWnd->GetWidth(cText, c.args.oFont));
        EXPECT_EQ(o->nHeight(), c.nHeight);
        EXPECT_EQ(o->nClrPane, RGB(240, 230, 200));
        EXPECT_EQ((o->nExStyle & 0x200) != 0, c.args.lSunken);
    }
}

}  // namespace
}  // namespace ui

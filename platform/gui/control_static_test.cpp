// Static texts and their mnemonics: the marked letter is underlined on screen, "&&" shows one
// ampersand, SS_NOPREFIX shows the text as it is, and Alt with the letter in a dialog moves the
// focus to the first tab stop after the text.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/gui/dialog_box.h"
#include "platform/gui/dialog_template.h"
#include "platform/gui/gdi_test_support.h"
#include "platform/gui/win_message.h"
#include "platform/gui/detail/win_object.h"

namespace platform {
namespace {

LRESULT hostProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

class StaticTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = testing::makeWindow("STATICHOST", hostProc, WS_OVERLAPPEDWINDOW, 300, 200);
        ShowWindow(host, SW_SHOW);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(windowFromHandle(host)->frame));
    }
    void TearDown() override { DestroyWindow(host); }

    // The static as it appears on screen, made fresh for each text and style.
    QImage shot(const char* text, DWORD style = 0) {
        HWND s = CreateWindowEx(0, "STATIC", text, WS_CHILD | WS_VISIBLE | SS_LEFT | style, 10, 10, 150, 30, host, 1);
        const QImage image = windowFromHandle(s)->client->grab().toImage().convertToFormat(QImage::Format_RGB32);
        DestroyWindow(s);
        return image;
    }
    HWND host = nullptr;
};

// The part of `a` that differs from `b` (same size), as a rectangle.
QRect difference(const QImage& a, const QImage& b) {
    QImage diff(a.size(), QImage::Format_RGB32);
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) diff.setPixel(x, y, a.pixel(x, y) == b.pixel(x, y) ? 0xFFFFFFFF : 0xFF000000);
    return testing::inkBounds(diff, 0xFFFFFFFF);
}

TEST_F(StaticTextTest, TheMarkedLetterIsUnderlinedAndNothingElseChanges) {
    const QImage marked = shot("&Nome");
    const QImage plain = shot("Nome");
    const QRgb paper = plain.pixel(plain.width() - 1, plain.height() - 1);
    const QRect letters = testing::inkBounds(plain, paper);
    ASSERT_FALSE(letters.isEmpty());
    const QRect underline = difference(marked, plain);
    ASSERT_FALSE(underline.isEmpty());
    // The line sits under the first letter only, at or below the foot of the letters.
    EXPECT_GE(underline.top(), letters.bottom() - 2);
    EXPECT_LE(underline.left(), letters.left() + 1);
    EXPECT_LT(underline.width(), letters.width() / 2);
    EXPECT_LE(underline.height(), 3);
}

TEST_F(StaticTextTest, TwoAmpersandsShowOneAndNoPrefixShowsTheTextAsItIs) {
    struct Case {
        const char* text;
        DWORD style;
        const char* sameAs;
        DWORD sameStyle;
    };
    const Case cases[] = {
        {"Rossi && Figli", 0, "Rossi & Figli", SS_NOPREFIX},
        {"&Nome", SS_NOPREFIX, "&&Nome", 0},
        {"Tutto&", 0, "Tutto&", SS_NOPREFIX},  // a final '&' marks nothing
    };
    for (const Case& c : cases) {
        const QImage a = shot(c.text, c.style), b = shot(c.sameAs, c.sameStyle);
        EXPECT_TRUE(difference(a, b).isEmpty()) << c.text;
    }
    // And the literal '&' really is drawn.
    EXPECT_FALSE(difference(shot("&Nome", SS_NOPREFIX), shot("Nome")).isEmpty());
}

constexpr const char* kTemplates = R"(
DIALOG LABELS 10 10 200 120
  CAPTION "Etichette"
  FONT 8 "MS Sans Serif"
  CONTROL "&Nome" 401 STATIC 5 5 40 10
  CONTROL "" 402 EDIT 50 5 100 12 STYLE WS_BORDER | WS_TABSTOP
  CONTROL "&Via" 403 STATIC 5 20 40 10
  CONTROL "senza marca" 404 STATIC 50 20 40 10
  CONTROL "" 405 EDIT 50 35 100 12 STYLE WS_BORDER
  CONTROL "" 406 EDIT 50 50 100 12 STYLE WS_BORDER | WS_TABSTOP | WS_DISABLED
  CONTROL "" 407 EDIT 50 65 100 12 STYLE WS_BORDER | WS_TABSTOP
  CONTROL "&Memo" 408 STATIC 5 80 40 10 STYLE SS_NOPREFIX
  CONTROL "" 409 EDIT 50 80 100 12 STYLE WS_BORDER | WS_TABSTOP
END
)";

LRESULT labelsProc(HWND, UINT msg, WPARAM, LPARAM) { return msg == WM_INITDIALOG ? 1 : 0; }

TEST_F(StaticTextTest, AltWithTheMarkedLetterFocusesTheFirstTabStopAfterTheText) {
    std::string error;
    const auto parsed = parseDialogTemplates(kTemplates, &error);
    ASSERT_TRUE(parsed) << error;
    HWND dlg = createDialogFromTemplate(parsed->front(), nullptr, labelsProc, 0);
    ASSERT_NE(dlg, nullptr);
    ShowWindow(dlg, SW_SHOW);
    ASSERT_TRUE(QTest::qWaitForWindowActive(windowFromHandle(dlg)->frame));
    SetFocus(GetDlgItem(dlg, 409));
    struct Step {
        Qt::Key key;
        int focused;
    };
    // 404 is another text, 405 has no tab stop and 406 is disabled: Alt+V lands on 407. The
    // SS_NOPREFIX text has no mnemonic, so Alt+M leaves the focus where it is.
    const Step steps[] = {{Qt::Key_N, 402}, {Qt::Key_V, 407}, {Qt::Key_M, 407}, {Qt::Key_N, 402}};
    for (const Step& s : steps) {
        QTest::keyClick(QApplication::focusWidget(), s.key, Qt::AltModifier);
        EXPECT_EQ(GetDlgCtrlID(GetFocus()), s.focused) << char(s.key);
    }
    // The letter typed without Alt is text for the field.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_V);
    EXPECT_EQ(GetDlgCtrlID(GetFocus()), 402);
    EXPECT_EQ(GetDlgItemText(dlg, 402), "v");
    DestroyWindow(dlg);
}

}  // namespace
}  // namespace platform

// Fonts: stock faces by name, fonts made from a description (bold, points, printer heights),
// fonts picked in the font dialog, and which handles a font object releases.
#include "ui/font.h"

#include <gtest/gtest.h>

#include <QFontDialog>
#include <QTest>
#include <QTimer>
#include <functional>

#include "platform/gui/gdi.h"
#include "platform/gui/win_paint.h"
#include "ui/drawing_test_support.h"

namespace ui {
namespace {

using namespace platform;

// Reads a font's description, failing the test when the handle cannot be read.
LOGFONTA describe(HFONT font)
{
    LOGFONTA log;
    EXPECT_NE(GetObjectA(font, sizeof log, &log), 0);
    return log;
}

// A deleted font handle can no longer be read, so a zero from GetObjectA marks it as gone.
bool isLive(HFONT font)
{
    LOGFONTA log;
    return GetObjectA(font, sizeof log, &log) != 0;
}

// Answers the font dialog once it is up, from inside its modal loop.
void answerFontDialog(std::function<void(QFontDialog*)> answer)
{
    // A zero-delay timer runs once the constructor's modal font dialog pumps events; it then polls
    // for up to 2000 ms until the active modal widget is a QFontDialog, and only then answers.
    QTimer::singleShot(0, [answer = std::move(answer)] {
        QFontDialog* dialog = nullptr;
        const bool up = QTest::qWaitFor(
            [&] { return (dialog = qobject_cast<QFontDialog*>(QApplication::activeModalWidget())) != nullptr; }, 2000);
        EXPECT_TRUE(up) << "the font dialog did not come up";
        if (up) answer(dialog);
    });
}

TEST(Font, AStockFaceNameInAnyCaseTakesTheStockFontWhateverTheHeight)
{
    testing::application();
    struct Case {
        const char* face;
        int stock;
    };
    const Case cases[] = {{"ansi_var_font", ANSI_VAR_FONT},
                          {"OEM_FIXED_FONT", OEM_FIXED_FONT},
                          {"Ansi_Fixed_Font", ANSI_FIXED_FONT},
                          {"system_font", SYSTEM_FONT},
                          {"DEVICE_DEFAULT_FONT", DEVICE_DEFAULT_FONT},
                          {"system_fixed_font", SYSTEM_FIXED_FONT},
                          {"default_gui_font", DEFAULT_GUI_FONT}};
    for (const Case& c : cases) {
        // Width 0, height 99 and bold are passed, yet the stock font wins and its own values are
        // read back.
        TFont font(c.face, 0, 99, false, true);
        HGDIOBJ stock = GetStockObject(c.stock);
        EXPECT_EQ(HGDIOBJ(font.hFont), stock) << c.face;
        const LOGFONTA log = describe(font.hFont);
        EXPECT_EQ(font.nInpHeight, log.lfHeight) << c.face;
        EXPECT_EQ(font.cFaceName, std::string(log.lfFaceName)) << c.face;
        EXPECT_EQ(font.lBold, log.lfWeight >= FW_BOLD) << c.face;
        EXPECT_EQ(font.nCharSet, log.lfCharSet) << c.face;
        EXPECT_GT(font.nAscent, 0) << c.face;
        font.End();
        EXPECT_EQ(font.hFont, nullptr);
        // Calling End on a stock font does not remove it.
        EXPECT_TRUE(isLive(reinterpret_cast<HFONT>(stock))) << "a stock font outlives End: " << c.face;
    }
}

TEST(Font, AFaceIsMadeFromAllItsValuesWithBoldAddingToTheWeight)
{
    testing::application();
    // Italic and strike-out on, underline off; bold with a weight of 0 must give exactly FW_BOLD.
    TFont font(GETSYSFONT(), 0, -12, false, true, 0, 0, 0, true, false, true);
    ASSERT_NE(font.hFont, nullptr);
    const LOGFONTA log = describe(font.hFont);
    EXPECT_EQ(std::string(log.lfFaceName), "Segoe UI");
    EXPECT_EQ(log.lfHeight, -12);
    EXPECT_EQ(log.lfWeight, FW_BOLD);
    EXPECT_EQ(log.lfItalic, 1);
    EXPECT_EQ(log.lfUnderline, 0);
    EXPECT_EQ(log.lfStrikeOut, 1);
    // No character set is given, so the class default is used.
    EXPECT_EQ(log.lfCharSet, TFont::nDefaultCharSet);
    EXPECT_EQ(font.nWeight, FW_BOLD);
    EXPECT_FALSE(font.lDestroy);
    // nHeight drops the sign of -12, and _nHeight changes only the request, not the font already
    // made.
    EXPECT_EQ(font.nHeight(), 12);
    font._nHeight(20);
    EXPECT_EQ(font.nHeight(), 20);

    const HFONT made = font.hFont;
    font.End();
    EXPECT_EQ(font.hFont, nullptr);
    EXPECT_FALSE(isLive(made));
}

TEST(Font, HeightsInPointsFollowTheScreenOrThePrinter)
{
    testing::application();
    HDC screen = GetDC(nullptr);
    const int screenDpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // The expected heights depend on a 96-dpi screen and a 600-dpi printer, so both are asserted
    // first.
    ASSERT_EQ(screenDpi, 96);
    HDC printer = CreateDCA(nullptr, kPdfPrinterName, nullptr, nullptr);
    ASSERT_NE(printer, nullptr);
    ASSERT_EQ(GetDeviceCaps(printer, LOGPIXELSY), 600);

    struct Case {
        int width, height;
        HDC device;
        bool points;
        int made;
    };
    // Each case gives the width, the height, the device, whether the height is in points, and the
    // height expected in the font.
    const Case cases[] = {
        {0, 9, nullptr, true, -12},    // 9 points on a 96-dpi screen, as a character height
        {0, -10, nullptr, true, -13},  // the sign given does not matter; 13.33 rounds to 13
        {5, 9, nullptr, true, 9},      // a width keeps the height as given
        {0, 9, nullptr, false, 9},     // not in points
        {0, 10, printer, false, 83},   // 10 points at 600 dpi
    };
    for (const Case& c : cases) {
        TFont font("Arial", c.width, c.height, false, false, 0, 0, 0, false, false, false, std::nullopt, 0, 0, 0,
                   c.device, 0, c.points);
        EXPECT_EQ(font.nInpHeight, c.made) << c.height;
        EXPECT_EQ(describe(font.hFont).lfHeight, c.made) << c.height;
        EXPECT_EQ(font.oDevice, c.device);
    }
    DeleteDC(printer);
}

TEST(Font, AFontObjectReleasesOnlyTheHandleItMade)
{
    testing::application();
    HFONT made = nullptr;
    {
        // A font the object made itself is deleted when the object goes out of scope.
        TFont font("Arial", 0, -14);
        made = font.hFont;
        ASSERT_TRUE(isLive(made));
    }
    EXPECT_FALSE(isLive(made)) << "a font made by the object goes with it";

    // A font made outside the object, to be wrapped without being handed over.
    HFONT foreign = CreateFontA(-15, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, "Courier New");
    {
        TFont wrapped = TFont::FromHandle(foreign);
        EXPECT_EQ(wrapped.hFont, foreign);
        EXPECT_EQ(wrapped.cFaceName, "Courier New");
        // The values come back from the handle: -15 as created, and bold because its weight is
        // FW_BOLD.
        EXPECT_EQ(wrapped.nInpHeight, -15);
        EXPECT_TRUE(wrapped.lBold);
        EXPECT_GT(wrapped.nAscent, 0);
    }
    EXPECT_TRUE(isLive(foreign)) << "a font standing for another's handle leaves it alone";
    DeleteObject(foreign);
}

TEST(Font, TheFontDialogSuppliesTheValuesOnlyWhenAFaceIsChosen)
{
    testing::application();
    answerFontDialog([](QFontDialog* d) {
        QFont chosen(QStringLiteral("Liberation Serif"));
        chosen.setPointSize(15);
        chosen.setItalic(true);
        d->setCurrentFont(chosen);
        d->accept();
    });
    // The dialog's 15 points become a character height of -20 on a 96-dpi screen (15 × 96 / 72).
    TFont chosen("Arial", 0, -12, true);
    EXPECT_TRUE(chosen.lChoose);
    EXPECT_EQ(chosen.cFaceName, "Liberation Serif");
    EXPECT_EQ(chosen.nInpHeight, -20);
    EXPECT_TRUE(chosen.lItalic);
    EXPECT_EQ(std::string(describe(chosen.hFont).lfFaceName), "Liberation Serif");

    answerFontDialog([](QFontDialog* d) { d->reject(); });
    // A rejected dialog keeps the requested Arial, -12 and bold, and lChoose stays false.
    TFont kept("Arial", 0, -12, true, true);
    EXPECT_FALSE(kept.lChoose);
    EXPECT_EQ(std::string(describe(kept.hFont).lfFaceName), "Arial");
    EXPECT_EQ(describe(kept.hFont).lfHeight, -12);
    EXPECT_EQ(describe(kept.hFont).lfWeight, FW_BOLD);
}

}  // namespace
}  // namespace ui

// The program's windows as they show on demonstration archives: the main window maximised with
// its menu, bar and message bar, the articles list with data, the article form, a message box
// and the information dialog, each saved as a picture under build/artefacts/ for a person to
// look at, and checked for what must be there.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QScreen>

#include "app/main_window.h"
#include "app/startup.h"
#include "lib/window_prompt.h"
#include "platform/gui/gui_test_support.h"
#include "tests/cli_tool.h"
#include "tests/program_script.h"
#include "tests/scratch_folder.h"

namespace {

using namespace program_testing;
using testing_support::runTool;
using testing_support::ScratchFolder;

// Grabs the widget, saves it as a PNG under the build's artefacts folder and returns the picture
// so the caller can check its pixels. On a null widget it records a failure and returns an empty
// image, on which PixelsNear counts 0.
QImage Save(QWidget* w, const char* cName)
{
    EXPECT_NE(w, nullptr) << cName;
    if (!w) return {};
    const QString folder = QStringLiteral(PALOMBRA_BUILD_DIR "/artefacts");
    QDir().mkpath(folder);
    QImage image = w->grab().toImage();
    // The folder is made just above but its result is not checked, so a missing folder shows up
    // here as a failed save.
    EXPECT_TRUE(image.save(folder + "/" + cName + ".png")) << cName;
    return image;
}

QWidget* FrameOf(ui::TWindow* w) { return w ? ui::testing::frameOf(w->hWnd) : nullptr; }

// How many pixels of the picture are close to the colour.
int PixelsNear(const QImage& image, QColor c)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            // The distance is the sum of the three channel differences, and only a sum under 30
            // counts. For example, (0x30,0x77,0xB6) against (0x2E,0x75,0xB6) gives 2+2+0=4 and
            // counts, while a blue off by 30 alone does not. The comparison gives 0 or 1.
            n += std::abs(p.red() - c.red()) + std::abs(p.green() - c.green()) + std::abs(p.blue() - c.blue()) < 30;
        }
    return n;
}

TEST(ProgramScreens, TheMainWindowTheArticlesListAndFormAMessageBoxAndTheInformationDialog)
{
    ScratchFolder folder("program_screens");
    // The demonstration archives are written into the scratch folder first, so the windows show
    // data and the list has rows to open.
    ASSERT_EQ(runTool({"demo", ".", "--interventi", "0"}).status, 0);
    platform::testing::application();
    // The prompt in place before is kept and put back once the program has ended.
    const auto previousPrompt = lib::installWindowPrompt();
    app::INIT();

    // Steps run strictly in order, and each waits for its condition before acting. Any action that
    // opens the next window must therefore sit in the step before the one that checks for that
    // window.
    Script script;
    script.step("the program is ready", [] { return app::mainWindowReady(); },
                [] {
                    QWidget* frame = FrameOf(ui::WNDMAIN());
                    ASSERT_NE(frame, nullptr);
                    EXPECT_TRUE(frame->isMaximized());
                    EXPECT_EQ(frame->windowTitle(), QStringLiteral("PALOMBRA - Gestione Interventi"));
                    Save(frame, "main_window");
                    // This only opens the menu; the next step waits until the pop-up is up before
                    // choosing an item by its mnemonic.
                    clickMenu(ui::WNDMAIN()->hWnd, "&Modifica");
                });
    script.step("the Modifica menu is open", [] { return shownMenu() != nullptr; },
                [] { QTest::keyClick(shownMenu(), Qt::Key_R); });
    script.step("the list", [] { return shownDialog("ARTICOLI") != nullptr; },
                [] {
                    Save(FrameOf(shownDialog("ARTICOLI")), "articles_list");
                    click(itemOf("ARTICOLI", 203));
                });
    script.step("the form", [] { return shownDialog("ARTICOLO") != nullptr; },
                [] {
                    EXPECT_FALSE(platform::GetWindowText(itemOf("ARTICOLO", 101)).empty());
                    Save(FrameOf(shownDialog("ARTICOLO")), "article_form");
                    click(itemOf("ARTICOLO", 202));
                });
    // Control 204 is clicked only once the form has gone, so the click lands on the list and not
    // the form; the next step expects the question box.
    script.step("the list again", [] { return !shownDialog("ARTICOLO"); }, [] { click(itemOf("ARTICOLI", 204)); });
    script.step("the deletion's question", [] { return shownBox() != nullptr; },
                [] {
                    EXPECT_EQ(boxText(), "Confermi la cancellazione?");
                    Save(shownBox(), "message_box");
                    // Annulla closes the box, and the following step waits for the list with no
                    // box over it.
                    pressBoxButton("Annulla");
                });
    script.step("the list, to close", [] { return shownDialog("ARTICOLI") && !shownBox(); },
                [] { click(itemOf("ARTICOLI", 201)); });
    script.step("the list closed", [] { return !shownDialog("ARTICOLI"); },
                [] { clickMenu(ui::WNDMAIN()->hWnd, "&?"); });
    script.step("the ? menu is open", [] { return shownMenu() != nullptr; },
                [] { QTest::keyClick(shownMenu(), Qt::Key_I); });
    script.step("the information dialog", [] { return shownDialog("INFOS") != nullptr; },
                [] {
                    EXPECT_EQ(platform::GetWindowText(itemOf("INFOS", 102)), "PALOMBRA - Gestione Interventi");
                    EXPECT_EQ(platform::GetWindowText(itemOf("INFOS", 103)), "Versione: 1.08");
                    const QImage shot = Save(FrameOf(shownDialog("INFOS")), "information_dialog");
                    // The logo's blue disc and orange rim are there.
                    EXPECT_GT(PixelsNear(shot, QColor(0x2E, 0x75, 0xB6)), 500);
                    EXPECT_GT(PixelsNear(shot, QColor(0xED, 0x7D, 0x31)), 50);
                    // Escape goes to control 201's input widget, and the next step waits for the
                    // dialog to be gone.
                    QTest::keyClick(ui::testing::inputOf(itemOf("INFOS", 201)), Qt::Key_Escape);
                });
    script.step("the information dialog closed", [] { return !shownDialog("INFOS"); },
                [] { ui::WNDMAIN()->End(); });
    // This only starts polling; the steps themselves run inside the event loop of app::MAIN.
    script.start();
    EXPECT_TRUE(app::MAIN());
    app::EXIT();
    lib::setUserPrompt(previousPrompt);
    // finished is true only when every step ran, and the count of steps done shows how far the
    // program got.
    EXPECT_TRUE(script.finished()) << script.done().size() << " steps done";
}

}  // namespace

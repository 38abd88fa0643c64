// The program's start and end in-process: on an empty folder it makes the settings file, the four
// archives, the sign-in lock table and its private temporary folder, and its window is
// maximised with the menu; closing the window removes the private folder. When the sign-in lock
// table cannot be made, the program ends at once, and its exit clean-up still runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "app/main_window.h"
#include "app/startup.h"
#include "lib/window_prompt.h"
#include "lib/private_folder.h"
#include "lib/settings.h"
#include "platform/file.h"
#include "platform/gui/gui_test_support.h"
#include "tests/cli_tool.h"
#include "tests/program_script.h"
#include "tests/scratch_folder.h"

namespace {

using namespace program_testing;
using testing_support::runTool;
using testing_support::ScratchFolder;

TEST(ProgramStartup, AFirstRunOnAnEmptyFolderMakesEverythingItNeedsAndLeavesNoTemporaryFolder)
{
    ScratchFolder folder("program_first_run");
    platform::testing::application();
    const auto previousPrompt = lib::installWindowPrompt();
    app::INIT();
    std::string cTemp;
    Script script;
    script.step("the program is ready", [] { return app::mainWindowReady(); },
                [&cTemp] {
                    QWidget* frame = ui::testing::frameOf(ui::WNDMAIN()->hWnd);
                    ASSERT_NE(frame, nullptr);
                    EXPECT_TRUE(frame->isMaximized());
                    cTemp = lib::SETTEMP();
                    EXPECT_TRUE(std::filesystem::is_directory(cTemp)) << cTemp;
                    EXPECT_TRUE(std::filesystem::exists(cTemp + "USER"));
                    ui::WNDMAIN()->End();
                });
    script.start();
    EXPECT_TRUE(app::MAIN());
    app::EXIT();
    lib::setUserPrompt(previousPrompt);
    EXPECT_TRUE(script.finished());

    for (const char* file : {"INTERVENTI.DBF", "INTERVENTI.DBT", "CLIENTI.DBF", "MACCHINE.DBF", "ARTICOLI.DBF",
                             "ARTICOLI.NTX", "ARTICOLI2.NTX", "NET", "PALOMBRA.INI"})
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    for (const char* key : app::kPriceKeys) EXPECT_EQ(lib::GETPVPROFSTRING("Parametri", key, "?", ".\\PALOMBRA.INI"), "0");
    EXPECT_FALSE(cTemp.empty());
    EXPECT_FALSE(std::filesystem::exists(cTemp)) << "the private temporary folder went at exit";
    const auto check = runTool({"verifica", "."});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
}

TEST(ProgramStartup, WhenTheSignInLockTableCannotBeMadeTheProgramEndsAtOnce)
{
    ScratchFolder folder("program_no_sign_in");
    platform::testing::application();
    const auto previousPrompt = lib::installWindowPrompt();
    app::INIT();
    // The disk refuses the sign-in lock table alone.
    const platform::FaultHook previous =
        platform::setFaultHook([](platform::FileOp op, const std::string& path, std::int64_t, std::int64_t) {
            const bool net = std::filesystem::path(path).filename() == "NET";
            return platform::FaultDecision{op == platform::FileOp::Open && net ? ENOSPC : 0};
        });
    // The error dialog tells why; its message is answered.
    Script script;
    script.step("the error is shown", [] { return shownBox() != nullptr; }, [] { pressBoxButton("OK"); });
    script.start();
    EXPECT_FALSE(app::MAIN());
    platform::setFaultHook(previous);
    app::EXIT();
    lib::setUserPrompt(previousPrompt);
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(app::mainWindowReady());
    EXPECT_FALSE(std::filesystem::exists("NET"));
    EXPECT_TRUE(lib::SETUSER().empty()) << "no private folder was made";
}

}  // namespace

// Two real copies of the program on one folder: a second process of the program holds the lock
// of an article's record; this copy, driven by keys and clicks, saves that article meanwhile.
// The save waits silently for three seconds, then shows "Il sistema è momentaneamente
// occupato...", and goes on once the other copy lets the record go; nothing is lost.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/main_window.h"
#include "app/record_hold.h"
#include "app/startup.h"
#include "lib/busy_wait.h"
#include "lib/user_prompt.h"
#include "lib/window_prompt.h"
#include "platform/gui/gui_test_support.h"
#include "storage/commands.h"
#include "storage/order_commands.h"
#include "tests/child_process.h"
#include "tests/cli_tool.h"
#include "tests/program_script.h"
#include "tests/scratch_folder.h"

namespace {

using namespace program_testing;
using Clock = std::chrono::steady_clock;
// The clock of file times, to set the busy box's times beside the moment the other copy let go.
using FileClock = std::filesystem::file_time_type::clock;
using testing_support::ChildProcess;
using testing_support::runTool;
using testing_support::ScratchFolder;
using xbase::Value;

// Passes everything on to the prompt on screen and notes when the wait box opened and closed.
class WatchedPrompt : public lib::UserPrompt {
public:
    explicit WatchedPrompt(std::shared_ptr<lib::UserPrompt> shown) : shown_(std::move(shown)) {}
    void info(const std::string& text, const std::string& title) override { shown_->info(text, title); }
    bool okCancel(const std::string& text, const std::string& title) override { return shown_->okCancel(text, title); }
    void openWait(const std::string& text, const std::string& title) override
    {
        if (text == lib::kBusyText && !opened) {
            opened = Clock::now();
            openedAt = FileClock::now();
        }
        shown_->openWait(text, title);
    }
    void closeWait() override
    {
        if (opened && !closed) closed = FileClock::now();
        shown_->closeWait();
    }
    std::string waitText() const override { return shown_->waitText(); }
    void beep(int hertz, int ticks) override { shown_->beep(hertz, ticks); }

    std::optional<Clock::time_point> opened;
    std::optional<FileClock::time_point> openedAt, closed;

private:
    std::shared_ptr<lib::UserPrompt> shown_;
};

// The record the list shows first: the lowest article code.
long FirstListedRecord()
{
    storage::DBUSEAREA(Value::logical(true), {}, Value::text("ARTICOLI"), {}, Value::logical(true));
    storage::ORDLISTADD(Value::text("ARTICOLI.NTX"));
    storage::DBGOTOP();
    const long n = storage::RECNO();
    storage::DBCLOSEAREA();
    return n;
}

TEST(TwoCopiesOfTheProgram, ASaveWaitsSilentlyThenWithTheBusyBoxUntilTheOtherCopyReleasesTheRecord)
{
    ScratchFolder folder("two_copies");
    platform::testing::application();
    const auto previousPrompt = lib::installWindowPrompt();
    app::INIT();
    ASSERT_EQ(runTool({"demo", ".", "--interventi", "0"}).status, 0);
    const long nRecord = FirstListedRecord();
    const auto before = runTool({"esporta", ".", "ARTICOLI"});
    constexpr int kHoldMilliseconds = 12000;

    const std::string request = "ARTICOLI," + std::to_string(nRecord) + "," + std::to_string(kHoldMilliseconds) + ",held";
    ChildProcess other([&](ChildProcess&) {
        ::setenv(app::kHoldRecordVariable, request.c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string program = std::string(PALOMBRA_BUILD_DIR) + "/app/palombra";
        ::execl(program.c_str(), program.c_str(), ".", static_cast<char*>(nullptr));
        return false;
    });
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!std::filesystem::exists("held") && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(std::filesystem::exists("held")) << "the other copy never locked the record";

    auto watched = std::make_shared<WatchedPrompt>(lib::setUserPrompt(nullptr));
    lib::setUserPrompt(watched);

    Clock::time_point confirmed;
    std::string cCode;
    Script script;
    script.step("the program is ready", [] { return app::mainWindowReady(); },
                [] { clickMenu(ui::WNDMAIN()->hWnd, "&Modifica"); });
    script.step("the Modifica menu is open", [] { return shownMenu() != nullptr; },
                [] { QTest::keyClick(shownMenu(), Qt::Key_R); });
    script.step("the list", [] { return shownDialog("ARTICOLI") && !shownDialog("ARTICOLO"); },
                [&] {
                    EXPECT_EQ(storage::RECNO(), nRecord);
                    cCode = storage::FIELDGET(storage::FIELDPOS("CODART")).asText();
                    click(itemOf("ARTICOLI", 203));
                });
    script.step("the form of the locked record", [] { return shownDialog("ARTICOLO") != nullptr; },
                [&] {
                    typeInto(itemOf("ARTICOLO", 102), "Salvata dopo l'attesa");
                    confirmed = Clock::now();
                    click(itemOf("ARTICOLO", 201));
                });
    script.step("the list again", [] { return shownDialog("ARTICOLI") && !shownDialog("ARTICOLO"); },
                [] { click(itemOf("ARTICOLI", 201)); });
    script.step("the list closed", [] { return !shownDialog("ARTICOLI"); }, [] { ui::WNDMAIN()->End(); });
    script.start(std::chrono::seconds(40));
    EXPECT_TRUE(app::MAIN());
    app::EXIT();
    lib::setUserPrompt(previousPrompt);
    EXPECT_TRUE(script.finished()) << script.done().size() << " steps done";

    ASSERT_TRUE(watched->opened.has_value()) << "the busy box never showed";
    ASSERT_TRUE(watched->closed.has_value());
    // Silent for the first three seconds of the wait; shown while the other copy still held the
    // record; closed once it let go.
    EXPECT_GE(*watched->opened - confirmed, std::chrono::milliseconds(2900));
    ASSERT_TRUE(std::filesystem::exists("held.released"));
    const auto released = std::filesystem::last_write_time("held.released");
    EXPECT_LT(*watched->openedAt, released);
    EXPECT_GE(*watched->closed, released);
    EXPECT_TRUE(other.succeeded()) << "the other copy ended badly";

    const auto check = runTool({"verifica", "."});
    EXPECT_EQ(check.status, 0) << check.out << check.err;
    const auto after = runTool({"esporta", ".", "ARTICOLI"});
    // Every other article as it was; this one with the new description.
    std::string expected = before.out;
    const std::string code = cCode.substr(0, cCode.find_last_not_of(' ') + 1);
    const std::size_t at = expected.find("," + code + ",");
    ASSERT_NE(at, std::string::npos);
    const std::size_t from = at + code.size() + 2;
    expected.replace(from, expected.find(',', from) - from, "Salvata dopo l'attesa");
    EXPECT_EQ(after.out, expected);
}

}  // namespace

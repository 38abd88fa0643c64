// The library reaching the user through the windows: its information boxes and questions are
// message boxes, and a lock another process holds for more than three seconds shows the real
// wait box, after which a long job's own box is back.
#include "lib/window_prompt.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "lib/busy_wait.h"
#include "lib/popmsg.h"
#include "lib/prompt_test_support.h"
#include "lib/table_write.h"
#include "storage/commands.h"
#include "tests/child_process.h"
#include "tests/table_fixture.h"
#include "ui/clients_table_test_support.h"

namespace lib {
namespace {

using testing::answerBox;
using testing::ShownBox;

// The window prompt, noting what each wait box showed when it opened.
class WatchedWindowPrompt : public WindowPrompt {
public:
    // One record per wait box opened: the message text current at that moment and whether the wait
    // box window was visible.
    struct Opened {
        std::optional<std::string> text;
        bool lShown = false;
    };
    std::vector<Opened> opened;
    // The state is read right after the real openWait, so each record shows what was on screen;
    // the busy box is also saved as an image.
    void openWait(const std::string& text, const std::string& title) override
    {
        WindowPrompt::openWait(text, title);
        opened.push_back({CURMSG(), platform::IsWindowVisible(waitBoxWindow())});
        if (text == kBusyText) testing::saveArtefact(ui::testing::frameOf(waitBoxWindow())->grab().toImage(), "busy_wait_box.png");
    }
};

class WindowPromptTest : public testing_support::TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        ui::testing::application();
        watched_ = std::make_shared<WatchedWindowPrompt>();
        // The watched prompt stands in for the process's prompt during each test; the previous one
        // is kept for TearDown.
        previous_ = setUserPrompt(watched_);
    }
    void TearDown() override
    {
        // Closes any box a test left open before the previous prompt comes back.
        POPMSG();
        setUserPrompt(previous_);
        TableFixture::TearDown();
    }
    std::shared_ptr<WatchedWindowPrompt> watched_;
    std::shared_ptr<UserPrompt> previous_;
};

TEST_F(WindowPromptTest, InstallingMakesTheWindowPromptTheProcesssPrompt)
{
    // installWindowPrompt must hand back the watched prompt it replaces and leave a WindowPrompt
    // in its place.
    const std::shared_ptr<UserPrompt> before = installWindowPrompt();
    EXPECT_EQ(before, watched_);
    EXPECT_NE(dynamic_cast<WindowPrompt*>(&userPrompt()), nullptr);
    // Puts the watched prompt back in place of the plain WindowPrompt just installed.
    setUserPrompt(watched_);
}

TEST_F(WindowPromptTest, InformationAndQuestionsAreMessageBoxes)
{
    ShownBox info, question;
    answerBox(info, "OK");
    userPrompt().info("File non accessibile.", "Attenzione");
    EXPECT_EQ(info.text, "File non accessibile.");
    EXPECT_EQ(info.icon, QMessageBox::Information);
    answerBox(question, "Annulla");
    EXPECT_FALSE(userPrompt().okCancel("Confermi la cancellazione?", ""));
    // The test expects an empty title to be shown as "Attenzione" and the buttons to be Annulla
    // and OK.
    EXPECT_EQ(question.buttons, (std::vector<std::string>{"Annulla", "OK"}));
    EXPECT_EQ(question.title, "Attenzione");
}

TEST_F(WindowPromptTest, ALockHeldLongerThanThreeSecondsShowsTheWaitBoxThenTheJobsBoxAgain)
{
    ui::clients_testing::MakeClients(3);
    storage::DBCLOSEAREA();
    auto openClients = [] {
        storage::DBUSEAREA(xbase::Value::logical(true), {}, xbase::Value::text("CLIENTI"), {}, xbase::Value::logical(true));
    };
    // The child opens the table, locks the whole file, tells the parent, then keeps the lock for
    // 3.6 seconds, just over the three seconds after which the busy box is expected.
    testing_support::ChildProcess holder([&](testing_support::ChildProcess& self) {
        openClients();
        const bool locked = storage::FLOCK();
        self.notifyParent();
        std::this_thread::sleep_for(std::chrono::milliseconds(3600));
        storage::DBCLOSEAREA();
        return locked;
    });
    // The parent goes on only once the child holds the lock, so DBLOCK below is sure to meet it.
    ASSERT_TRUE(holder.waitForChild());
    openClients();
    // A job's wait box is open first, so the test can check that it comes back after the busy box.
    userPrompt().openWait("Manutenzione degli archivi in corso.", "");
    // Only the boxes opened while DBLOCK waits are recorded.
    watched_->opened.clear();
    DBLOCK(true);
    ASSERT_GE(watched_->opened.size(), 2u);
    EXPECT_EQ(watched_->opened[0].text, kBusyText);
    EXPECT_TRUE(watched_->opened[0].lShown) << "a real box on screen";
    EXPECT_EQ(watched_->opened.back().text, "Manutenzione degli archivi in corso.") << "the job's box is back";
    EXPECT_EQ(CURMSG(), "Manutenzione degli archivi in corso.");
    // The child's FLOCK must have succeeded, or the wait proved nothing.
    EXPECT_TRUE(holder.succeeded());
}

}  // namespace
}  // namespace lib

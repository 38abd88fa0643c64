// The error dialog over real tables and real processes: a missing table shows its message and
// abandons the operation to the protected block, a table another work area holds exclusively
// fails softly with the network-error flag and no message, a division by zero yields 0, and an
// unexpected error offers the report by mail and ends the program after its clean-up.
#include "lib/error_dialog.h"

#include <gtest/gtest.h>

#include "lib/engine_settings.h"
#include "lib/prompt_test_support.h"
#include "storage/commands.h"
#include "tests/child_process.h"
#include "tests/recording_command.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"
#include "ui/clients_table_test_support.h"
#include "ui/error_text.h"
#include "xbase/expr.h"
#include "xbase/fake_record_context.h"

namespace lib {
namespace {

using testing::answerBox;
using testing::ShownBox;
using xbase::Value;

class ErrorDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::testing::application();
        saved_ = storage::settings();
        applyProgramSettings();
    }
    void TearDown() override
    {
        xbase::protect([] { storage::DBCLOSEALL(); });
        storage::settings() = saved_;
    }
    testing_support::ScratchFolder folder_{"errdlg"};
    xbase::ScopedErrorHandler handler_{DEFERROR};
    storage::Settings saved_;
};

TEST_F(ErrorDialog, AMissingTableShowsItsMessageAndAbandonsTheOperationToTheProtectedBlock)
{
    ShownBox shown;
    answerBox(shown, "OK");
    bool lAfterOpen = false;
    const std::optional<xbase::Error> e = xbase::protect([&] {
        storage::DBUSEAREA(Value::logical(true), {}, Value::text("ARTICOLI"), {}, Value::logical(true));
        lAfterOpen = true;
    });
    ASSERT_TRUE(e);
    EXPECT_FALSE(lAfterOpen) << "the operation was abandoned";
    EXPECT_EQ(shown.text, "Impossibile aprire il file ARTICOLI.DBF.");
    EXPECT_EQ(shown.title, "Attenzione");
}

TEST_F(ErrorDialog, ATableHeldExclusivelyFailsSoftlyWithTheNetworkErrorFlagAndNoMessage)
{
    ui::clients_testing::MakeClients(3);
    storage::DBCLOSEAREA();
    ASSERT_TRUE(storage::DBUSEAREA(Value::logical(true), {}, Value::text("CLIENTI"), Value::text("EXCL"),
                                   Value::logical(false)));
    ShownBox shown;
    answerBox(shown, "OK", {}, 20);
    bool lOpened = true;
    EXPECT_FALSE(xbase::protect([&] {
        lOpened = storage::DBUSEAREA(Value::logical(true), {}, Value::text("CLIENTI"), Value::text("SHR"),
                                     Value::logical(true));
    }));
    testing::dropPendingAnswers();
    EXPECT_FALSE(lOpened);
    EXPECT_TRUE(storage::NETERR());
    EXPECT_FALSE(shown.shown);
}

TEST_F(ErrorDialog, ADivisionByZeroYieldsZeroWithoutAMessage)
{
    ShownBox shown;
    answerBox(shown, "OK", {}, 20);
    Value v;
    xbase::CompileResult r = xbase::compileExpr("12 / 0 + 5");
    ASSERT_TRUE(r.expr);
    xbase::FakeRecordContext record;
    EXPECT_FALSE(xbase::protect([&] { v = r.expr->eval(record); }));
    testing::dropPendingAnswers();
    EXPECT_FALSE(shown.shown);
    EXPECT_EQ(v.asNumber(), 5);
}

TEST(ErrorReport, TheMailNamesTheProgramAndCarriesTheDescriptionLineByLine)
{
    const platform::MailHandOff m = errorReport("Error BASE/1132  Bound error: A & B;Function: F  Line: 7", "/opt/p");
    EXPECT_EQ(m.to, "");
    EXPECT_EQ(m.subject, "Rapporto di errore");
    EXPECT_EQ(m.body, "Applicazione: /opt/p\r\n\r\nError BASE/1132  Bound error: A & B\r\nFunction: F  Line: 7");
}

// In a child process: an unexpected error under a marked procedure, the report offered and
// accepted; the program's clean-up runs and the process ends with status 1.
TEST_F(ErrorDialog, AnUnexpectedErrorOffersTheReportByMailAndEndsTheProgramAfterItsCleanUp)
{
    testing_support::RecordingCommand mailer(folder_.path());
    testing_support::ScopedEnv mail("PALOMBRA_MAIL_COMMAND", mailer.path());
    const std::string cleaned = folder_.path() + "/cleaned";
    testing_support::ChildProcess child([&](testing_support::ChildProcess&) {
        setExitProcedure([&] { testing_support::writeFile(cleaned, "yes"); });
        ShownBox shown;
        answerBox(shown, "OK", [&] { testing_support::writeFile(cleaned + ".box", shown.text); });
        ui::ProcedureMark here;
        xbase::Error e;
        e.genCode = xbase::gen::kBound;
        e.subCode = 1132;
        e.subSystem = "BASE";
        e.operation = "array access";
        xbase::raise(e);
        return true;  // not reached: the handler ends the process
    });
    EXPECT_FALSE(child.succeeded()) << "the child ends with status 1";
    EXPECT_EQ(testing_support::readFile(cleaned), "yes") << "the clean-up ran";
    const std::string box = testing_support::readFile(cleaned + ".box");
    EXPECT_EQ(box.rfind("Error BASE/1132  Bound error: array access\nFunction: ", 0), 0u) << box;
    EXPECT_NE(box.find("\n\nInviare rapporto di errore via email?"), std::string::npos) << box;
    const std::optional<std::vector<std::string>> args = mailer.arguments();
    ASSERT_TRUE(args);
    ASSERT_GE(args->size(), 4u);
    EXPECT_EQ((*args)[0], "--subject");
    EXPECT_EQ((*args)[1], "Rapporto di errore");
    EXPECT_EQ((*args)[2], "--body");
    // The body's lines come one a line, as the recorder writes every argument.
    std::string all;
    for (const std::string& a : *args) all += a + "\n";
    EXPECT_NE(all.find("--body\nApplicazione: /"), std::string::npos) << all;
    EXPECT_NE(all.find("Error BASE/1132  Bound error: array access\r\nFunction: "), std::string::npos) << all;
}

}  // namespace
}  // namespace lib

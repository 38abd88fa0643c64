// The mail hand-off through a recording mail command: what the mail program receives, the
// temporary PDF of the preview handed over and deleted, and a missing mail program.
#include "print/mail.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "print/print_test_support.h"
#include "tests/recording_command.h"
#include "tests/scoped_env.h"

namespace print {
namespace {

using namespace print::testing;
using Words = std::vector<std::string>;

// Every test runs with the mail command pointing at a recording script in the fixture's folder, so
// the hand-off is captured as arguments and no real mail program opens.
class Mail : public PrintFixture {
protected:
    testing_support::RecordingCommand mailer{folder_.path(), "mailer.sh"};
    // Declared after mailer, whose path it reads, so member initialisation order has the script
    // ready first.
    testing_support::ScopedEnv mailCommand{"PALOMBRA_MAIL_COMMAND", "\"" + mailer.path() + "\""};
};

TEST_F(Mail, TheFirstRecipientIsTheAddresseeAndTheOthersGetACopy)
{
    TMail mail;
    mail.New("Rapporto", "In allegato.", {}, {}, false, true, std::nullopt,
             {{"Mario Rossi", "mario@example.com"}, {"Ufficio", "ufficio@example.com"}},
             {{"/tmp/rapporto.pdf", "rapporto.pdf"}});
    mail.Activate();
    EXPECT_EQ(mail.nRetCode, kMailSent);
    // The expected order is subject, body, each copy, each attachment path, then the addressee
    // last. Recipient names and the attachment's shown name never reach the command.
    EXPECT_EQ(mailer.arguments(), (Words{"--subject", "Rapporto", "--body", "In allegato.", "--cc",
                                         "ufficio@example.com", "--attach", "/tmp/rapporto.pdf", "mario@example.com"}));
    EXPECT_EQ(messages(), "");
}

TEST_F(Mail, WithoutAMailProgramTheSendAnswersMinusOneSilentlyAndTheNextActivateTellsTheUser)
{
    // A command path that does not exist makes the hand-off fail, which MAPISENDMAIL answers as
    // kMailUnavailable.
    testing_support::ScopedEnv missing("PALOMBRA_MAIL_COMMAND", "/nessun/programma/di/posta");
    TMail mail;
    mail.New("Rapporto");
    mail.Activate();
    EXPECT_EQ(mail.nRetCode, kMailUnavailable);
    // The failed first send shows nothing; only the second Activate, finding -1 already recorded,
    // tells the user and does not try again.
    EXPECT_EQ(messages(), "");
    mail.Activate();
    EXPECT_EQ(mail.nRetCode, kMailUnavailable);
    EXPECT_NE(messages().find("Error initializing mail."), std::string::npos) << messages();
}

// A previewed job of one page, as the preview's mail button finds it.
void recordOnePage(TPrinter& job)
{
    job.New("Scheda 12", true, false, std::string(platform::kPdfPrinterName));
    job.StartPage();
    job.Say(600, 600, "Intervento");
    job.EndPage();
}

TEST_F(Mail, ThePreviewHandsATemporaryPdfToTheMailProgramAndDeletesItAfterwards)
{
    TPrinter job;
    recordOnePage(job);
    // With no name and the last flag true, the PDF is written in the fixture's temporary folder
    // under the document's name, handed over as the only attachment, then removed.
    const std::string pdf = job.SavePDF({}, true, true);
    EXPECT_EQ(pdf, folder_.path() + "/Scheda 12.pdf") << "in the private temporary folder";
    EXPECT_EQ(mailer.arguments(), (Words{"--attach", pdf}));
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(messages().find("Attenzione: "), std::string::npos) << messages();
    EXPECT_NE(messages().find("Generazione PDF in corso..."), std::string::npos) << "the wait box was shown";
    // Saving for mail leaves the recorded pages in place, so the preview can keep showing them.
    EXPECT_EQ(job.aMeta.size(), 1u) << "the preview's pages stay";
}

TEST_F(Mail, WithoutAMailProgramThePreviewStillWritesAndDeletesThePdfAndShowsNothing)
{
    testing_support::ScopedEnv missing("PALOMBRA_MAIL_COMMAND", "/nessun/programma/di/posta");
    TPrinter job;
    recordOnePage(job);
    // Even when the hand-off fails, the path is answered and the file removed, with no
    // "Attenzione" message for the user.
    const std::string pdf = job.SavePDF({}, true, true);
    EXPECT_FALSE(pdf.empty());
    EXPECT_FALSE(std::filesystem::exists(pdf));
    EXPECT_EQ(messages().find("Attenzione: "), std::string::npos) << messages();
}

TEST_F(Mail, SavingWithANameWritesThePdfAndOpensItWithTheDesktopViewer)
{
    testing_support::RecordingCommand viewer{folder_.path(), "viewer.sh"};
    testing_support::ScopedEnv openCommand{"PALOMBRA_OPEN_COMMAND", "\"" + viewer.path() + "\""};
    TPrinter job;
    recordOnePage(job);
    // With a name and the last flag false, the file is kept and handed to the viewer command
    // instead of the mail program.
    const std::string pdf = job.SavePDF(folder_ / "copia.pdf", true, false);
    ASSERT_EQ(pdf, folder_ / "copia.pdf");
    EXPECT_EQ(findWord(pdfWords(pdf), "Intervento").nPage, 1);
    EXPECT_EQ(viewer.arguments(), (Words{pdf}));
    EXPECT_FALSE(mailer.ran());
}

}  // namespace
}  // namespace print

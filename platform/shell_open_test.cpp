// Shell opening and mail hand-off run the real command named by the environment: a script that
// records its arguments, its folder and its open files, read back by the test.
#include "platform/shell_open.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file.h"
#include "platform/folders.h"
#include "tests/recording_command.h"
#include "tests/scoped_env.h"
#include "tests/scratch_folder.h"

namespace platform {
namespace {

using Words = std::vector<std::string>;

// The members are built in the order written: the recording script is made inside the scratch
// folder, and both variables name its path in double quotes, so a path with blanks stays one word
// when the command line is split.
class ShellTest : public ::testing::Test {
protected:
    testing_support::ScratchFolder dir{"shell"};
    testing_support::RecordingCommand opener{dir.path(), "opener.sh"};
    testing_support::ScopedEnv openCommand{"PALOMBRA_OPEN_COMMAND", "\"" + opener.path() + "\""};
    testing_support::ScopedEnv mailCommand{"PALOMBRA_MAIL_COMMAND", "\"" + opener.path() + "\""};
};

TEST_F(ShellTest, FilesAndAddressesReachTheHandlerAsOneUntouchedArgument)
{
    // Each case expects the script to get exactly one argument, the absolute name or the address
    // as given, and to run in the folder the case names; names given without a folder resolve
    // against dir, which the expectations take as the current folder.
    testing_support::writeFile("Stampa.pdf", "%PDF-1.4\n");
    createFolder("SUB");
    testing_support::writeFile("SUB/Nota.txt", "x");
    // A document marked executable, as network shares show every file, is still a document.
    testing_support::writeFile("Eseguibile.pdf", "%PDF-1.4\n");
    ::chmod("Eseguibile.pdf", 0755);
    // Shell substitutions, separators and quotes in the address would create PRESO if anything
    // passed it through a shell; the checks after the loop look for that file in both folders the
    // commands ran in.
    const std::string mail =
        "mailto:?subject=Rapporto di errore&body=Applicazione: /opt/palombra%0d%0a%0d%0a"
        "Errore DBFNTX/1003 %26 $(touch PRESO) `touch PRESO` ; touch PRESO | 'x' \"y\" Città";
    // Backslashes and .. in a name resolve to the plain absolute path, parameters given with a
    // document are dropped, and the verb matches without regard to case.
    struct Case {
        std::string verb, file, parameters, folder;
        std::string received;
        std::string ranIn;
    } cases[] = {
        {"open", "Stampa.pdf", "", "", dir / "Stampa.pdf", dir.path()},
        {"", ".\\SUB\\..\\Stampa.pdf", "-p --ignorati", "", dir / "Stampa.pdf", dir.path()},
        {"OPEN", "Nota.txt", "", "SUB", dir / "SUB/Nota.txt", dir / "SUB"},
        {"explore", dir / "SUB", "", "", dir / "SUB", dir.path()},
        {"open", "Eseguibile.pdf", "", "", dir / "Eseguibile.pdf", dir.path()},
        {"", mail, "", "", "mailto:?subject=Rapporto di errore&body=Applicazione: /opt/palombra%0d%0a%0d%0a"
                           "Errore DBFNTX/1003 %26 $(touch PRESO) `touch PRESO` ; touch PRESO | 'x' \"y\" Citt\xC3\xA0",
         dir.path()},
        {"open", "https://example.com/a b?x=1&y=2", "", "SUB", "https://example.com/a b?x=1&y=2", dir / "SUB"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shellExecute(c.verb, c.file, c.parameters, c.folder), kShellStarted) << c.file;
        EXPECT_EQ(opener.arguments(), Words{c.received}) << c.file;
        EXPECT_EQ(opener.folder(), c.ranIn) << c.file;
    }
    EXPECT_FALSE(exists("PRESO"));
    EXPECT_FALSE(exists("SUB/PRESO"));
}

TEST_F(ShellTest, FailuresAnswerTheirCodeAndStartNothing)
{
    // Every case fails before anything starts: a missing file or an empty name answers 2; a
    // missing folder answers 3, whether it is in the name, in the folder argument or a drive
    // prefix. A verb other than open or explore answers kShellNoAssociation even for a file that
    // exists.
    testing_support::writeFile("Stampa.pdf", "%PDF-1.4\n");
    struct Case {
        std::string verb, file, folder;
        std::intptr_t result;
    } cases[] = {
        {"open", "Manca.pdf", "", 2},
        {"open", "", "", 2},
        {"open", "MANCA\\Stampa.pdf", "", 3},
        {"open", "Stampa.pdf", "MANCA", 3},
        {"print", "Stampa.pdf", "", kShellNoAssociation},
        {"edit", "mailto:a@b.it", "", kShellNoAssociation},
        {"open", "C:\\Stampa.pdf", "", 3},
    };
    for (const Case& c : cases) EXPECT_EQ(shellExecute(c.verb, c.file, "", c.folder), c.result) << c.verb << c.file;
    // A command that cannot be started answers kShellNoAssociation for addresses and documents
    // alike.
    testing_support::ScopedEnv missing("PALOMBRA_OPEN_COMMAND", "/nonexistent/opener");
    EXPECT_EQ(shellExecute("open", "https://example.com", "", ""), kShellNoAssociation);
    EXPECT_EQ(shellExecute("open", "Stampa.pdf", "", ""), kShellNoAssociation);
    // The recording script ran in none of the calls above.
    EXPECT_FALSE(opener.ran());
}

TEST_F(ShellTest, AProgramRunsItselfWithItsParametersSplitIntoWords)
{
    createFolder("BIN");
    testing_support::RecordingCommand program(dir / "BIN", "programma");
    // The parameters split as splitCommandLine does: the double blank separates like one, quotes
    // keep "due parole" whole, backslashes before letters stay, and both "" inside quotes and \"
    // outside give one double quote.
    EXPECT_EQ(shellExecute("", "programma", "-a  \"due parole\" C:\\DATI\\x \"dice \"\"ciao\"\"\" \\\"q", "BIN"),
              kShellStarted);
    EXPECT_EQ(program.arguments(), (Words{"-a", "due parole", "C:\\DATI\\x", "dice \"ciao\"", "\"q"}));
    EXPECT_EQ(program.folder(), dir / "BIN");
    // A program is started itself, so the open command is not involved.
    EXPECT_FALSE(opener.ran());
    // A script whose interpreter does not exist cannot run: the error comes back.
    testing_support::writeFile("rotto", "#!/nonexistent/sh\n");
    ::chmod("rotto", 0755);
    // Here 2 is the error number the start failed with, not the missing-file answer, since rotto
    // itself exists.
    EXPECT_EQ(shellExecute("open", "rotto", "", ""), 2);
}

TEST_F(ShellTest, TheHandlerIsNoChildOfOursAndHoldsNoneOfOurFiles)
{
    testing_support::writeFile("CLIENTI.DBF", "x");
    testing_support::writeFile("CLIENTI.NTX", "x");
    int err = 0;
    // The table stays open read-write and exclusive while the handler starts; a handler that
    // inherited it would keep it open.
    auto table = File::open("CLIENTI.DBF", Access::ReadWrite, Share::Exclusive, Disposition::OpenExisting, err);
    ASSERT_TRUE(table);
    // A descriptor opened by code that did not ask for close-on-exec is not handed on either.
    int careless = ::open("CLIENTI.NTX", O_RDWR);
    ASSERT_GE(careless, 0);
    ASSERT_EQ(shellExecute("open", "CLIENTI.DBF", "", ""), kShellStarted);
    ASSERT_TRUE(opener.arguments());
    ::close(careless);
    // The script lists the files it has open; neither table file may be among them, and the list
    // must not be empty, which shows the listing worked.
    for (const std::string& f : opener.inheritedFiles()) {
        EXPECT_NE(f, dir / "CLIENTI.DBF");
        EXPECT_NE(f, dir / "CLIENTI.NTX");
    }
    EXPECT_FALSE(opener.inheritedFiles().empty());
    // With no child left to collect, waitpid answers -1 with ECHILD, so the handler is not a child
    // this process has to wait for.
    errno = 0;
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(ShellTest, AMailIsHandedOffWithSubjectBodyAttachmentsAndAddress)
{
    MailHandOff mail{"cliente@example.com", "Intervento n. 12", "In allegato il rapporto; città.", {"/tmp/a b.pdf", "C:\\RUDO\\x.pdf"}};
    EXPECT_TRUE(handOffMail(mail));
    // Arguments come in a fixed order: subject, body, each copy address, each attachment, and the
    // address last; a backslash path reaches the client with forward slashes.
    EXPECT_EQ(opener.arguments(), (Words{"--subject", "Intervento n. 12", "--body", "In allegato il rapporto; citt\xC3\xA0.",
                                         "--attach", "/tmp/a b.pdf", "--attach", "C:/RUDO/x.pdf", "cliente@example.com"}));
    // Every address after the first gets a copy.
    mail.cc = {"ufficio@example.com", "archivio@example.com"};
    EXPECT_TRUE(handOffMail(mail));
    EXPECT_EQ(opener.arguments(), (Words{"--subject", "Intervento n. 12", "--body", "In allegato il rapporto; citt\xC3\xA0.",
                                         "--cc", "ufficio@example.com", "--cc", "archivio@example.com", "--attach",
                                         "/tmp/a b.pdf", "--attach", "C:/RUDO/x.pdf", "cliente@example.com"}));
    testing_support::ScopedEnv missing("PALOMBRA_MAIL_COMMAND", "/nonexistent/mailer");
    // A mail command that cannot be started makes handOffMail answer false.
    EXPECT_FALSE(handOffMail(mail));
}

TEST(CommandLine, WordsSplitAtBlanksOutsideQuotes)
{
    // An empty quoted pair gives an empty word, quoted and unquoted pieces that touch join into
    // one word, and a quote left open runs to the end of the line.
    struct Case {
        const char* line;
        Words words;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"xdg-open", {"xdg-open"}},
        {" a\tb  c ", {"a", "b", "c"}},
        {"\"/opt/con spazi/apri\" --nuova", {"/opt/con spazi/apri", "--nuova"}},
        {"\"\" x", {"", "x"}},
        {"C:\\DATI\\x \\\\server", {"C:\\DATI\\x", "\\\\server"}},
        {"a\\\"b \"c \"\"d\"\" e\"", {"a\"b", "c \"d\" e"}},
        {"pre\"fix post\"fix", {"prefix postfix"}},
        {"\"aperta", {"aperta"}},
    };
    for (const Case& c : cases) EXPECT_EQ(splitCommandLine(c.line), c.words) << c.line;
}

}  // namespace
}  // namespace platform

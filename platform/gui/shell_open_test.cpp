// Shell opening and mail hand-off run the real command named by the environment: a script that
// writes its arguments, one per line, to a file the test reads back.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>

#include "platform/gui/gui_test_support.h"
#include "platform/gui/shell_open.h"

namespace platform {
namespace {

// Fixture that points both the opener and the mail command at one shell script in a fresh
// temporary directory. The script writes each argument it gets on its own line, so a test can
// compare the exact argument list.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing::application();
        ASSERT_TRUE(dir.isValid());
        script = dir.filePath(QStringLiteral("record.sh"));
        output = dir.filePath(QStringLiteral("args.txt"));
        QFile f(script);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script writes to output plus ".tmp" and then renames it, so the output file appears
        // only once it is complete. recorded() treats the file's existence as the sign that the
        // command is done.
        f.write(("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + output.toStdString() +
                 ".tmp'\nmv '" + output.toStdString() + ".tmp' '" + output.toStdString() + "'\n")
                    .c_str());
        f.close();
        // The execute bit for the owner is needed for the script to be started as a program.
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The 1 overwrites any value an earlier test left, so each test runs its own directory's
        // script.
        setenv("PALOMBRA_OPEN_COMMAND", script.toLocal8Bit().constData(), 1);
        setenv("PALOMBRA_MAIL_COMMAND", script.toLocal8Bit().constData(), 1);
    }
    // Removed so the variables do not outlive the fixture's temporary directory.
    void TearDown() override {
        unsetenv("PALOMBRA_OPEN_COMMAND");
        unsetenv("PALOMBRA_MAIL_COMMAND");
    }
    // The arguments the command was started with, once it has written them.
    QStringList recorded() {
        // Answers an empty list when the command never wrote its file during the wait, or the file
        // cannot be read.
        if (!testing::settle([&] { return QFile::exists(output); })) return {};
        QFile f(output);
        if (!f.open(QIODevice::ReadOnly)) return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QChar('\n'));
        // Every argument ends with a newline, so splitting leaves one empty string after the last
        // one. For example, "a\nb\n" splits into {"a", "b", ""}, and dropping the last item gives
        // {"a", "b"}.
        lines.removeLast();
        return lines;
    }
    QTemporaryDir dir;
    QString script, output;
};

TEST_F(ShellTest, OpeningAnExistingFileOrAnAddressRunsTheHandlerWithIt) {
    const QString pdf = dir.filePath(QStringLiteral("Stampa.pdf"));
    // The file must exist, because a missing one makes ShellExecute answer 2 without starting the
    // handler (the next test checks this).
    QFile(pdf).open(QIODevice::WriteOnly);
    EXPECT_GT(ShellExecute(nullptr, "open", pdf.toStdString(), "", "", 1), 32);
    EXPECT_EQ(recorded(), QStringList{pdf});
    // Removing the first run's file makes recorded() wait for the second run instead of reading
    // the old arguments.
    QFile::remove(output);
    // An address is not a local file, and the expectation shows it reaches the handler unchanged
    // as the only argument.
    EXPECT_GT(ShellExecute(nullptr, "open", "mailto:assistenza@example.com?subject=Errore", "", "", 1), 32);
    EXPECT_EQ(recorded(), QStringList{QStringLiteral("mailto:assistenza@example.com?subject=Errore")});
}

TEST_F(ShellTest, AMissingFileIsNotHandedOnAndAMissingHandlerIsReported) {
    EXPECT_EQ(ShellExecute(nullptr, "open", dir.filePath(QStringLiteral("manca.pdf")).toStdString(), "", "", 1), 2);
    // A path that does not exist cannot be started, which ShellExecute reports as 31.
    setenv("PALOMBRA_OPEN_COMMAND", "/nonexistent/opener", 1);
    EXPECT_EQ(ShellExecute(nullptr, "open", "https://example.com", "", "", 1), 31);
    // Neither call reached the script, so it never wrote its output.
    EXPECT_FALSE(QFile::exists(output));
}

TEST_F(ShellTest, AMailIsHandedOffWithSubjectBodyAttachmentsAndAddress) {
    // The space in the first path must stay inside one argument, and the backslashes of the second
    // are expected back as forward slashes.
    MailHandOff mail{"cliente@example.com", "Intervento n. 12", "In allegato il rapporto.", {"/tmp/a b.pdf", "C:\\RUDO\\x.pdf"}};
    EXPECT_TRUE(handOffMail(mail));
    // Expected order: subject, then body, then one --attach before each attachment, and the
    // address last.
    EXPECT_EQ(recorded(), (QStringList{"--subject", "Intervento n. 12", "--body", "In allegato il rapporto.", "--attach",
                                       "/tmp/a b.pdf", "--attach", "C:/RUDO/x.pdf", "cliente@example.com"}));
}

}  // namespace
}  // namespace platform

// Shell opening and mail hand-off through the desktop's commands.
#include "platform/gui/shell_open.h"

#include <QFileInfo>
#include <QProcess>
#include <QUrl>
#include <cstdlib>

#include "platform/gui/cp1252.h"

namespace platform {
namespace {

// Only kStarted is above 32, the line that ShellExecute callers test against for success.
constexpr std::intptr_t kStarted = 42;
constexpr std::intptr_t kFileNotFound = 2;
constexpr std::intptr_t kNoHandler = 31;

// The command to run: the environment's replacement split into words, or the default.
QStringList commandOf(const char* variable, const char* fallback) {
    const char* value = std::getenv(variable);
    const QStringList words = QProcess::splitCommand(QString::fromLocal8Bit(value && *value ? value : fallback));
    return words.isEmpty() ? QStringList{QString::fromLatin1(fallback)} : words;
}

// The command is taken by value because takeFirst removes the program from it; commandOf never
// answers an empty list. An empty directory leaves the working folder to QProcess.
bool start(QStringList command, const QStringList& arguments, const QString& directory = {}) {
    const QString program = command.takeFirst();
    return QProcess::startDetached(program, command + arguments, directory);
}

}  // namespace

std::intptr_t ShellExecute(HWND, std::string_view, std::string_view file, std::string_view parameters,
                           std::string_view directory, int) {
    // Backslashes become slashes, so Windows-style paths name real files.
    const QString target = fromCp1252(file).replace(QChar('\\'), QChar('/'));
    // "C:/x" parses with the one-letter scheme "C" and is treated as a file that must exist. URLs
    // are passed on without any check.
    const bool isUrl = QUrl(target).scheme().size() > 1;  // "mailto:", "https:"; not "C:"
    if (!isUrl && !QFileInfo::exists(target)) return kFileNotFound;
    QStringList arguments{target};
    // The parameters are split into words and follow the target.
    if (!parameters.empty()) arguments += QProcess::splitCommand(fromCp1252(parameters));
    return start(commandOf("PALOMBRA_OPEN_COMMAND", "xdg-open"), arguments, fromCp1252(directory)) ? kStarted
                                                                                                    : kNoHandler;
}

// Options come first and the recipient last; empty fields are left out, and attachment paths get
// their backslashes turned into slashes.
bool handOffMail(const MailHandOff& mail) {
    QStringList arguments;
    if (!mail.subject.empty()) arguments << QStringLiteral("--subject") << fromCp1252(mail.subject);
    if (!mail.body.empty()) arguments << QStringLiteral("--body") << fromCp1252(mail.body);
    for (const std::string& a : mail.attachments)
        arguments << QStringLiteral("--attach") << fromCp1252(a).replace(QChar('\\'), QChar('/'));
    if (!mail.to.empty()) arguments << fromCp1252(mail.to);
    return start(commandOf("PALOMBRA_MAIL_COMMAND", "xdg-email"), arguments);
}

}  // namespace platform

// Shell opening and mail hand-off: detached commands started from an argument vector.
#include "platform/shell_open.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "platform/folders.h"
#include "platform/oserror.h"
#include "platform/text_encoding.h"

extern char** environ;

namespace platform {

namespace {

// How far the fallback goes when the kernel cannot mark every descriptor at once.
constexpr unsigned kMaxDescriptorSweep = 65536;
constexpr int kFirstPrivateDescriptor = 3;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    }
    return true;
}

// "mailto:", "https:", "file:": a scheme of two or more characters before the colon; "C:" is a
// drive.
bool isAddress(std::string_view s)
{
    std::size_t colon = s.find(':');
    if (colon == std::string_view::npos || colon < 2) return false;
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!letter(s[0])) return false;
    for (std::size_t i = 1; i < colon; ++i) {
        char c = s[i];
        if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
    }
    return true;
}

// A file that runs by itself: executable, and either a binary or a script naming its interpreter.
// Network shares often show every file as executable, so the bit alone does not make a program.
bool isProgram(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || ::access(path.c_str(), X_OK) != 0) return false;
    char head[4] = {};
    std::ifstream(path, std::ios::binary).read(head, sizeof head);
    return std::memcmp(head, "\x7F" "ELF", 4) == 0 || (head[0] == '#' && head[1] == '!');
}

// The file execve needs for a command name: a name with a "/" stands as it is, any other is
// looked up in PATH; empty when not found.
std::string programFile(const std::string& name)
{
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return {};
}

// In the forked child: marks every inherited descriptor above the standard three close-on-exec.
void dropInheritedDescriptors(unsigned sweepLimit)
{
    if (::close_range(kFirstPrivateDescriptor, ~0U, CLOSE_RANGE_CLOEXEC) == 0) return;
    for (unsigned fd = kFirstPrivateDescriptor; fd < sweepLimit; ++fd) ::fcntl(static_cast<int>(fd), F_SETFD, FD_CLOEXEC);
}

void writeAll(int fd, const void* data, std::size_t size)
{
    while (::write(fd, data, size) < 0 && errno == EINTR) {
    }
}

// Starts the command detached and answers 0, or the errno that kept it from starting. The
// command is a grandchild in a new session: the child in between ends at once, so nothing is
// left to wait for. A close-on-exec pipe tells whether the exec itself succeeded. Between fork
// and exec only async-signal-safe calls are made; everything else is prepared before the fork.
int startDetached(const std::vector<std::string>& command, const std::string& folder)
{
    if (command.empty()) return ENOENT;
    const std::string program = programFile(command[0]);
    if (program.empty()) return ENOENT;
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    const char* dir = folder.empty() ? nullptr : folder.c_str();
    struct rlimit files {};
    unsigned sweepLimit = kMaxDescriptorSweep;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < sweepLimit) {
        sweepLimit = static_cast<unsigned>(files.rlim_cur);
    }
    sigset_t none;
    sigemptyset(&none);

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    pid_t child = ::fork();
    if (child < 0) {
        int err = errno;
        ::close(report[0]);
        ::close(report[1]);
        return err;
    }
    if (child == 0) {
        ::close(report[0]);
        ::setsid();
        pid_t grandchild = ::fork();
        if (grandchild != 0) {
            int err = grandchild < 0 ? errno : 0;
            if (err != 0) writeAll(report[1], &err, sizeof err);
            ::_exit(0);
        }
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        int err = 0;
        if (dir != nullptr && ::chdir(dir) != 0) {
            err = errno;
        } else {
            dropInheritedDescriptors(sweepLimit);
            ::execve(program.c_str(), argv.data(), environ);
            err = errno;
        }
        writeAll(report[1], &err, sizeof err);
        ::_exit(127);
    }
    ::close(report[1]);
    while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    int err = 0;
    ssize_t n;
    while ((n = ::read(report[0], &err, sizeof err)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    return n == static_cast<ssize_t>(sizeof err) ? err : 0;
}

std::vector<std::string> commandOf(const char* variable, const char* fallback)
{
    const char* value = std::getenv(variable);
    std::vector<std::string> words = splitCommandLine(value != nullptr && *value != '\0' ? value : fallback);
    return words.empty() ? std::vector<std::string>{fallback} : words;
}

std::string parentOf(const std::string& path)
{
    std::size_t slash = path.rfind('/');
    return slash == 0 || slash == std::string::npos ? "/" : path.substr(0, slash);
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c == '\\' && i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            inWord = true;
            ++i;
        } else if (c == '"' && quoted && i + 1 < line.size() && line[i + 1] == '"') {
            word += '"';
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (isBlank(c) && !quoted) {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

std::intptr_t shellExecute(std::string_view verb, std::string_view file, std::string_view parameters,
                           std::string_view folder)
{
    if (!verb.empty() && !equalsIgnoringCase(verb, "open") && !equalsIgnoringCase(verb, "explore")) {
        return kShellNoAssociation;
    }
    const std::string where = nativePath(std::string(folder));
    if (!where.empty() && !isFolder(where)) return os::kPathNotFound;
    std::vector<std::string> command = commandOf("PALOMBRA_OPEN_COMMAND", "xdg-open");
    if (isAddress(file)) {
        command.push_back(utf8FromCp1252(file));
        return startDetached(command, where) == 0 ? kShellStarted : kShellNoAssociation;
    }
    std::string target = nativePath(std::string(file));
    if (target.empty()) return os::kFileNotFound;
    if (target.front() != '/' && !where.empty()) target = where + "/" + target;
    target = absolutePath(target);
    if (!exists(target)) return isFolder(parentOf(target)) ? os::kFileNotFound : os::kPathNotFound;
    if (isProgram(target)) {
        std::vector<std::string> run = {target};
        for (std::string& word : splitCommandLine(utf8FromCp1252(parameters))) run.push_back(std::move(word));
        int err = startDetached(run, where);
        return err == 0 ? kShellStarted : osErrorFromErrno(err);
    }
    command.push_back(target);
    return startDetached(command, where) == 0 ? kShellStarted : kShellNoAssociation;
}

bool handOffMail(const MailHandOff& mail)
{
    std::vector<std::string> command = commandOf("PALOMBRA_MAIL_COMMAND", "xdg-email");
    auto add = [&command](const char* option, const std::string& text) {
        command.push_back(option);
        command.push_back(utf8FromCp1252(text));
    };
    if (!mail.subject.empty()) add("--subject", mail.subject);
    if (!mail.body.empty()) add("--body", mail.body);
    for (const std::string& cc : mail.cc) add("--cc", cc);
    for (const std::string& a : mail.attachments) {
        command.push_back("--attach");
        command.push_back(nativePath(a));
    }
    if (!mail.to.empty()) command.push_back(utf8FromCp1252(mail.to));
    return startDetached(command, {}) == 0;
}

}  // namespace platform

// Shared pieces of the storage tests: a fresh working folder per test, an error handler that
// records what was raised, the settings the program runs with, child processes with a pipe to
// wait on each other, and raw byte access to a file.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "storage/commands.h"
#include "storage/settings.h"
#include "storage/workareas.h"
#include "tests/scratch_folder.h"
#include "xbase/error.h"

namespace storage::testing {

// Every test runs in its own temporary folder with the program's settings, and leaves no work
// area open behind it. Errors are recorded and answered "default" where allowed.
class TableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        scratch_.emplace("storage");
        folder_ = scratch_->path();
        Settings s;
        s.hideDeleted = true;
        s.lockScheme = 4;
        s.fileCase = NameCase::Upper;
        settings_ = std::make_unique<ScopedSettings>(s);
        handler_ = std::make_unique<xbase::ScopedErrorHandler>([this](const xbase::Error& e) {
            errors.push_back(e);
            return e.canDefault ? xbase::ErrorAnswer::Default : xbase::ErrorAnswer::Break;
        });
    }

    void TearDown() override
    {
        xbase::protect([] { DBCLOSEALL(); });
        handler_.reset();
        settings_.reset();
        scratch_.reset();
    }

    // The last error raised, or an empty one.
    xbase::Error lastError() const { return errors.empty() ? xbase::Error{} : errors.back(); }

    std::vector<xbase::Error> errors;
    std::filesystem::path folder_;

private:
    std::optional<testing_support::ScratchFolder> scratch_;
    std::unique_ptr<ScopedSettings> settings_;
    std::unique_ptr<xbase::ScopedErrorHandler> handler_;
};

using testing_support::fileBytes;
using testing_support::writeBytes;

inline std::string recordText(const std::vector<std::uint8_t>& bytes, std::size_t offset, std::size_t n)
{
    return std::string(bytes.begin() + static_cast<long>(offset), bytes.begin() + static_cast<long>(offset + n));
}

// A one-byte pipe for processes to signal each other.
class Signal {
public:
    Signal() { EXPECT_EQ(pipe(fd_), 0); }
    ~Signal()
    {
        ::close(fd_[0]);
        ::close(fd_[1]);
    }
    void post(char c = 'x') { EXPECT_EQ(::write(fd_[1], &c, 1), 1); }
    char wait()
    {
        char c = 0;
        return ::read(fd_[0], &c, 1) == 1 ? c : '\0';
    }

private:
    int fd_[2];
};

// Runs body in a forked child; the child's exit status is body's result (0 = success).
inline pid_t spawn(const std::function<int()>& body)
{
    pid_t pid = fork();
    if (pid == 0) {
        int rc = 1;
        try {
            rc = body();
        } catch (...) {
            rc = 99;
        }
        _exit(rc);
    }
    return pid;
}

inline int exitStatus(pid_t pid)
{
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace storage::testing

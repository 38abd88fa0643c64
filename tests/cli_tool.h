// Runs palombra-cli from the build folder as a separate process in the working folder, with its
// standard output and error caught in files there.
#pragma once

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/scratch_folder.h"

namespace testing_support {

struct ToolRun {
    int status = -1;  // exit status, or -1 when the tool did not exit normally (a crash)
    std::string out;
    std::string err;
};

// With a time limit, a tool still running then is ended by SIGALRM (status -1): a hang shows
// as a failure instead of stopping the test run.
inline ToolRun runTool(const std::vector<std::string>& args, unsigned timeLimitSeconds = 0)
{
    const std::string tool = std::string(PALOMBRA_BUILD_DIR) + "/app/palombra-cli";
    pid_t pid = ::fork();
    if (pid == 0) {
        int out = ::open("tool.out", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = ::open("tool.err", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, 1);
        ::dup2(err, 2);
        if (timeLimitSeconds > 0) ::alarm(timeLimitSeconds);
        std::vector<char*> argv{const_cast<char*>(tool.c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(tool.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ToolRun r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = readFile("tool.out");
    r.err = readFile("tool.err");
    return r;
}

}  // namespace testing_support

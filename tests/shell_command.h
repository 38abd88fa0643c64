// Runs a shell command (zip, unzip ...) and catches what it prints, standard output and error
// together, without leaving a file behind in the working folder.
#pragma once

#include <stdio.h>
#include <sys/wait.h>

#include <string>

namespace testing_support {

struct CommandRun {
    int status = -1;  // exit status, -1 when the command did not exit normally
    std::string output;
};

inline CommandRun runCommand(const std::string& command)
{
    CommandRun r;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return r;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) r.output.append(buffer, n);
    const int status = ::pclose(pipe);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// A path quoted for the shell.
inline std::string quoted(const std::string& path)
{
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

}  // namespace testing_support

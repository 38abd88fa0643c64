// A real command for tests that start other programs: a shell script that writes down the
// arguments it was given (one a line), the folder it ran in and the files it inherited, so that a
// test can read back exactly what a started program received.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/scratch_folder.h"

namespace testing_support {

class RecordingCommand {
public:
    // Writes the script as folder/name; what it records goes beside it.
    RecordingCommand(const std::string& folder, const std::string& name = "record.sh")
        : path_(folder + "/" + name), out_(path_ + ".out")
    {
        writeFile(path_, "#!/bin/sh\n"
                         "out='" + out_ + "'\n"
                         "pwd > \"$out.cwd\"\n"
                         "for f in /proc/$$/fd/*; do readlink \"$f\"; done > \"$out.fds\"\n"
                         "printf '%s\\n' \"$@\" > \"$out.tmp\"\n"
                         "mv \"$out.tmp\" \"$out.args\"\n");
        ::chmod(path_.c_str(), 0755);
    }

    const std::string& path() const { return path_; }

    // The arguments of the run, waiting up to ten seconds for it to write them; nothing when no
    // run came. Each call consumes what it read, so the next call waits for the next run.
    std::optional<std::vector<std::string>> arguments()
    {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(out_ + ".args")) {
            if (std::chrono::steady_clock::now() > until) return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::vector<std::string> args = lines(out_ + ".args");
        folder_ = lines(out_ + ".cwd").at(0);
        inherited_ = lines(out_ + ".fds");
        std::filesystem::remove(out_ + ".args");
        return args;
    }
    // Whether a run has written its arguments by now (no waiting).
    bool ran() const { return std::filesystem::exists(out_ + ".args"); }
    // The folder the last run read by arguments() ran in, and the files it had open.
    const std::string& folder() const { return folder_; }
    const std::vector<std::string>& inheritedFiles() const { return inherited_; }

private:
    static std::vector<std::string> lines(const std::string& file)
    {
        std::istringstream in(readFile(file));
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);) out.push_back(line);
        return out;
    }

    std::string path_;
    std::string out_;
    std::string folder_;
    std::vector<std::string> inherited_;
};

}  // namespace testing_support

// Helpers shared by the storage workloads: a scratch working folder for the tables of one
// workload, and a check that stops the run when a step fails (a benchmark of a failed step would
// measure nothing).
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "storage/commands.h"
#include "storage/settings.h"

namespace bench {

// A scratch folder made the working directory for the lifetime of the object, then removed.
struct Scratch {
    Scratch()
    {
        char pattern[] = "/tmp/palombra-bench-XXXXXX";
        path = mkdtemp(pattern);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
        storage::settings().hideDeleted = true;  // as the program runs its tables
    }
    ~Scratch()
    {
        storage::DBCLOSEALL();
        std::filesystem::current_path(previous);
        std::filesystem::remove_all(path);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;
    std::filesystem::path path;
    std::filesystem::path previous;
};

inline void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "palombra-bench: %s failed\n", what);
        std::exit(1);
    }
}

}  // namespace bench

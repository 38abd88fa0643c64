// palombra-bench: runs named workloads and prints one line each,
//   bench: NAME ours=SECONDS ref=SECONDS ratio=R
// where ref is the reference side (hand-written code or SQLite) measured in the same run.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/workload.h"

int main(int argc, char** argv)
{
    long n = 0;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--n") == 0 && i + 1 < argc) {
            n = std::atol(argv[++i]);
        } else if (argv[i][0] == '-') {
            std::fprintf(stderr, "uso: palombra-bench [--n N] [WORKLOAD ...]\n");
            return 2;
        } else {
            names.emplace_back(argv[i]);
        }
    }
    const auto& all = bench::workloads();
    for (const auto& name : names) {
        bool known = false;
        for (const auto& w : all) known = known || w.name == name;
        if (!known) {
            std::fprintf(stderr, "workload sconosciuto: %s\n", name.c_str());
            return 2;
        }
    }
    for (const auto& w : all) {
        bool wanted = names.empty();
        for (const auto& name : names) wanted = wanted || w.name == name;
        if (!wanted) continue;
        bench::Result r = w.run(n > 0 ? n : w.defaultN);
        std::printf("bench: %s ours=%.6f ref=%.6f ratio=%.3f\n", w.name.c_str(), r.ours, r.ref,
                    r.ref > 0 ? r.ours / r.ref : 0.0);
        std::fflush(stdout);
    }
    return 0;
}

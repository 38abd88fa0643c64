// Registry of benchmark workloads. Each workload file registers itself with a static
// Registration and measures our side and the reference side on the same data.
#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace bench {

struct Result {
    double ours = 0;  // seconds
    double ref = 0;   // seconds
};

struct Workload {
    std::string name;
    long defaultN;
    std::function<Result(long n)> run;
};

inline std::vector<Workload>& registry()
{
    static std::vector<Workload> all;
    return all;
}
inline const std::vector<Workload>& workloads() { return registry(); }

struct Registration {
    Registration(std::string name, long defaultN, std::function<Result(long)> run)
    {
        registry().push_back({std::move(name), defaultN, std::move(run)});
    }
};

// Seconds taken by f().
template <class F>
double timed(F&& f)
{
    auto t0 = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace bench

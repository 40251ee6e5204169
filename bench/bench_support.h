#pragma once
// What the benchmark programs share: where the product data is, a thread's own processor
// time, and the process's resident memory.

#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace bench_support {

// The generated resources: REEFSHOT_RESOURCES_DIR, else data/resources beside the build's
// bench folder; empty when neither exists.
inline std::filesystem::path shippedResources() {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (const char* dir = std::getenv("REEFSHOT_RESOURCES_DIR")) {
        if (fs::is_directory(dir, ec)) return dir;
    }
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path p = exe.parent_path().parent_path() / "data" / "resources";
    return fs::is_directory(p, ec) ? p : fs::path();
}

// The generated resources, or empty with the benchmark marked skipped (and why).
inline std::filesystem::path resourcesOrSkip(benchmark::State& state) {
    std::filesystem::path dir = shippedResources();
    if (dir.empty()) state.SkipWithError("no product data: build product_data or set REEFSHOT_RESOURCES_DIR");
    return dir;
}

// This thread's processor time in microseconds: a frame's own cost, whatever else the
// machine runs at the time.
inline double threadMicros() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e6 + static_cast<double>(ts.tv_nsec) / 1e3;
}

// Resident set size in KiB.
inline long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace bench_support

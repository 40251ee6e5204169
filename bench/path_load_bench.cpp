// Loading every path map (the seven type loaders and the first group) from the path
// archive, as the loading screen does once per process. Goal: median at most 30 ms.
//
// Uses the shipped archive when there is one ($REEFSHOT_RESOURCES_DIR/alllocus.zip, else
// data/resources/alllocus.zip of this build), else a generated archive of similar shape.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/resource/resource_test_support.h"
#include "fishing/game_data_xu.h"
#include "fishing/locus_test_support.h"

namespace {

namespace fs = std::filesystem;

fs::path shippedArchive() {
    std::error_code ec;
    if (const char* dir = std::getenv("REEFSHOT_RESOURCES_DIR")) {
        fs::path p = fs::path(dir) / GameDataXu::kArchiveName;
        if (fs::is_regular_file(p, ec)) return p;
    }
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    fs::path p = exe.parent_path().parent_path() / "data" / "resources" / GameDataXu::kArchiveName;
    return fs::is_regular_file(p, ec) ? p : fs::path();
}

void BM_LoadAllPathMaps(benchmark::State& state) {
    eng::ScopedFileDirs dirs;
    std::string target = dirs.writable.file(GameDataXu::kArchiveName);
    fs::path shipped = shippedArchive();
    if (!shipped.empty()) {
        fs::copy_file(shipped, target);
        state.SetLabel("shipped archive");
    } else {
        // 7 families x 2 series x 10 files x 3 paths + 30 group paths of 375 samples: about
        // as many samples as the shipped archive holds.
        if (!test_support::writeArchive(target, test_support::fullArchive(10, 3, 375))) {
            state.SkipWithError("fixture archive cannot be written");
            return;
        }
        state.SetLabel("generated archive");
    }
    for (auto _ : state) {
        GameDataXu store;
        store.loadAllMaps();
        benchmark::DoNotOptimize(&store);
    }
    GameDataXu store;
    store.loadAllMaps();
    size_t paths = 0, samples = 0;
    for (int t = 0; t < kFishTypeCount; ++t) {
        for (const auto& [id, p] : store.getLocusMap(static_cast<EnumFishType>(t))) {
            ++paths;
            samples += p.points.size();
        }
    }
    for (const auto& [id, p] : store.getGroupMap(GroupTypeFirst)) {
        ++paths;
        samples += p.points.size();
    }
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_LoadAllPathMaps)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

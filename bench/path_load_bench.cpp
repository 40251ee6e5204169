// Loading every path map (the seven type loaders and the first group) from the path
// archive, as the loading screen does once per process. Goal: median at most 30 ms.
//
// Uses the shipped archive (data/resources/alllocus.zip of this build) when it exists,
// else a generated archive of similar shape.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>

#include "engine/resource/test_support.h"
#include "fishing/game_data_xu.h"
#include "fishing/locus_archive_fixture.h"

namespace {

namespace fs = std::filesystem;

fs::path shippedArchive() {
    std::error_code ec;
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
        // 7 families x 2 series x 10 files x 3 paths + 30 group paths, 600 samples each.
        if (!locus_fixture::writeArchive(target, locus_fixture::fullArchive(10, 3, 600))) {
            state.SkipWithError("fixture archive cannot be written");
            return;
        }
        state.SetLabel("generated archive");
    }
    size_t paths = 0, samples = 0;
    for (auto _ : state) {
        GameDataXu store;
        store.loadLocusData();
        store.loadBigLocusData();
        store.loadBossLocusData();
        store.loadSpecialLocusData();
        store.loadDoubleLocusData();
        store.loadChangeLocusData();
        store.loadWelfareLocusData();
        store.loadFirstGroupData(GroupTypeFirst);
        paths = samples = 0;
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
        benchmark::DoNotOptimize(paths);
    }
    state.counters["paths"] = static_cast<double>(paths);
    state.counters["samples"] = static_cast<double>(samples);
}
BENCHMARK(BM_LoadAllPathMaps)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

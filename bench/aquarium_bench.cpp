// A headless aquarium in room 5 for 30 simulated minutes (several tides), rendering excluded:
// the cost of one frame (spawners, fish walks, actions, notifications) in processor time
// of the thread, so that other work on the machine does not count. Goals: median at
// most 50 us, worst frame at most 1 ms, and no growth: once a tide has ended (the scene
// empty, before the spawners start again) the live nodes are back at the level of the
// empty scene, and the process's memory at the level it had after the first tide.
//
// Needs the product data of this build ($REEFSHOT_RESOURCES_DIR, else data/resources beside
// the bench folder), with the room packages beside it.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/aquarium_scene.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/notification_center.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/scene/node.h"
#include "bench_support.h"

namespace {

using bench_support::resourcesOrSkip;
using bench_support::threadMicros;
using bench_support::residentKiB;

namespace fs = std::filesystem;

constexpr int kRoom = 5;
constexpr float kFrame = 1.0f / 60;
constexpr int kFrames = 30 * 60 * 60;

void BM_AquariumFrame(benchmark::State& state) {
    const fs::path resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    eng::setLogToStderr(false);
    eng::ScopedFileDirs dirs;
    eng::FileUtils::instance().setResourcesDir(resources.string() + "/");
    eng::Conductor* conductor = &eng::Conductor::instance();

    for (auto _ : state) {
        conductor->reset();
        conductor->setDesignResolutionSize(1024, 768);
        eng::Random::instance().seed(2024);
        eng::RefPtr<eng::Scene> scene = createAquariumScene(kRoom);
        if (!scene) {
            state.SkipWithError("the aquarium cannot be built");
            return;
        }
        conductor->replaceScene(scene);
        conductor->mainLoop(kFrame);
        auto* aquarium = dynamic_cast<AquariumLayer*>(conductor->getRunningScene()->getChildren().front().get());
        FishSpawning* spawning = aquarium->getSpawning();

        const int emptyScene = eng::Node::liveNodeCount();
        struct Ear : eng::Ref {} ear;
        bool tideOver = false;
        eng::NotificationCenter::instance().addObserver(&ear, "fishGroupFinish", [&](eng::Ref*) { tideOver = true; });

        std::vector<double> micros;  // processor time per frame
        micros.reserve(kFrames);
        double worstWall = 0;
        std::vector<int> nodesAfterTide;
        std::vector<long> memoryAfterTide;
        int mostFish = 0;
        for (int i = 0; i < kFrames; ++i) {
            if (tideOver) {
                // The frame that ended the tide is over: every fish has gone, and no
                // spawner has started again yet.
                tideOver = false;
                nodesAfterTide.push_back(eng::Node::liveNodeCount());
                memoryAfterTide.push_back(residentKiB());
            }
            int fish = static_cast<int>(spawning->getGroup()->getFishMap().size());
            for (const auto& s : spawning->getSpawners()) fish += static_cast<int>(s->getFishMap().size());
            mostFish = std::max(mostFish, fish);
            const auto w0 = std::chrono::steady_clock::now();
            const double c0 = threadMicros();
            conductor->mainLoop(kFrame);
            micros.push_back(threadMicros() - c0);
            worstWall = std::max(worstWall,
                                 std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - w0).count());
        }
        eng::NotificationCenter::instance().removeObserver(&ear);
        conductor->reset();

        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_us"] = sorted[sorted.size() / 2];
        state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
        state.counters["worst_us"] = sorted.back();
        state.counters["worst_wall_us"] = worstWall;
        state.counters["most_fish"] = mostFish;
        state.counters["tides"] = static_cast<double>(nodesAfterTide.size());
        state.counters["nodes_empty_scene"] = emptyScene;
        if (!nodesAfterTide.empty()) {
            state.counters["nodes_after_tide_max"] = *std::max_element(nodesAfterTide.begin(), nodesAfterTide.end());
            state.counters["nodes_after_tide_min"] = *std::min_element(nodesAfterTide.begin(), nodesAfterTide.end());
            state.counters["rss_kib_after_first_tide"] = static_cast<double>(memoryAfterTide.front());
            state.counters["rss_kib_after_last_tide"] = static_cast<double>(memoryAfterTide.back());
        }
    }
}
BENCHMARK(BM_AquariumFrame)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

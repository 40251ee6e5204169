// The aquarium of room 5 in a real window, as `reefshot --aquarium 5` shows it: the frames
// shown in each second of real time (the game paces itself to 60 a second), over 20 seconds
// after a second of warming up. Goal: a median of at least 59 frames a second with the
// accelerated renderer, under Xvfb pinned to two cores, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 12,13 build/bench/aquarium_window_bench
// Needs the product data of this build ($REEFSHOT_RESOURCES_DIR, else data/resources beside
// the bench folder) and a display; without them it reports an error and measures nothing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/game_app.h"
#include "app/launch.h"
#include "engine/base/log.h"
#include "engine/platform/window_host.h"
#include "engine/scene/conductor.h"
#include "bench_support.h"

namespace {

using bench_support::resourcesOrSkip;

namespace fs = std::filesystem;

constexpr int kRoom = 5;
constexpr double kWarmUp = 1.0, kMeasured = 20.0;  // seconds

void BM_AquariumWindow(benchmark::State& state) {
    const fs::path resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    eng::setLogToStderr(false);
    const fs::path writable = fs::temp_directory_path() / ("reefshot-aquarium-window-" + std::to_string(getpid()));
    for (auto _ : state) {
        LaunchOptions options;
        options.screen = "aquarium";
        options.screenArgs = {std::to_string(kRoom)};
        options.resourcesDir = resources.string() + "/";
        options.writableDir = writable.string() + "/";
        GameApp::Hooks hooks;
        std::string error;
        if (!prepareProcess(options, hooks, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        eng::Conductor::instance().reset();
        GameApp app(std::move(hooks));

        std::vector<double> shown;  // seconds since the first frame
        const double tick = static_cast<double>(SDL_GetPerformanceFrequency());
        Uint64 first = 0;
        eng::WindowOptions window;
        window.afterFrame = [&](eng::Renderer&, uint64_t frame) {
            const Uint64 now = SDL_GetPerformanceCounter();
            if (frame == 1) first = now;
            const double at = static_cast<double>(now - first) / tick;
            shown.push_back(at);
            if (at > kWarmUp + kMeasured) eng::Conductor::instance().end();
        };
        if (eng::runWindow(window, app) != eng::kWindowOk || shown.empty()) {
            state.SkipWithError("no window (is there a display?)");
            break;
        }
        std::vector<int> perSecond(static_cast<size_t>(kMeasured), 0);
        for (double at : shown) {
            const double t = at - kWarmUp;
            if (t >= 0 && t < kMeasured) ++perSecond[static_cast<size_t>(t)];
        }
        std::sort(perSecond.begin(), perSecond.end());
        state.counters["fps_median"] = perSecond[perSecond.size() / 2];
        state.counters["fps_lowest"] = perSecond.front();
        state.counters["fps_highest"] = perSecond.back();
        eng::Conductor::instance().reset();
    }
    std::error_code ec;
    fs::remove_all(writable, ec);
}
BENCHMARK(BM_AquariumWindow)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

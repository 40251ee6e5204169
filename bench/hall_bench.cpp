// The hall. Two goals:
//
// - Dragging the room carousel: a finger drags the strip back and forth for 1200 frames;
//   each frame's logic (the touch, the carousel following and scaling its cards, actions,
//   particles, the hall's update) in processor time of the thread, rendering excluded.
//   Goal: median at most 100 us.
// - The first hall frame after the login reply: from a login reply in hand to the hall's
//   first frame drawn, with cold caches: the reply stored, the hall's sheets and animations
//   loaded, the hall built, one frame stepped and drawn by the software renderer (1024 x 768).
//   Goal: at most 150 ms (wall time).
//
// Needs the product data of this build ($REEFSHOT_RESOURCES_DIR, else data/resources beside
// the bench folder). No server: the hall's reconnection finds no address and costs nothing.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "app/hall_login.h"
#include "app/screen_flow.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/render/software_renderer.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/texture_cache.h"
#include "engine/scene/conductor.h"
#include "hall/game_hall_layer.h"
#include "state/game_statics.h"
#include "bench_support.h"

namespace {

using bench_support::resourcesOrSkip;
using bench_support::threadMicros;

constexpr float kFrame = 1.0f / 60;
constexpr int kDragFrames = 1200;

void prepare(const std::filesystem::path& resources) {
    eng::setLogToStderr(false);
    eng::FileUtils::instance().setResourcesDir(resources.string() + "/");
    GameData::installShippedTable();
    GameData::purge();
    resetGameStatics();
    eng::Random::instance().seed(2024);
    eng::Conductor& d = eng::Conductor::instance();
    d.reset();
    d.setDesignResolutionSize(1024, 768);
}

net::hall::LoginReply sampleReply() {
    net::hall::LoginReply r;
    r.playerName = "Bencher";
    r.avatar = 4;
    r.level = 12;
    r.coins = 50000;
    r.diamonds = 300;
    r.maxMultiplierIndex = 9;
    return r;
}

void BM_HallCarouselDrag(benchmark::State& state) {
    const auto resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    eng::ScopedFileDirs dirs;
    for (auto _ : state) {
        prepare(resources);
        HallLogin::storeLoginReply(sampleReply());
        eng::Conductor& d = eng::Conductor::instance();
        eng::RefPtr<eng::Scene> hall = hallScene();
        if (!hall) {
            state.SkipWithError("the hall could not be built");
            return;
        }
        d.replaceScene(hall);
        for (int i = 0; i < 60; ++i) d.mainLoop(kFrame);

        // A finger goes down on the strip and sweeps it left and right over four rooms.
        const float y = 0.55f * d.getVisibleSize().height;
        float x = 900;
        float dx = -12;
        d.events().dispatchTouch(eng::TouchPhase::Began, 0, {x, y});
        std::vector<double> micros;
        micros.reserve(kDragFrames);
        for (int i = 0; i < kDragFrames; ++i) {
            const double c0 = threadMicros();
            x += dx;
            if (x < 100 || x > 920) dx = -dx;
            d.events().dispatchTouch(eng::TouchPhase::Moved, 0, {x, y});
            d.mainLoop(kFrame);
            micros.push_back(threadMicros() - c0);
        }
        d.events().dispatchTouch(eng::TouchPhase::Ended, 0, {x, y});
        auto* layer = dynamic_cast<GameHallLayer*>(hall->getChildren().front().get());
        state.counters["strip_offset"] = layer ? layer->getCarousel()->getContentOffset().x : 0;
        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["max_us"] = micros.back();
        d.reset();
    }
}
BENCHMARK(BM_HallCarouselDrag)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_HallFirstFrameAfterLoginReply(benchmark::State& state) {
    const auto resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    eng::ScopedFileDirs dirs;
    auto renderer = eng::SoftwareRenderer::create(1024, 768);
    std::vector<double> millis;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(resources);
        eng::SpriteFrameCache::instance().removeAll();
        eng::AnimationCache::instance().removeAll();
        eng::TextureCache::instance().removeAll();
        state.ResumeTiming();
        const auto t0 = std::chrono::steady_clock::now();
        HallLogin::storeLoginReply(sampleReply());
        eng::RefPtr<eng::Scene> hall = hallScene();
        eng::Conductor& d = eng::Conductor::instance();
        d.replaceScene(hall);
        d.mainLoop(kFrame);
        eng::RenderContext& ctx = renderer->beginFrame(d.getVisibleSize(), {0, 0, 0, 255});
        d.drawScene(ctx);
        renderer->endFrame();
        millis.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        state.PauseTiming();
        d.reset();
        state.ResumeTiming();
    }
    std::sort(millis.begin(), millis.end());
    state.counters["median_ms"] = millis[millis.size() / 2];
    state.counters["max_ms"] = millis.back();
}
BENCHMARK(BM_HallFirstFrameAfterLoginReply)->Iterations(10)->Unit(benchmark::kMillisecond);

}  // namespace

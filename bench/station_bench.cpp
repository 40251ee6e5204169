// The player's cannon station in a match room with every seat firing as fast as the rules
// let it (the player every second frame, the three robots and the fourth seat every twelfth)
// until each seat has 51 bullets alive; nothing collides, so every bullet bounces on. Then
// 3600 frames at the cap: the cost of one frame of the weapon and station work (bullet
// moves and bounces, cannon recoil ticks, the station's requests) in processor time of the
// thread, rendering excluded. Goal: median at most 40 us with every seat at its cap.
//
// Needs the product data of this build ($REEFSHOT_RESOURCES_DIR, else data/resources beside
// the bench folder) for the pictures the cannons and bullets are made of.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <vector>

#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "fishing/cannon.h"
#include "fishing/cannon_layer.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "state/game_statics.h"
#include "bench_support.h"

namespace {

using bench_support::resourcesOrSkip;
using bench_support::threadMicros;

namespace fs = std::filesystem;

constexpr float kFrame = 1.0f / 60;
constexpr int kMeasuredFrames = 3600;
constexpr int kCap = CannonLayer::kBulletCap;
constexpr int kRobotEvery = 12;  // frames between two robot shots
constexpr int kPlayerEvery = 2;  // a tap is taken every second frame

// Aims spread over the upper screen, so that the bullets bounce off every wall.
eng::Vec2 target(int shot, int seat) {
    const float x = 40.0f + static_cast<float>((shot * 97 + seat * 211) % 944);
    const float y = seats::isTop(seat) ? 80.0f + static_cast<float>(shot * 37 % 300)
                                       : 380.0f + static_cast<float>(shot * 37 % 340);
    return {x, y};
}

void BM_StationAtTheCap(benchmark::State& state) {
    const fs::path resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    eng::setLogToStderr(false);
    eng::ScopedFileDirs dirs;
    eng::FileUtils::instance().setResourcesDir(resources.string() + "/");
    eng::SpriteFrameCache::instance().addSheet("scene/gameScene1.plist");
    eng::Conductor* conductor = &eng::Conductor::instance();

    for (auto _ : state) {
        conductor->reset();
        conductor->setDesignResolutionSize(1024, 768);
        resetGameStatics();
        eng::Random::instance().seed(2024);
        // A match room: the player at the left bottom seat, robots at the other four lists.
        GameScene::cGameType = 1;
        GameScene::cSelfPos = 0;
        GameHallLayer::RoomType = 92;
        GameHallLayer::sceneLowPao = 5;
        GameHallLayer::sceneHighPao = 12;
        for (bool& b : GameScene::bRobotPos) b = true;
        data::writeSaveFile(data::kGameMoney, 100000000);

        eng::RefPtr<eng::Scene> scene = eng::Scene::create();
        eng::RefPtr<CannonLayer> station = CannonLayer::create();
        scene->addChild(station);
        std::array<eng::RefPtr<Cannon>, 4> robots;
        for (int seat = 0; seat < 4; ++seat) {
            robots[seat] = Cannon::create(static_cast<unsigned char>(5 + seat * 3), CannonLayer::cBeiShu[5 + seat * 3],
                                          static_cast<char>(seat));
            robots[seat]->setPosition(seats::seatX(seat), 0);
            station->addChild(robots[seat], CannonLayer::kCannonZ);
        }
        conductor->replaceScene(scene);
        conductor->mainLoop(kFrame);

        Weapon* weapon = station->getWeapon();
        auto atCap = [&] {
            for (int seat = 0; seat < 5; ++seat)
                if (weapon->getBulletCount(seat) < kCap) return false;
            return true;
        };
        // One frame: the scene's part (firing, then the station's per-frame work) and the
        // engine's (cannon ticks, actions).
        std::array<int, 5> shots{};
        int frame = 0;
        auto step = [&] {
            if (frame % kPlayerEvery == 0 && weapon->getBulletCount(4) < kCap) {
                GameScene::bNetOver = 0;  // no server: the link is not what is measured
                const eng::Vec2 t = target(shots[4]++, 4);
                station->shootTo(t);
                station->aimAt(t);
            }
            for (int seat = 0; seat < 4; ++seat) {
                if (frame % kRobotEvery != seat * 3 || weapon->getBulletCount(seat) >= kCap) continue;
                const eng::Vec2 t = target(shots[seat]++, seat);
                const eng::Vec2 aim = t - seats::pivot(seat);
                robots[seat]->aimAt(seats::angleTo(aim, seats::reference(seat)), aim / aim.length() * 15, true);
                weapon->RobotshootTo(t, static_cast<char>(robots[seat]->getKind()), static_cast<char>(seat),
                                     static_cast<char>(robots[seat]->getKind()));
            }
            station->updateCannonLayer(kFrame);
            conductor->mainLoop(kFrame);
            ++frame;
        };
        int framesToCap = 0;
        while (!atCap() && framesToCap < 2000) {
            step();
            ++framesToCap;
        }
        if (!atCap()) {
            state.SkipWithError("the seats did not reach their cap");
            return;
        }
        std::vector<double> micros;
        micros.reserve(kMeasuredFrames);
        for (int i = 0; i < kMeasuredFrames; ++i) {
            const double c0 = threadMicros();
            step();
            micros.push_back(threadMicros() - c0);
        }
        int bullets = 0;
        for (int seat = 0; seat < 5; ++seat) bullets += weapon->getBulletCount(seat);
        conductor->reset();

        std::sort(micros.begin(), micros.end());
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[micros.size() * 99 / 100];
        state.counters["worst_us"] = micros.back();
        state.counters["bullets"] = bullets;
        state.counters["frames_to_cap"] = framesToCap;
    }
}
BENCHMARK(BM_StationAtTheCap)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

// A match in full swing: tier 1 against a small dealing game server on loopback, the player
// firing on hold and sweeping the water, three robots firing, at least 120 fish once the
// water has filled, and the field of entrants ranked at every clock tick.
//
// - BM_MatchFrame: the whole match of 4:59 (17,940 frames); the cost of one frame of logic
//   (the server's messages, spawning, the station with four seats, the robots, collision,
//   rewards, the match clock and field), rendering excluded, in processor time of the
//   thread. Goals: median at most 200 us, worst frame at most 2 ms.
// - BM_FieldTick: one clock tick of the field alone (the player's score ranked among the
//   largest field tier 1 can draw, 5,998 entrants, and the steering of that tick), over
//   the 299 ticks of a match. Goal: at most 100 us.
//
// Writes to "gameMoney.txt" are durable (synced): TMPDIR=/dev/shm measures the logic
// without the disk. Needs the product data of this build ($REEFSHOT_RESOURCES_DIR, else
// data/resources beside the bench folder). MATCH_BENCH_TOP=1 lists the costliest frames.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "app/room_loading.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/audio/recording_audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/resource_test_support.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "fishing/game_scene.h"
#include "match/field_tick.h"
#include "match/match_game.h"
#include "net/connections.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"
#include "state/logo_state.h"
#include "bench_support.h"
#include "scene_bench_support.h"

namespace {

using bench_support::DealingServer;
using bench_support::fishCount;
using bench_support::Quiet;
using bench_support::sweep;
using bench_support::resourcesOrSkip;
using bench_support::threadMicros;

namespace fs = std::filesystem;

constexpr int kTier = 1;
constexpr int kLargestField = 5998;  // twice the most players tier 1 shows, less one
constexpr float kFrame = 1.0f / 60;
constexpr int kMatchFrames = 299 * 60;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The match room of tier 1 loaded, the game socket logged in to `server`, the match scene
// running; null with `why` when it cannot be opened.
GameScene* openMatch(DealingServer& server, std::string& why) {
    eng::Conductor& conductor = eng::Conductor::instance();
    conductor.reset();
    conductor.setDesignResolutionSize(1024, 768);
    resetGameStatics();
    eng::Random::instance().seed(2025);
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setInt(data::kBisairenshu, kLargestField);
    store.setInt(data::kIshadmatch, 1);
    store.setString(data::kPlayerName, "Bench");
    GameHallState::player_pos = 0;
    GameHallState::robot1 = {1, 2, 17};
    GameHallState::robot2 = {2, 4, 230};
    GameHallState::robot3 = {3, 6, 1999};
    if (!loadMatchRoom(kTier, why)) return nullptr;
    LogoState::gGIpStr = "127.0.0.1";
    LogoState::gGPortStr = std::to_string(server.port());
    net::TcpClientSocket& socket = net::gameSocket();
    if (socket.ConnectServer("127.0.0.1", server.port()) != 1) {
        why = "no loopback connection";
        return nullptr;
    }
    net::game::sendLogin(socket, net::game::roomCode(GameHallState::RoomType, false), net::Account{"bench", "bench"});
    SceneMatch::setMaker(MatchGame::make);  // as the application installs it
    eng::RefPtr<eng::Scene> scene = GameScene::createScene();
    if (!scene) {
        why = "the match scene cannot be built";
        return nullptr;
    }
    conductor.replaceScene(scene);
    conductor.mainLoop(kFrame);
    auto* g = dynamic_cast<GameScene*>(conductor.getRunningScene()->getChildren().front().get());
    if (!g || !dynamic_cast<MatchGame*>(g->getMatch())) {
        why = "the scene plays no match";
        return nullptr;
    }
    return g;
}

void BM_MatchFrame(benchmark::State& state) {
    const fs::path resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    Quiet quiet;
    eng::ScopedFileDirs dirs;
    eng::FileUtils::instance().setResourcesDir(resources.string() + "/");
    for (auto _ : state) {
        DealingServer server;
        data::writeSaveFile(data::kGameMoney, 2000000000);
        data::writeSaveFile(data::kGameMaxPao, 20);
        auto sound = std::make_shared<eng::RecordingAudio>();
        std::shared_ptr<eng::Audio> previousSound = eng::Audio::install(sound);
        std::string why;
        GameScene* g = openMatch(server, why);
        if (!g) return state.SkipWithError(why.c_str());
        auto* match = static_cast<MatchGame*>(g->getMatch());
        g->getSpawning()->getGroup()->setCreateTime(20);  // a tide soon: the water fills up
        eng::Conductor& conductor = eng::Conductor::instance();
        eng::EventDispatcher& events = conductor.events();
        for (int i = 0; i < 30; ++i) conductor.mainLoop(kFrame);
        events.dispatchTouch(eng::TouchPhase::Began, 1, sweep(0));

        std::vector<double> micros, crowded, full;
        std::vector<int> fish;
        micros.reserve(kMatchFrames);
        int robotBullets = 0;
        for (int i = 0; i < kMatchFrames && match->getEnds() == 0; ++i) {
            if (i % 30 == 0) events.dispatchTouch(eng::TouchPhase::Moved, 1, sweep(i));
            // Tide after tide: the water stays full for most of the match.
            FishGroup* tide = g->getSpawning()->getGroup();
            if (i % 600 == 0 && tide->getFishMap().empty() && tide->getCreateTime() > 15) tide->setCreateTime(10);
            const double c0 = threadMicros();
            conductor.mainLoop(kFrame);
            const double us = threadMicros() - c0;
            micros.push_back(us);
            const int n = fishCount(g);
            fish.push_back(n);
            if (n >= 100) crowded.push_back(us);
            if (n >= 120) full.push_back(us);
            for (int seat = 0; seat < 4; ++seat)
                if (seat != GameScene::cSelfPos) robotBullets = std::max(robotBullets, g->getStation()->getWeapon()->getBulletCount(seat));
            if (i % 60 == 0) sound->clearRequests();
            if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        events.dispatchTouch(eng::TouchPhase::Ended, 1, sweep(0));
        if (std::getenv("MATCH_BENCH_TOP")) {
            std::vector<size_t> order(micros.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return micros[a] > micros[b]; });
            for (size_t k = 0; k < 15 && k < order.size(); ++k)
                std::fprintf(stderr, "frame %zu: %.0f us, %d fish\n", order[k], micros[order[k]], fish[order[k]]);
        }
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        state.counters["frames"] = static_cast<double>(micros.size());
        state.counters["median_us"] = sorted[sorted.size() / 2];
        state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
        state.counters["worst_us"] = sorted.back();
        state.counters["frames_100_fish"] = static_cast<double>(crowded.size());
        if (!crowded.empty()) state.counters["median_100_fish_us"] = median(crowded);
        state.counters["frames_120_fish"] = static_cast<double>(full.size());
        if (!full.empty()) state.counters["median_120_fish_us"] = median(full);
        state.counters["fish_median"] = median(std::vector<double>(fish.begin(), fish.end()));
        state.counters["fish_max"] = *std::max_element(fish.begin(), fish.end());
        state.counters["robot_bullets_max"] = robotBullets;
        state.counters["ended"] = match->getEnds();
        state.counters["final_rank"] = match->getFinalRank();
        net::gameSocket().CloseSocket();
        conductor.reset();
        eng::Audio::install(previousSound);
    }
}
BENCHMARK(BM_MatchFrame)->Unit(benchmark::kSecond)->Iterations(1);

void BM_FieldTick(benchmark::State& state) {
    Quiet quiet;
    eng::Random::instance().seed(9);
    std::vector<double> micros;
    int sizes = 0;
    for (auto _ : state) {
        AllRobot field;
        field.initplayer(kLargestField, kTier - 1, "Bench");
        MatchClock clock;
        clock.start(true);
        int64_t score = 0;
        for (int t = 0; t < MatchClock::kTicks; ++t) {
            const MatchClock::Tick tick = clock.tick();
            score += 40 + (t % 7) * 15;  // a steady catcher
            const double c0 = threadMicros();
            runFieldTick(field, tick, score, state.range(0));
            micros.push_back(threadMicros() - c0);
            sizes = field.size();
        }
    }
    std::sort(micros.begin(), micros.end());
    state.counters["entrants"] = sizes;
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[micros.size() * 99 / 100];
    state.counters["worst_us"] = micros.back();
}
// Targets 1 (steering moves the most entrants) and 20.
BENCHMARK(BM_FieldTick)->Unit(benchmark::kMillisecond)->Iterations(5)->Arg(1)->Arg(20);

}  // namespace

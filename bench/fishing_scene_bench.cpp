// The fishing scene in room 5, the player firing on hold and sweeping the water, against a
// small game server on loopback that deals a table and credits every catch the rule gives:
//
// - BM_FishingSceneFrame: ten simulated minutes; the cost of one frame of logic (the
//   server's messages, spawning, the station and its bullets, collision, rewards, actions),
//   rendering excluded, in processor time of the thread. Goals: median at most 150 us,
//   worst frame at most 2 ms, no growth (live nodes and resident memory at the end against
//   the first minute). FISHING_BENCH_MINUTES=60 is the hour of play: live nodes, cached
//   textures and resident memory after ten minutes against the end.
// - BM_CollisionPass: the collision pass alone (the station's step, then the searches of
//   two bullets a seat against every fish, and the nets) with the player's 51 bullets in
//   flight and at least 120 fish. Goal: at most 60 us.
//
// Every bet and every credit rewrites "gameMoney.txt" whole; the writes reach the disk in one
// sync round every 30 frames, as the application's timer does it (worst_wall_sync_us is the
// worst frame with a round in it, worst_wall_nosync_us the worst without). The writable
// directory is a temporary one, so TMPDIR=/dev/shm measures the logic without the disk. FISHING_BENCH_TOP=1 lists the
// costliest frames and the resident memory minute by minute.
//
// Needs the product data of this build ($REEFSHOT_RESOURCES_DIR, else data/resources beside
// the bench folder), with the room packages beside it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

#include "app/room_loading.h"
#include "engine/audio/recording_audio.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/event/event_dispatcher.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/resource_test_support.h"
#include "engine/resource/texture_cache.h"
#include "engine/scene/conductor.h"
#include "engine/scene/node.h"
#include "fishing/catch_odds.h"
#include "fishing/game_scene.h"
#include "net/connections.h"
#include "state/game_hall_state.h"
#include "state/game_statics.h"
#include "state/logo_state.h"
#include "bench_support.h"
#include "scene_bench_support.h"

namespace {

using bench_support::resourcesOrSkip;
using bench_support::threadMicros;
using bench_support::residentKiB;
using bench_support::DealingServer;
using bench_support::fishCount;
using bench_support::Quiet;
using bench_support::sweep;

namespace fs = std::filesystem;

constexpr int kRoom = 5;
constexpr float kFrame = 1.0f / 60;
// Ten minutes; FISHING_BENCH_MINUTES sets another length (for a look at memory over time).
int benchFrames() {
    const char* m = std::getenv("FISHING_BENCH_MINUTES");
    const int minutes = m ? std::max(2, std::atoi(m)) : 10;
    return minutes * 60 * 60;
}

struct Run {
    eng::RefPtr<eng::Scene> scene;
    GameScene* game = nullptr;
};

// Room 5 loaded, the game socket logged in to `server`, the scene running.
bool openRoom(DealingServer& server, Run& run, std::string& why) {
    eng::Conductor* conductor = &eng::Conductor::instance();
    conductor->reset();
    conductor->setDesignResolutionSize(1024, 768);
    resetGameStatics();
    eng::Random::instance().seed(2024);
    if (!loadHallRoom(kRoom, RoomPackageSource::Local, why)) return false;
    LogoState::gGIpStr = "127.0.0.1";
    LogoState::gGPortStr = std::to_string(server.port());
    net::TcpClientSocket& socket = net::gameSocket();
    if (socket.ConnectServer("127.0.0.1", server.port()) != 1) {
        why = "no loopback connection";
        return false;
    }
    net::game::sendLogin(socket, net::game::roomCode(kRoom - 1, false), net::Account{"bench", "bench"});
    run.scene = GameScene::createScene();
    if (!run.scene) {
        why = "the scene cannot be built";
        return false;
    }
    conductor->replaceScene(run.scene);
    conductor->mainLoop(kFrame);
    run.game = dynamic_cast<GameScene*>(conductor->getRunningScene()->getChildren().front().get());
    return run.game != nullptr;
}

void BM_FishingSceneFrame(benchmark::State& state) {
    const fs::path resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    Quiet quiet;
    eng::ScopedFileDirs dirs;
    eng::FileUtils::instance().setResourcesDir(resources.string() + "/");
    const int kFrames = benchFrames();
    for (auto _ : state) {
        DealingServer server;
        data::writeSaveFile(data::kGameMoney, 2000000000);
        data::writeSaveFile(data::kGameMaxPao, 20);
        Run run;
        std::string why;
        if (!openRoom(server, run, why)) return state.SkipWithError(why.c_str());
        eng::Conductor* conductor = &eng::Conductor::instance();
        eng::EventDispatcher& events = conductor->events();
        for (int i = 0; i < 60; ++i) conductor->mainLoop(kFrame);  // the loop opens at 0.5 s
        events.dispatchTouch(eng::TouchPhase::Began, 1, sweep(0));

        // The bench's own records are touched whole before the run, so that the resident
        // memory read minute by minute is the game's and not these arrays filling up.
        auto prepared = [&](auto& v) {
            v.assign(kFrames, 0);
            v.clear();
        };
        std::vector<double> micros;
        prepared(micros);
        std::vector<int> fish, bullets;
        prepared(fish);
        prepared(bullets);
        // The headless sound backend keeps every request for tests to read: forgotten once a
        // second here, so that only the game's own memory is measured.
        auto sound = std::make_shared<eng::RecordingAudio>();
        std::shared_ptr<eng::Audio> previousSound = eng::Audio::install(sound);
        double worstWall = 0, worstWallSync = 0, worstWallNoSync = 0;
        constexpr int kSyncFrames = 30;
        int syncs = 0;
        std::vector<double> walls;
        prepared(walls);
        int nodesAfterMinute = 0;
        int nodesAfterTen = -1;
        size_t texturesAfterTen = 0;
        std::vector<long> rssByMinute;
        std::vector<int> nodesByMinute;  // live nodes at each minute's end: they follow the fish on screen
        for (int i = 0; i < kFrames; ++i) {
            if (i % 30 == 0) events.dispatchTouch(eng::TouchPhase::Moved, 1, sweep(i));
            const auto w0 = std::chrono::steady_clock::now();
            const double c0 = threadMicros();
            conductor->mainLoop(kFrame);
            // The application flushes the save files written meanwhile twice a second (its
            // timer is not running here): the frame that does it pays for the syncs.
            const bool syncFrame = i % kSyncFrames == kSyncFrames - 1 && data::hasUnsyncedSaveFiles();
            if (syncFrame) {
                data::syncSaveFiles();
                ++syncs;
            }
            micros.push_back(threadMicros() - c0);
            const double wall = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - w0).count();
            worstWall = std::max(worstWall, wall);
            (syncFrame ? worstWallSync : worstWallNoSync) = std::max(syncFrame ? worstWallSync : worstWallNoSync, wall);
            walls.push_back(wall);
            fish.push_back(fishCount(run.game));
            bullets.push_back(run.game->getStation()->getWeapon()->getBulletCount(4));
            if (i % 60 == 0) sound->clearRequests();
            if (i == 3600) nodesAfterMinute = eng::Node::liveNodeCount();
            if (i == 10 * 3600) {
                nodesAfterTen = eng::Node::liveNodeCount();
                texturesAfterTen = eng::TextureCache::instance().size();
            }
            if (i % 3600 == 3599) {
                rssByMinute.push_back(residentKiB());
                nodesByMinute.push_back(eng::Node::liveNodeCount());
            }
            // The server answers in real time; a headless frame takes far less.
            if (i % 8 == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
        const int nodesAtEnd = eng::Node::liveNodeCount();
        const size_t texturesAtEnd = eng::TextureCache::instance().size();
        events.dispatchTouch(eng::TouchPhase::Ended, 1, sweep(kFrames));
        const SessionBooks books = GameScene::books;
        net::gameSocket().CloseSocket();
        conductor->reset();
        eng::Audio::install(previousSound);

        auto median = [](std::vector<double> v) {
            std::sort(v.begin(), v.end());
            return v[v.size() / 2];
        };
        if (std::getenv("FISHING_BENCH_TOP")) {
            std::vector<size_t> order(micros.size());
            for (size_t i = 0; i < order.size(); ++i) order[i] = i;
            std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return micros[a] > micros[b]; });
            for (size_t k = 0; k < 25; ++k)
                std::fprintf(stderr, "frame %zu: %.0f us, %d fish\n", order[k], micros[order[k]], fish[order[k]]);
            for (size_t m = 0; m < rssByMinute.size(); ++m)
                std::fprintf(stderr, "minute %zu: %ld KiB resident\n", m + 1, rssByMinute[m]);
        }
        std::vector<double> sorted = micros;
        std::sort(sorted.begin(), sorted.end());
        state.counters["median_us"] = sorted[sorted.size() / 2];
        std::vector<double> crowded;  // frames with at least 100 fish
        for (size_t i = 0; i < micros.size(); ++i)
            if (fish[i] >= 100) crowded.push_back(micros[i]);
        state.counters["frames_100_fish"] = static_cast<double>(crowded.size());
        if (!crowded.empty()) state.counters["median_100_fish_us"] = median(crowded);
        state.counters["p99_us"] = sorted[sorted.size() * 99 / 100];
        state.counters["worst_us"] = sorted.back();
        state.counters["worst_after_1min_us"] = *std::max_element(micros.begin() + 3600, micros.end());
        state.counters["worst_wall_us"] = worstWall;
        state.counters["worst_wall_sync_us"] = worstWallSync;
        state.counters["worst_wall_nosync_us"] = worstWallNoSync;
        state.counters["median_wall_us"] = median(walls);
        state.counters["sync_rounds"] = syncs;
        state.counters["fish_median"] = median(std::vector<double>(fish.begin(), fish.end()));
        state.counters["fish_max"] = *std::max_element(fish.begin(), fish.end());
        state.counters["bullets_median"] = median(std::vector<double>(bullets.begin(), bullets.end()));
        state.counters["bets"] = static_cast<double>(books.bets);
        state.counters["credits"] = static_cast<double>(books.credits);
        state.counters["nodes_after_1min"] = nodesAfterMinute;
        state.counters["nodes_at_end"] = nodesAtEnd;
        state.counters["rss_kib_1min"] = static_cast<double>(rssByMinute.front());
        state.counters["rss_kib_5min"] = static_cast<double>(rssByMinute[4]);
        state.counters["rss_kib_10min"] = static_cast<double>(rssByMinute[std::min<size_t>(9, rssByMinute.size() - 1)]);
        state.counters["rss_kib_end"] = static_cast<double>(rssByMinute.back());
        state.counters["textures_at_end"] = static_cast<double>(texturesAtEnd);
        // An hour's run (FISHING_BENCH_MINUTES=60): what lives after ten minutes against the end.
        if (nodesAfterTen >= 0) {
            state.counters["nodes_10min"] = nodesAfterTen;
            state.counters["textures_10min"] = static_cast<double>(texturesAfterTen);
            // Growth shows as a higher ceiling later, not as one sample above another.
            state.counters["nodes_max_first_10min"] =
                *std::max_element(nodesByMinute.begin(), nodesByMinute.begin() + 10);
            state.counters["nodes_max_after_10min"] = *std::max_element(nodesByMinute.begin() + 10, nodesByMinute.end());
        }
    }
}
BENCHMARK(BM_FishingSceneFrame)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CollisionPass(benchmark::State& state) {
    const fs::path resources = resourcesOrSkip(state);
    if (resources.empty()) return;
    Quiet quiet;
    eng::ScopedFileDirs dirs;
    eng::FileUtils::instance().setResourcesDir(resources.string() + "/");
    DealingServer server;
    data::writeSaveFile(data::kGameMoney, 2000000000);
    data::writeSaveFile(data::kGameMaxPao, 20);
    Run run;
    std::string why;
    if (!openRoom(server, run, why)) return state.SkipWithError(why.c_str());
    eng::Conductor* conductor = &eng::Conductor::instance();
    // A tide soon: the water fills up.
    run.game->getSpawning()->getGroup()->setCreateTime(20);
    int frames = 0;
    while (fishCount(run.game) < 120 && frames < 60 * 240) {
        conductor->mainLoop(kFrame);
        ++frames;
    }
    if (fishCount(run.game) < 120) return state.SkipWithError("fewer than 120 fish in four minutes");
    // The player's 51 bullets, topped up before each pass (a pass may catch with some).
    CannonLayer* station = run.game->getStation();
    int shot = 0;
    auto topUp = [&] {
        for (int i = 0; station->getWeapon()->getBulletCount(4) < CannonLayer::kBulletCap && i < 200; ++i)
            station->shootTo(sweep(30 * shot++));
    };
    std::vector<double> searches, passes;
    double bulletsTested = 0;
    for (auto _ : state) {
        topUp();
        bulletsTested += station->getWeapon()->getBulletCount(4);
        double c0 = threadMicros();
        run.game->collideBullets();
        searches.push_back(threadMicros() - c0);
        topUp();
        c0 = threadMicros();
        run.game->checkOutCollision();
        passes.push_back(threadMicros() - c0);
    }
    std::sort(searches.begin(), searches.end());
    std::sort(passes.begin(), passes.end());
    state.counters["fish"] = fishCount(run.game);
    state.counters["bullets_mean"] = bulletsTested / static_cast<double>(searches.size());
    state.counters["searches_median_us"] = searches[searches.size() / 2];
    state.counters["pass_median_us"] = passes[passes.size() / 2];
    state.counters["pass_worst_us"] = passes.back();
    net::gameSocket().CloseSocket();
    conductor->reset();
}
BENCHMARK(BM_CollisionPass)->Unit(benchmark::kMicrosecond)->Iterations(300);

}  // namespace

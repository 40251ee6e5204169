#include "app/room_loading.h"

#include <memory>
#include <vector>

#include "app/load_res.h"
#include "data/game_data.h"
#include "data/static_data.h"
#include "data/stored_keys.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/zip_archive.h"
#include "engine/store/key_value_store.h"
#include "fishing/boss_fish.h"
#include "fishing/game_data_xu.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "hall/hall_animations.h"
#include "net/net_settings.h"
#include "net/room_package.h"

namespace {

constexpr int kFirstRoom = 1;
constexpr int kLastRoom = 12;

// The shared sheets of the start-up screen and the loading screen.
constexpr const char* kSheets[] = {
    "common/commons0.plist", "common/commons1.plist", "common/commons2.plist", "common/noyasuo.plist",
    "boss/bossfishlist1.plist", "boss/bossfishlist2.plist", "scene/bullet_comp.plist",
    "scene/gameScene1.plist", "scene/gameScene2.plist", "scene/gameScene3.plist",
};

// What the hall draws from: the common sheets and its own (loaded by the title screen). The
// room cards' fish are copies in the hall's sheets, so the boss sheets wait for the room with
// the scene's sheets.
constexpr const char* kHallSheets[] = {"common/commons0.plist",    "common/commons1.plist",
                                       "common/commons2.plist",    "common/noyasuo.plist",
                                       "gameHall/gameHall1.plist", "gameHall/gameHall2.plist",
                                       "gameHall/gameHall3.plist"};

// The effects the loading screen puts into the audio engine before the scene opens.
constexpr const char* kSceneEffects[] = {
    "music/die11.mp3", "music/die22.mp3", "music/die33.mp3", "music/die44.mp3", "music/die555.mp3",
    "music/die600.mp3", "music/die03.mp3", "music/die04.mp3", "music/die05.mp3", "music/threekillone.mp3",
    "music/threekilltwo.mp3", "music/die06.mp3", "music/die07.mp3", "music/die08.mp3",
    "music/qiehuanbeishu.mp3", "music/shootok1.mp3", "music/shootok21.mp3", "music/shootok22.mp3",
    "music/shootok23.mp3", "music/shootpia.mp3", "music/boom.mp3", "music/shootok3.mp3",
    "music/Bigdie01.mp3", "music/coin1.mp3", "music/kqcoin4.mp3", "music/kqcoin3.mp3", "music/lvup.mp3",
    "music/net.mp3", "music/deadgirl.mp3", "music/changecannon.mp3",
};

// The boss-fish set of the run and its animations, as the title screen makes them.
void buildBossAnimations() {
    const float r = eng::Random::instance().uniform01();
    BossFish::set = r < 1.0f / 3 ? 0 : (r < 2.0f / 3 ? 1 : 2);
    eng::AnimationCache& cache = eng::AnimationCache::instance();
    GameData* table = GameData::sharedGameData();
    for (int k = 22; k <= 45; ++k) {
        const int n = table->intFromKey(eng::stringFormat("hall_boss_%d_num", k - 21));
        if (n <= 0) continue;
        std::vector<std::string> frames;
        for (int i = 1; i <= n; ++i) frames.push_back(eng::stringFormat("fish_%d_0 (%d).png", k, i));
        const std::string swim = eng::stringFormat("fish_animationkq_%d_%d", BossFish::set, k);
        if (!cache.has(swim)) cache.add(swim, eng::Animation::create(frames, 0.1f));
        const std::string death = eng::stringFormat("dfish_animationkq_%d", k);
        if (!cache.has(death)) cache.add(death, eng::Animation::create(frames, 0.015f));
    }
}

// The path archive in the writable directory, copied from the resources once.
void installPathArchive() {
    eng::FileUtils& fu = eng::FileUtils::instance();
    const std::string target = fu.writablePath(GameDataXu::kArchiveName);
    if (fu.isFileExist(target)) return;
    auto bytes = fu.readBytes(fu.resourcePath(GameDataXu::kArchiveName));
    if (!bytes || !fu.writeFileAtomic(target, *bytes)) {
        eng::log("room: cannot install %s; no fish will swim", GameDataXu::kArchiveName);
    }
}

void unpackLocalPackage(int room) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    if (fu.isFileExist(fu.writablePath(eng::stringFormat("scene%dfishinfo.plist", room)))) return;
    const std::string name = net::roomPackageFileName(room);
    std::string zipPath = fu.writablePath(name);
    if (!fu.isFileExist(zipPath)) zipPath = fu.resourcesDir() + "../packages/" + name;
    if (!unpackRoomPackage(room, zipPath)) eng::log("room: no package %s for room %d", name.c_str(), room);
}

bool downloadPackage(int room, std::string& error) {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    const std::string key = data::roomHasKey(room);
    if (kv.getBool(key)) return true;
    eng::FileUtils& fu = eng::FileUtils::instance();
    if (!net::downloadRoomPackage(net::currentSettings(), room, fu.writableDir()) ||
        !unpackRoomPackage(room, fu.writablePath(net::roomPackageFileName(room)))) {
        error = eng::stringFormat("the package of room %d could not be downloaded", room);
        return false;
    }
    kv.setBool(key, true);
    kv.flush();
    return true;
}

void loadPaths() {
    GameDataXu* paths = GameDataXu::sharedStaticData();
    paths->loadAllMaps();
    paths->resetAllMapData();
    if (GameScene::cGameType == 0) paths->initMapForSingle();
}

// What the loading screen puts into the caches for room number `roomNumber` (the room
// index + 1), its package already in place.
void loadRoomArt(int roomNumber) {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : kSheets) frames.addSheet(sheet);
    buildBossAnimations();
    StaticData::sharedStaticData();
    LoadRes::addResource(roomNumber);
    LoadRes::loadFirstAnimations();
    LoadRes::loadAnimate();
    LoadRes::loadSecondAnimations();
    for (const char* effect : kSceneEffects) eng::Audio::instance().preloadEffect(effect);
    installPathArchive();
    loadPaths();
}

}  // namespace

bool unpackRoomPackage(int room, const std::string& zipPath) {
    std::unique_ptr<eng::ZipArchive> zip = eng::ZipArchive::open(zipPath);
    if (!zip) return false;
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::vector<std::string> members = {eng::stringFormat("scene%dBG.jpg", room),
                                        eng::stringFormat("scene%dfishinfo.plist", room)};
    for (int k = 1; k <= LoadRes::roomSheetCount(room); ++k) {
        members.push_back(eng::stringFormat("scene%dfishlist%d.plist", room, k));
        members.push_back(eng::stringFormat("scene%dfishlist%d.png", room, k));
    }
    for (const std::string& m : members) {
        auto bytes = zip->read(m);
        if (!bytes || bytes->empty()) continue;
        if (!fu.writeFileAtomic(fu.writablePath(m), *bytes)) eng::log("room: cannot write %s", m.c_str());
    }
    return true;
}

void loadHallResources() {
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : kHallSheets) frames.addSheet(sheet);
    hall_animations::build();
}

bool loadHallRoom(int hallRoom, RoomPackageSource source, std::string& error) {
    if (hallRoom < kFirstRoom || hallRoom > kLastRoom) {
        error = eng::stringFormat("room %d is not a hall room (%d to %d)", hallRoom, kFirstRoom, kLastRoom);
        return false;
    }
    const int roomType = hallRoom - 1;
    GameHallLayer::RoomType = roomType;
    LoadRes::RoomType = roomType;
    // An ordinary room: nothing of a match (or of the relief match's room cap) comes along.
    GameScene::cGameType = 0;
    GameHallLayer::bJiuji = 0;
    // The multipliers the room allows, as the hall sets them when a room is entered.
    GameData* table = GameData::sharedGameData();
    GameHallLayer::sceneLowPao = table->intFromKey(eng::stringFormat("boss_low_odd_%d", hallRoom));
    GameHallLayer::sceneHighPao = table->intFromKey(eng::stringFormat("boss_high_%d", hallRoom));

    if (hallRoom >= net::kFirstPackageRoom) {
        if (source == RoomPackageSource::Download) {
            if (!downloadPackage(hallRoom, error)) return false;
        } else {
            unpackLocalPackage(hallRoom);
        }
    }
    loadRoomArt(hallRoom);
    return true;
}

bool loadMatchRoom(int tier, std::string& error) {
    if (tier < kReliefMatch || tier > 4) {
        error = eng::stringFormat("%d is not a match tier (1 to 4)", tier);
        return false;
    }
    const bool relief = tier == kReliefMatch;
    GameHallLayer::RoomType = relief ? 90 : tier + 89;
    LoadRes::RoomType = GameHallLayer::RoomType;
    GameHallLayer::bJiuji = relief ? 1 : 0;
    GameScene::cGameType = 1;
    if (relief) {
        // The relief match has a multiplier range of its own.
        GameHallLayer::sceneLowPao = 2;
        GameHallLayer::sceneHighPao = 3;
    } else {
        GameHallLayer::bs_moshi = tier;
        GameData* table = GameData::sharedGameData();
        GameHallLayer::sceneLowPao = table->intFromKey(eng::stringFormat("bs_room_%d_zdbeilv", tier));
        GameHallLayer::sceneHighPao = table->intFromKey(eng::stringFormat("bs_room_%d_zgbeilv", tier));
    }
    loadRoomArt(GameHallLayer::RoomType + 1);
    return true;
}

#include "app/aquarium_scene.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/load_res.h"
#include "data/game_data.h"
#include "data/static_data.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/resource/file_utils.h"
#include "engine/resource/sprite_frame_cache.h"
#include "engine/resource/zip_archive.h"
#include "engine/scene/director.h"
#include "engine/ui/sprite.h"
#include "fishing/boss_fish.h"
#include "fishing/game_data_xu.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"

namespace {

constexpr int kFirstRoom = 1;
constexpr int kLastRoom = 12;
constexpr int kFirstPackageRoom = 4;

// The shared sheets of the start-up screen and the loading screen that the fish layer,
// the rings, the banners and the bosses draw from.
constexpr const char* kSheets[] = {
    "common/commons0.plist", "common/commons1.plist", "common/commons2.plist", "common/noyasuo.plist",
    "boss/bossfishlist1.plist", "boss/bossfishlist2.plist", "scene/bullet_comp.plist",
    "scene/gameScene1.plist", "scene/gameScene2.plist", "scene/gameScene3.plist",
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
        eng::log("aquarium: cannot install %s; no fish will swim", GameDataXu::kArchiveName);
    }
}

// The package of rooms 4 to 12, unpacked into the writable directory as the loading screen
// does after a download. The package is taken from the writable directory, else from the
// packages the build makes beside the resources.
void unpackRoomPackage(int room) {
    eng::FileUtils& fu = eng::FileUtils::instance();
    if (fu.isFileExist(fu.writablePath(eng::stringFormat("scene%dfishinfo.plist", room)))) return;
    const std::string name = eng::stringFormat("scene%d.zip", room);
    std::string zipPath = fu.writablePath(name);
    if (!fu.isFileExist(zipPath)) zipPath = fu.resourcesDir() + "../packages/" + name;
    std::unique_ptr<eng::ZipArchive> zip = eng::ZipArchive::open(zipPath);
    if (!zip) {
        eng::log("aquarium: no package %s for room %d", name.c_str(), room);
        return;
    }
    std::vector<std::string> members = {eng::stringFormat("scene%dBG.jpg", room), eng::stringFormat("scene%dfishinfo.plist", room)};
    for (int k = 1; k <= LoadRes::roomSheetCount(room); ++k) {
        members.push_back(eng::stringFormat("scene%dfishlist%d.plist", room, k));
        members.push_back(eng::stringFormat("scene%dfishlist%d.png", room, k));
    }
    for (const std::string& m : members) {
        auto bytes = zip->read(m);
        if (!bytes || bytes->empty()) continue;
        if (!fu.writeFileAtomic(fu.writablePath(m), *bytes)) eng::log("aquarium: cannot write %s", m.c_str());
    }
}

void loadPaths() {
    GameDataXu* paths = GameDataXu::sharedStaticData();
    paths->loadAllMaps();
    paths->resetAllMapData();
    if (GameScene::cGameType == 0) paths->initMapForSingle();
}

}  // namespace

bool prepareAquariumRoom(int hallRoom) {
    if (hallRoom < kFirstRoom || hallRoom > kLastRoom) {
        eng::log("aquarium: room %d is not a hall room (%d to %d)", hallRoom, kFirstRoom, kLastRoom);
        return false;
    }
    const int roomType = hallRoom - 1;
    GameHallLayer::RoomType = roomType;
    LoadRes::RoomType = roomType;
    GameScene::cGameType = 0;

    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::instance();
    for (const char* sheet : kSheets) frames.addSheet(sheet);
    buildBossAnimations();
    if (hallRoom >= kFirstPackageRoom) unpackRoomPackage(hallRoom);
    StaticData::sharedStaticData();
    LoadRes::addResource(hallRoom);
    LoadRes::loadFirstAnimations();
    LoadRes::loadAnimate();
    LoadRes::loadSecondAnimations();
    installPathArchive();
    loadPaths();
    return true;
}

eng::RefPtr<eng::Scene> createAquariumScene(int hallRoom) {
    if (!prepareAquariumRoom(hallRoom)) return nullptr;
    eng::RefPtr<AquariumLayer> layer = AquariumLayer::create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<AquariumLayer> AquariumLayer::create() { eng::RefPtr<AquariumLayer> p(new AquariumLayer()); return p->init() ? p : nullptr; }

bool AquariumLayer::init() {
    if (!Layer::init()) return false;
    addBackground();
    m_fishLayer = FishLayer::create();
    if (!m_fishLayer) return false;
    addChild(m_fishLayer, kFishLayerZ);
    m_spawning = FishSpawning::create(m_fishLayer.get());
    scheduleUpdate();
    return true;
}

void AquariumLayer::addBackground() {
    // Rooms 1 to 3 ship their picture; the others come with the room package.
    const int room = GameHallLayer::RoomType;
    eng::FileUtils& fu = eng::FileUtils::instance();
    const std::string file = room <= 2 ? fu.resourcePath(eng::stringFormat("scene/scene%dBG.jpg", room + 1))
                                       : fu.writablePath(eng::stringFormat("scene%dBG.jpg", room + 1));
    eng::RefPtr<eng::Sprite> bg = eng::Sprite::create(file);
    const eng::Size vs = eng::Director::instance().getVisibleSize();
    bg->setPosition(vs.width / 2, vs.height / 2);
    addChild(bg, kBackgroundZ);
}

void AquariumLayer::update(float dt) { m_spawning->update(dt); }

void AquariumLayer::onExit() {
    // As the fishing scene's teardown: every path open again for the next room.
    GameDataXu::sharedStaticData()->resetAllMapData();
    Layer::onExit();
}

/*
 * Builds the room view in two stages: the hall room is loaded into shared state first, then a
 * scene is made around a layer that reads that state in init. The layer draws a background, holds
 * the fish layer and hands each frame's time to the spawning object, which works on that same fish
 * layer. The load has to come first because it sets GameHallLayer::RoomType, which picks the
 * background file.
 */
#include "app/aquarium_scene.h"

#include <string>

#include "app/room_loading.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/file_utils.h"
#include "engine/scene/conductor.h"
#include "engine/ui/sprite.h"
#include "fishing/game_data_xu.h"
#include "hall/game_hall_layer.h"

bool prepareAquariumRoom(int hallRoom) {
    std::string error;
    if (!loadHallRoom(hallRoom, RoomPackageSource::Local, error)) {
        eng::log("aquarium: %s", error.c_str());
        return false;
    }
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
    // update() calls through m_spawning unchecked, so it is set before the layer is scheduled.
    m_spawning = FishSpawning::create(m_fishLayer.get());
    scheduleUpdate();
    return true;
}

void AquariumLayer::addBackground() {
    // Rooms 1 to 3 ship their picture; the others come with the room package.
    const int room = GameHallLayer::RoomType;
    eng::FileUtils& fu = eng::FileUtils::instance();
    // room counts from 0: hall room 3 is 2 here and reads scene/scene3BG.jpg from the resources,
    // hall room 5 is 4 and reads scene5BG.jpg from the writable directory.
    const std::string file = room <= 2 ? fu.resourcePath(eng::stringFormat("scene/scene%dBG.jpg", room + 1))
                                       : fu.writablePath(eng::stringFormat("scene%dBG.jpg", room + 1));
    eng::RefPtr<eng::Sprite> bg = eng::Sprite::create(file);
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    bg->setPosition(vs.width / 2, vs.height / 2);
    addChild(bg, kBackgroundZ);
}

void AquariumLayer::update(float dt) { m_spawning->update(dt); }

void AquariumLayer::onExit() {
    // As the fishing scene's teardown: every path open again for the next room.
    GameDataXu::sharedStaticData()->resetAllMapData();
    Layer::onExit();
}

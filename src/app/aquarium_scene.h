#pragma once
// The aquarium: a developer entry that shows one room of the fishing scene with its fish
// and nothing else (no cannon, no server). It loads the room the way the start-up and
// loading screens would (sheets, animations, the room package of rooms 4 to 12, the fish
// paths), then builds the room background, the fish layer, the eight spawners and the
// tide, and drives them every frame as the fishing scene does.

#include "engine/scene/layer.h"
#include "engine/scene/scene.h"
#include "fishing/fish_layer.h"
#include "fishing/fish_spawning.h"

class AquariumLayer : public eng::Layer {
public:
    static constexpr int kBackgroundZ = -10;
    static constexpr int kFishLayerZ = 0;

    // The room must be loaded (prepareAquariumRoom) first.
    static eng::RefPtr<AquariumLayer> create();
    bool init() override;
    void update(float dt) override;
    void onExit() override;

    FishLayer* getFishLayer() const { return m_fishLayer.get(); }
    FishSpawning* getSpawning() const { return m_spawning.get(); }

private:
    void addBackground();

    eng::RefPtr<FishLayer> m_fishLayer;
    eng::RefPtr<FishSpawning> m_spawning;
};

// Loads hall room `hallRoom` (1 to 12) into the caches and the path store. False, with a
// log line, for a room outside 1 to 12. Missing pictures are logged by the caches and the
// aquarium still runs.
bool prepareAquariumRoom(int hallRoom);

// A scene holding the aquarium of hall room `hallRoom` (1 to 12), loaded by
// prepareAquariumRoom; null for a room outside that range.
eng::RefPtr<eng::Scene> createAquariumScene(int hallRoom);

#pragma once
// FishGroup: the fish tide. Its clock (the tide clock) is run by the scene (FishSpawning):
// when it runs out the scene announces the tide ("fishGroupComing") and calls addFish
// every frame. Each spawner answers "fishQuit" once it has emptied; when all eight have,
// the group plays its scripted group paths: every path sends its fixed number of fish, one
// per interval, paths 1 and 2, 3 and 4, ... carrying the same kind. When its last fish has
// gone it posts "fishGroupFinish". Main thread only.

#include "engine/base/ref.h"
#include "fishing/fish_manager.h"
#include "fishing/game_data_xu.h"

class FishLayer;

class FishGroup : public eng::Ref {
public:
    // Spawners that must empty before the tide plays.
    static constexpr int kSpawnerCount = 8;

    // `layer` and `paths` (null: GameDataXu::sharedStaticData()) are borrowed and must
    // outlive the group.
    explicit FishGroup(FishLayer* layer, GameDataXu* paths = nullptr);
    ~FishGroup() override;

    // Removes finished fish, then sends the fish due on the group paths.
    void addFish(float dt);

    // The tide clock, in seconds.
    float getCreateTime() const { return m_createTime; }
    void setCreateTime(float t) { m_createTime = t; }
    // A fresh tide clock: 240 to 419 s.
    static float drawClock();

    // A kind of `kinds` (bosses also draw their appearance numbers); -1 for an empty list.
    static int getCreateFishID(const std::vector<int32_t>& kinds);

    const FishMap& getFishMap() const { return m_fishes; }
    int getQuitCount() const { return m_quitCount; }
    // The group paths of the tide being played (a working copy; counts go down).
    const LocusMap& getWorkingPaths() const { return m_working; }

private:
    void onQuit();
    void removeFinished();

    FishLayer* m_layer;   // borrowed
    GameDataXu* m_paths;  // borrowed
    float m_createTime = 0;
    int m_quitCount = kSpawnerCount;
    LocusMap m_working;
    FishMap m_fishes;
    int m_nextId = 0;
};

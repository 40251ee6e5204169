#pragma once
// FishSpawning: the spawning part of the fishing scene's frame. It owns the eight spawners
// the scene runs (types 0, 1, 2, 3, 4, 5, 7 and 8) and the tide group, and keeps the tide
// clock: it counts the group's clock down, announces the tide ("fishGroupComing") once the
// clock has run out and drives the group from then on, and 0.2 s after "fishGroupFinish"
// draws a new clock and re-arms the announcement.
//
// update(dt), once per frame, in the scene loop's order: the updates of the spawners 0 to 7,
// the tide postponement (a welfare group never starts in the last 30 s before a tide), the
// welfare spawner's update, every spawner's addFish, then the tide clock.

#include <array>

#include "engine/base/ref.h"
#include "fishing/fish_group.h"
#include "fishing/fish_manager.h"

class FishLayer;
class GameDataXu;

class FishSpawning : public eng::Ref {
public:
    static constexpr std::array<EnumFishType, 8> kSpawnerTypes = {
        FishTypeSmall, FishTypeMedium, FishTypeLarge, FishTypeBig,
        FishTypeBoss,  FishTypeSpecial, FishTypeChange, FishTypeWelfare};
    static constexpr float kRearmSeconds = 0.2f;
    // A welfare clock at most this close to its next group...
    static constexpr float kWelfareNear = 1.0f;
    // ...pushes a tide clock at most this close to the tide back to kTidePushedTo.
    static constexpr float kTideNear = 30.0f;
    static constexpr float kTidePushedTo = 35.0f;

    // `layer` and `paths` (null: the shared store) are borrowed and must outlive this.
    static eng::RefPtr<FishSpawning> create(FishLayer* layer, GameDataXu* paths = nullptr);
    ~FishSpawning() override;

    void update(float dt);

    // In the order collision searches them.
    const std::array<eng::RefPtr<FishManager>, 8>& getSpawners() const { return m_spawners; }
    FishManager* getSpawner(EnumFishType type) const;
    FishGroup* getGroup() const { return m_group.get(); }
    // The tide has been announced and not yet re-armed.
    bool isTideAnnounced() const { return m_announced; }

private:
    FishSpawning(FishLayer* layer, GameDataXu* paths);
    void runTideClock(float dt);

    std::array<eng::RefPtr<FishManager>, 8> m_spawners;
    eng::RefPtr<FishGroup> m_group;
    bool m_announced = false;
    float m_rearmIn = -1;  // seconds until the re-arm; negative when none is due
};

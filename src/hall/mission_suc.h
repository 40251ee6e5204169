#pragma once
// MissionSuc: the short pop-up that announces a mission's reward (rewardType 1 coins,
// 2 diamonds) and starts the fishing scene's coin shower. It lets touches through and
// removes itself after 2.6 s.

#include "engine/scene/layer.h"

class MissionSuc : public eng::Layer {
public:
    static eng::RefPtr<MissionSuc> create(int rewardType, int amount);

private:
    using eng::Layer::init;
    bool init(int rewardType, int amount);
};

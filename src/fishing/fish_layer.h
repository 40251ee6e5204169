#pragma once
// FishLayer: the layer that holds every fish of the fishing scene, with the ambient water
// (four bubble emitters restarted together every 3.5 s, four caustic sheets over the fish)
// and the banners: "yuchao.png" for 3 s when a tide is announced ("fishGroupComing"), a
// BossComingTipsLayer when a spawner sends a boss ("bossComing", the kind as text).
// Fish are its children at z 2 to 5; the caustics lie at z 10, the banners at 99.

#include <vector>

#include "engine/scene/layer.h"
#include "engine/ui/particle_system.h"
#include "state/fish_layer_state.h"

class FishLayer : public eng::Layer, public FishLayerState {
public:
    static constexpr int kTideBannerTag = 99;
    static constexpr int kBannerZ = 99;
    static constexpr int kBubbleZ = 3;
    static constexpr int kCausticZ = 10;
    static constexpr float kBubbleRestartSeconds = 3.5f;
    static constexpr float kTideBannerSeconds = 3.0f;

    static eng::RefPtr<FishLayer> create();
    bool init() override;

    const std::vector<eng::RefPtr<eng::ParticleSystem>>& getBubbles() const { return m_bubbles; }

private:
    void addBubbles();
    void addCaustics();
    void showTideBanner();
    void showBossBanner(int kind);

    std::vector<eng::RefPtr<eng::ParticleSystem>> m_bubbles;
};

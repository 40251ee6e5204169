#pragma once
// BossComingTipsLayer: the banner that announces a boss across the middle of the screen: a
// strip, the title ("smallfontkq.png" for the small boss, kind 24, "bigfontkq.png" for
// the big one, kind 25), a pulsing light and the boss itself swimming. It removes itself
// 4 s after it is shown. Any other kind gives an empty banner that goes the same way.

#include "engine/scene/layer.h"

class BossComingTipsLayer : public eng::Layer {
public:
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kLightFadeSeconds = 0.45f;

    static eng::RefPtr<BossComingTipsLayer> create(int kind);

protected:
    BossComingTipsLayer() = default;
    using eng::Layer::init;  // the plain init stays reachable, not hidden
    bool init(int kind);
};

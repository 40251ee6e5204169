#pragma once
// QiongShenLayer: the out-of-coins layer: the screen dimmed, the broke figure and a bouncing
// line of "qiongshen_shop". Touches pass through it to the scene below (the player may
// change the cannon); the scene removes it once the coins cover the bet again.

#include "engine/scene/layer.h"
#include "engine/ui/label.h"

class QiongShenLayer : public eng::Layer {
public:
    static constexpr int kFigureZ = 1098;

    // A new layer (a layer, whatever the name says).
    static eng::RefPtr<QiongShenLayer> createScene();
    bool init() override;

    eng::Label* getLabel() const { return label.get(); }

private:
    QiongShenLayer() = default;

    eng::RefPtr<eng::Label> label;
};

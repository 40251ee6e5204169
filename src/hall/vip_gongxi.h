#pragma once
// VIPgongxi: the celebration of the daily VIP reward (kind 3): the screen dimmed, a badge
// that opens with its glow, ribbon, wings and words over 1.5 s, a coin burst, then the
// OK button (exit). The caller credits the reward itself. It claims every touch while open.
// Another kind shows the plain panel with its OK button at once (logged).

#include "engine/scene/layer.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/particle_system.h"
#include "engine/ui/sprite.h"

class VIPgongxi : public eng::Layer {
public:
    static constexpr int kPanelZ = 1000;
    static constexpr float kButtonDelay = 1.5f;

    static eng::RefPtr<VIPgongxi> create(int kind);
    using eng::Layer::init;
    bool init(int kind);

    // Click; the panel pops out and the layer removes itself 0.3 s later. Once only.
    void exit();

    int getKind() const { return kind; }
    eng::Sprite* getPanel() const { return panel.get(); }
    eng::MenuItem* getOkButton() const { return okButton; }

private:
    VIPgongxi() = default;
    void addBadge();

    int kind = 0;
    eng::Size visibleSize;
    eng::RefPtr<eng::Sprite> panel;
    eng::MenuItem* okButton = nullptr;  // observer: a child of the panel's menu
    bool closing = false;
};

#pragma once
// GameEmail: the hall's mailbox, which says that there is no notice: a panel with its title,
// the text "zanwugonggao" and a close button (exit). It claims every touch while open and
// carries no content or server traffic of its own. The hall adds it without moving it.

#include "engine/scene/layer.h"
#include "engine/ui/nine_slice.h"

class GameEmail : public eng::Layer {
public:
    static constexpr int kDecorationZ = 100;
    static constexpr float kPanelWidth = 800;
    static constexpr float kPanelHeight = 450;

    // A new window (a layer, whatever the name says).
    static eng::RefPtr<GameEmail> createScene();
    static eng::RefPtr<GameEmail> create() { return createScene(); }
    bool init() override;

    // Click, pop out, gone 0.3 s later.
    void exit();

    eng::NineSlice* getPanel() const { return panel.get(); }

private:
    GameEmail() = default;

    eng::Size visibleSize;
    eng::RefPtr<eng::NineSlice> panel;
    bool closing = false;
};

#pragma once
// FishBaiKe: the fish encyclopedia: the 24 fish kinds of the current room, swimming in
// place nine to a row with their names under them, on a wide panel with a close button
// (exit). It claims every touch while open.

#include "engine/scene/layer.h"
#include "engine/ui/nine_slice.h"

class FishBaiKe : public eng::Layer {
public:
    static constexpr int kFishKinds = 24;
    static constexpr int kPerRow = 9;
    static constexpr int kEntryZ = 100;

    // A new encyclopedia (a layer, whatever the name says).
    static eng::RefPtr<FishBaiKe> createScene();
    bool init() override;

    // Click; the panel pops out and the layer removes itself 0.3 s later. Once only.
    void exit();

    // The room whose animations are shown: GameHallLayer::RoomType, with 89 read as 90.
    static int animationRoom();
    eng::NineSlice* getPanel() const { return panel.get(); }

private:
    FishBaiKe() = default;
    void addFish(int kind, int room);

    eng::Size visibleSize;
    eng::RefPtr<eng::NineSlice> panel;
    bool closing = false;
};

#pragma once
// Game_BS_XiangQ: the reward table of a match tier, opened by the match face's details
// button. A dim backdrop and the panel "BS_room_xq_bg.png" popping in; four rows, one per
// rank band, with the coin and diamond rewards of the tier ("bs_room_%d_jiangli_jb_%d" and
// "bs_room_%d_jiangli_zs_%d", indices 4 to 7) in the gold figures. Any touch closes it.

#include <array>

#include "engine/scene/layer.h"
#include "engine/ui/char_map_label.h"
#include "engine/ui/sprite.h"

class Game_BS_XiangQ : public eng::Layer {
public:
    static constexpr int kRows = 4;
    static constexpr int kFirstIndex = 4;  // the row r shows the rewards of index r + 3

    // The table of `tier` (clamped into 1..4).
    static eng::RefPtr<Game_BS_XiangQ> create(int tier);
    void close();

    eng::CharMapLabel* getCoins(int row) const { return coins[static_cast<size_t>(row)].get(); }
    eng::CharMapLabel* getDiamonds(int row) const { return diamonds[static_cast<size_t>(row)].get(); }
    bool isClosing() const { return closing; }

private:
    Game_BS_XiangQ() = default;
    using eng::Layer::init;
    bool init(int tier);

    eng::RefPtr<eng::Sprite> panel;
    std::array<eng::RefPtr<eng::CharMapLabel>, kRows> coins, diamonds;
    bool closing = false;
};

#pragma once
// LvUp: the level dialog over the fishing scene. Mode 2 is the level-up (the level, the coin
// reward and, as `third`, the diamond reward); mode 1 the new-multiplier notice (`third` is
// the multiplier's value). Modal (it swallows touches); it closes by itself after 2.6 s or
// at once by exit.

#include "engine/scene/layer.h"

class LvUp : public eng::Layer {
public:
    static eng::RefPtr<LvUp> create(int mode, int level, int coins, int third);
    void exit();

    int getMode() const { return m_mode; }

private:
    using eng::Layer::init;
    bool init(int mode, int level, int coins, int third);
    int m_mode = 2;
};

#pragma once
// CoinAndAni: one flying coin of a catch. An animated picture (silver "yb_", gold "jb_" or
// the big coin "coinkq", repeating for ever) and the point it flies to, by the catcher's
// seat. The catch code moves it; it only looks and knows where to go.

#include "engine/scene/node.h"
#include "engine/ui/sprite.h"

class CoinAndAni : public eng::Node {
public:
    // `type` 1 silver, 2 gold, 3 big; `seat` 0..3 a robot, 4 the player. Null for another
    // type (logged once).
    static eng::RefPtr<CoinAndAni> create(unsigned char type, char seat);

    eng::Vec2 getTarget() const { return m_target; }
    eng::Sprite* getBody() const { return m_body.get(); }
    eng::Size getVisibleSize() const { return m_visible; }

protected:
    CoinAndAni() = default;
    using eng::Node::init;
    bool init(unsigned char type, char seat);

private:
    eng::RefPtr<eng::Sprite> m_body;
    eng::Vec2 m_target;
    eng::Size m_visible;
};

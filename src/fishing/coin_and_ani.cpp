/*
 * Builds one coin of a catch: the type picks a cached animation, the seat picks the target point,
 * and the body sprite that plays the animation becomes a child of the node.
 */
#include "fishing/coin_and_ani.h"

#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "fishing/cannon_layer.h"
#include "fishing/catch_coins.h"
#include "state/game_scene_state.h"

eng::RefPtr<CoinAndAni> CoinAndAni::create(unsigned char type, char seat) {
    eng::RefPtr<CoinAndAni> p(new CoinAndAni());
    return p->init(type, seat) ? p : nullptr;
}

bool CoinAndAni::init(unsigned char type, char seat) {
    const char* animation = nullptr;
    switch (type) {
        case 1: animation = "yb_"; break;
        case 2: animation = "jb_"; break;
        case 3: animation = "coinkq"; break;
        default:
            eng::logOnce("coin-type", "coin: no coin of type %u", unsigned{type});
            return false;
    }
    if (!Node::init()) return false;
    m_visible = eng::Conductor::instance().getVisibleSize();
    // Needs m_visible, so the size is read just before.
    m_target = coinTarget(seat, GameSceneState::cSelfPos, CannonLayer::robotPos1, CannonLayer::robotPos2, m_visible);
    m_body = eng::Sprite::create();
    m_body->setScale(0.9f);
    if (type != 3) m_body->setOpacity(210);
    // An animation that is missing or has no frames does not fail the coin: it keeps a still body
    // and its target, and create returns it.
    if (eng::Animation* a = eng::AnimationCache::instance().get(animation); a && !a->frameNames().empty()) {
        if (auto animate = eng::Animate::create(a->frameNames(), a->delayPerUnit()))
            m_body->runAction(eng::RepeatForever::create(animate));
    }
    addChild(m_body);
    return true;
}

// GameScene: the coin stacks beside the cannon and the prize plate.
#include "fishing/game_scene.h"

#include <algorithm>

#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/resource/animation_cache.h"
#include "fishing/catch_coins.h"

namespace {
// Shows what a catch paid, as a bar beside the cannon and, for some kinds, as a prize plate.
// afterCatch calls MoveyMove at once and schedules PlayPanZi a little later, leaving the reward
// and seat in m_plateReward and m_plateSeat. m_stacks holds the bars oldest first, and driftStacks
// moves them right and retires them from the front. The plate's nodes are reused for each showing,
// so PlayPanZi and CallPanZiOver reset them rather than create new ones.
constexpr float kStackDigitsScale = 2.0f;
constexpr float kStackLabelWidth = 32;
}  // namespace

void GameScene::MoveyMove(int reward, char kind) {
    if (cGameType == 1 || static_cast<int>(m_stacks.size()) >= kMostStacks) return;
    const int c = stackHeightClass(kind);
    // A bar grows by 10 pixels per height class: class 2 gives 23 + 20 = 43.
    const float height = 23.0f + 10.0f * static_cast<float>(c);
    eng::RefPtr<eng::Sprite> bar =
        eng::Sprite::create(m_stackRed ? "img/red.png" : "img/greed.png", eng::Rect(0, 0, 21, height));
    m_stackRed = !m_stackRed;
    bar->setAnchorPoint({1, 0});
    bar->setTag(c);
    // Bars are 21 wide and anchored at their lower right corner, so each new one stands directly
    // left of the one before: with two already listed, the third starts 42 pixels left of the
    // base.
    bar->setPosition(0.34f * m_visible.width - 21.0f * static_cast<float>(m_stacks.size()), 50);
    // The reward stands on its bar, its small digits drawn twice as large (at their own
    // size they are about 8 pixels tall, too small to read). A long number narrows to about
    // the bar's width, so that neighbouring stacks keep their own numbers apart.
    eng::RefPtr<eng::CharMapLabel> label = eng::CharMapLabel::create(std::to_string(reward), "img/smallfont.png", 8, 13, '0');
    label->setAnchorPoint({0.5f, 0});
    const float width = label->getContentSize().width;
    // At 8 pixels a digit, two digits (16) keep the full scale of 2, while four digits (32) drop
    // to 1. The width test avoids a division by zero.
    label->setScale(width > 0 ? std::min(kStackDigitsScale, kStackLabelWidth / width) : kStackDigitsScale);
    label->setPosition(10.5f, height + 1);
    bar->addChild(label);
    bar->runAction(eng::JumpBy::create(0.2f, {0, 0}, 5, 2));
    addChild(bar, kStackZ);
    m_stacks.push_back(bar);
}

void GameScene::driftStacks() {
    // Acts on every sixteenth call, which is every 32 frames as everySecondFrame makes the calls.
    if (++m_stackSteps < 16) return;
    m_stackSteps = 0;
    // Only the oldest bar is tested, so at most one goes per step. A bar that began at the base
    // reaches the limit after two full moves of 25.
    if (!m_stacks.empty() && m_stacks.front()->getPositionX() >= 0.34f * m_visible.width + 50) {
        m_stacks.front()->runAction(eng::Sequence::create({eng::ScaleTo::create(0.55f, 0), eng::RemoveSelf::create()}));
        // Leaves the list at once but stays on screen until its shrink ends, so it no longer
        // counts towards kMostStacks or the next bar's position.
        m_stacks.erase(m_stacks.begin());
    }
    for (auto& stack : m_stacks) stack->runAction(eng::Ease::create(eng::MoveBy::create(1.0f, {25, 0}), eng::EaseCurve::Rate, eng::EaseDirection::In, 2.0f));
}

void GameScene::PlayPanZi(float) {
    // Stops what is left of an earlier plate first; otherwise its closing callback could hide the
    // new one too soon.
    CallPanZiOver();
    m_plateNumber->setRotation(0);
    const bool match = cGameType == 1;
    eng::Vec2 p(0.5f * m_visible.width, 0.5f * m_visible.height + 5);
    if (match) {
        // In a match the plate stands at the catching seat. Seat 4 is first mapped to 0 or 1 by
        // cSelfPos; then even seats take the robotPos1 side and seats 2 and 3 the upper height, so
        // seat 3 shows at robotPos2 and 0.67 of the height.
        const int s = m_plateSeat == 4 ? (cSelfPos == 1 ? 1 : 0) : m_plateSeat;
        p = {(s == 0 || s == 2) ? CannonLayer::robotPos1 : CannonLayer::robotPos2,
             (s >= 2 ? 0.67f : 0.37f) * m_visible.height};
    }
    m_plateNumber->setString(std::to_string(m_plateReward));
    m_plateNumber->setPosition(p);
    m_plateNumber->setVisible(true);
    auto over = [this] { CallPanZiOver(); };
    // An even draw between two looks: the glow here, or the spinning plate below.
    if (static_cast<int>(eng::Random::instance().uniform01() * 100) < 50) {
        m_plateGlow->setPosition(p);
        m_plateGlow->setVisible(true);
        m_plateGlow->setScale(1);
        if (eng::Animation* a = eng::AnimationCache::instance().get("panziguang"); a && !a->frameNames().empty()) {
            if (auto animate = eng::Animate::create(a->frameNames(), a->delayPerUnit()))
                m_plateGlow->runAction(eng::RepeatForever::create(animate));
        }
        // The callback comes after 0.1 + 0.3 + 2.5 = 2.9 seconds. The number's rocking takes 7 ×
        // 0.3 + 0.4 = 2.5, so it finishes before everything is hidden.
        m_plateGlow->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, match ? 0.85f : 1.3f),
                                                      eng::ScaleTo::create(0.3f, match ? 0.5f : 0.8f),
                                                      eng::Delay::create(2.5f), eng::CallBack::create(over)}));
        m_plateNumber->setScale(match ? 0.7f : 0.9f);
        eng::ActionList rock;
        for (int i = 0; i < 7; ++i) rock.push_back(eng::RotateTo::create(0.3f, i % 2 == 0 ? 20.0f : -20.0f));
        rock.push_back(eng::RotateTo::create(0.4f, -20.0f));
        m_plateNumber->runAction(eng::Sequence::create(std::move(rock)));
        return;
    }
    m_plate->setPosition(p);
    m_plate->setVisible(true);
    m_plate->setScale(1);
    m_plate->setRotation(0);
    // The spawn lasts as long as its longest part, the 3 second spin, so the plate closes then,
    // after the number's 2.7 seconds of movement.
    m_plate->runAction(eng::Sequence::create(
        {eng::Spawn::create({eng::Sequence::create({eng::ScaleTo::create(0.1f, match ? 0.9f : 1.3f),
                                                    eng::ScaleTo::create(0.3f, match ? 0.6f : 0.8f)}),
                             eng::RotateBy::create(3.0f, 2000)}),
         eng::CallBack::create(over)}));
    if (match) m_plateNumber->setScale(0.75f);
    m_plateNumber->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.2f, 1.2f), eng::ScaleTo::create(0.2f, 0.7f), eng::RotateTo::create(0.3f, 20),
         eng::RotateTo::create(0.3f, -20), eng::RotateTo::create(0.3f, 20), eng::RotateTo::create(0.3f, -20),
         eng::RotateTo::create(0.4f, 20), eng::RotateTo::create(0.7f, -20)}));
}

void GameScene::CallPanZiOver() {
    for (eng::Node* n : {static_cast<eng::Node*>(m_plateNumber.get()), static_cast<eng::Node*>(m_plateGlow.get()),
                         static_cast<eng::Node*>(m_plate.get())}) {
        // Also ends the endlessly repeating glow animation, which would not stop by itself.
        n->stopAllActions();
        n->setVisible(false);
    }
}

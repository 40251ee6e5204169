// Fish: the reward show after a catch (the gold number, the coins, the big-fish frame, the
// boss banner) and the clean-up that hands the fish back to its spawner.
#include "fishing/fish.h"

#include "data/game_begin_services.h"
#include "engine/action/actions.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/ui/char_map_label.h"
#include "fishing/cannon_layer.h"
#include "fishing/catch_coins.h"
#include "fishing/coin_and_ani.h"
#include "fishing/seats.h"
#include "engine/resource/animation_cache.h"
#include "state/all_robot_state.h"
#include "state/game_scene_state.h"

namespace {

bool inMatch() { return GameSceneState::cGameType == 1; }

float draw01() { return eng::Random::instance().uniform01(); }

// A seat's point in a match: the player takes seat 0 or 1 by its match seat.
int matchSeat(int seat) {
    // Seat 4 stands for the player and has no column of its own. In a match it becomes seat 1 when
    // cSelfPos is 1 and seat 0 otherwise; the other seats pass through unchanged.
    if (seat == 4) return GameSceneState::cSelfPos == 1 ? 1 : 0;
    return seat;
}
// Seats 0 and 2 share the robotPos1 column, 1 and 3 the robotPos2 column, and seats from 2 up use
// yTop. The heights are fractions of the visible height: seat 3 with 0.36 and 0.72 on a 720 high
// view lands at y = 518.4.
eng::Vec2 seatColumn(int seat, float yBottom, float yTop) {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const int s = matchSeat(seat);
    const float x = (s == 0 || s == 2) ? CannonLayer::robotPos1 : CannonLayer::robotPos2;
    return {x, (s >= 2 ? yTop : yBottom) * vs.height};
}

}  // namespace

// Hangs the node on the fish's parent, so it does not move or turn with the fish. It would
// therefore also outlive the fish, which is why its slot remembers it for FishTeXiaoOver. Without
// a parent or a node nothing is shown or stored.
void Fish::keepEffect(EffectSlot slot, eng::RefPtr<eng::Node> node, int z, int tag) {
    eng::Node* parent = getParent();
    if (!parent || !node) return;
    node->setTag(tag);
    parent->addChild(node, z);
    eng::RefPtr<eng::Node>& held = effectNodes[static_cast<size_t>(slot)];
    // A slot holds one node. The earlier one must leave the scene here, because after the
    // assignment nothing would remember to remove it.
    if (held && held != node) held->removeFromParent();
    held = node;
}

// Splits the catch into three shows: small fish get coins and the gold number, big or welfare fish
// also get ShowBigFishFrame, and bosses get the banner instead. Each path ends by scheduling the
// clean-up, without which the fish would never reach FishStateFinished through this show.
void Fish::FishBeginTexiao(float) {
    if (!getParent()) return;
    const eng::Vec2 p = bodyPosition();
    eng::RefPtr<eng::CharMapLabel> gold =
        eng::CharMapLabel::create(std::to_string(reward), "img/goldword.png", 36, 44, '0');
    gold->setAnchorPoint({0.5f, 0.5f});
    gold->setScale(0.6f);
    gold->setOpacity(220);
    // The number swells and settles in 0.6 s, then rises 60 units while fading for 1.5 s, 2.1 s in
    // all.
    gold->runAction(eng::Sequence::create({eng::ScaleTo::create(0.3f, 1.0f), eng::ScaleTo::create(0.3f, 0.9f),
                                           eng::Spawn::create({eng::MoveBy::create(1.5f, {0, 60}),
                                                               eng::FadeOut::create(1.5f)})}));
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    // Both conditions are needed: a fish of kind 5 that carries a welfare mark takes the big path
    // below, just as kind 18 does.
    if (m_kind < 18 && m_welfareMark == -1) {
        AddCoin(p, static_cast<char>(m_kind), static_cast<char>(catcher), false);
        gold->setPosition(p.x, p.y + 77);
        keepEffect(EffectSlot::GoldNumber, gold, kEffectZ, kGoldNumberTag);
        scheduleCleanup(kSmallCleanupSeconds);
        return;
    }
    AddCoin(p, static_cast<char>(m_kind), static_cast<char>(catcher), true);
    gold->setPosition(p.x, p.y + 60);
    keepEffect(EffectSlot::GoldNumber, gold, kEffectZ, kGoldNumberTag);
    if (!bossFlag) {
        ShowBigFishFrame(reward);
        scheduleCleanup(kBigCleanupSeconds);
        return;
    }
    GameSceneState::bSaJingbi = 1;
    GameSceneState::bBaoZha = true;
    GameSceneState::DeadFishPos = bodyScenePosition();
    eng::RefPtr<eng::CharMapLabel> number =
        eng::CharMapLabel::create(std::to_string(reward), "img/bfishnum.png", 35, 57, '0');
    number->setAnchorPoint({0.5f, 0.5f});
    // Tagged here because the match branch stores the number without going through keepEffect,
    // which would otherwise set the tag.
    number->setTag(kBossNumberTag);
    eng::RefPtr<eng::Sprite> banner = eng::Sprite::createFromFrame("baoji.png");
    banner->setPosition(0.5f * vs.width, 0.6f * vs.height);
    banner->runAction(eng::Blink::create(2.0f, 2));
    keepEffect(EffectSlot::BossBanner, banner, kEffectZ, kBossBannerTag);
    if (inMatch()) {
        number->setPosition(280, -50);
        number->setScale(2);
        // As a child of the banner the number is placed relative to it and travels and shrinks
        // with it: its scale 2 under the banner's final 0.5 shows as 1. keepEffect would add it to
        // the fish's parent instead, so the slot is filled directly.
        banner->addChild(number);
        effectNodes[static_cast<size_t>(EffectSlot::BossNumber)] = number;
        const eng::Vec2 to = seatColumn(catcher, 0.36f, 0.72f);
        // The banner's 2 s blink is over before this 3 s delay ends; it then flies to the
        // catcher's column, arriving after 3.5 s.
        banner->runAction(eng::Sequence::create(
            {eng::Delay::create(3.0f),
             eng::Spawn::create({eng::MoveTo::create(0.5f, to), eng::ScaleTo::create(0.5f, 0.5f)})}));
        scheduleCleanup(kMatchBossCleanupSeconds);
    } else {
        number->setScale(2);
        number->setPosition(0.5f * vs.width, 0.3f * vs.height);
        keepEffect(EffectSlot::BossNumber, number, kEffectZ, kBossNumberTag);
        scheduleCleanup(kBigCleanupSeconds);
    }
}

void Fish::scheduleCleanup(float seconds) {
    if (isScheduled(kCleanupKey)) return;  // a clean-up already pending keeps its time
    scheduleOnce([this](float) { FishTeXiaoOver(0); }, seconds, kCleanupKey);
}

// Ends the show. The state is set last, since a finished fish is removed by its spawner, and the
// effect nodes on the parent would stay behind if they were not gone by then.
void Fish::FishTeXiaoOver(float) {
    for (eng::RefPtr<eng::Node>& coin : coins) {
        coin->stopAllActions();
        coin->removeFromParent();
    }
    coins.clear();
    for (eng::RefPtr<eng::Node>& node : effectNodes) {
        // An empty slot is an effect this catch did not use. The slots hold references, so a boss
        // number whose banner was removed first is still valid here.
        if (node) node->removeFromParent();
        node = nullptr;
    }
    m_state = FishStateFinished;
}

// A kind without coin counts simply drops no coins; the rest of the show goes on.
void Fish::AddCoin(eng::Vec2 p, char kind, char seat, bool noRow) {
    const std::optional<CoinCounts> counts = coinCounts(kind, bossFlag);
    if (!counts) return;
    AddCoinToVector(p, static_cast<char>(counts->small), static_cast<char>(counts->code), seat, noRow);
}

void Fish::AddCoinToVector(eng::Vec2 p, char small, char code, char seat, bool noRow) {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    // The counts arrive as char and are widened through unsigned char, so that 200 stays 200 where
    // a plain char would turn it into -56.
    const std::vector<CoinPlan> plans =
        planCoins(p, {static_cast<unsigned char>(small), static_cast<unsigned char>(code)}, noRow, vs, draw01);
    for (const CoinPlan& plan : plans) {
        eng::RefPtr<CoinAndAni> coin = CoinAndAni::create(static_cast<unsigned char>(plan.type), seat);
        if (!coin) continue;
        coin->setPosition(plan.start);
        const eng::Vec2 target = coin->getTarget();
        // Flight time follows from distance and speed, so far coins take longer: 600 units at
        // speed 800 take 0.75 s. The speed of a plan must not be zero.
        const float flight = plan.start.distance(target) / plan.speed;
        eng::ActionList steps;
        // Two hops on the spot, 1.1 s together, come before any wait and the flight.
        if (plan.jumps) {
            steps.push_back(eng::JumpBy::create(0.5f, {0, 0}, 60, 1));
            steps.push_back(eng::JumpBy::create(0.6f, {0, 0}, 50, 1));
        }
        if (plan.wait > 0) steps.push_back(eng::Delay::create(plan.wait));
        steps.push_back(eng::MoveTo::create(flight, target));
        // The arrival of a designated coin, plus its wait, ends the whole shower: MoveOver1
        // removes every coin, including those still in flight.
        if (plan.designated) {
            if (plan.waitAfter > 0) steps.push_back(eng::Delay::create(plan.waitAfter));
            steps.push_back(eng::CallBack::create([this] { MoveOver1(); }));
        }
        coin->runAction(eng::Sequence::create(std::move(steps)));
        addChild(coin, kCoinZ);
        coins.push_back(coin);
    }
}

// Clears the coins ahead of the clean-up but leaves the effects and the fish's state alone.
// Whichever of this and FishTeXiaoOver runs first empties the list, and the other finds nothing to
// do.
void Fish::MoveOver1() {
    for (eng::RefPtr<eng::Node>& coin : coins) {
        coin->stopAllActions();
        coin->removeFromParent();
    }
    coins.clear();
    // In a match only the player's own catch (seat 4) is heard; outside a match every catch is.
    if (!(inMatch() && catcher != 4)) GameBeginServices::playSound("music/kqcoin3.mp3");
}

// Layers build up with the kind. Up to 20 there is only the explosion; from 21 come glow and
// title, with a star for 21 to 24. Ordinary fish from 21 also get the turning backdrop and big
// number, while welfare fish get the explosion in their place.
void Fish::ShowBigFishFrame(int shown) {
    const bool match = inMatch();
    const bool welfare = m_welfareMark != -1;
    const bool player = catcher == 4;
    if (!welfare) {
        switch (m_kind) {
            case 20: case 22: GameBeginServices::playSound("music/deadgirl.mp3"); break;
            case 21: GameBeginServices::playSound("music/die03.mp3"); break;
            case 23: GameBeginServices::playSound("music/die06.mp3"); break;
            case 24: case 25: GameBeginServices::playSound("music/Bigdie01.mp3"); break;
            default: break;
        }
        // Kinds 24 and 25 have a sound but do not raise this flag, whereas a welfare catch by the
        // player raises it for any kind.
        if (m_kind >= 20 && m_kind <= 23 && player) AllRobotState::shanshan = true;
    } else {
        if (player) AllRobotState::shanshan = true;
        GameBeginServices::playSound(draw01() * 100 > 50 ? "music/threekillone.mp3" : "music/threekilltwo.mp3");
    }
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const eng::Vec2 body = bodyPosition();
    eng::Vec2 P = body;
    // P anchors every layer except the explosion, which stays at the body: the catcher's column in
    // a match, otherwise just above the screen centre for kinds above 20.
    if (match) {
        P = seatColumn(catcher, 0.37f, 0.73f);
    } else if (m_kind > 20) {
        P = {0.5f * vs.width, 0.5f * vs.height + 10};
    }
    const float matchScale = match ? 0.7f : 1.0f;
    if (m_kind > 20) {
        GameSceneState::bBaoZha = true;
        GameSceneState::DeadFishPos = bodyScenePosition();
        eng::RefPtr<eng::Sprite> glow = eng::Sprite::createFromFrame("bfisguang.png");
        glow->setPosition(P);
        glow->setScale(matchScale);
        keepEffect(EffectSlot::Glow, glow, kEffectZ - 1, kGlowTag);
    }
    if (m_kind < 21 || welfare) {
        eng::RefPtr<eng::Sprite> boom = eng::Sprite::create();
        boom->setPosition(body);
        boom->setRotation(draw01() * 360);
        // Without the animation the sprite has no picture but still runs its scaling and removes
        // itself.
        if (eng::Animation* a = eng::AnimationCache::instance().get("baozaframe"); a && !a->frameNames().empty()) {
            if (auto animate = eng::Animate::create(a->frameNames(), a->delayPerUnit())) boom->runAction(animate);
        }
        // Removes itself from the scene after 0.7 s; the slot keeps its reference until the
        // clean-up.
        boom->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.7f), eng::Delay::create(0.25f),
                                               eng::ScaleTo::create(0.1f, 1.3f), eng::Delay::create(0.25f),
                                               eng::RemoveSelf::create()}));
        keepEffect(EffectSlot::Explosion, boom, kEffectZ, kExplosionTag);
    } else {
        eng::RefPtr<eng::Sprite> backdrop = eng::Sprite::createFromFrame("bfishbgguang.png");
        backdrop->setPosition(P);
        backdrop->setScale(match ? 0.75f : 1.0f);
        backdrop->runAction(eng::RotateBy::create(3.5f, 720));
        keepEffect(EffectSlot::Backdrop, backdrop, kEffectZ, kBackdropTag);
        eng::RefPtr<eng::CharMapLabel> number =
            eng::CharMapLabel::create(std::to_string(shown), "img/bfishnum.png", 35, 57, '0');
        number->setAnchorPoint({0.5f, 0.5f});
        if (match) {
            number->setScale(0.73f);
            number->setPosition(P.x, P.y - 5);
        } else {
            number->setScale(1.2f);
            number->setPosition(P.x, P.y + 15);
        }
        eng::ActionList rock;
        // Nine turns of 0.5 s between +20 and -20 degrees, 4.5 s unless the clean-up comes first.
        // Even steps are positive, so it ends at +20.
        for (int i = 0; i < 9; ++i) rock.push_back(eng::RotateTo::create(0.5f, i % 2 == 0 ? 20.0f : -20.0f));
        number->runAction(eng::Sequence::create(std::move(rock)));
        keepEffect(EffectSlot::BigNumber, number, kEffectZ, kBigNumberTag);
    }
    if (m_kind >= 21 && m_kind <= 24) {
        eng::RefPtr<eng::Sprite> star = eng::Sprite::createFromFrame("bfishstar.png");
        star->setPosition(P.x, P.y + 90);
        star->setScale(matchScale);
        keepEffect(EffectSlot::Star, star, kEffectZ, kStarTag);
    }
    if (m_kind >= 21) {
        const int room = m_room;
        std::string title;
        int z = kEffectZ;
        if (m_kind == 21) {
            // Rooms 90 to 93 have no pictures under their own number and borrow another's: room 91
            // shows bfishfont4_1.png. Other rooms put their number in the name, so room 6 gives
            // bfishfont6_1.png.
            if (room == 0 || room == 90) title = "bfishfont3_1.png";
            else if (room == 1 || room == 91) title = "bfishfont4_1.png";
            else if (room == 2 || room == 92 || room == 93) title = "bfishfont5_1.png";
            else title = eng::stringFormat("bfishfont%d_%d.png", room, 1);
        } else if (m_kind == 22) {
            if (room == 0 || room == 90) title = "bfishfont2_2.png";
            else if (room == 1 || room == 2 || room == 91 || room == 92 || room == 93) title = "bfishfont10_2.png";
            else title = eng::stringFormat("bfishfont%d_%d.png", room, 2);
        } else {
            title = "bfishfont5.png";
            z = kEffectZ - 1;
        }
        eng::RefPtr<eng::Sprite> t = eng::Sprite::createFromFrame(title);
        // The title sits 90 below the anchor, but only 30 below it in a match for kinds from 23.
        t->setPosition(P.x, P.y - (match && m_kind > 22 ? 30 : 90));
        t->setScale(matchScale);
        keepEffect(EffectSlot::Title, t, z, kTitleTag);
    }
}

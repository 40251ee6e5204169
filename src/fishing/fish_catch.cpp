// Fish: the catch attempt and the catch itself (the reward show is in fish_reward.cpp).
#include "fishing/fish.h"

#include <algorithm>

#include "data/game_begin_services.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/event/notification_center.h"
#include "engine/resource/animation_cache.h"
#include "fishing/cannon_layer.h"
#include "fishing/catch_odds.h"
#include "fishing/fish_shadow.h"
#include "fishing/fish_value.h"
#include "fishing/game_scene.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "state/game_hall_state.h"

namespace {

bool inMatch() { return GameSceneState::cGameType == 1; }

}  // namespace

// Only the multiplier index and the seat go into the shot; the other arguments are dropped.
bool Fish::beCaught(bool, char multiplierIndex, bool, bool, char seat, bool) {
    return beCaught(Shot::make(0, multiplierIndex, seat));
}

bool Fish::beCaught(const Shot& shot) {
    const char seat = static_cast<char>(shot.seat);
    const char multiplierIndex = static_cast<char>(shot.multiplierIndex);
    const int m = shot.bet;
    const int v = fishValue(m_kind);
    bool reported = false;
    if (seat == 4) {
        net::TcpClientSocket& socket = net::gameSocket();
        const bool connected = socket.IsConnect() != 0;
        if (!connected) GameSceneState::markNetLost();
        // The boss value is drawn before the report and the decision because both use it: a random
        // 0.5 gives 375. Each new attempt by the player draws again.
        if (v == kBigBossMark) {
            bossValue = static_cast<int>(eng::Random::instance().uniform01() * 250 + 250);
        } else if (v == kSmallBossMark) {
            bossValue = CatchOdds::kSmallBossValue;
        }
        const int value = CatchOdds::reportedValue(m_kind, bossValue, m_welfareMark);
        net::sendMessage(socket, net::game::kCatchReport,
                         net::game::buildCatchReport(CatchOdds::nextReport(value, m)));
        // Only a report that left on a live connection, can pay and uses an entry not yet
        // reported will be credited.
        reported = connected && value > 0 && !GameSceneState::tableReused;
    }
    if (!ifCatchJ(seat, static_cast<float>(m), false)) return false;
    // Counted only after the decision, so a reported miss adds no pending credit.
    if (reported) ++GameSceneState::books.pendingCredits;
    onCaught(seat, multiplierIndex);
    return true;
}

// Runs in a fixed order: boss value, state, reward, death animation, then the timers for the show
// and the clean-up. The index is clamped to the table, so one out of range uses the nearest end.
void Fish::onCaught(char seat, char multiplierIndex) {
    const int m = CannonLayer::cBeiShu[std::clamp<int>(multiplierIndex, 0, CannonLayer::kTableSize - 1)];
    const int v = fishValue(m_kind);
    // A value drawn in beCaught is kept, so the player's reward matches what was reported. It is
    // still 0 when no attempt by the player came before, as with a robot's catch, and is then
    // drawn here.
    if (v == kBigBossMark && bossValue == 0) {
        bossValue = static_cast<int>(eng::Random::instance().uniform01() * 250 + 250);
    } else if (v == kSmallBossMark) {
        bossValue = CatchOdds::kSmallBossValue;
    }
    catcher = seat;
    // Out of FishStateSwim, the fish can no longer be finished by update or set walking again by
    // runBegin.
    m_state = FishStateDying;
    if (m_shadow) {
        m_shadow->stopAllActions();
        m_shadow->removeFromParent();
        // update follows the shadow while this pointer is set, so it is cleared along with the
        // removal.
        m_shadow = nullptr;
    }
    if (m_welfareMark != -1) eng::NotificationCenter::instance().post("welfareClear");
    const bool robotInMatch = inMatch() && seat != 4;
    if (!robotInMatch) GameBeginServices::playSound("music/coin1.mp3");
    setLocalZOrder(kCaughtZ);

    if (v == kBigBossMark || v == kSmallBossMark) {
        reward = bossValue * m;
    } else if (m_kind == CatchOdds::kNoPayKind || m_kind == CatchOdds::kVoucherKind) {
        reward = 0;
    } else {
        // A welfare fish pays the value of its mark, not of its kind: mark 30 with a multiplier of
        // 10 pays fishValue(30) * 10.
        reward = (m_welfareMark != -1 ? fishValue(m_welfareMark) : v) * m;
    }
    if (m_kind != CatchOdds::kVoucherKind && seat >= 0 && seat < 4) CannonLayer::GameCoinRefresh(reward, false, seat);
    // Every coin the player wins in a match is match score (the board shows it).
    if (seat == 4 && inMatch() && reward > 0) GameSceneState::bs_jfb_num[3] += reward;

    // The small boss counts as a boss only in a match; the other two kinds do in any game.
    bossFlag = m_kind == kBigBossKind || (m_kind == kSmallBossKind && inMatch()) || m_kind == CatchOdds::kNoPayKind;
    playDeath();

    // Kinds up to 15 get their clean-up here, 4.5 s after the catch and so after the 4 s death
    // fade. For higher kinds this function sets no clean-up timer.
    if (m_kind <= 15) scheduleOnce([this](float) { FishTeXiaoOver(0); }, kSmallCleanupSeconds, kCleanupKey);
    if (m_kind > 19 || (m_kind >= 16 && m_welfareMark != -1)) GameBeginServices::playSound("music/boom.mp3");
    scheduleOnce([this](float) { FishBeginTexiao(0); }, kRewardDelaySeconds, "beginTexiao");
}

void Fish::playDeath() {
    std::string name = eng::stringFormat("dfish_animation_%d", m_kind);
    // The two boss kinds take their picture from the current boss id instead of the kind: id 43
    // gives dfish_animationkq_3.
    if (m_kind == kSmallBossKind) name = eng::stringFormat("dfish_animationkq_%d", GameSceneState::SmallBossId - 40);
    if (m_kind == kBigBossKind) name = eng::stringFormat("dfish_animationkq_%d", GameSceneState::BigBossId - 40);
    eng::Animation* death = eng::AnimationCache::instance().get(name);
    if (!death || death->frameNames().empty() || !m_body) {
        eng::logOnce("fish-catch-death:" + name, "fish kind %d has no death animation %s", m_kind, name.c_str());
        return;
    }
    m_body->stopAllActions();
    if (auto animate = eng::Animate::create(death->frameNames(), death->delayPerUnit(), kDeathLoops))
        m_body->runAction(animate);
    // Unlike in fishDead, the end of the fade only hides the body. The fish must stay, because the
    // show and the clean-up are timers on its own node.
    m_body->runAction(eng::Sequence::create(
        {eng::FadeOut::create(kDeathSeconds), eng::CallBack::create([this] { deadAnimationFinish(); })}));
    // Replaces the kCaughtZ set in onCaught, so that order lasts only for a fish without a death
    // animation.
    setLocalZOrder(kDyingZ);
    m_body->runAction(eng::Sequence::create({eng::ScaleBy::create(0.1f, 1.5f), eng::ScaleTo::create(kDeathSeconds, 0.1f)}));
    if (m_ring) {
        m_ring->stopAllActions();
        m_ring->runAction(eng::FadeOut::create(kDeathSeconds));
    }
}

// Kind kVoucherKind is decided first, for any seat, and returns before the death sound. For the
// player the divisor depends on bossValue, so beCaught has to draw it before calling this.
bool Fish::ifCatchJ(int seat, float /*multiplier*/, bool) {
    if (m_kind == CatchOdds::kVoucherKind) return CatchOdds::voucherCatches(seat);
    if (seat == 4) {
        const CatchOdds::Outcome o = CatchOdds::playerAttempt(CatchOdds::playerDivisor(m_kind, bossValue, m_welfareMark));
        // Handled before the result is looked at, so a missed attempt can also ask for a new
        // table.
        if (o.tableRequest) {
            net::TcpClientSocket& socket = net::gameSocket();
            if (!socket.IsConnect()) GameSceneState::markNetLost();
            net::sendMessage(socket, net::game::kTableRequest, net::game::buildTableRequest());
        }
        if (!o.caught) return false;
    } else if (!CatchOdds::robotCatches(GameHallState::bs_moshi, m_kind)) {
        return false;
    }
    if (const char* sound = CatchOdds::deathSound(m_kind)) GameBeginServices::playSound(sound);
    return true;
}

void Fish::NetShan(bool) {
    if (!m_body) return;
    // Stopping by tag ends just an earlier flash and leaves the walk and the swim animation
    // running. Without it, quick hits would run several tints on the body at once.
    m_body->stopActionByTag(kFlashTag);
    eng::RefPtr<eng::Action> flash = eng::Sequence::create(
        {eng::TintTo::create(0.1f, 150, 150, 150), eng::TintTo::create(0.1f, 255, 255, 255)});
    flash->setTag(kFlashTag);
    m_body->runAction(flash);
}

/*
 * Runs a daily chain of three fish-catching missions and shows the current one on a small panel.
 * init loads the stored mission or starts a new chain, and changeMisson counts each reported catch
 * of the target fish. The last catch leads to finish, which moves to the next mission, pays the
 * reward, tells the game server and shows a pop-up. Kind, count, target and time are stored after
 * every change, so the chain resumes where it stopped on the same day.
 */
#include "hall/mission.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/table_value.h"
#include "data/local_day.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/mission_suc.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "state/game_scene_state.h"

namespace {

// The kind stored once the third mission is done. It hides the panel and stays valid until a new
// day starts the chain again.
constexpr int kDone = 4;
constexpr int kPopUpZ = 1000;

const Mission::Step kSteps[3] = {
    {20, 0, 30, "mission_1", 30, 0.8f},
    {10, 500, 0, "mission_2", 500, 0.4f},
    {1, 800, 0, "mission_3", 800, 0.3f},
};

int64_t now() { return eng::Clock::instance().nowSeconds(); }

// Gives from up to from + count - 1. The factor keeps the top value out even for a draw of 1:
// roll(12, 7) gives at most 12 + 6 = 18, as 6.9993 is cut to 6.
int roll(int from, int count) {
    return from + static_cast<int>(eng::Random::instance().uniform01() * count * 0.9999f);
}

int firstTarget() { return roll(0, 11); }
int secondTarget() { return roll(12, 7); }
constexpr int kThirdTarget = 20;
// The share of the panel the fish picture's box leaves for the fish.
constexpr float kFishBoxWidth = 0.32f;
constexpr float kFishBoxHeight = 0.42f;
constexpr float kFishMostScale = 2.0f;  // a small fish grown at most this much

// These ranges must match what firstTarget and secondTarget can draw; a target outside them makes
// loadOrStart discard the stored mission.
bool targetFits(int kind, int target) {
    switch (kind) {
    case 1: return target >= 0 && target <= 10;
    case 2: return target >= 12 && target <= 18;
    case 3: return target == kThirdTarget;
    default: return true;
    }
}

}  // namespace

const Mission::Step& Mission::stepOf(int kind) { return kSteps[std::clamp(kind, 1, 3) - 1]; }

eng::RefPtr<Mission> Mission::create(Payments payments, int room) {
    eng::RefPtr<Mission> p(new Mission());
    return p->init(std::move(payments), room) ? p : nullptr;
}

bool Mission::init(Payments payments, int room) {
    if (!Node::init()) return false;
    m_payments = std::move(payments);
    m_room = room;
    m_panel = eng::Sprite::createFromFrame("renwukuang1.png");
    if (!m_panel) return false;
    addChild(m_panel);
    const eng::Size size = m_panel->getContentSize();
    m_text = eng::Label::createWithFont("", GameHallLayer::wordKind, 24);
    m_text->setPosition(size.width * 0.5f, size.height * 0.25f);
    m_panel->addChild(m_text, 1);
    m_progress = eng::Label::createWithFont("", GameHallLayer::wordKind, 24);
    m_progress->setPosition(size.width * 0.73f, size.height * 0.71f);
    m_panel->addChild(m_progress, 1);
    // Comes last because it ends in show, which writes to the labels made above.
    loadOrStart();
    return true;
}

void Mission::loadOrStart() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    m_kind = kv.getInt(data::kMissionKind, 0);
    m_count = kv.getInt(data::kMissionNum, 0);
    m_target = kv.getInt(data::kFishKind, 0);
    const int64_t before = kv.getInt(data::kPreTimeRenwu, 0);
    // A count at or above the goal can't come from normal play, since finish sets it to 0 for the
    // next mission. Kind 4 is left out of that test because it keeps its last count. A stored time
    // more than a day ahead counts as damage too, or a clock once set forward could hold the chain
    // back.
    const bool damaged = m_kind < 0 || m_kind > kDone || m_count < 0 ||
                         (m_kind >= 1 && m_kind <= 3 && (m_count >= stepOf(m_kind).catches || !targetFits(m_kind, m_target))) ||
                         before < 0 || before > now() + 86400;
    if (damaged) {
        eng::log("missions: stored mission %d at %d of fish %d (day %lld) is damaged; today's chain starts again",
                 m_kind, m_count, m_target, static_cast<long long>(before));
    }
    // Missing keys read as 0, so a first start has kind 0 and count 0 and gets a new chain.
    if (damaged || (m_count == 0 && m_kind == 0) || data::isNewDay(before, now())) {
        startChain();
    }
    m_active = m_kind >= 1 && m_kind <= 3;
    show();
}

void Mission::startChain() {
    m_kind = 1;
    m_count = 0;  // a new chain never resumes yesterday's count
    m_target = firstTarget();
    store();
}

void Mission::show() {
    setVisible(m_kind >= 1 && m_kind <= 3);
    if (!isVisible()) return;
    const Step& s = stepOf(m_kind);
    m_text->setString(data::fillNumber(GameData::sharedGameData()->stringFromKey(s.textKey), s.textAmount));
    // The scale fitted to the previous text is undone first, so a shorter text is not left small.
    m_text->setScale(1);
    dialog::fitWidth(m_text.get(), m_panel->getContentSize().width - 24);  // inside the frame
    m_progress->setString(eng::stringFormat("%d/%d", m_count, s.catches));
    showFish();
}

void Mission::showFish() {
    if (m_fish) m_fish->removeFromParent();
    m_fish = eng::Sprite::create();
    const eng::Size size = m_panel->getContentSize();
    if (eng::Animation* anim = eng::AnimationCache::instance().get(eng::stringFormat("fish_animation_%d_%d", m_room, m_target))) {
        // The first frame is set at once so that the sprite has its picture's size when the scale
        // is worked out below.
        if (!anim->frameNames().empty()) m_fish->setSpriteFrame(anim->frameNames().front());
        if (auto play = eng::Animate::create(anim->frameNames(), anim->delayPerUnit()))
            m_fish->runAction(eng::RepeatForever::create(play));
    }
    m_fish->setRotation(90);
    // The target fish fills its box on the panel: the mission's own scale suits the larger
    // fish, but leaves a small one a speck and lets a long one stick out. Turned by 90
    // degrees, the picture's height lies across the box and its width along it.
    const eng::Size art = m_fish->getContentSize();
    float scale = stepOf(m_kind).fishScale;
    if (art.width > 0 && art.height > 0) {
        // On a panel of 300 x 200 a picture of 200 x 100 gets min(96 / 100, 84 / 200) = 0.42; one
        // of 20 x 10 would get 4.2 and is held at 2. Without a picture the mission's own scale
        // stays.
        const float fit = std::min(size.width * kFishBoxWidth / art.height, size.height * kFishBoxHeight / art.width);
        scale = std::min(fit, kFishMostScale);
    }
    m_fish->setScale(scale);
    m_fish->setPosition(size.width * 0.25f, size.height * 0.71f);
    m_panel->addChild(m_fish, 1);
}

void Mission::store() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    kv.setInt(data::kMissionKind, m_kind);
    kv.setInt(data::kMissionNum, m_count);
    kv.setInt(data::kFishKind, m_target);
    kv.setInt(data::kPreTimeRenwu, static_cast<int>(now()));
    kv.flush();
}

// A catch of another fish, or one reported after the chain is done, changes nothing.
void Mission::changeMisson(int fishKind) {
    if (!m_active || fishKind != m_target || m_kind < 1 || m_kind > 3) return;
    ++m_count;
    const Step& s = stepOf(m_kind);
    if (m_count < s.catches) {
        m_progress->setString(eng::stringFormat("%d/%d", m_count, s.catches));
        store();
        return;
    }
    finish();
}

void Mission::finish() {
    const int done = m_kind;
    // Taken from the finished mission before m_kind moves on, so the payment, message and pop-up
    // below still use its reward.
    const Step& s = stepOf(done);
    // The next step is stored before the reward is paid and the pop-up shows: a second
    // report arriving from the payment's callbacks finds the next mission, never this one.
    if (done < 3) {
        m_kind = done + 1;
        m_count = 0;
        m_target = done == 1 ? secondTarget() : kThirdTarget;
    } else {
        m_kind = kDone;
        m_active = false;
    }
    store();
    eng::log("missions: mission %d done, %d coins and %d diamonds paid", done, s.coins, s.diamonds);
    if (s.coins > 0 && m_payments.coins) m_payments.coins(s.coins);
    if (s.diamonds > 0 && m_payments.diamonds) m_payments.diamonds(s.diamonds);
    net::TcpClientSocket& socket = net::gameSocket();
    // A closed connection is reported only after the last mission; the first two go on without it.
    if (done == 3 && !socket.IsConnect()) GameSceneState::markNetLost();
    net::sendMessage(socket, net::game::kMission, net::game::buildMission(done, s.coins, s.diamonds));
    if (eng::Node* scene = getParent()) {
        // Added to the parent, as this node hides itself after the third mission and would hide a
        // child too. Diamonds take precedence when choosing the pop-up's kind and number.
        if (auto pop = MissionSuc::create(s.diamonds > 0 ? 2 : 1, s.diamonds > 0 ? s.diamonds : s.coins))
            scene->addChild(pop, kPopUpZ);
    }
    show();
}

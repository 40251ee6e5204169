// SkillBar: buying a skill, its timers, the first-use guides and the periodic tips.
#include "fishing/skill_bar.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/event/notification_center.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/sprite.h"
#include "fishing/cannon_kind.h"
#include "fishing/cannon_layer.h"
#include "fishing/fish_layer.h"
#include "fishing/game_scene.h"
#include "fishing/station_services.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "state/load_res_state.h"

using skills::SkillKind;

namespace {

// Children of a button stack as frame 1, ring 2, then name, badge and counter 3, and shine 4, so
// the counter stays readable over the ring.
constexpr int kCounterZ = 3;
constexpr int kOverlayZ = 2;
constexpr int kTipZ = 120;
constexpr int kGuideZ = 50;
constexpr float kSpacing = 84;
constexpr int kShineZ = 4;
constexpr int kShineEvery = 4;  // seconds between two buttons' shine

// One skill's art and free-use bookkeeping. freeFlag points at a LoadResState byte that is nonzero
// while the free use is left. It is null together with storeKey, so test freeFlag before using
// either.
struct Art {
    const char* icon;
    const char* font;
    const char* storeKey;   // the free first use's key; null for VIP
    unsigned char* freeFlag;
};

// Rows are picked by the enum's numeric value, so their order must follow SkillKind's.
const Art& artOf(SkillKind k) {
    static const Art arts[skills::kSkillCount] = {
        {"dingping.png", "dingpingfont.png", data::kFirstDingping, &LoadResState::bFirtDingPing},
        {"jiasu.png", "jiasufont.png", data::kFirstJiasu, &LoadResState::bFirstJiaSu},
        {"fanweiicon.png", "fanweifont1.png", data::kFirstFanwei, &LoadResState::bFirstFanWei},
        {"jiguangicon.png", "jiguangfont1.png", data::kFirstJiguang, &LoadResState::bFirstJiGuang},
        {"Vip_jineng1.png", "vipaofont1.png", nullptr, nullptr},
    };
    return arts[static_cast<int>(k)];
}

// Gives the address of the shared label pointer, so that buildButtons can set it and the
// destructor can clear it. Those pointers own nothing; the slot's counter holds the reference.
eng::CharMapLabel** counterPointer(SkillKind k) {
    switch (k) {
    case SkillKind::Freeze: return &CannonLayerState::CountDingPing;
    case SkillKind::SpeedUp: return &CannonLayerState::CountJiaSu;
    case SkillKind::Scope: return &CannonLayerState::CountFanWei;
    case SkillKind::Laser: return &CannonLayerState::CountJiGuang;
    case SkillKind::Vip: return &CannonLayerState::CountVipPao;
    }
    return nullptr;
}

// Null for freeze and speed-up. startCannon and endActive write through the result unchecked, so
// only the three cannon skills may reach them.
bool* activeFlag(SkillKind k) {
    switch (k) {
    case SkillKind::Scope: return &CannonLayerState::bFanWeiShoot;
    case SkillKind::Laser: return &CannonLayerState::bJiGuangShoot;
    case SkillKind::Vip: return &CannonLayerState::bVipPaoShoot;
    default: return nullptr;
    }
}

std::string text(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

// The running bar's prices, for the counters that GameCoinZuanshi refreshes.
std::array<int, skills::kSkillCount> g_prices{};
SkillBar* g_running = nullptr;

constexpr std::array<SkillKind, skills::kSkillCount> kAll = {SkillKind::Freeze, SkillKind::SpeedUp, SkillKind::Scope,
                                                             SkillKind::Laser, SkillKind::Vip};
// The skills that exclude each other while active and that are timed by stepCannon; keep it in
// agreement with isCannon.
constexpr std::array<SkillKind, 3> kCannons = {SkillKind::Scope, SkillKind::Laser, SkillKind::Vip};

// The badge of the scope's or the laser's grade index.
std::string badgeFrame(SkillKind k, int grade) {
    // File names count grades from 1: scope grade index 2 gives "fanweilv_3.png".
    return eng::stringFormat(k == SkillKind::Scope ? "fanweilv_%d.png" : "jiguanglv_%d.png", grade + 1);
}

}  // namespace

// Null when init fails, for example without a station.
eng::RefPtr<SkillBar> SkillBar::create(CannonLayer* station, bool inMatch) {
    eng::RefPtr<SkillBar> p(new SkillBar());
    return p->init(station, inMatch) ? p : nullptr;
}

// The globals hold plain pointers into this bar. Each is cleared only if it still points here,
// because a newer bar may have put its own pointers there before this one is destroyed.
SkillBar::~SkillBar() {
    if (g_running == this) g_running = nullptr;
    for (SkillKind k : kAll) {
        eng::CharMapLabel** label = counterPointer(k);
        if (*label == slot(k).counter.get()) *label = nullptr;
    }
}

// The order matters: buildButtons asks m_table which skills are on, and refreshCounters needs the
// prices, the free-use flags and the labels that buildButtons registers.
bool SkillBar::init(CannonLayer* station, bool inMatch) {
    if (!Node::init() || !station) return false;
    m_station = station;
    m_inMatch = inMatch;
    m_table = skills::loadSkillTable();
    g_prices = m_table.price;
    g_running = this;
    // The free first uses still available, from the store.
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    for (SkillKind k : kAll) {
        const Art& art = artOf(k);
        // The store records that the use was taken, so the flag is its inverse; a key never
        // written reads as false and leaves the free use available.
        if (art.freeFlag) *art.freeFlag = store.getBool(art.storeKey, false) ? 0 : 1;
    }
    buildButtons();
    refreshCounters(data::readSaveFile(data::kGameZuanshi));
    return true;
}

// Counts calls and acts on every fourth: second 4 gives n = 1, the freeze button, and second 20
// gives n = 5, the VIP button, after which the count starts again from 0.
void SkillBar::shine() {
    if (++m_shineSeconds % kShineEvery != 0) return;
    const int n = m_shineSeconds / kShineEvery;  // 1..5
    if (m_shineSeconds >= kShineEvery * skills::kSkillCount) m_shineSeconds = 0;
    const Slot& s = slot(kAll[static_cast<size_t>(n - 1)]);
    eng::Animation* anim = eng::AnimationCache::instance().get("jineng_g");
    // The time has been counted by now, so a button that was not built still uses up its turn. In
    // a match seconds 4 and 8 pass without a glow.
    if (!s.built || !anim || anim->frameNames().empty()) return;
    eng::RefPtr<eng::Sprite> glow = eng::Sprite::createFromFrame(anim->frameNames().front());
    if (!glow) return;
    const eng::Size size = s.button->getContentSize();
    glow->setPosition(size.width / 2, size.height / 2);
    s.button->addChild(glow, kShineZ);
    // The glow removes itself after one run, so nothing has to keep track of it.
    glow->runAction(eng::Sequence::create({eng::Animate::create(anim->frameNames(), anim->delayPerUnit()),
                                           eng::RemoveSelf::create()}));
}

// Call it after typeFanWei or typeJiGuang changes; the badges do not follow those values by
// themselves. A badge is null when its button or its frame could not be made.
void SkillBar::showGrades() {
    for (SkillKind k : {SkillKind::Scope, SkillKind::Laser}) {
        Slot& s = slot(k);
        if (s.badge) s.badge->setSpriteFrame(badgeFrame(k, gradeOf(k)));
    }
}

bool SkillBar::isCannon(SkillKind k) { return k == SkillKind::Scope || k == SkillKind::Laser || k == SkillKind::Vip; }

// Clamped because the result indexes the grade arrays and names a badge frame. Skills without
// grades use 0.
int SkillBar::gradeOf(SkillKind k) const {
    if (k == SkillKind::Scope) return skills::clampGrade(CannonLayerState::typeFanWei);
    if (k == SkillKind::Laser) return skills::clampGrade(CannonLayerState::typeJiGuang);
    return 0;
}

// Fills one slot per button and registers its counter for refreshCounters. A skill left out here
// keeps built false, which press, shine, showGuide and refreshButtons test before they touch its
// button.
void SkillBar::buildButtons() {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    std::vector<eng::RefPtr<eng::MenuItem>> items;
    int placed = 0;
    for (SkillKind k : kAll) {
        // In a match the freeze and speed-up buttons are not built.
        if (m_inMatch && !isCannon(k)) continue;
        Slot& s = slot(k);
        const Art& art = artOf(k);
        eng::RefPtr<eng::Sprite> normal = eng::Sprite::createFromFrame(art.icon);
        eng::RefPtr<eng::Sprite> pressed = eng::Sprite::createFromFrame(art.icon);
        // Without its icon the skill gets no button and takes no place in the column.
        if (!normal || !pressed) continue;
        pressed->setColor({170, 170, 170});
        eng::RefPtr<eng::SpriteButton> button = eng::SpriteButton::create(normal, pressed, [this, k](eng::Ref*) {
            switch (k) {
            case SkillKind::Freeze: m_station->menuDingping(nullptr); break;
            case SkillKind::SpeedUp: m_station->menuJiasu(nullptr); break;
            case SkillKind::Scope: m_station->menuFanWei(nullptr); break;
            case SkillKind::Laser: m_station->menuJiGuang(nullptr); break;
            case SkillKind::Vip: m_station->menuVipPao(nullptr); break;
            }
        });
        const eng::Size size = button->getContentSize();
        // Counts the buttons placed, not the skills, so the column has no gaps: in a match scope,
        // laser and VIP stand at y 150, 234 and 318.
        button->setPosition(vs.width - 56, 150 + placed * kSpacing);
        ++placed;
        if (auto frame = eng::Sprite::createFromFrame("jineng_10.png")) {
            frame->setPosition(size.width / 2, size.height / 2);
            button->addChild(frame, 1);
        }
        if (auto font = eng::Sprite::createFromFrame(art.font)) {
            font->setPosition(size.width / 2, 8);
            button->addChild(font, kCounterZ);
        }
        if (k == SkillKind::Scope || k == SkillKind::Laser) {
            s.badge = eng::Sprite::createFromFrame(badgeFrame(k, gradeOf(k)));
            if (s.badge) {
                // Inside the screen's right edge.
                s.badge->setPosition(size.width - 24, size.height - 8);
                button->addChild(s.badge, kCounterZ);
            }
        }
        if (auto cd = eng::Sprite::createFromFrame("cd.png")) {
            s.overlay = eng::ProgressTimer::create(cd);
            s.overlay->setType(eng::ProgressType::Radial);
            s.overlay->setPercentage(100);
            s.overlay->setPosition(size.width / 2, size.height / 2);
            // The ring appears only while a timer runs: start and startCannon show it, endTimed
            // and endCooldown hide it.
            s.overlay->setVisible(false);
            button->addChild(s.overlay, kOverlayZ);
        }
        s.counter = eng::CharMapLabel::create("0", "img/fishdeadnum.png", 18, 28, '0');
        // The top left corner: the name runs along the bottom and the badge sits top right.
        s.counter->setAnchorPoint({0, 1});
        s.counter->setScale(0.8f);
        s.counter->setPosition(2, size.height - 2);
        button->addChild(s.counter, kCounterZ);
        *counterPointer(k) = s.counter.get();
        s.button = button;
        s.built = true;
        items.push_back(button);
    }
    m_menu = eng::Menu::create(items);
    addChild(m_menu, 1);
    refreshButtons();
}

// Works out every button afresh from the slots' state, so call it after each change of active or
// cooling; nothing else brings the buttons back into step.
void SkillBar::refreshButtons() {
    for (SkillKind k : kAll) {
        Slot& s = slot(k);
        if (!s.built) continue;
        bool blocked = s.active || s.cooling || !m_table.isOn(k, gradeOf(k));
        // An active cannon skill blocks all three cannon buttons, but one that is merely cooling
        // blocks only its own. A laser that has finished firing leaves the scope free to use.
        if (isCannon(k)) {
            for (SkillKind other : kCannons) blocked = blocked || slot(other).active;
        }
        s.button->setEnabled(!blocked);
        // A skill the configuration leaves off is greyed out, not hidden.
        s.button->setColor(m_table.isOn(k, gradeOf(k)) ? eng::Rgb{255, 255, 255} : eng::Rgb{110, 110, 110});
    }
}

// Static, so a change of diamonds can be shown without a bar at hand. It works through the shared
// label pointers, which are null for buttons not built.
void SkillBar::refreshCounters(int diamonds) {
    for (SkillKind k : kAll) {
        eng::CharMapLabel* label = *counterPointer(k);
        if (!label) continue;
        const int price = g_prices[static_cast<int>(k)];
        // With price 20, 50 diamonds give 2, and an unused free use makes it 3. A negative balance
        // counts as 0, and price 0, a skill that is off, shows 0 even with its free use left.
        int n = price > 0 ? std::max(0, diamonds) / price : 0;
        const Art& art = artOf(k);
        if (art.freeFlag && *art.freeFlag && price > 0) ++n;
        label->setString(std::to_string(n));
    }
}

// --- buying ---

void SkillBar::press(SkillKind k) {
    // The checks run from refusal to payment: button state, locked multiplier, VIP, then guide
    // demonstration, free use and purchase. The first of the last three that applies starts the
    // skill and returns, so a press is never charged twice.
    Slot& s = slot(k);
    if (!s.built || !s.button->isEnabled()) return;  // running, cooling, excluded or off
    const int grade = gradeOf(k);
    if (!m_table.isOn(k, grade)) return;
    if (isCannon(k)) {
        if (m_station->isLockedMultiplier()) {
            m_station->showLockedTip();
            return;
        }
        // The VIP cannon needs VIP status everywhere, the scope and the laser only in a match.
        // Freeze and speed-up skip this block altogether.
        const bool needsVip = k == SkillKind::Vip || m_inMatch;
        if (needsVip && eng::KeyValueStore::instance().getInt(data::kPlayerVip, 0) != 1) {
            station_services::showMessage(m_station->getParent() ? m_station->getParent() : m_station,
                                          text("bushi_vip"), kMessageZ);
            return;
        }
    }
    // A pending guide's button starts the demonstration at the top grade instead.
    if (k == SkillKind::Scope || k == SkillKind::Laser) {
        Guide& g = m_guides[k == SkillKind::Scope ? 0 : 1];
        // Before the guide has waited kGuideFrames frames, a press is an ordinary use and goes on
        // to the free use or the price.
        if (g.pending && g.frames >= kGuideFrames) {
            g.frames = 250;
            // Stops stepGuides from counting this guide and tells endActive to put the grade back
            // when the period ends.
            g.demonstration = true;
            clearGuide();
            // The grade must change before start runs, because startCannon reads it through
            // gradeOf for both the cannon kind and the thresholds.
            if (k == SkillKind::Scope) CannonLayerState::typeFanWei = skills::kGrades - 1;
            else CannonLayerState::typeJiGuang = skills::kGrades - 1;
            eng::log("skills: skill %d demonstrated", static_cast<int>(k));
            // Reported as 0: a demonstration takes no diamonds and leaves the free first use
            // untouched.
            net::sendMessage(*GameScene::GetGameSocket(), net::game::kSkill, net::game::buildSkill(0));
            start(k);
            // Both cannons demonstrate with the laser's top-grade duration.
            s.activeThreshold = m_table.laserActive[skills::kGrades - 1];
            return;
        }
    }
    net::TcpClientSocket& socket = *GameScene::GetGameSocket();
    // A free use goes ahead without the balance and connection checks below.
    if (takeFreeUse(k)) {
        eng::log("skills: skill %d used free", static_cast<int>(k));
        net::sendMessage(socket, net::game::kSkill, net::game::buildSkill(0));
        start(k);
        return;
    }
    const int price = m_table.priceOf(k);
    // Too few diamonds ends the press with no message and no change.
    if (data::readSaveFile(data::kGameZuanshi) < price) return;
    const bool connected = socket.IsConnect();
    if (k != SkillKind::Freeze && !connected) return;  // nothing taken, nothing started
    // The diamonds leave the save file before the report goes out.
    CannonLayer::GameCoinZuanshi(-price);
    // Only a freeze gets here without a connection; the other skills returned above.
    if (!connected) GameScene::markNetLost();
    eng::log("skills: skill %d bought for %d diamonds", static_cast<int>(k), price);
    // The report carries the change in diamonds, not the price: a skill costing 20 sends -20.
    net::sendMessage(socket, net::game::kSkill, net::game::buildSkill(static_cast<int16_t>(-price)));
    start(k);
}

// Clears the flag in memory for the running bar and records the use in the store for later ones.
// The flush writes it out at once, before the skill starts.
bool SkillBar::takeFreeUse(SkillKind k) {
    const Art& art = artOf(k);
    if (!art.freeFlag || !*art.freeFlag) return false;
    *art.freeFlag = 0;
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    store.setBool(art.storeKey, true);
    store.flush();
    return true;
}

// Begins the effect and does no checking or charging; press has done both. Freeze and speed-up are
// set up here, the cannon skills in startCannon.
void SkillBar::start(SkillKind k) {
    Slot& s = slot(k);
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    // Any diamonds or free use have been taken by now, so the counters show what is left.
    refreshCounters(data::readSaveFile(data::kGameZuanshi));
    if (k == SkillKind::Freeze || k == SkillKind::SpeedUp) {
        s.active = true;
        s.seconds = 0;
        s.progress = skills::kTimedSteps;
        if (s.overlay) {
            s.overlay->setPercentage(100);
            s.overlay->setVisible(true);
        }
        if (k == SkillKind::Freeze) {
            tip("dingpinone", "dingpintwo", 0.34f);
            // The flag and the notification go together, and endTimed reverses both; a change to
            // one side needs the same change to the other.
            FishLayer::bDingping = true;
            eng::NotificationCenter::instance().post("fishRunStop");
        } else {
            tip("jiasuone", "jiasutwo", 0.24f, {1, 1});
            m_station->setSpeedUpActive(true);
        }
        (void)vs;
        refreshButtons();
        return;
    }
    startCannon(k);
}

// Switches the station to the skill's cannon and starts both its periods. endActive later restores
// the cannon and the plus and minus buttons hidden here.
void SkillBar::startCannon(SkillKind k) {
    Slot& s = slot(k);
    const int grade = gradeOf(k);
    int kind = cannon_kind::kVip;
    // Kinds of one family are consecutive, one per grade, so scope grade 2 is kFirstScope + 2. A
    // VIP skill keeps the value set above.
    if (k == SkillKind::Scope) kind = cannon_kind::kFirstScope + grade;
    if (k == SkillKind::Laser) kind = cannon_kind::kFirstLaser + grade;
    m_station->setCannonKind(kind);
    *activeFlag(k) = true;
    // Both periods start in the same frame and run side by side; the cooldown does not wait for
    // the active period to end. The ring follows the cooldown.
    s.active = s.cooling = true;
    s.activeFrames = s.cooldownFrames = 0;
    s.progress = s.cooldownProgress = skills::kCannonSteps;
    // Copied into the slot, so a grade changed while the skill runs does not alter its length.
    s.activeThreshold = m_table.activeThreshold(k, grade);
    s.cooldownThreshold = m_table.cooldownThreshold(k, grade);
    if (s.overlay) {
        s.overlay->setPercentage(100);
        s.overlay->setVisible(true);
    }
    m_station->foldSideButtons();
    m_station->getMinusButton()->setVisible(false);
    m_station->getPlusButton()->setVisible(false);
    // The tips offer the cannon skills, so they pause from here until a cooldown ends, and the
    // wait for the next one starts from 0.
    m_periodicTips = false;
    m_tipFrames = 0;
    refreshButtons();
}

// --- timers ---

void SkillBar::step(float dt) {
    // Freeze and speed-up measure time through dt, while the cannon skills, guides and tips count
    // calls. step must therefore run exactly once per frame.
    stepTimed(SkillKind::Freeze, dt, skills::kFreezeStepSeconds);
    stepTimed(SkillKind::SpeedUp, dt, skills::kSpeedUpStepSeconds);
    for (SkillKind k : kCannons) stepCannon(k);
    stepGuides();
    stepPeriodicTips();
}

// Takes at most one step per call and drops the surplus time. With stepSeconds 0.5 and dt 0.2 the
// sum reaches 0.6 on the third call, one step is taken and the count restarts from 0, not 0.1.
void SkillBar::stepTimed(SkillKind k, float dt, float stepSeconds) {
    Slot& s = slot(k);
    if (!s.active) return;
    s.seconds += dt;
    if (s.seconds <= stepSeconds) return;
    s.seconds = 0;
    --s.progress;
    // Scales the steps left to a percentage, so the ring shrinks evenly to 0.
    if (s.overlay) s.overlay->setPercentage(100.0f * s.progress / skills::kTimedSteps);
    if (s.progress <= 0) endTimed(k);
}

// Undoes what start did for the timed skills and refills the ring and the steps for the next use.
// These skills have no cooldown, so the button is free again at once.
void SkillBar::endTimed(SkillKind k) {
    Slot& s = slot(k);
    s.active = false;
    s.progress = skills::kTimedSteps;
    if (s.overlay) {
        s.overlay->setVisible(false);
        s.overlay->setPercentage(100);
    }
    if (k == SkillKind::Freeze) {
        FishLayer::bDingping = false;
        eng::NotificationCenter::instance().post("fishRunBegin");
    } else {
        m_station->setSpeedUpActive(false);
    }
    refreshButtons();
}

// A step is taken once the count exceeds the threshold, so threshold 10 means every eleventh
// frame. The whole period lasts kCannonSteps such steps.
void SkillBar::stepCannon(SkillKind k) {
    Slot& s = slot(k);
    // The active period is handled first: if both end in one frame, endActive restores the cannon
    // before endCooldown frees the button.
    if (s.active && ++s.activeFrames > s.activeThreshold) {
        s.activeFrames = 0;
        if (--s.progress <= 0) endActive(k);
    }
    if (s.cooling && ++s.cooldownFrames > s.cooldownThreshold) {
        s.cooldownFrames = 0;
        --s.cooldownProgress;
        // The steps left serve directly as the percentage here, without the scaling stepTimed
        // does.
        if (s.overlay) s.overlay->setPercentage(static_cast<float>(s.cooldownProgress));
        if (s.cooldownProgress <= 0) endCooldown(k);
    }
}

// Ends the firing period only. The other cannon buttons may become usable at once, while this one
// stays blocked as long as cooling is set.
void SkillBar::endActive(SkillKind k) {
    Slot& s = slot(k);
    s.progress = skills::kCannonSteps;
    s.active = false;
    *activeFlag(k) = false;
    if (k == SkillKind::Scope || k == SkillKind::Laser) {
        Guide& g = m_guides[k == SkillKind::Scope ? 0 : 1];
        if (g.demonstration) {
            // Clears pending and demonstration together, so the next press of this button is an
            // ordinary use.
            g = Guide{};
            // Back to the grade the upgrade screen stored.
            if (k == SkillKind::Scope)
                CannonLayerState::typeFanWei = skills::clampGrade(data::readSaveFile(data::kTypeJiGuang) - 1);
            else
                CannonLayerState::typeJiGuang = skills::clampGrade(data::readSaveFile(data::kTypeFanWei) - 1);
            m_station->updateDapao();
        }
    }
    if (GameScene::cGameType == 0) tip("shootwenzi1", "shootwenzi2", k == SkillKind::Laser ? 0.44f : 0.54f);
    m_station->getMinusButton()->setVisible(true);
    m_station->getPlusButton()->setVisible(true);
    if (CannonLayerState::bCanJieSuo) {
        // Cleared before the call, so one deferred unlock is completed once.
        CannonLayerState::bCanJieSuo = false;
        m_station->completeDeferredUnlock();
    }
    // Replaces the skill's cannon with the ordinary one that _type selects, clamped to a valid
    // index.
    m_station->setCannonKind(CannonLayer::clampIndex(CannonLayerState::_type));
    refreshButtons();
}

// Frees the skill's own button and hides the ring. Outside game type 0 it does so without a tip.
void SkillBar::endCooldown(SkillKind k) {
    Slot& s = slot(k);
    s.cooling = false;
    s.cooldownProgress = skills::kCannonSteps;
    if (s.overlay) {
        s.overlay->setVisible(false);
        s.overlay->setPercentage(100);
    }
    if (GameScene::cGameType == 0) {
        if (k == SkillKind::Scope) tip("fanweiok1", "fanweiok2", 0.54f);
        if (k == SkillKind::Vip) tip("vippaook1", "vippaook2", 0.54f);
    }
    // The end of any one cannon's cooldown brings the tips back, even if another cannon skill is
    // still cooling.
    m_periodicTips = true;
    refreshButtons();
}

// --- guides and tips ---

void SkillBar::stepGuides() {
    // The flag is a one-time request: it is cleared when read, and a fresh Guide starts the wait
    // from 0.
    if (CannonLayerState::bFanweiyindao) {
        CannonLayerState::bFanweiyindao = false;
        m_guides[0] = Guide{true, 0, false};
    }
    if (CannonLayerState::bJiGuangyindao) {
        CannonLayerState::bJiGuangyindao = false;
        m_guides[1] = Guide{true, 0, false};
    }
    for (int i = 0; i < 2; ++i) {
        Guide& g = m_guides[i];
        if (!g.pending || g.demonstration) continue;
        // Tested for equality, so the guide is shown on one frame only, although the count runs on
        // while it stays pending.
        if (++g.frames == kGuideFrames) showGuide(i == 0 ? SkillKind::Scope : SkillKind::Laser);
    }
}

// Dims the screen and marks the skill's button. Nothing here starts the skill; that waits for
// press.
void SkillBar::showGuide(SkillKind k) {
    Slot& s = slot(k);
    // Only one guide is on screen at a time. A second that falls due meanwhile is not shown, but
    // press looks at its frame count alone and still demonstrates it.
    if (!s.built || m_dim) return;
    m_dim = eng::ColorLayer::create({0, 0, 0, 180});
    addChild(m_dim, 0);
    // Lifts the whole menu well above the dim layer at 0, so the buttons stay bright.
    m_menu->setLocalZOrder(kGuideZ);
    // One parent for all the marks lets clearGuide take them away in a single call.
    m_guideMarks = eng::Node::create();
    const eng::Size size = s.button->getContentSize();
    const bool scope = k == SkillKind::Scope;
    for (const char* name : {scope ? "fanweitexiaotwo.png" : "jiguangtexiaotwo.png",
                             scope ? "fanweitexiaoone.png" : "jiguangtexiaoone.png", "yindaoquan.png"}) {
        if (auto mark = eng::Sprite::createFromFrame(name)) {
            mark->setPosition(size.width / 2, size.height / 2);
            m_guideMarks->addChild(mark);
        }
    }
    if (auto hand = eng::Sprite::createFromFrame("hand1.png")) {
        hand->setPosition(75, 15);
        m_guideMarks->addChild(hand);
    }
    if (auto free = eng::Sprite::createFromFrame("mianfeifont.png")) {
        free->setPosition(30, -90);
        m_guideMarks->addChild(free);
    }
    s.button->addChild(m_guideMarks, 10);
    // press checks isOn for itself, so a skill that is off does not start even with its button
    // enabled.
    s.button->setEnabled(true);
}

// Works with no guide shown too. Dropping m_dim matters beyond memory: isGuideShown and showGuide
// both read it as the sign that a guide is up.
void SkillBar::clearGuide() {
    if (m_dim) m_dim->removeFromParent();
    if (m_guideMarks) m_guideMarks->removeFromParent();
    m_dim = nullptr;
    m_guideMarks = nullptr;
}

// Counts frames only in game type 0 and while no cannon skill has suspended the tips; otherwise
// the count stands still.
void SkillBar::stepPeriodicTips() {
    if (!m_periodicTips || GameScene::cGameType != 0) return;
    if (++m_tipFrames < kPeriodicTipFrames) return;
    m_tipFrames = 0;
    const int roll = static_cast<int>(eng::Random::instance().uniform01() * 100);
    // Splits the range into near thirds: up to 32 the scope, 33 to 65 the laser, above that VIP. A
    // random 0.5 gives roll 50, the laser's tip.
    if (roll <= 32) tip("fanweiok1", "fanweiok2", 0.54f);
    else if (roll <= 65) tip("jiguangok1", "jiguangok2", 0.44f);
    else tip("vippaook1", "vippaook2", 0.44f);
}

// xShare is a fraction of the visible width: 0.34 on a screen 1000 wide puts the anchor at x 340.
// The default anchor centres the tip there, while {1, 1} makes that point its top right corner.
void SkillBar::tip(const char* titleKey, const char* textKey, float xShare, eng::Vec2 anchor) {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    eng::RefPtr<eng::Node> t = station_services::makeTip(3, text(titleKey), text(textKey), 4, false);
    if (!t) return;
    t->setAnchorPoint(anchor);
    t->setPosition(vs.width * xShare, vs.height * 0.84f);
    // Added to the station rather than the bar, so kTipZ ranks it among the station's own
    // children.
    m_station->addChild(t, kTipZ);
}

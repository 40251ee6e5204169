/*
 * Runs the online reward: a countdown that gives way to a turning chest, whose tap opens a claim
 * window. init_jishi() restores the stage from the stored keys, and tick() takes one second off
 * per call until showBox() swaps the clock for the chest. A claim goes through AddMoney(), the
 * window and sendClaim(); then either the answer arrives in rewardApplied() or update() gives up
 * waiting. A paid claim advances claimsToday in afterClaim(), not in rewardApplied(). running and
 * boxReady tell counting from claimable, and both are off once the day's claims are used up.
 */
#include "fishing/online_clock.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/local_day.h"
#include "data/stored_keys.h"
#include "data/table_value.h"
#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/menu.h"
#include "hall/gongxi.h"
#include "hall/hall_links.h"
#include "hall/tishi.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "state/game_scene_state.h"

namespace {

using namespace eng;

constexpr int kBoxTurnSeconds = 4;
constexpr float kBoxScale = 0.3f;
constexpr int kHintHalfSeconds = 10;

std::string tableText(const char* key) { return GameData::sharedGameData()->stringFromKey(key); }

std::string twoDigits(int v) { return stringFormat("%02d", std::clamp(v, 0, 99)); }

int64_t now() { return Clock::instance().nowSeconds(); }

}  // namespace

int OnlineClock::waitSeconds(int n) { return 30 * std::clamp(n, 1, kClaimsPerDay); }

RefPtr<OnlineClock> OnlineClock::create(Node* owner) {
    RefPtr<OnlineClock> c(new OnlineClock());
    return c->init(owner) ? c : nullptr;
}

bool OnlineClock::init(Node* ownerIn) {
    if (!Node::init()) return false;
    owner = ownerIn;
    const Size vs = Conductor::instance().getVisibleSize();
    // On the right edge between the settings button and the skill buttons: the turned box
    // is about 110 units high and must clear the top skill button (VIP) below it.
    const Vec2 at(vs.width - 80, vs.height - 175);
    clockFrame = Sprite::createFromFrame("timekuang1.png");
    clockFrame->setPosition(at);
    addChild(clockFrame, 1);
    const Size fs = clockFrame->getContentSize();
    minuteFigure = CharMapLabel::create("00", "img/clocknum.png", 19, 31, '0');
    secondFigure = CharMapLabel::create("30", "img/clocknum.png", 19, 31, '0');
    // The frame's left end is the clock face; the figures fill the rest.
    minuteFigure->setAnchorPoint({0.5f, 0.5f});
    secondFigure->setAnchorPoint({0.5f, 0.5f});
    minuteFigure->setPosition(fs.width * 0.47f, fs.height / 2);
    secondFigure->setPosition(fs.width * 0.8f, fs.height / 2);
    clockFrame->addChild(minuteFigure, 1);
    clockFrame->addChild(secondFigure, 1);
    colon = Sprite::createFromFrame("maohaokq.png");
    colon->setPosition(fs.width * 0.635f, fs.height / 2);
    clockFrame->addChild(colon, 1);

    RefPtr<Sprite> chest = Sprite::createFromFrame("zaixianlj_1.png");
    box = SpriteButton::create(chest, nullptr, [this](Ref*) { AddMoney(); });
    box->setScale(kBoxScale);
    box->setPosition(at + Vec2(25, 0));
    box->setVisible(false);
    RefPtr<Menu> menu = Menu::create({box});
    menu->setPosition(0, 0);
    addChild(menu, 2);
    scheduleUpdate();
    return true;
}

void OnlineClock::onExit() {
    // Keeps the remaining time for the next init_jishi(). A run-out clock is stored with its -1
    // minutes, which brings the chest straight back.
    save();
    Node::onExit();
}

void OnlineClock::save() const {
    KeyValueStore& kv = KeyValueStore::instance();
    kv.setInt(data::kZaiXianMin, minutes);
    kv.setInt(data::kZaiXianMiao, seconds);
    kv.flush();
}

void OnlineClock::setClock(int m, int s) {
    minutes = m;
    seconds = s;
    minuteFigure->setString(twoDigits(minutes));
    secondFigure->setString(twoDigits(seconds));
}

void OnlineClock::init_jishi() {
    KeyValueStore& kv = KeyValueStore::instance();
    int64_t last = kv.getInt(data::kPreTimekq);
    const int64_t t = now();
    // A last claim in the future can come from a device clock that was set back. It is lowered to
    // now and stored, so later calls compare days from a present time.
    if (last > t) {
        log("online reward: the last claim (%lld) is after now (%lld); taken as now",
            static_cast<long long>(last), static_cast<long long>(t));
        last = t;
        kv.setInt(data::kPreTimekq, static_cast<int>(t));
    }
    int m = kv.getInt(data::kZaiXianMin);
    int s = kv.getInt(data::kZaiXianMiao);
    claimsToday = kv.getInt(data::kZaiXianTime);
    if (claimsToday < 0 || claimsToday > kClaimsPerDay) {
        log("online reward: %d claims stored for today; taken as %d", claimsToday,
            std::clamp(claimsToday, 0, kClaimsPerDay));
        claimsToday = std::clamp(claimsToday, 0, kClaimsPerDay);
    }
    boxReady = 0;
    clockFrame->setVisible(true);
    box->setVisible(false);

    // Tested before the day's limit and the stored time, because a new day overrides both: used-up
    // claims open again and the countdown starts at the first stage's 30 s.
    if (last != 0 && data::isNewDay(last, t)) {
        claimsToday = 0;
        kv.setInt(data::kZaiXianTime, 0);
        kv.flush();
        setClock(0, 30);
        running = true;
        return;
    }
    if (claimsToday >= kClaimsPerDay) {
        hideForToday();
        return;
    }
    // tick() leaves an expired clock at -1:60. Time and claim keys all at zero mean a first start
    // instead, so 0:00 shows the chest only if a claim or its time is on record.
    const bool timeUp = m < 0 || s < 0 || (m == 0 && s < 1);
    if (timeUp && (m != 0 || s != 0 || claimsToday != 0 || last != 0)) {
        setClock(m, s);
        showBox(4, {-110, 70});
        return;
    }
    if (m == 0 && s == 0 && claimsToday == 0 && last == 0) {
        setClock(0, 30);
        running = true;
        return;
    }
    // Never longer than this stage's full wait, whatever the keys say.
    const int wait = waitSeconds(claimsToday + 1);
    if (int64_t{m} * 60 + s > wait) {
        log("online reward: %d:%d left on the clock is more than the stage's %d s; capped", m, s, wait);
        // The minus 1 keeps the seconds within the 1 to 60 that tick() uses: a wait of 60 becomes
        // 0:60, not 1:00, and 90 becomes 1:30.
        m = (wait - 1) / 60;
        s = wait - 60 * m;
    }
    setClock(m, s);
    running = true;
}

void OnlineClock::tick() {
    if (!running) return;
    int m = minutes, s = seconds - 1;
    // Seconds run from 60 down to 1. From 1:30 the 30th call gives 0:60 and the 90th gives -1:60,
    // so negative minutes mark the end after exactly 90 calls.
    if (s < 1) {
        s = 60;
        --m;
    }
    setClock(m, s);
    if (minutes < 0) showBox(3, {-110, -70});
}

void OnlineClock::showBox(int hintStyle, Vec2 hintOffset) {
    running = false;
    boxReady = 1;
    clockFrame->setVisible(false);
    box->setVisible(true);
    // A turn still running from an earlier showing would add to the new one and spin the box
    // faster.
    box->stopAllActions();
    box->runAction(RepeatForever::create(RotateBy::create(kBoxTurnSeconds, 360)));
    if (!owner) return;
    // Beside the box, its tail pointing at it.
    RefPtr<TiShi> hint = TiShi::create(hintStyle, tableText("LingJiang1"), tableText("LingJiang2"), kHintHalfSeconds, false);
    hint->setPosition(box->getPosition() + hintOffset);
    owner->addChild(hint, kHintZ);
}

void OnlineClock::hideForToday() {
    running = false;
    boxReady = 0;
    clockFrame->setVisible(false);
    box->stopAllActions();
    box->setVisible(false);
}

void OnlineClock::notice(int kind, const std::string& text) {
    if (!owner) return;
    if (RefPtr<Gongxi> g = Gongxi::create(kind, text)) owner->addChild(g, kNoticeZ);
}

void OnlineClock::AddMoney() {
    hallButtonSound();
    if (boxReady != 1) {
        if (owner)
            if (RefPtr<Gongxi> g = Gongxi::create(2, tableText("LingState0One"))) owner->addChild(g, kWindowZ);
        return;
    }
    if (window && !window->isClosing()) return;  // one window at a time
    // claimsToday counts finished claims, so the next number is one higher: 0 opens claim 1. The
    // remainder keeps it within 1 to kClaimsPerDay.
    window = OnlineReward::createScene(claimsToday % kClaimsPerDay + 1);
    if (!window) return;
    window->setClaim([this](int n) { return sendClaim(n); });
    if (owner) owner->addChild(window, kWindowZ);
}

bool OnlineClock::sendClaim(int n) {
    // Only one claim may be waiting for its answer. After a timeout another may be sent, which
    // replaces the pending number and restarts the wait.
    if (pendingClaim != 0 && !timedOut) return false;
    net::TcpClientSocket& socket = net::gameSocket();
    if (!socket.IsConnect()) {
        GameSceneState::markNetLost();
        log("online reward: claim %d not sent, the game server is away; the stage is kept", n);
        notice(2, tableText("lingjiang_duanwang"));
        return false;
    }
    net::sendMessage(socket, net::game::kOnlineReward, net::game::buildOnlineReward(n));
    pendingClaim = n;
    pendingSeconds = 0;
    timedOut = false;
    return true;
}

void OnlineClock::update(float dt) {
    if (pendingClaim == 0 || timedOut) return;
    pendingSeconds += dt;
    if (pendingSeconds < kAnswerSeconds) return;
    // pendingClaim stays set, so a late answer is still accepted by rewardApplied(). The flag
    // keeps this notice from repeating every frame and lets sendClaim() try again.
    timedOut = true;
    log("online reward: no answer to claim %d; the stage is kept", pendingClaim);
    closeWindow();
    notice(2, tableText("server_no_answer"));
}

// The amounts serve only the log and the notice; no balance is changed here. The stored count
// becomes n at once, while claimsToday waits for afterClaim().
void OnlineClock::rewardApplied(int coins, int diamonds) {
    if (pendingClaim == 0) return;  // not the answer to a claim of this clock
    const int n = pendingClaim;
    pendingClaim = 0;
    KeyValueStore& kv = KeyValueStore::instance();
    kv.setInt(data::kZaiXianTime, n);
    kv.setInt(data::kPreTimekq, static_cast<int>(now()));
    kv.flush();
    GameSceneState::lingjiangflag = true;
    log("online reward: claim %d paid, %d coins and %d diamonds", n, coins, diamonds);
    closeWindow();
    notice(4, data::fillNumber(data::fillNumber(tableText("ZaiXianLingJiang"), coins), diamonds));
}

void OnlineClock::closeWindow() {
    if (window && !window->isClosing()) window->exit();
    window = nullptr;
}

void OnlineClock::afterClaim() {
    // Chosen by the count before this claim: 0 leads to a wait of 60 s, 1 to one of 90 s. These
    // must agree with waitSeconds(), which init_jishi() uses to cap the stored time.
    switch (claimsToday) {
        case 0:
            boxReady = 0;
            setClock(0, 60);
            clockFrame->setVisible(true);
            box->stopAllActions();
            box->setVisible(false);
            running = true;
            break;
        case 1:
            boxReady = 0;
            setClock(1, 30);
            clockFrame->setVisible(true);
            box->stopAllActions();
            box->setVisible(false);
            running = true;
            break;
        default: hideForToday(); break;
    }
    claimsToday = std::min(claimsToday + 1, kClaimsPerDay);
}

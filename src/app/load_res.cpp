/*
 * Runs the loading screen on two schedules: a tick that calls updataAddRes, and, when the room's
 * package is missing, a per-frame update that reacts to hasWifi. Each tick first sees to the game
 * connection, then polls for the login reply until `ready` is set, then runs the load step
 * numbered `step` and moves to the next. Opening the scene needs both the last steps done and
 * `ready`, in whichever order they come. fanhuiGame and jinruChangjin are the two ways out, and
 * the schedules are stopped before either drops the children that the callbacks use.
 */
#include "app/load_res.h"

#include <algorithm>

#include "app/room_loading.h"
#include "app/screen_flow.h"
#include "data/game_data.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/event/event_listener.h"
#include "engine/resource/animation_cache.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "fishing/catch_odds.h"
#include "fishing/game_scene.h"
#include "hall/dialog_parts.h"
#include "hall/game_hall_layer.h"
#include "hall/gongxi.h"
#include "host/host_bridge.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/server_addresses.h"
#include "net/stored_account.h"
#include "data/game_begin_services.h"
#include "state/logo_state.h"

namespace {

std::string text(const std::string& key) { return GameData::sharedGameData()->stringFromKey(key); }

eng::RefPtr<eng::Label> label(const std::string& t, eng::Rgb colour, eng::Vec2 at) {
    eng::RefPtr<eng::Label> l = eng::Label::createWithFont(t, GameHallLayer::wordKind, 26);
    l->setColor(colour);
    l->setPosition(at);
    return l;
}

}  // namespace

eng::RefPtr<eng::Scene> LoadRes::createScene() {
    eng::RefPtr<LoadRes> layer = create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

// The RefPtr takes the new object before init runs, so a layer whose init fails is released here
// and the caller gets null, which createScene passes on.
eng::RefPtr<LoadRes> LoadRes::create() {
    eng::RefPtr<LoadRes> p(new LoadRes());
    return p->init() ? p : nullptr;
}

bool LoadRes::init() {
    if (!Layer::init()) return false;
    using namespace eng;
    // RoomType is a zero-based index and must be set before this point. Package and step calls
    // take the one-based number, hence `room + 1` throughout: index 3 loads room number 4.
    room = RoomType;
    const Size vs = Conductor::instance().getVisibleSize();
    const float w = vs.width, h = vs.height;

    GameBeginServices::stopMusic();
    reconnect = Sprite::create("chonglian.png");
    reconnect->setPosition(w / 2, h - 120);
    reconnect->setVisible(false);
    addChild(reconnect, 20, kReconnectTag);
    dialog::swallowTouches(this);

    const int x = static_cast<int>(70 * Random::instance().uniform01());
    // Picks one of seven tips: x = 34 gives 34 / 10 + 1 = 4, so "tips4". The min keeps a draw of
    // exactly 1.0, which makes x 70, from asking for an eighth.
    tip = label(text(eng::stringFormat("tips%d", std::min(x, 69) / 10 + 1)), {233, 227, 205}, {w / 2, 0.3f * h});
    addChild(tip, 5);
    RefPtr<Sprite> small = Sprite::create("loadsmall.png");
    small->setPosition(w / 2, 0.4f * h);
    addChild(small, 1);
    bar = Slider::create("img/jindutiao.png", "img/jindutiao1.png", "img/33.png");
    bar->setMinimumValue(0);
    bar->setMaximumValue(100);
    bar->setValue(0);
    bar->setEnabled(false);
    bar->setPosition(w / 2, 0.15f * h);
    addChild(bar, 5);

    const bool above = static_cast<int>(99999 * Random::instance().uniform01()) % 2 == 1;
    RefPtr<Sprite> fish = Sprite::createFromFrame(above ? "hall_fish_shang_1 (1).png" : "hall_fish_ce_1_1.png");
    // The swimming animation must already be in the cache. When it is absent or has no frames, the
    // fish stays a still picture and loading goes on.
    if (Animation* a = AnimationCache::instance().get(above ? "hall_fish_shang_animate_1" : "hall_fish_ce_animate_1");
        a && !a->frameNames().empty()) {
        if (RefPtr<Animate> swim = Animate::create(a->frameNames(), a->delayPerUnit()))
            fish->runAction(RepeatForever::create(swim));
    }
    fish->setPosition(w / 2, 0.55f * h);
    addChild(fish, 5);

    KeyValueStore& kv = KeyValueStore::instance();
    if (!kv.getBool(data::kFirstDingping)) bFirtDingPing = 1;
    if (!kv.getBool(data::kFirstJiasu)) bFirstJiaSu = 1;
    if (!kv.getBool(data::kFirstFanwei)) bFirstFanWei = 1;
    if (!kv.getBool(data::kFirstJiguang)) bFirstJiGuang = 1;

    net::TcpClientSocket& hall = net::hallSocket();
    if (hall.IsConnect()) hall.CloseSocket();
    // The taker has to exist before the first tick, since pollGame dereferences it unchecked.
    // Naming the login reply alone is what leaves later messages for the fishing scene.
    gameTaker.emplace(net::gameSocket(), std::initializer_list<uint8_t>{net::game::kLoginReply});
    // A failed first connection does not fail init: the ticks started below try again at the pace
    // of reconnectPace.
    if (!connectGame()) showReconnect(true);

    startTicks();
    if (roomPackageMissing(room + 1)) {
        host::startLoginWithType(host::kOrderNetworkCheck);
        downloadLabel = label(text("firstInTip"), {255, 242, 0}, {w / 2, 0.8f * h});
        addChild(downloadLabel, 5);
        // The connection attempt above ran before downloadLabel existed, so the present state is
        // applied again to hide the new label if the reconnect picture is up.
        showReconnect(reconnect->isVisible());
        downloading = true;
        scheduleUpdate();
    }
    return true;
}

// True means that the socket connected and the login and a first keep-alive were sent, not that
// the server accepted the login; that is known when pollGame sets `ready`.
bool LoadRes::connectGame() {
    net::TcpClientSocket& socket = net::gameSocket();
    if (!failover.connect(socket)) {
        eng::log("loading: cannot connect to the game server at %s:%s", LogoState::gGIpStr.c_str(),
                 LogoState::gGPortStr.c_str());
        return false;
    }
    net::game::sendLogin(socket, net::game::roomCode(GameHallLayer::RoomType, GameHallLayer::bJiuji != 0),
                         net::storedAccount());
    net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());
    return true;
}

void LoadRes::showReconnect(bool on) {
    reconnect->setVisible(on);
    // The download message sits where the picture does; nothing downloads while it shows.
    if (downloadLabel) downloadLabel->setVisible(!on);
}

void LoadRes::update(float) {
    // Each answer is used once and reset to -1, so the dialog for 0 is not rebuilt every frame.
    // The update stays scheduled, so a later change of network is still noticed after the player
    // continues.
    if (hasWifi == 1) {
        hasWifi = -1;
    } else if (hasWifi == 0) {
        hasWifi = -1;
        unschedule("updataAddRes");
        showDialog(text("firstInTip4"), true);
    }
}

// Replaces a dialog already showing. With withContinue the main button resumes loading and an
// extra X leads to the hall; without it the main button itself leads to the hall.
void LoadRes::showDialog(const std::string& t, bool withContinue) {
    removeChildByTag(kDialogTag);
    eng::RefPtr<Gongxi> d = Gongxi::create(99, t);
    if (!d) return;
    eng::Node* panel = d->getPanel();
    const eng::Size ps = panel->getContentSize();
    panel->addChild(dialog::frameButton("XR_qd.png", "XR_qd_d.png", {ps.width / 2, 0.18f * ps.height},
                                        [this, withContinue](eng::Ref*) { withContinue ? jixuGame() : fanhuiGame(); }),
                    Gongxi::kLineZ + 1);
    if (withContinue) {
        eng::RefPtr<eng::Sprite> x = eng::Sprite::createFromFrame("hall_menu_X.png");
        const eng::Size xs = x->getContentSize();
        panel->addChild(dialog::frameButton("hall_menu_X.png", "hall_menu_X_d.png",
                                            {ps.width - 10 - xs.width / 2, ps.height - 10 - xs.height / 2},
                                            [this](eng::Ref*) { fanhuiGame(); }),
                        Gongxi::kLineZ + 1);
    }
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    d->setPosition(vs.width / 2, vs.height / 2);
    addChild(d, 30, kDialogTag);
}

void LoadRes::jixuGame() {
    removeChildByTag(kDialogTag);
    // updataAddRes raises `step` after running it, so the last step run is one lower: stopped at
    // 8, loading resumes with step 7. Step 0 has nothing before it and stays.
    if (step > 0) --step;  // the interrupted step runs again
    startTicks();
}

void LoadRes::fanhuiGame() {
    unscheduleAllCallbacks();
    unscheduleUpdate();
    eng::RefPtr<eng::Scene> hall = hallScene();
    removeAllChildren();
    if (hall) eng::Conductor::instance().replaceScene(hall);
}

// Takes at most one frame a tick. `ready` is set last, after the odds table, rank and login state
// are in place; a short or refused reply leaves it false, so the next tick polls again.
void LoadRes::pollGame() {
    const std::optional<net::Frame> f = gameTaker->poll();
    if (!f) return;
    net::game::LoginReply reply;
    if (!net::game::readLoginReply(f->payload, f->length, reply)) {
        eng::log("loading: a game login reply of %u bytes is shorter than its layout; waiting for another",
                 unsigned{f->length});
        return;
    }
    if (!CatchOdds::replaceTable(reply.table, reply.water)) {
        eng::log("loading: the game login reply's table was refused; waiting for another");
        return;
    }
    GameScene::iRank = reply.rank;
    GameScene::loginAnswered();
    showReconnect(false);
    ready = true;
}

void LoadRes::startTicks() {
    // Checked every frame and run every kTick with the rest of the frame time kept: the
    // engine's interval timers drop what is left over, which at 60 frames a second would
    // make a 0.02 s tick one of 0.033 s and the whole loading two thirds slower.
    tickTime = 0;
    schedule([this](float dt) {
        tickTime += dt;
        if (tickTime + 1e-4f < kTick) return;
        // At 60 frames a second the remainders give 5 ticks in 6 frames, or 50 a second. The cap
        // limits the carry to one tick: after a 0.5 s frame 0.02 s is kept, not 0.48 s, so a stall
        // causes no long run of catch-up ticks.
        tickTime = std::min(tickTime - kTick, kTick);
        updataAddRes(kTick);
    }, 0, "updataAddRes");
}

void LoadRes::updataAddRes(float) {
    net::TcpClientSocket& socket = net::gameSocket();
    ++ticks;
    // Restarting the pace while connected makes the wait count from the moment the connection
    // drops.
    if (socket.IsConnect()) {
        reconnectPace.restart();
    } else if (reconnectPace.due()) {
        ticks = 0;
        if (connectGame()) {
            reconnectPace.restart();
            step = 0;
            // The new connection has its own login, so an earlier reply no longer counts. The
            // reconnect picture stays up until pollGame accepts the new reply.
            ready = false;
        }
    }
    if (!socket.IsConnect()) {
        showReconnect(true);
        return;
    }
    // What follows the login reply (refunds, tables) is the fishing scene's to take.
    if (!ready) pollGame();

    if (step == 12) {
        preloadResources();
        // The failed install has already stopped the ticks and opened its dialog; returning here
        // keeps the bar and `step` from moving on.
        if (failed) return;
    } else {
        runLoadStep(step, room + 1);
    }
    // A negative value means that this step leaves the bar where it is.
    if (const int value = loadStepBar(step); value >= 0) bar->setValue(static_cast<float>(value));
    // With the reply already in, step 16 opens the scene, on the 17th tick. Otherwise `step` keeps
    // rising and the test repeats each tick until `ready` is set.
    if (step > kStepsBeforeScene && ready) {
        bar->setValue(100);
        loadFishPaths();
        // The clearing must come before scheduleOnce, or it would also remove the callback that
        // opens the scene.
        unscheduleAllCallbacks();
        unscheduleUpdate();
        scheduleOnce([this](float dt) { jinruChangjin(dt); }, kSceneDelay, "jinruChangjin");
        return;
    }
    ++step;
}

void LoadRes::preloadResources() {
    const int N = room + 1;
    // Read before the install, which can change the answer; it decides whether the label reports a
    // finished download.
    const bool download = roomPackageMissing(N);
    std::string error;
    const PackageInstall result = installRoomPackage(N, RoomPackageSource::Download, error);
    if (result != PackageInstall::Ready) {
        unschedule("updataAddRes");
        // Stops the Wi-Fi watch too, so that its dialog cannot replace the failure dialog, which
        // shares its tag.
        unscheduleUpdate();
        failed = true;
        if (downloadLabel) downloadLabel->setVisible(false);  // the dialog says what became of it
        // A download that broke off, a package that came damaged, or a disk that took no
        // more: the room stays not installed, so the next visit downloads it again. Each
        // tells the player what would mend it.
        const char* key = result == PackageInstall::Damaged  ? "firstInTip5"
                          : result == PackageInstall::NoRoom ? "firstInTip6"
                                                             : "firstInTip3";
        showDialog(text(key), false);
        return;
    }
    if (download && downloadLabel) downloadLabel->setString(text("firstInTip1"));
    // updataAddRes leaves step 12 to this method, so the step's own loading runs here, once the
    // package is known to be in place.
    runLoadStep(12, N);
}

// Runs once, kSceneDelay after the bar reached 100, so the full bar is seen for a second.
void LoadRes::jinruChangjin(float) {
    eng::RefPtr<eng::Scene> scene = GameScene::createScene();
    removeAllChildren();
    if (!scene) {
        eng::log("loading: the fishing scene could not be built");
        return;
    }
    eng::Conductor::instance().replaceScene(scene);
}

// GameScene: the frame loop, the touches and firing.
#include "fishing/game_scene.h"

#include <cstdlib>

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "fishing/catch_odds.h"
#include "hall/gongxi.h"
#include "hall/qiong_shen_layer.h"
#include "hall/vip_gift.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/stored_account.h"
#include "state/game_hall_state.h"

// Runs the room frame by frame and turns touches into shots. Each frame handles the server first,
// then spawning, requests from other screens, hold-fire and reconnection, and ends with the
// collision pass. m_closing is checked again after the steps that may end the scene, so nothing
// later works on a closed room. Touches fire at once and may also start the repeater, which
// holdFire then drives from the frame loop. Both paths share the firing sound throttle and the
// last touch point.
void GameScene::updateScence(float dt) {
    if (m_closing) return;
    // 1. (The match start is the match flow's.)
    // 2. Finished nets go in batches.
    if (static_cast<int>(m_nets.size()) > kMostNets) ClearNet();
    // 3. The server.
    pollServer();
    if (m_closing) return;  // a message may have ended the scene
    // 4. Spawning.
    m_spawning->update(dt);
    // 5. The out-of-coins layer goes once the coins cover the bet again.
    checkBroke();
    // 6-8. Requests from other screens.
    consumeRequests();
    if (m_closing) return;
    if (m_match) m_match->frame(dt);
    if (m_closing) return;
    // 9-10. Hold-fire and the sound throttles.
    holdFire();
    runThrottles();
    // 11. The keep-alive.
    keepAlive();
    // 12. While the connection is lost.
    if (bNetOver) {
        CatchOdds::holdAtZero();
        // Credits for reports that died with the connection will not come.
        books.pendingCredits = 0;
        showConnectionLost(true);
    }
    // 13. The reconnection.
    reconnect();
    // 14. Every second frame.
    m_halfRate = !m_halfRate;
    // The flag flips each frame, so the work behind it, including the reopening of m_canFire, is
    // done on every other frame.
    if (m_halfRate) everySecondFrame(dt);
    if (m_closing) return;
    // 15. The collision pass.
    checkOutCollision();
}

void GameScene::pollServer() {
    net::TcpClientSocket& socket = net::gameSocket();
    if (!socket.IsConnect()) markNetLost();
    m_frames->poll();
}

// The price key is counted from one: cannon type 0 reads bljs_rate_1. Coins equal to the price are
// enough to take the layer away, and clearing m_brokeShown lets a later refused shot raise it
// again.
void GameScene::checkBroke() {
    if (!m_brokeShown) return;
    const int price = GameData::sharedGameData()->intFromKey(eng::stringFormat("bljs_rate_%d", CannonLayer::_type + 1));
    if (data::readSaveFile(data::kGameMoney) < price) return;
    removeChildByTag(kBrokeTag);
    m_brokeShown = false;
}

void GameScene::consumeRequests() {
    // Each request is a flag raised elsewhere and cleared here before it is acted on, so it is
    // served once. This one is left standing outside a match, since both conditions must hold.
    if (isduankai && cGameType == 1) {
        isduankai = 0;
        if (m_match) m_match->abandon();
        showDialog("bisai_over", 10000, false);
    }
    if (isBiSaiVis) {
        isBiSaiVis = false;
        eng::KeyValueStore::instance().setBool(data::kIsBiSanUse, true);
        eng::KeyValueStore::instance().flush();
    }
    if (vip_gift::timedOut())
        if (auto notice = Gongxi::create(2, GameData::sharedGameData()->stringFromKey("server_no_answer")))
            addChild(notice, kNoAnswerZ);
    if (lingjiangflag) {
        lingjiangflag = false;
        if (m_onlineClock) m_onlineClock->afterClaim();
    }
}

// Counts frames while a touch is held and fires on the frame that reaches m_holdInterval: with an
// interval of 10, nine calls return early and the tenth shoots. The target is m_touchPoint, which
// onTouchMoved keeps current, so the shots follow the finger.
void GameScene::holdFire() {
    if (!m_holding) return;
    if (++m_holdFrames < m_holdInterval) return;
    m_holdFrames = 0;
    if (m_fireSoundOpen) {
        GameBeginServices::playSound("shootok21.mp3");
        m_fireSoundOpen = false;
    }
    // The shot comes before the aim because cannonAimAt passes on whether the last shot was fired.
    cannonShootTo(m_touchPoint);
    cannonAimAt(m_touchPoint);
    m_holdReady = true;
}

// The counters run on their own and are not restarted by a sound. A gate therefore opens on a
// fixed beat, and the first sound after it closes it until the next beat.
void GameScene::runThrottles() {
    if (++m_hitSoundFrames >= kHitSoundFrames) {
        m_hitSoundFrames = 0;
        m_hitSoundOpen = true;
    }
    if (++m_fireSoundFrames >= kFireSoundFrames) {
        m_fireSoundFrames = 0;
        m_fireSoundOpen = true;
    }
}

void GameScene::keepAlive() {
    if (++m_keepAliveCount < kKeepAliveFrames) return;
    m_keepAliveCount = 0;
    net::TcpClientSocket& socket = net::gameSocket();
    if (socket.IsConnect()) {
        net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());
    } else {
        markNetLost();
    }
}

// While the socket is connected the pace is restarted every frame, so the wait before the first
// attempt counts from the loss of the connection. After a successful connect the login must
// follow, because the new connection knows nothing of the player yet.
void GameScene::reconnect() {
    net::TcpClientSocket& socket = net::gameSocket();
    if (socket.IsConnect()) {
        m_reconnectPace.restart();
        return;
    }
    if (!m_reconnectPace.due()) return;
    // (After a few failures the address endpoint is asked where to go.)
    if (!m_failover.connect(socket)) return;
    m_reconnectPace.restart();
    eng::log("game: connected again at frame %llu; logging in",
             static_cast<unsigned long long>(eng::Conductor::instance().getTotalFrames()));
    net::game::sendLogin(socket, net::game::roomCode(GameHallState::RoomType, GameHallState::bJiuji != 0),
                         net::storedAccount());
}

// May be called every frame of an outage: the log line is written only when the state changes,
// while the picture is set each time.
void GameScene::showConnectionLost(bool lost) {
    if (lost != m_wasLost) {
        eng::log("game: connection %s at frame %llu (bets so far %lld)", lost ? "lost" : "back",
                 static_cast<unsigned long long>(eng::Conductor::instance().getTotalFrames()),
                 static_cast<long long>(books.bets));
        m_wasLost = lost;
    }
    m_lostPicture->setVisible(lost);
}

void GameScene::everySecondFrame(float dt) {
    m_canFire = true;
    if (GoNewSence == 1 || GoNewSence == 2) {
        // Play stops under the dialog; its OK leaves the room.
        GoNewSence = 0;
        // The dialog goes up before the callbacks are unscheduled; from then on the frame loop no
        // longer runs, and the player leaves through the dialog's OK button.
        showDialog("gonewsence", 10000, false, "500");
        unscheduleAllCallbacks();
        m_loopRunning = false;
        return;
    }
    driftStacks();
    if (bSaJingbi) {
        bSaJingbi = 0;
        if (m_coinShower) {
            m_coinShower->setPosition(m_visible.width / 2, 0.45f * m_visible.height);
            m_coinShower->resetSystem();
        }
    }
    if (bBaoZha) {
        bBaoZha = false;
        for (eng::ParticleSystem* boom : {m_boom04.get(), m_boom05.get(), m_boom02.get()}) {
            if (!boom) continue;
            boom->setPosition(DeadFishPos);
            boom->resetSystem();
        }
    }
    updateTouchLayer(dt);
}

// Called on every second frame, so three unready calls take about six frames. A repeat shot in
// holdFire can make the repeater ready sooner, and the count then starts again from zero.
void GameScene::updateTouchLayer(float dt) {
    if (m_match) m_match->steer(dt);
    // The repeater is ready again after three calls.
    if (m_holdReady) {
        m_unreadyCalls = 0;
        return;
    }
    if (++m_unreadyCalls >= 3) {
        m_unreadyCalls = 0;
        m_holdReady = true;
    }
}

// Refused until everySecondFrame has set m_canFire again, which limits quick taps to one shot per
// two frames. An accepted touch shoots straight away, whether or not it also starts the repeater.
bool GameScene::onTouchBegan(eng::Vec2 p) {
    if (!m_canFire || m_closing) return false;
    m_canFire = false;
    m_touchPoint = p;
    if (m_fireSoundOpen) {
        GameBeginServices::playSound("shootok21.mp3");
        m_fireSoundOpen = false;
    }
    cannonShootTo(p);
    cannonAimAt(p);
    if (m_holdReady) {
        m_holding = true;
        m_holdFrames = 0;
        m_holdInterval = kHoldInterval;
        m_holdReady = false;
        // Counts only touches that started the repeater, not every finger on the screen.
        ++m_touchDown;
    }
    return true;
}

void GameScene::onTouchMoved(eng::Vec2 p) { m_touchPoint = p; }

void GameScene::onTouchEnded() {
    // The guard is needed because a touch that came while the repeater was unready was never
    // counted, and its end must not take the count below zero.
    if (m_touchDown > 0) --m_touchDown;
    if (m_touchDown == 0) m_holding = false;
}

void GameScene::cannonAimAt(eng::Vec2 p) { m_station->aimAt(p, m_station->lastShotFired()); }

void GameScene::cannonShootTo(eng::Vec2 p) {
    const bool fired = m_station->shootTo(p);  // counts its bet in the books
    // A refused shot raises the out-of-coins layer, once: with the repeater running, each further
    // refusal would otherwise add another. The flag is set only if the layer was created, so a
    // failed creation is tried again at the next refusal.
    if (fired || m_brokeShown) return;
    if (eng::RefPtr<QiongShenLayer> broke = QiongShenLayer::createScene()) {
        broke->setPosition(0, 0);
        addChild(broke, kBrokeZ, kBrokeTag);
        m_brokeShown = true;
    }
}

#include "fishing/game_scene.h"

#include <algorithm>
#include <limits>

#include "data/save_file.h"
#include "engine/audio/audio.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/resource/file_utils.h"
#include "engine/scene/director.h"
#include "fishing/catch_odds.h"
#include "fishing/game_data_xu.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/stored_account.h"
#include "state/game_begin_state.h"
#include "state/game_hall_state.h"
#include "state/logo_state.h"

GameScene::LeaveHandler GameScene::s_leave = nullptr;

namespace {

// A balance file moved by `delta`, kept within 32 bits.
void addToSaveFile(const char* name, int64_t delta) {
    const int64_t v = int64_t{data::readSaveFile(name)} + delta;
    data::writeSaveFile(name, static_cast<int32_t>(std::clamp<int64_t>(
                                  v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
}

}  // namespace

eng::RefPtr<eng::Scene> GameScene::createScene() {
    eng::RefPtr<GameScene> layer = create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

eng::RefPtr<GameScene> GameScene::create() {
    eng::RefPtr<GameScene> p(new GameScene());
    return p->init() ? p : nullptr;
}

GameScene::~GameScene() {
    // Every path is free again for the next room.
    GameDataXu::sharedStaticData()->resetAllMapData();
}

bool GameScene::init() {
    if (!Layer::init()) return false;
    m_visible = eng::Director::instance().getVisibleSize();
    m_room = GameHallState::RoomType == 89 ? 90 : GameHallState::RoomType;

    // 1. The scene's state.
    GameHallState::binGame = 1;
    m_lostPicture = eng::Sprite::create("chonglian.png");
    m_lostPicture->setPosition(m_visible.width / 2, m_visible.height - 120);
    m_lostPicture->setVisible(false);
    addChild(m_lostPicture, kLostPictureZ, kLostPictureTag);
    fishdeadIndexCount = 0;
    fishdeadIndexCountWaterTwo = 0;
    for (bool& seat : bRobotPos) seat = false;
    for (Fish*& aim : ShootFish) aim = nullptr;
    cSelfPos = 8;

    // 2. The room and its music.
    addBackground();
    GameBeginState::playMusic("music/bgmusic1.mp3", 2);

    // 5. The back key leaves the room.
    m_keys = eng::KeyListener::create();
    m_keys->onKeyReleased = [this](eng::KeyCode k) {
        if (k != eng::KeyCode::Back || m_closing) return false;
        queding();
        return true;
    };
    addListener(m_keys);

    // 6. The fish and their spawners.
    m_fishLayer = FishLayer::create();
    if (!m_fishLayer) return false;
    addChild(m_fishLayer, kFishLayerZ);
    m_spawning = FishSpawning::create(m_fishLayer.get());

    // 7. The connection: the scene's taker from now on, and the scene's keep-alive.
    net::TcpClientSocket& socket = net::gameSocket();
    m_frames.emplace(socket, static_cast<GameFrameSink&>(*this));
    if (!socket.IsConnect()) bNetOver = 1;
    net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());

    // 8. Input and the loop from half a second on.
    scheduleOnce([this](float) { OpenTouch(); }, kOpenTouchSeconds, "openTouch");
    return true;
}

void GameScene::addBackground() {
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::string file;
    if (m_room <= 2) {
        file = fu.resourcePath(eng::stringFormat("scene/scene%dBG.jpg", m_room + 1));
    } else if (m_room <= 11) {
        file = fu.writablePath(eng::stringFormat("scene%dBG.jpg", m_room + 1));
    } else {
        file = fu.resourcePath("hall_BG.png");
    }
    eng::RefPtr<eng::Sprite> bg = eng::Sprite::create(file);
    bg->setPosition(m_visible.width / 2, m_visible.height / 2);
    addChild(bg, kBackgroundZ);
}

void GameScene::OpenTouch() {
    m_loopRunning = true;
    schedule([this](float dt) { updateScence(dt); }, 0.01f, "updateScence");
}

void GameScene::updateScence(float dt) {
    if (m_closing) return;
    pollServer();
    m_spawning->update(dt);
    keepAlive();
    if (bNetOver) {
        CatchOdds::holdAtZero();
        showConnectionLost(true);
    }
    reconnect();
}

void GameScene::pollServer() {
    net::TcpClientSocket& socket = net::gameSocket();
    if (!socket.IsConnect()) bNetOver = 1;
    m_frames->poll();
}

void GameScene::keepAlive() {
    if (++m_keepAliveCount < kKeepAliveFrames) return;
    m_keepAliveCount = 0;
    net::TcpClientSocket& socket = net::gameSocket();
    if (socket.IsConnect()) {
        net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());
    } else {
        bNetOver = 1;
    }
}

void GameScene::reconnect() {
    if (++m_reconnectCount < kReconnectFrames) return;
    m_reconnectCount = 0;
    net::TcpClientSocket& socket = net::gameSocket();
    if (socket.IsConnect()) return;
    socket.CloseSocket();
    const int port = std::atoi(LogoState::gGPortStr.c_str());
    if (LogoState::gGIpStr.empty() || port <= 0 || port > 65535) return;
    if (socket.ConnectServer(LogoState::gGIpStr.c_str(), static_cast<uint16_t>(port)) != 1) return;
    eng::log("game: connected again at frame %llu; logging in",
             static_cast<unsigned long long>(eng::Director::instance().getTotalFrames()));
    net::game::sendLogin(socket, net::game::roomCode(GameHallState::RoomType, GameHallState::bJiuji != 0),
                         net::storedAccount());
}

void GameScene::showConnectionLost(bool lost) {
    if (lost != m_wasLost) {
        eng::log("game: connection %s at frame %llu", lost ? "lost" : "back",
                 static_cast<unsigned long long>(eng::Director::instance().getTotalFrames()));
        m_wasLost = lost;
    }
    m_lostPicture->setVisible(lost);
}

void GameScene::queding() {
    if (m_closing) return;
    // Credits the server sent before the player left are the player's: apply them first.
    m_frames->poll();
    logBooks();
    m_closing = true;
    m_loopRunning = false;
    GameBeginState::stopMusic();
    eng::Audio::instance().stopAllEffects();
    unscheduleAllCallbacks();
    net::gameSocket().CloseSocket();
    GameHallState::binGame = 0;
    cGameType = 0;
    if (s_leave) {
        s_leave();
    } else {
        eng::Director::instance().end();
    }
}

void GameScene::logBooks() const {
    eng::log("books: %lld bets for %lld coins, %lld credits applied for %lld coins; coins now %d",
             static_cast<long long>(books.bets), static_cast<long long>(books.betCoins),
             static_cast<long long>(books.credits), static_cast<long long>(books.creditCoins),
             data::readSaveFile(data::kGameMoney));
}

// --- what the server's messages do beyond the files ---

void GameScene::addCoins(int32_t delta, bool /*withExperience*/) { addToSaveFile(data::kGameMoney, delta); }

void GameScene::addDiamonds(int32_t delta) { addToSaveFile(data::kGameZuanshi, delta); }

void GameScene::balancesWritten() {}

void GameScene::experienceWritten(int32_t /*experience*/) {}

void GameScene::connectionRestored() { showConnectionLost(false); }

void GameScene::creditApplied(int32_t /*coins*/) {}

void GameScene::vipGiftApplied(int32_t /*coins*/, int32_t /*diamonds*/) {}

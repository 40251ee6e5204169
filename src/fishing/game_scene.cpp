// GameScene: building the room, and what the server's messages do to the station.
#include "fishing/game_scene.h"

#include <algorithm>
#include <cmath>

#include "data/game_begin_services.h"
#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/action/actions.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/resource/file_utils.h"
#include "engine/scene/conductor.h"
#include "fishing/game_data_xu.h"
#include "hall/fish_bai_ke.h"
#include "hall/game_help.h"
#include "data/stored_keys.h"
#include "engine/store/key_value_store.h"
#include "hall/vip_gift.h"
#include "hall/vip_gongxi.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "state/game_hall_state.h"

// Builds a room step by step and passes the server's messages on to the station. createScene wraps
// the layer that create returns, and create gives null when init fails. init lays the scenery,
// menu, station and fish first and attaches the message taker only afterwards, so whatever a
// message touches already exists. Input and the frame loop start later, through OpenTouch. The
// small overrides at the end are the GameFrameSink side: they write station values, refresh
// balances and may raise a dialog.
GameScene::LeaveHandler GameScene::s_leave = nullptr;

eng::RefPtr<eng::Scene> GameScene::createScene() {
    eng::RefPtr<GameScene> layer = create();
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

// A failed init drops the only reference here, so the destructor also runs for a half-built scene
// and still resets the path store.
eng::RefPtr<GameScene> GameScene::create(GameDataXu* paths) {
    eng::RefPtr<GameScene> p(new GameScene());
    return p->init(paths) ? p : nullptr;
}

GameScene::~GameScene() {
    // Every path is free again for the next room.
    (m_paths ? m_paths : GameDataXu::sharedStaticData())->resetAllMapData();
}

bool GameScene::init(GameDataXu* paths) {
    if (!Layer::init()) return false;
    m_paths = paths;
    m_visible = eng::Conductor::instance().getVisibleSize();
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
    houtaiTime = qiantaiTime = static_cast<int32_t>(eng::Clock::instance().nowSeconds());
    cSelfPos = 8;

    // 2. The room and its music.
    addBackground();
    GameBeginServices::playMusic("music/bgmusic1.mp3", 2);

    // 3. The settings fan.
    addMenus();

    // 4. The station, the effect particles and the prize plate.
    m_station = CannonLayer::create();
    if (!m_station) return false;
    addChild(m_station, kStationZ);
    // The day's missions count catches in ordinary rooms only.
    if (cGameType == 0) {
        Mission::Payments pay{[](int coins) { CannonLayer::GameCoinRefresh(coins, false, 4); },
                              [](int diamonds) { CannonLayer::GameCoinZuanshi(diamonds); }};
        m_mission = Mission::create(std::move(pay), GameHallState::RoomType);
        if (m_mission) {
            m_mission->setPosition(m_visible.width * 0.16f, m_visible.height * 0.9f);
            addChild(m_mission, kPlateZ);
            // The mission's panel (some 120 units high) holds the top-left corner: the VIP
            // button goes below it.
            if (m_vipButton && m_mission->isVisible()) m_vipButton->setPosition(50, m_visible.height - 175);
        }
    }
    addEffects();
    addPlate();
    // The online-time reward runs in ordinary rooms only. It sits just under the menu: the
    // open settings fan covers it and takes the touches there.
    if (cGameType == 0) {
        m_onlineClock = OnlineClock::create(this);
        addChild(m_onlineClock, kMenuZ - 1);
        m_onlineClock->init_jishi();
    }

    // 5. The back key opens the leave dialog.
    m_keys = eng::KeyListener::create();
    m_keys->onKeyReleased = [this](eng::KeyCode k) {
        if (k != eng::KeyCode::Back || m_closing) return false;
        if (!m_leaveOpen) GameQuit();
        return true;
    };
    addListener(m_keys);

    // 6. The fish and their spawners.
    m_fishLayer = FishLayer::create();
    if (!m_fishLayer) return false;
    addChild(m_fishLayer, kFishLayerZ);
    m_spawning = FishSpawning::create(m_fishLayer.get(), paths);
    if (cGameType == 1 && SceneMatch::maker()) m_match = SceneMatch::maker()(*this);

    // 7. The connection: the scene's taker from now on, and the scene's keep-alive.
    net::TcpClientSocket& socket = net::gameSocket();
    m_frames.emplace(socket, static_cast<GameFrameSink&>(*this));
    if (!socket.IsConnect()) markNetLost();
    net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());

    // 8. Input and the loop from half a second on.
    scheduleOnce([this](float) { OpenTouch(); }, kOpenTouchSeconds, "openTouch");
    return true;
}

void GameScene::addBackground() {
    eng::FileUtils& fu = eng::FileUtils::instance();
    std::string file;
    // Rooms 0 to 2 take scene1BG to scene3BG from the resources; rooms 3 to 11 take scene4BG to
    // scene12BG from the writable folder, so those files have to be there before the room opens.
    if (m_room <= 2) {
        file = fu.resourcePath(eng::stringFormat("scene/scene%dBG.jpg", m_room + 1));
    } else if (m_room <= 11) {
        file = fu.writablePath(eng::stringFormat("scene%dBG.jpg", m_room + 1));
    } else if (eng::Random::instance().uniform01() < 0.5f) {
        file = fu.resourcePath("hall_BG.png");  // a match room: the hall's picture...
    } else {
        // The rooms from 90 on share three pictures in turn: 90 gives 1, 91 gives 2, 92 gives 3
        // and 93 gives 1 again.
        file = fu.resourcePath(eng::stringFormat("scene/scene%dBG.jpg", (m_room - 90) % 3 + 1));  // ...or a room's
    }
    eng::RefPtr<eng::Sprite> bg = eng::Sprite::create(file);
    bg->setPosition(m_visible.width / 2, m_visible.height / 2);
    addChild(bg, kBackgroundZ);
}

void GameScene::addMenus() {
    auto button = [](eng::RefPtr<eng::Node> normal, eng::RefPtr<eng::Node> down,
                     eng::MenuItem::Callback cb) -> eng::RefPtr<eng::MenuItem> {
        return eng::SpriteButton::create(normal, down, std::move(cb));
    };
    auto frame = [](const char* name) -> eng::RefPtr<eng::Node> { return eng::Sprite::createFromFrame(name); };
    const eng::Vec2 corner(m_visible.width - 60, m_visible.height - 60);
    m_settings = button(frame("hall_menu_shezhi_1.png"), frame("hall_menu_shezhi_1_d.png"), [this](eng::Ref*) {
        GameBeginServices::buttonSound();
        toggleFan();
    });
    m_settings->setPosition(corner);
    m_fan.push_back(button(frame("hall_menu_tuichu.png"), frame("hall_menu_tuichu_d.png"), [this](eng::Ref*) {
        GameBeginServices::buttonSound();
        GameQuit();
    }));
    m_fan.push_back(button(frame("hall_menu_kefu.png"), frame("hall_menu_kefu_d.png"), [this](eng::Ref*) {
        GameBeginServices::buttonSound();
        if (auto help = GameHelp::createScene()) getParent()->addChild(help, 2000);
    }));
    // The encyclopedia's button is a fish of the room lying across, as wide as the other
    // buttons (fish pictures head up). The turned fish sits in the middle of a frame of its
    // turned size, so the picture and the touch area are the same box (a button places its
    // picture from the corner, and a picture turned about its corner lies beside the box).
    auto fish = [](bool pressed) -> eng::RefPtr<eng::Node> {
        eng::RefPtr<eng::Sprite> f = eng::Sprite::createFromFrame("fish_10_0.png");
        const eng::Size own = f->getContentSize();
        const float scale = own.height > 0 ? std::min(1.5f, 84.0f / own.height) : 1.0f;
        f->setScale(scale);
        f->setRotation(90);
        if (pressed) f->setColor({170, 170, 170});
        eng::RefPtr<eng::Node> frame = eng::Node::create();
        frame->setContentSize({own.height * scale, own.width * scale});
        f->setAnchorPoint({0.5f, 0.5f});
        f->setPosition(own.height * scale / 2, own.width * scale / 2);
        frame->addChild(f);
        return frame;
    };
    m_fan.push_back(button(fish(false), fish(true), [this](eng::Ref*) {
        GameBeginServices::buttonSound();
        if (auto book = FishBaiKe::createScene()) getParent()->addChild(book, 11000);
    }));
    std::vector<eng::RefPtr<eng::MenuItem>> items = {m_settings};
    for (auto& item : m_fan) {
        item->setPosition(corner);
        item->setScale(kFanScale);
        item->setVisible(false);
        items.push_back(item);
    }
    // The VIP daily gift, in the top-left corner, for VIP players only (below the day's
    // mission when there is one: see init).
    if (eng::KeyValueStore::instance().getInt(data::kPlayerVip) != 0) {
        m_vipButton = button(frame("vip_gj.png"), frame("vip_gj.png"), [this](eng::Ref*) { menu_viptequan(); });
        m_vipButton->setScale(1.6f);
        m_vipButton->setPosition(50, m_visible.height - 40);
        items.push_back(m_vipButton);
    }
    m_menu = eng::Menu::create(items);
    m_menu->setPosition(0, 0);
    addChild(m_menu, kMenuZ);
    m_settings->setLocalZOrder(1);
}

void GameScene::toggleFan() {
    const eng::Vec2 corner = m_settings->getPosition();
    m_fanOpen = !m_fanOpen;
    const size_t n = m_fan.size();
    for (size_t i = 0; i < n; ++i) {
        eng::MenuItem* item = m_fan[i].get();
        item->stopAllActions();
        // On a quarter arc from straight left to straight down (the buttons, drawn smaller,
        // then stand clear of each other).
        const float a = static_cast<float>(M_PI) * (1.0f + 0.5f * static_cast<float>(i) / static_cast<float>(n - 1));
        const eng::Vec2 out(corner.x + kFanRadius * std::cos(a), corner.y + kFanRadius * std::sin(a));
        if (m_fanOpen) {
            item->setVisible(true);
            item->runAction(eng::Ease::create(eng::MoveTo::create(0.5f, out), eng::EaseCurve::Exponential, eng::EaseDirection::Out));
        } else {
            item->runAction(eng::Sequence::create({eng::Ease::create(eng::MoveTo::create(0.5f, corner), eng::EaseCurve::Exponential, eng::EaseDirection::Out),
                                                   eng::CallBack::create([item] { item->setVisible(false); })}));
        }
    }
}

// Prepares the particle systems stopped, each in its own batch node, to be started when needed. A
// member stays null when its file gives no system, and m_boom04 also in a match, so test them
// before use.
void GameScene::addEffects() {
    const bool match = cGameType == 1;
    auto make = [this](const char* file) -> eng::RefPtr<eng::ParticleSystem> {
        eng::RefPtr<eng::ParticleSystem> system = eng::ParticleSystem::create(file);
        if (!system) return nullptr;
        system->stopSystem();
        eng::RefPtr<eng::ParticleBatchNode> batch = eng::ParticleBatchNode::create(500);
        batch->addChild(system);
        addChild(batch, kEffectZ);
        return system;
    };
    m_coinShower = make("jinbi.plist");
    if (!match) m_boom04 = make("baoza04.plist");
    m_boom05 = make("baoza05.plist");
    m_boom02 = make("baoza02.plist");
}

void GameScene::addPlate() {
    m_plate = eng::Sprite::createFromFrame("bfishbgguang.png");
    m_plate->setVisible(false);
    addChild(m_plate, kPlateZ);
    m_plateGlow = eng::Sprite::create();
    m_plateGlow->setVisible(false);
    addChild(m_plateGlow, kPlateZ);
    m_plateNumber = eng::CharMapLabel::create("0", "img/bfishnum.png", 35, 57, '0');
    m_plateNumber->setAnchorPoint({0.5f, 0.5f});
    m_plateNumber->setVisible(false);
    addChild(m_plateNumber, kPlateZ);
}

void GameScene::OpenTouch() {
    m_touches = eng::TouchListener::create();
    m_touches->setSwallowTouches(true);
    m_touches->onTouchBegan = [this](const eng::Touch& t) { return onTouchBegan(t.getLocation()); };
    m_touches->onTouchMoved = [this](const eng::Touch& t) { onTouchMoved(t.getLocation()); };
    m_touches->onTouchEnded = [this](const eng::Touch&) { onTouchEnded(); };
    m_touches->onTouchCancelled = [this](const eng::Touch&) { onTouchEnded(); };
    addListener(m_touches);
    m_loopRunning = true;
    schedule([this](float dt) { updateScence(dt); }, 0.01f, "updateScence");
    schedule([this](float dt) { updateBossTime(dt); }, 1.0f, "updateBossTime");
}

void GameScene::updateBossTime(float) {
    if (m_closing) return;
    // The match clock runs on while the station is paused: the match lasts its 4:59.
    if (m_match) m_match->everySecond();
    if (m_station->isShootingPaused()) return;
    if (m_onlineClock) m_onlineClock->tick();
}

void GameScene::menu_viptequan() { vip_gift::tap(net::gameSocket(), bNetOver, this); }

void GameScene::AddMoney() {
    if (m_onlineClock) m_onlineClock->AddMoney();
}

// --- what the server's messages do beyond the files ---

void GameScene::addCoins(int32_t delta, bool withExperience) { CannonLayer::GameCoinRefresh(delta, withExperience, 4); }

void GameScene::addDiamonds(int32_t delta) { CannonLayer::GameCoinZuanshi(delta); }

// Both refreshes get a change of 0, because the balances have already been written and adding an
// amount would count it twice.
void GameScene::balancesWritten() {
    CannonLayer::GameCoinRefresh(0, false, 4);
    CannonLayer::GameCoinZuanshi(0);
}

void GameScene::experienceWritten(int32_t experience) { CannonLayer::GameExp = experience; }

void GameScene::connectionRestored() { showConnectionLost(false); }

void GameScene::creditApplied(int32_t) {
    // The room cap: a player who has outgrown the first room (or the relief match) is sent on.
    const int coins = data::readSaveFile(data::kGameMoney);
    // An open dialog is left alone, so a credit arriving meanwhile cannot replace the leave dialog
    // under the player's finger.
    if (dialogOpen()) return;
    // Both limits are exclusive: in room 0, 10000 coins may stay and 10001 bring the dialog; in
    // the relief match it starts at 3001. Without a cancel button, the dialog offers only the
    // confirmation that leaves the room.
    if ((m_room == 0 && coins > 10000) || (GameHallState::bJiuji && coins > 3000)) showDialog("baoji", 1111, false);
}

void GameScene::adjustApplied(int32_t coins, int32_t diamonds) {
    if (m_match) m_match->rewardPaid(coins, diamonds);
}

void GameScene::rewardApplied(int32_t coins, int32_t diamonds) {
    if (m_onlineClock) m_onlineClock->rewardApplied(coins, diamonds);
}

void GameScene::vipGiftApplied(int32_t, int32_t) {
    vip_gift::answered();
    // Every gift is credited (GameFrames did that); one celebration is shown at a time, so a
    // flood of gifts does not pile up dialogs.
    if (getChildByTag(kVipGiftTag)) return;
    if (auto gift = VIPgongxi::create(3)) addChild(gift, kVipGiftZ, kVipGiftTag);
}

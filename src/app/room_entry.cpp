/*
 * Drives a layer that takes the player from start-up, or from the hall, into a room, a match or
 * the hall itself. update runs one step of a state machine per frame: addresses, hall login,
 * optional matchmaking, resource loading, game login, then replacement of the scene. Goals that
 * start from the hall enter at the loading step. m_frames counts frames since the step began, so
 * code that enters a timed step sets it back to 0. Loading and scene-building errors go through
 * fail, which shows the reason for a while before leaving.
 */
#include "app/room_entry.h"

#include "app/room_loading.h"
#include "app/startup_screen.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "fishing/catch_odds.h"
#include "fishing/game_scene.h"
#include "hall/game_hall_layer.h"
#include "match/match_player.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/stored_account.h"
#include "state/game_hall_state.h"
#include "state/logo_state.h"

namespace {

// atoi gives 0 for text that does not start with a number, so empty or garbled text is refused
// together with 0; "70000" is refused too, as it would be cut to 4464 in 16 bits.
std::optional<uint16_t> portOf(const std::string& text) {
    const int port = std::atoi(text.c_str());
    if (port <= 0 || port > 65535) return std::nullopt;
    return static_cast<uint16_t>(port);
}

}  // namespace

// The sheets and animations go in first, since the hall layer is built right after and draws from
// them.
eng::RefPtr<eng::Scene> createHallScene() {
    loadHallResources();
    return GameHallLayer::createScene();
}

// Room 1 only satisfies init's range check; with Goal::Hall the room number is not used
// afterwards.
eng::RefPtr<eng::Scene> createHallEntryScene() { return createRoomEntryScene(1, RoomEntryLayer::Goal::Hall); }

namespace {

eng::RefPtr<eng::Scene> entryScene(eng::RefPtr<RoomEntryLayer> layer) {
    if (!layer) return nullptr;
    eng::RefPtr<eng::Scene> scene = eng::Scene::create();
    scene->addChild(layer);
    return scene;
}

}  // namespace

eng::RefPtr<eng::Scene> createRoomEntryScene(int hallRoom, RoomEntryLayer::Goal goal, int matchTier) {
    return entryScene(RoomEntryLayer::create(hallRoom, goal, matchTier));
}

eng::RefPtr<eng::Scene> createMatchEntryScene(int tier) {
    return entryScene(RoomEntryLayer::create(1, RoomEntryLayer::Goal::Match, tier));
}

// On a refused init the RefPtr drops the half-built layer and the caller gets null, which
// entryScene passes on as a null scene.
eng::RefPtr<RoomEntryLayer> RoomEntryLayer::create(int hallRoom, Goal goal, int matchTier) {
    eng::RefPtr<RoomEntryLayer> p(new RoomEntryLayer());
    return p->init(hallRoom, goal, matchTier) ? p : nullptr;
}

bool RoomEntryLayer::init(int hallRoom, Goal goal, int matchTier) {
    if (hallRoom < 1 || hallRoom > 12) {
        eng::log("room entry: %d is not a hall room (1 to 12)", hallRoom);
        return false;
    }
    // The tier matters for the two match goals alone; other goals pass whatever value they carry.
    if ((goal == Goal::Match || goal == Goal::MatchFromHall) && (matchTier < kReliefMatch || matchTier > 4)) {
        eng::log("room entry: %d is not a match tier (1 to 4)", matchTier);
        return false;
    }
    if (!Layer::init()) return false;
    m_room = hallRoom;
    m_goal = goal;
    m_matchTier = matchTier;
    addStartupBackdrop(this);
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    m_reconnect = eng::Sprite::create("chonglian.png");
    m_reconnect->setPosition(vs.width / 2, vs.height - 120);
    m_reconnect->setVisible(false);
    addChild(m_reconnect, 10, 8888);
    m_status = eng::Label::createWithFont("", "", 26);
    m_status->setPosition(vs.width / 2, 0.2f * vs.height);
    m_status->setColor({233, 227, 205});
    addChild(m_status, 10);
    if (goal == Goal::RoomFromHall || goal == Goal::MatchFromHall) {
        m_step = Step::Resources;
        setStatus(goal == Goal::RoomFromHall ? eng::stringFormat("Loading room %d", m_room) : "Loading the " + what());
    } else {
        setStatus(what() + ": finding the servers");
    }
    scheduleUpdate();
    return true;
}

std::string RoomEntryLayer::what() const {
    if (m_goal == Goal::Hall) return "Hall";
    if (m_goal != Goal::Match && m_goal != Goal::MatchFromHall) return eng::stringFormat("Room %d", m_room);
    if (m_matchTier == kReliefMatch) return "Relief match";
    return eng::stringFormat("Match of tier %d", m_matchTier);
}

void RoomEntryLayer::setStatus(const std::string& text) {
    m_statusText = text;
    m_status->setString(text);
}

void RoomEntryLayer::update(float) {
    ++m_frames;
    switch (m_step) {
        case Step::Addresses:
            // The first frame draws the picture before the request blocks.
            if (m_frames == 2 || (m_frames > 2 && m_frames % kRetryFrames == 0)) learnAddresses();
            break;
        case Step::Hall: pollHall(); break;
        case Step::Matchmaking: break;
        case Step::Resources: loadResources(); break;
        case Step::GameLogin: pollGame(); break;
        case Step::Opening: break;
        case Step::Failed:
            if (m_frames < kFailureFrames) break;
            if (m_goal == Goal::RoomFromHall || m_goal == Goal::MatchFromHall) {
                // Opening is set before openHall because a failure in it calls fail, which must
                // have the last word on m_step; the return to the hall is then tried again after
                // another kFailureFrames frames.
                m_step = Step::Opening;
                net::gameSocket().CloseSocket();
                openHall();
            } else {
                eng::Conductor::instance().end();
            }
            break;
    }
}

void RoomEntryLayer::learnAddresses() {
    if (!learnServerAddresses()) {
        setStatus("The server does not answer; trying again");
        return;
    }
    startHall();
}

void RoomEntryLayer::startHall() {
    m_step = Step::Hall;
    m_frames = 0;
    setStatus("Logging in to the hall");
    m_hall = std::make_unique<HallLogin>(net::hallSocket());
    const std::optional<uint16_t> port = portOf(LogoState::gHPortStr);
    // An unusable port is handled like a connection that is lost at once, without calling start.
    if (!port || m_hall->start(LogoState::gHIpStr, *port) == HallLogin::State::Lost) {
        GameHallState::bNetOver = 1;
    }
}

void RoomEntryLayer::pollHall() {
    if (m_hall->state() == HallLogin::State::Lost) {
        // As the start-up screen: the picture, then the end (it does not connect again).
        m_reconnect->setVisible(true);
        // One poll runs per frame, so the picture stays for 260 frames before the program ends.
        if (++m_lostPolls >= kHallLostPolls) {
            eng::log("room entry: no hall server; ending");
            eng::Conductor::instance().end();
        }
        return;
    }
    if (m_hall->poll() != HallLogin::State::Done) return;
    eng::log("room entry: logged in to the hall as %s%s", net::storedAccount().name.c_str(),
             m_hall->createdAccount() ? " (a new account)" : "");
    // The log line above still reads m_hall, so it is dropped only now. Each path below must leave
    // Step::Hall, because another pollHall would use the empty pointer.
    m_hall.reset();
    if (m_goal == Goal::Hall) {
        m_step = Step::Opening;
        openHall();
        return;
    }
    if (m_goal == Goal::Match) return openMatchmaking();
    m_step = Step::Resources;
    m_frames = 0;
    setStatus(eng::stringFormat("Loading room %d", m_room));
}

void RoomEntryLayer::openMatchmaking() {
    // As the match hall's sign-up (a tier) or its relief button.
    loadHallResources();
    eng::RefPtr<MatchPlayer> matchmaking =
        m_matchTier == kReliefMatch ? MatchPlayer::createForRelief() : MatchPlayer::createForTier(m_matchTier);
    if (!matchmaking) return fail("the matchmaking screen could not be built");
    // The layer rests in Step::Matchmaking until this callback runs; resetting m_frames then gives
    // loadResources its one frame to draw the status that is hidden below.
    matchmaking->setOnEnter([this] {
        m_step = Step::Resources;
        m_frames = 0;
        setStatus("Loading the " + what());
    });
    m_step = Step::Matchmaking;
    m_status->setVisible(false);
    addChild(matchmaking, MatchPlayer::kOverHallZ);
}

void RoomEntryLayer::openHall() {
    eng::RefPtr<eng::Scene> hall = createHallScene();
    if (!hall) return fail("the hall could not be built");
    eng::Conductor::instance().replaceScene(hall);
}

void RoomEntryLayer::loadResources() {
    m_status->setVisible(true);
    if (m_frames < 2) return;  // the status is drawn before the loading blocks
    std::string error;
    const bool match = m_goal == Goal::Match || m_goal == Goal::MatchFromHall;
    // The download source makes a missing package a failure here, where the local one would let
    // the room open without it.
    const bool loaded = match ? loadMatchRoom(m_matchTier, error) : loadHallRoom(m_room, RoomPackageSource::Download, error);
    if (!loaded) return fail(error);
    // The loading screen's connection steps: the hall connection is closed, the game
    // connection opened and logged in.
    net::hallSocket().CloseSocket();
    // The taker is created before the step changes, since pollGame uses m_game as soon as the
    // socket is connected.
    m_game.emplace(net::gameSocket(), std::initializer_list<uint8_t>{net::game::kLoginReply});
    m_step = Step::GameLogin;
    m_frames = 0;
    setStatus("Logging in to the game server");
    connectGame();
}

void RoomEntryLayer::connectGame() {
    net::TcpClientSocket& socket = net::gameSocket();
    const std::optional<uint16_t> port = portOf(LogoState::gGPortStr);
    // A failed attempt only shows the picture and keeps the step, so pollGame can call this again
    // at frames 60, 120 and so on.
    if (!port || socket.ConnectServer(LogoState::gGIpStr.c_str(), *port) != 1) {
        m_reconnect->setVisible(true);
        return;
    }
    m_reconnect->setVisible(false);
    net::game::sendLogin(socket, net::game::roomCode(GameHallState::RoomType, GameHallState::bJiuji != 0),
                         net::storedAccount());
    net::sendMessage(socket, net::game::kKeepAlive, net::game::buildKeepAlive());
}

void RoomEntryLayer::pollGame() {
    net::TcpClientSocket& socket = net::gameSocket();
    if (!socket.IsConnect()) {
        m_reconnect->setVisible(true);
        if (m_frames % kRetryFrames == 0) connectGame();
        return;
    }
    const std::optional<net::Frame> f = m_game->poll();
    if (!f) return;
    net::game::LoginReply reply;
    // replaceTable runs only on a reply that could be read. If either fails, the step and
    // connection stay as they are and the next login reply is tried.
    if (!net::game::readLoginReply(f->payload, f->length, reply) || !CatchOdds::replaceTable(reply.table, reply.water)) {
        eng::log("room entry: a game login reply of %u bytes was not usable; waiting for another",
                 unsigned{f->length});
        return;
    }
    // As the loading screen: the table, the water and the rank, not the balances.
    GameSceneState::iRank = reply.rank;
    GameSceneState::loginAnswered();
    m_game.reset();
    // Opening stops further polling of the emptied m_game; it is set before the scene is built so
    // that fail can still override it.
    m_step = Step::Opening;
    eng::RefPtr<eng::Scene> scene = GameScene::createScene();
    if (!scene) return fail("the fishing scene could not be built");
    eng::Conductor::instance().replaceScene(scene);
}

void RoomEntryLayer::fail(const std::string& why) {
    eng::log("room entry: %s", why.c_str());
    setStatus(why);
    m_step = Step::Failed;
    // Restarts the count that update compares with kFailureFrames, so the message stays for its
    // full 180 frames.
    m_frames = 0;
}

/*
 * Runs a match inside the fishing scene, driven by the scene's calls. The constructor builds the
 * display in init_bisai(), which ends in startMatch(); from then on everySecond() advances clock,
 * field and labels until ShowMatchOver(), which leads through MatchoverAni() to showResult(). A
 * continued match does not start in the button's handler: Match_jixu() sets bGoMatchGame and the
 * next frame() starts it. Two flags keep the order, m_ended for a match that is over and m_gone
 * for a scene being left. Scores, target rank and seat marks are shared through the static
 * GameSceneState.
 */
#include "match/match_game.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/stored_keys.h"
#include "engine/action/actions.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"
#include "engine/scene/conductor.h"
#include "engine/store/key_value_store.h"
#include "engine/ui/menu.h"
#include "fishing/game_scene.h"
#include "fishing/match_odds.h"
#include "hall/gongxi.h"
#include "match/field_tick.h"
#include "net/connections.h"
#include "net/game_messages.h"
#include "net/stored_account.h"
#include "data/game_begin_services.h"
#include "state/game_hall_state.h"

namespace {

// The rank label and the banner (1100) lie in front of the board (1010), and that in front of the
// rest of the display (1000); paimingAni() uses 999 to put the label behind all three for a
// moment.
constexpr int kDisplayZ = 1000;
constexpr int kBoardZ = 1010;
constexpr int kBannerZ = 1100;
constexpr int kDialogZ = 200;
constexpr int kFirstRewardZ = 20000;

eng::RefPtr<eng::CharMapLabel> goldNumber(const std::string& text, float scale) {
    eng::RefPtr<eng::CharMapLabel> l = eng::CharMapLabel::create(text, "img/hall_huangjinzi.png", 34, 41, '0');
    l->setScale(scale);
    return l;
}

eng::RefPtr<eng::Sprite> picture(const std::string& name) { return eng::Sprite::createFromFrame(name); }

std::string opponentName(const GameHallState::Opponent& who) {
    return GameData::sharedGameData()->stringFromKey(eng::stringFormat("robotNName%d", who.name));
}

void sendOrMark(uint8_t type, const auto& payload) {
    net::TcpClientSocket& socket = net::gameSocket();
    if (!socket.IsConnect()) GameSceneState::bNetOver = 1;
    net::sendMessage(socket, type, payload);
}

}  // namespace

std::unique_ptr<SceneMatch> MatchGame::make(GameScene& scene) { return std::make_unique<MatchGame>(scene); }

int MatchGame::rewardTier() {
    // The relief test comes before the clamp, which would otherwise turn tier 5 into 4. Other
    // values are forced into the table: 0 becomes 1 and 7 becomes 4. bJiuji has its own test
    // because ShowMatchOver() copies it into bs_moshi only at the end.
    if (GameHallState::bs_moshi == match_rewards::kReliefTier || GameHallState::bJiuji) return match_rewards::kReliefTier;
    return std::clamp(GameHallState::bs_moshi, 1, 4);
}

MatchGame::MatchGame(GameScene& scene) : m_scene(scene), m_robots(scene) {
    // A match starts whole: no break of an earlier one carries over.
    GameSceneState::isduankai = 0;
    init_bisai();
}

// leaving() returns at once on a second call, so this covers a match destroyed without having been
// left and costs nothing otherwise.
MatchGame::~MatchGame() { leaving(); }

void MatchGame::init_bisai() {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    if (store.getInt(data::kIshadmatch) == 0) {
        // leaving() cancels this timer by the same name, so the two strings must stay equal;
        // otherwise the callback could run on a destroyed match.
        m_scene.scheduleOnce([this](float) { first_match_reward(); }, kFirstRewardDelay, "firstMatchReward");
        store.setInt(data::kIshadmatch, 1);
        store.flush();
    }
    m_oddsCounter = -1;
    // Room 89 shares the odds of room 90, index 0; without the mapping it would ask for index -1.
    // Room 92 loads index 2.
    const int room = GameHallState::RoomType == 89 ? 90 : GameHallState::RoomType;
    MatchOdds::load(room - 90);

    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    m_glow = picture("hall_ssxx_bg.png");
    m_glow->setScale(0.5f);
    m_glow->setOpacity(0);
    m_glow->setPosition(0.52f * vs.width, 0.89f * vs.height);
    m_scene.addChild(m_glow, kDisplayZ);
    m_caption = picture("bs_wodepaiming.png");
    m_caption->setScale(0.8f);
    m_caption->setAnchorPoint({1.0f, 0.5f});
    m_caption->setPosition(0.516f * vs.width, 0.89f * vs.height);
    m_scene.addChild(m_caption, kDisplayZ);
    const int entrants = store.getInt(data::kBisairenshu);
    m_rankLabel = goldNumber(eng::stringFormat("%d", entrants), 0.7f);
    m_rankLabel->setAnchorPoint({0.0f, 0.5f});
    m_rankLabel->setPosition(0.525f * vs.width, 0.89f * vs.height);
    m_scene.addChild(m_rankLabel, kBannerZ);
    m_bigRank = goldNumber("0", 2.1f);
    m_bigRank->setPosition(0.5f * vs.width, 0.6f * vs.height);
    m_bigRank->setOpacity(0);
    m_scene.addChild(m_bigRank, kDisplayZ);

    // The board: the field's top three and the player.
    m_board = eng::SpriteButton::create(picture("bs_jifenban1.png"), picture("bs_jifenban1.png"),
                                        [this](eng::Ref*) { bs_jifenban_hs(); });
    m_board->setAnchorPoint({0.0f, 1.0f});
    m_board->setPosition(0, vs.height - 80);
    eng::RefPtr<eng::Menu> menu = eng::Menu::create({m_board});
    menu->setPosition(0, 0);
    m_scene.addChild(menu, kBoardZ);
    const float rowY[4] = {167, 126, 85, 44};
    // The opponents' names stand until the field first runs: showBoardScores() then writes the
    // field's leaders into rows 0 to 2. Row 3 stays the player's.
    const std::string names[4] = {opponentName(GameHallState::robot3), opponentName(GameHallState::robot1),
                                  opponentName(GameHallState::robot2),
                                  store.getString(data::kPlayerName)};
    for (int r = 0; r < 4; ++r) {
        // Name above, score below, both inside the row's stripe.
        bs_jfb_n[r] = eng::Label::createWithFont(names[r], GameHallState::wordKind, 18);
        bs_jfb_n[r]->setAnchorPoint({0.0f, 0.5f});
        bs_jfb_n[r]->setPosition(55, rowY[r] + 7);
        m_board->addChild(bs_jfb_n[r]);
        bs_jfb_l[r] = goldNumber("0", 0.34f);
        bs_jfb_l[r]->setAnchorPoint({0.0f, 0.5f});
        bs_jfb_l[r]->setPosition(55, rowY[r] - 11);
        m_board->addChild(bs_jfb_l[r]);
    }

    // The robots, then the field and the clock.
    m_robots.seat();
    if (CannonLayer* station = m_scene.getStation()) station->setCannonKind(CannonLayer::_type);
    // The clock figures are cells of 19 x 31 (a taller cell would hold no row of the picture).
    m_minutes = eng::CharMapLabel::create("4", "img/clocknum.png", 19, 31, '0');
    m_seconds = eng::CharMapLabel::create("59", "img/clocknum.png", 19, 31, '0');
    eng::RefPtr<eng::Sprite> clockFrame = picture("timekuang1.png");
    // Between the two top seats, clear of their panels and of the settings button.
    clockFrame->setPosition(vs.width / 2, vs.height - 30);
    m_scene.addChild(clockFrame, kDisplayZ);
    const eng::Size cs = clockFrame->getContentSize();
    m_minutes->setPosition(cs.width * 0.33f, cs.height / 2);
    m_seconds->setPosition(cs.width * 0.7f, cs.height / 2);
    clockFrame->addChild(m_minutes);
    clockFrame->addChild(m_seconds);
    // Comes last because startMatch() writes to the score, clock and rank labels made above.
    startMatch(true);
}

void MatchGame::startMatch(bool firstOfScene) {
    eng::KeyValueStore& store = eng::KeyValueStore::instance();
    // Profiles of the ordinary tiers count from 0, so tier 1 takes profile 0 and tier 4 profile 3;
    // the relief match has one of its own.
    const int profile = rewardTier() == match_rewards::kReliefTier ? AllRobot::kReliefProfile : rewardTier() - 1;
    m_field.initplayer(store.getInt(data::kBisairenshu), profile, store.getString(data::kPlayerName));
    m_clock.start(firstOfScene);
    // While m_ended is true everySecond() takes no tick, and a leftover m_confirmed would make
    // rewardPaid() ignore this match's payment, so both are cleared for each match.
    m_ended = false;
    m_confirmed = false;
    finalRank = 0;
    for (int r = 0; r < 4; ++r) {
        GameSceneState::bs_jfb_num[r] = 0;
        bs_jfb_l[r]->setString("0");
    }
    // Must agree with the zeroed score and label above, as frame() rewrites the player's label
    // only when the two numbers differ.
    m_shownScore = 0;
    m_minutes->setString("04");
    m_seconds->setString("59");
    m_rankLabel->setString(eng::stringFormat("%d", store.getInt(data::kBisairenshu)));
}

void MatchGame::frame(float) {
    if (m_gone) return;
    if (GameSceneState::bs_jfb_num[3] != m_shownScore) {
        m_shownScore = GameSceneState::bs_jfb_num[3];
        bs_jfb_l[3]->setString(eng::stringFormat("%lld", static_cast<long long>(m_shownScore)));
    }
    if (GameSceneState::bGoMatchGame) {
        // Cleared before the start so that one press of continue starts one match. The false below
        // leaves the board as the player has it.
        GameSceneState::bGoMatchGame = false;
        GameBeginServices::playMusic("bgmusic1.mp3", 2);
        startMatch(false);
    }
}

void MatchGame::steer(float dt) {
    if (!m_gone) m_robots.steer(dt);
}

void MatchGame::everySecond() {
    CannonLayer* station = m_scene.getStation();
    // No tick is taken while shooting is paused, so clock, field and odds all stand still; the 299
    // ticks of a match can therefore take longer than 4:59.
    if (m_gone || m_ended || (station && station->isShootingPaused())) return;
    const MatchClock::Tick tick = m_clock.tick();
    if (!tick.counted) return;
    // bs_jifenban_hs() toggles, so without the second test a board the player had already hidden
    // would come back.
    if (tick.hideBoard && boardShown) bs_jifenban_hs();
    if (runFieldTick(m_field, tick, GameSceneState::bs_jfb_num[3], GameSceneState::iRank)) {
        showBoardScores();
        // shanshan is a one-time request, cleared as it is taken. paimingAni() rewrites the small
        // label itself when its animation is done, so showRank() is called only in the other case.
        if (AllRobotState::shanshan) {
            AllRobotState::shanshan = false;
            paimingAni(m_field.getmyrank());
        } else {
            showRank();
        }
    }
    MatchOdds::tick(m_oddsCounter);
    if (tick.lastMinute) lastMinute();
    m_minutes->setString(m_clock.minutesText());
    m_seconds->setString(m_clock.secondsText());
    // The labels are written before this, so the clock already reads 00 and 00 while the end
    // plays.
    if (tick.timeUp) {
        GameBeginServices::stopMusic();
        if (station) station->setShootingPaused(true);
        ShowMatchOver();
    }
}

void MatchGame::showBoardScores() {
    const auto& e = m_field.getEntries();
    int row = 0;
    for (size_t k = 0; k < e.size() && row < 3; ++k) {
        bs_jfb_n[row]->setString(m_field.nameOf(e[k]));
        bs_jfb_l[row]->setString(eng::stringFormat("%lld", static_cast<long long>(e[k].score)));
        ++row;
    }
}

void MatchGame::showRank() { m_rankLabel->setString(eng::stringFormat("%d", AllRobotState::myrank)); }

void MatchGame::paimingAni(int rank) {
    m_bigRank->setString(eng::stringFormat("%d", rank));
    // An earlier run may still be going, so it is stopped and the figure hidden and shrunk again
    // first. The whole takes 0.1 + 0.2 + 0.3 + 0.2 = 0.8 s, less than the second between two
    // ticks.
    m_bigRank->stopAllActions();
    m_bigRank->setOpacity(0);
    m_bigRank->setScale(0.7f);
    m_bigRank->runAction(eng::Sequence::create({eng::FadeIn::create(0.1f), eng::ScaleTo::create(0.2f, 2.1f),
                                                eng::Delay::create(0.3f), eng::FadeOut::create(0.2f)}));
    m_glow->stopAllActions();
    m_glow->runAction(eng::Sequence::create({eng::FadeIn::create(0.1f), eng::Delay::create(0.5f), eng::FadeOut::create(0.2f)}));
    // Drops the small label behind the display while the big figure shows. It fades back in with
    // the old rank; the callback after 0.1 + 0.2 + 0.05 = 0.35 s writes the new one and restores
    // the z-order.
    m_rankLabel->setLocalZOrder(999);
    m_rankLabel->runAction(eng::Sequence::create(
        {eng::FadeOut::create(0.1f), eng::Delay::create(0.2f), eng::FadeIn::create(0.05f), eng::CallBack::create([this] {
             showRank();
             m_rankLabel->setLocalZOrder(kBannerZ);
         })}));
}

void MatchGame::lastMinute() {
    GameBeginServices::stopMusic();
    GameBeginServices::playMusic("bgmusic.mp3", 6);
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    eng::RefPtr<eng::Sprite> banner = picture("bs_one_min.png");
    banner->setPosition(0.5f * vs.width, 0.8f * vs.height);
    banner->runAction(eng::Sequence::create(
        {eng::ScaleTo::create(0.2f, 1.6f), eng::Delay::create(5.8f), eng::RemoveSelf::create()}));
    m_scene.addChild(banner, kBannerZ);
}

void MatchGame::bs_jifenban_hs() {
    boardShown = !boardShown;
    m_board->stopAllActions();
    m_board->runAction(eng::MoveBy::create(0.5f, {boardShown ? 160.0f : -160.0f, 0}));
}

// Does what everySecond() does at time up, with the rank given instead of earned. myrank has to be
// set before ShowMatchOver(), which takes finalRank from it.
void MatchGame::endNow(int rank) {
    if (m_ended) return;
    AllRobotState::myrank = rank;
    showRank();
    GameBeginServices::stopMusic();
    if (CannonLayer* station = m_scene.getStation()) station->setShootingPaused(true);
    ShowMatchOver();
}

void MatchGame::ShowMatchOver() {
    if (m_ended) return;
    // Set before the rest, so a second call, from the clock, endNow() or elsewhere, stops at the
    // test above and the rank is not reported twice.
    m_ended = true;
    ++m_ends;
    m_clock.stop();
    if (GameHallState::bJiuji) GameHallState::bs_moshi = match_rewards::kReliefTier;
    // A copy is kept because myrank is shared state, while the report and the panel need the rank
    // as it stood at the end.
    finalRank = AllRobotState::myrank;
    m_robots.pauseAll();
    const MatchReward reward = match_rewards::forRank(rewardTier(), finalRank);
    rewardCoins = reward.coins;
    rewardDiamonds = reward.diamonds;
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    eng::RefPtr<eng::Sprite> over = picture("Matchover.png");
    over->setPosition(vs.width / 2, vs.height / 2);
    over->setScale(0.1f);
    // The result follows after 0.1 + 1.0 + 0.1 = 1.2 s. The callback stands before RemoveSelf so
    // that it runs while the sprite is still in the scene.
    over->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.0f), eng::Delay::create(1.0f),
                                           eng::ScaleTo::create(0.1f, 0.1f),
                                           eng::CallBack::create([this] { MatchoverAni(); }), eng::RemoveSelf::create()}));
    m_scene.addChild(over, kDisplayZ, kResultTag);
}

void MatchGame::MatchoverAni() {
    // The scene may be left during the 1.2 s wait; then neither the report nor the panel follows.
    if (m_gone) return;
    // Four sounds with even chances: a draw of 0.37 gives d = 37, 37 / 25 = 1 and
    // matchoverkq2.mp3. The min would hold a d of 100 to file 4.
    const int d = static_cast<int>(eng::Random::instance().uniform01() * 100);
    GameBeginServices::playSound(eng::stringFormat("matchoverkq%d.mp3", std::min(d / 25, 3) + 1));
    // The rank is reported once; the server pays it (possibly as a lower rank) and says so
    // in message 22.
    sendOrMark(net::game::kMatchRank, net::game::buildMatchRank(finalRank));
    eng::log("match: over at rank %d of %d, target %d; shown reward %d coins %d diamonds", finalRank, m_field.size(),
             GameSceneState::iRank, rewardCoins, rewardDiamonds);
    showResult();
}

void MatchGame::showResult() {
    const eng::Size vs = eng::Conductor::instance().getVisibleSize();
    const match_rewards::Panel kind = match_rewards::panelFor(finalRank);
    eng::RefPtr<eng::Sprite> panel =
        picture(kind == match_rewards::Panel::Cup ? "rewardbg1.png" : kind == match_rewards::Panel::Rank ? "rewardbg2.png"
                                                                                                     : "Match_henyihan.png");
    panel->setPosition(vs.width / 2, vs.height / 2);
    panel->setScale(0.01f);
    panel->runAction(eng::ScaleTo::create(0.2f, 1.0f));
    m_scene.addChild(panel, kDisplayZ);
    resultPanel = panel;
    const eng::Size ps = panel->getContentSize();
    if (kind == match_rewards::Panel::Regret) {
        eng::RefPtr<eng::CharMapLabel> rank =
            eng::CharMapLabel::create(eng::stringFormat("%d", finalRank), "img/fishdeadnum.png", 18, 28, '0');
        // In the middle of the panel's rank box, larger than the art's 0.7 so that it reads
        // from a glance: it drops in from 3.5 times its size as the panel settles.
        rank->setPosition(ps.width / 2, 203);
        rank->setScale(3.5f);
        rank->setOpacity(0);
        rank->runAction(eng::Sequence::create(
            {eng::Delay::create(0.3f), eng::Spawn::create({eng::FadeIn::create(0.2f), eng::ScaleTo::create(0.2f, 1.1f)})}));
        panel->addChild(rank);
        // No reward labels are made on this panel, so m_coinsShown and m_diamondsShown stay null
        // and rewardPaid() only stores the amounts.
        addResultButtons(panel.get(), false);
        return;
    }
    if (kind == match_rewards::Panel::Cup) {
        eng::RefPtr<eng::Sprite> cup = picture(eng::stringFormat("Ranknum%d.png", finalRank));
        cup->setPosition(ps.width / 2, ps.height * 0.68f);
        panel->addChild(cup);
    } else {
        eng::RefPtr<eng::Sprite> title = picture("rank.png");
        title->setPosition(ps.width * 0.4f, ps.height * 0.68f);
        panel->addChild(title);
        eng::RefPtr<eng::CharMapLabel> rank = goldNumber(eng::stringFormat("%d", finalRank), 0.8f);
        rank->setAnchorPoint({0.0f, 0.5f});
        rank->setPosition(ps.width * 0.52f, ps.height * 0.68f);
        panel->addChild(rank);
    }
    eng::RefPtr<eng::Sprite> diamond = picture("diamond.png");
    diamond->setPosition(ps.width * 0.25f, ps.height * 0.42f);
    panel->addChild(diamond);
    // Written from the current amounts, so a payment that came in during the 1.2 s before the
    // panel is already shown here.
    m_diamondsShown = goldNumber(eng::stringFormat("%d", rewardDiamonds), 0.5f);
    m_diamondsShown->setAnchorPoint({0.0f, 0.5f});
    m_diamondsShown->setPosition(ps.width * 0.3f, ps.height * 0.42f);
    panel->addChild(m_diamondsShown);
    eng::RefPtr<eng::Sprite> coin = picture("yubi.png");
    coin->setPosition(ps.width * 0.58f, ps.height * 0.42f);
    panel->addChild(coin);
    m_coinsShown = goldNumber(eng::stringFormat("%d", rewardCoins), 0.5f);
    m_coinsShown->setAnchorPoint({0.0f, 0.5f});
    m_coinsShown->setPosition(ps.width * 0.63f, ps.height * 0.42f);
    panel->addChild(m_coinsShown);
    addResultButtons(panel.get(), true);
}

void MatchGame::addResultButtons(eng::Node* panel, bool close) {
    const eng::Size ps = panel->getContentSize();
    std::vector<eng::RefPtr<eng::MenuItem>> items;
    eng::RefPtr<eng::MenuItem> back = eng::SpriteButton::create(picture("Match_fanhui.png"), picture("Match_fanhui.png"),
                                                                [this](eng::Ref*) {
                                                                    GameBeginServices::buttonSound();
                                                                    Match_exit();
                                                                });
    back->setPosition(ps.width / 2 - 90, 60);
    items.push_back(back);
    eng::RefPtr<eng::MenuItem> more = eng::SpriteButton::create(picture("Match_jixu.png"), picture("Match_jixu.png"),
                                                                [this](eng::Ref*) {
                                                                    GameBeginServices::buttonSound();
                                                                    Match_jixu();
                                                                });
    more->setPosition(ps.width / 2 + 90, 60);
    items.push_back(more);
    // The cross does the same as the back button; the regret panel goes without it.
    if (close) {
        eng::RefPtr<eng::MenuItem> x = eng::SpriteButton::create(picture("hall_menu_X.png"), picture("hall_menu_X_d.png"),
                                                                 [this](eng::Ref*) {
                                                                     GameBeginServices::buttonSound();
                                                                     Match_exit();
                                                                 });
        x->setPosition(ps.width - 10, ps.height - 10);
        items.push_back(x);
    }
    eng::RefPtr<eng::Menu> menu = eng::Menu::create(items);
    menu->setPosition(0, 0);
    menu->setVisible(false);
    // The buttons appear after 0.5 s, once the panel has reached full size (0.2 s). The lambda
    // holds a plain pointer because the action runs on the menu itself; a RefPtr would have the
    // menu hold a reference to itself.
    menu->runAction(eng::Sequence::create({eng::Delay::create(0.5f), eng::CallBack::create([m = menu.get()] { m->setVisible(true); })}));
    panel->addChild(menu, 10);
}

void MatchGame::rewardPaid(int32_t coins, int32_t diamonds) {
    // Only a payment after the rank was reported is the match's reward.
    if (!m_ended || m_confirmed) return;
    m_confirmed = true;
    rewardCoins = coins;
    rewardDiamonds = diamonds;
    if (m_coinsShown) m_coinsShown->setString(eng::stringFormat("%d", coins));
    if (m_diamondsShown) m_diamondsShown->setString(eng::stringFormat("%d", diamonds));
    eng::log("match: reward paid: %d coins %d diamonds", coins, diamonds);
}

void MatchGame::Match_jixu() {
    if (!m_ended || m_gone) return;
    m_robots.restake();
    eng::Random& r = eng::Random::instance();
    // The offsets below keep the three avatars different and within 1 to 8: a = 1 gives 1, 3 and
    // 5; a = 7 gives 7, 1 and 3.
    const int a = static_cast<int>(r.uniform01() * 7 + 1);
    GameHallState::robot1.avatar = a;
    GameHallState::robot2.avatar = (a + 1) % 8 + 1;
    GameHallState::robot3.avatar = (a + 3) % 8 + 1;
    for (GameHallState::Opponent* o : {&GameHallState::robot1, &GameHallState::robot2, &GameHallState::robot3})
        o->name = static_cast<int>(r.uniform01() * 2999 + 1);
    net::TcpClientSocket& socket = net::gameSocket();
    // Without a connection there can be no login and so no new match; the press then acts like the
    // back button.
    if (!socket.IsConnect()) {
        Match_exit();
        return;
    }
    net::game::sendLogin(socket, net::game::roomCode(GameHallState::RoomType, GameHallState::bJiuji != 0),
                         net::storedAccount());
    if (eng::RefPtr<Gongxi> note = Gongxi::create(4, GameData::sharedGameData()->stringFromKey("bisaijixu"))) {
        note->setPosition(0, 0);
        m_scene.addChild(note, kDialogZ);
    }
    if (CannonLayer* station = m_scene.getStation()) station->setShootingPaused(false);
    // Only a request: m_ended is still true, so no tick is counted until frame() has run
    // startMatch().
    GameSceneState::bGoMatchGame = true;
    if (resultPanel) resultPanel->removeFromParent();
    resultPanel = nullptr;
    // Dropped along with the panel; otherwise a later payment would write to labels that are no
    // longer on screen.
    m_coinsShown = m_diamondsShown = nullptr;
}

void MatchGame::Match_exit() {
    if (m_gone) return;
    m_scene.queding();
}

void MatchGame::first_match_reward() {
    if (m_gone) return;
    sendOrMark(net::game::kFirstMatch, net::game::buildFirstMatch());
    if (eng::RefPtr<Gongxi> note = Gongxi::create(4, GameData::sharedGameData()->stringFromKey("frist_match_reward")))
        m_scene.addChild(note, kFirstRewardZ);
}

// Ends the match with no rank report and no result panel. With m_ended set, a later
// ShowMatchOver() returns at once.
void MatchGame::abandon() {
    if (m_ended) return;
    m_ended = true;
    ++m_ends;
    m_clock.stop();
    m_robots.pauseAll();
    m_robots.stop();
}

void MatchGame::leaving() {
    if (m_gone) return;
    // Set first, so frame(), steer(), everySecond() and the delayed callbacks that test it do
    // nothing from here on.
    m_gone = true;
    m_clock.stop();
    m_robots.stop();
    m_scene.unschedule("firstMatchReward");
    // These are statics that outlive the match: a leftover bGoMatchGame would restart the next
    // scene's match in its first frame, and leftover seat marks would still claim robots there.
    GameSceneState::bGoMatchGame = false;
    for (bool& seat : GameSceneState::bRobotPos) seat = false;
}

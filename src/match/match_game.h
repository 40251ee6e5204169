#pragma once
// MatchGame: a match played in the fishing scene, from its set-up to its result. It seats
// the robots, builds the field of entrants, the rank display, the score board and the
// clock; ticks the clock once a second (the field from the fifth tick, steered towards the
// target rank the game server dealt); and at 0:00 stops the table, reports the final rank
// once (game message 21) and shows the result: the cup for ranks 1 to 3, the rank panel up
// to 200, the regret panel beyond. The amounts shown are the table's until the server's
// payment (message 22) arrives, then what was paid. Continue starts a new match in the same
// scene (a new login); back leaves for the hall.
//
// The end runs once, whichever of the clock, a given-up match or a leave comes first; once
// the scene is being left no timer of the match fires.

#include <cstdint>
#include <memory>

#include "engine/ui/char_map_label.h"
#include "engine/ui/label.h"
#include "engine/ui/menu_item.h"
#include "engine/ui/sprite.h"
#include "fishing/scene_match.h"
#include "match/all_robot.h"
#include "match/match_clock.h"
#include "match/match_rewards.h"
#include "match/match_robots.h"

class MatchGame : public SceneMatch {
public:
    static constexpr int kResultTag = 88;
    static constexpr float kFirstRewardDelay = 2.0f;

    explicit MatchGame(GameScene& scene);
    ~MatchGame() override;

    // The installed maker: a match for a scene built with cGameType 1.
    static std::unique_ptr<SceneMatch> make(GameScene& scene);

    void frame(float dt) override;
    void steer(float dt) override;
    void everySecond() override;
    void abandon() override;
    void rewardPaid(int32_t coins, int32_t diamonds) override;
    void leaving() override;

    // The end of the match and its two choices (the result panel's buttons).
    void ShowMatchOver();
    void Match_jixu();
    void Match_exit();
    void bs_jifenban_hs();

    // --- for tests, the benchmark and the developer entries ---
    // Time is up now, the player placed at `rank` (the script line match-over).
    void endNow(int rank);
    AllRobot& getField() { return m_field; }
    MatchRobots& getRobots() { return m_robots; }
    const MatchClock& getClock() const { return m_clock; }
    int getFinalRank() const { return finalRank; }
    int getEnds() const { return m_ends; }
    bool isRewardConfirmed() const { return m_confirmed; }
    MatchReward getShownReward() const { return {rewardCoins, rewardDiamonds}; }
    eng::Node* getResultPanel() const { return resultPanel.get(); }
    eng::CharMapLabel* getRankLabel() const { return m_rankLabel.get(); }
    // The tier of the reward table in use (1..4, 5 the relief match).
    static int rewardTier();

private:
    void init_bisai();
    void startMatch(bool firstOfScene);
    void showBoardScores();
    void showRank();
    void paimingAni(int rank);
    void lastMinute();
    void MatchoverAni();
    void showResult();
    void addResultButtons(eng::Node* panel, bool close);
    void first_match_reward();

    GameScene& m_scene;
    MatchRobots m_robots;
    AllRobot m_field;
    MatchClock m_clock;
    int m_oddsCounter = -1;
    bool boardShown = true;
    bool m_ended = false;
    bool m_gone = false;
    int m_ends = 0;
    bool m_confirmed = false;
    int64_t m_shownScore = -1;

    int finalRank = 0;
    int rewardCoins = 0;
    int rewardDiamonds = 0;
    eng::RefPtr<eng::Node> resultPanel;
    eng::RefPtr<eng::CharMapLabel> m_coinsShown, m_diamondsShown;

    eng::RefPtr<eng::CharMapLabel> m_rankLabel, m_bigRank, m_minutes, m_seconds;
    eng::RefPtr<eng::Sprite> m_caption, m_glow;
    eng::RefPtr<eng::MenuItem> m_board;
    eng::RefPtr<eng::CharMapLabel> bs_jfb_l[4];
    eng::RefPtr<eng::Label> bs_jfb_n[4];
};

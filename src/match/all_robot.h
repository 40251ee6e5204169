#pragma once
// AllRobot: the simulated field of match entrants. Only three robots sit at the table; the
// player is ranked among many named entrants whose scores grow by a statistical model once
// a second. At every tick the player's real match score (the coins it won) replaces its
// entry's, the list is sorted, largest score first, and the player's rank is its place.
// The field is steered towards the target rank the game server dealt (GameScene::iRank):
// entrants around a player ahead of the target bet more and gain score, those between the
// target and a player behind it bet less, and in the last seconds those just ahead of the
// player lose score.
//
// Ties keep the order of the previous tick (the sort is stable), so a player who only
// equals an entrant does not pass it.
//
// A target rank outside 1..field size (0 before the first login reply, a negative or a too
// large one from a peer) steers towards the nearest valid rank and is logged once; no list
// position derived from it leaves the list.
//
// The field draws from a generator of its own, seeded from the process-wide one when it is
// built, so a seeded run repeats and a tick of thousands of entrants stays cheap. Main
// thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "state/all_robot_state.h"

// Small and trivially movable, so the tick's sort moves little: the name is an index into
// the name table (kPlayerName for the player), looked up only when the board shows it.
struct MyStruct {
    static constexpr int kPlayerName = -1;
    int name = kPlayerName;
    int64_t score = 0;
    int8_t group = 0;  // the entrant's class, 0..3
    int shots = 0;     // simulated shots per tick
    bool isPlayer = false;
    int bet = 0;       // simulated bet per shot

    bool operator>(const MyStruct& other) const { return score > other.score; }
};

class AllRobot : public AllRobotState {
public:
    static constexpr std::array<int, 20> kBets = {1,    2,    5,    10,   20,   50,   80,   100,  200,  500,
                                                  1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
    static constexpr int kReliefProfile = 4;
    static constexpr int kNames = 3000;  // "robotNName0" .. "robotNName2999"

    // The name of entrant number n (0..2999). The default reads "robotNName%d" from the
    // configuration table; tests and the benchmark set their own.
    using NameSource = std::function<std::string(int)>;
    void setNameSource(NameSource names) { m_names = std::move(names); }

    // Builds the field: `count` robots of `fieldType` (0..3 the match tier - 1, 4 the
    // relief match; another value reads as the nearest) and the player, last, score 0.
    // A negative count reads as 0. Resets myrank and shanshan.
    void initplayer(int count, int fieldType, const std::string& playerName);
    // One tick: the player's score, the robots' simulated shots, the sort.
    void sortandshoot(int64_t playerScore);
    // Steers the field towards `targetRank` (mode 1 bets, 2 and 3 scores; others nothing).
    void setRobotWin(int targetRank, int mode);
    // The player's 1-based rank; also stored in myrank.
    int getmyrank();

    const std::vector<MyStruct>& getEntries() const { return entries; }
    // The shown name of an entrant of this field.
    std::string nameOf(const MyStruct& e) const;
    int size() const { return static_cast<int>(entries.size()); }
    int getTickCount() const { return tickCount; }
    const std::array<int, 6>& getStageTicks() const { return stageTicks; }
    // The tick just counted was one of the four after a stage tick.
    bool isBurstTick() const;
    // `targetRank` as the list allows it: within 1..size().
    int boundedTarget(int targetRank) const;

    // For tests: the generator's next fraction is drawn from a fresh seed.
    void reseed(uint64_t seed) { m_u.seed(seed); }

private:
    // xoshiro256** seeded through splitmix64: fractions in [0, 1).
    class Uniform {
    public:
        void seed(uint64_t s);
        double operator()() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }
        bool below(double percent) { return (*this)() * 100 < percent; }

    private:
        uint64_t next();
        std::array<uint64_t, 4> m_s{};
    };

    MyStruct drawEntrant();
    int win(bool burst);
    int calmWin();
    void sortStable();

    std::vector<MyStruct> entries;
    // The scratch of sortStable, kept from tick to tick.
    std::vector<uint32_t> m_sortCount;
    std::vector<MyStruct> m_sortSpare;
    std::array<int, 6> stageTicks{};
    int fieldType = 0;
    int tickCount = 0;
    Uniform m_u;
    NameSource m_names;
    std::string m_playerName;
};

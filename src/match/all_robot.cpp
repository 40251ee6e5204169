/*
 * Simulates a ranked field of entrants around one real player. initplayer seeds the generator and
 * draws the entrants; each sortandshoot then adds simulated wins to the robots, copies in the
 * player's score and sorts the list. setRobotWin changes bets or scores without sorting, so its
 * effect on the ranks shows only after the next sortandshoot. All draws come from one generator,
 * so adding, dropping or reordering a draw changes everything a seeded run produces after it.
 */
#include "match/all_robot.h"

#include <algorithm>
#include <climits>

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/random.h"
#include "engine/base/string_format.h"

namespace {

// kMultiple and kChance are read with the same index and must stay the same length. At index 0 a
// shot pays 2 times its bet with chance 0.4844, which returns 0.9688 of the bet on average.
constexpr std::array<int, 22> kMultiple = {2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 20, 30, 45, 40};
constexpr std::array<double, 22> kChance = {0.4844, 0.4844, 0.4844, 0.4844, 0.322, 0.322, 0.242, 0.242,
                                            0.193,  0.193,  0.161,  0.161,  0.138, 0.138, 0.121, 0.121,
                                            0.107,  0.096,  0.048,  0.032,  0.027, 0.024};
constexpr int kBurstTicks = 4;

// Bets raised again and again would outgrow an int: they stop at its largest value.
int toInt(float x) { return x >= 2147483520.0f ? INT_MAX : static_cast<int>(x); }

std::string configuredName(int n) { return GameData::sharedGameData()->stringFromKey(eng::stringFormat("robotNName%d", n)); }

}  // namespace

// Spreads one 64-bit seed over the four state words. The mixing is one-to-one and s differs at
// each step, so at most one word can be zero; an all-zero state would make next return zero
// forever.
void AllRobot::Uniform::seed(uint64_t s) {
    for (uint64_t& word : m_s) {
        s += 0x9E3779B97F4A7C15ull;
        uint64_t z = s;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        word = z ^ (z >> 31);
    }
}

uint64_t AllRobot::Uniform::next() {
    const auto rotl = [](uint64_t x, int k) { return (x << k) | (x >> (64 - k)); };
    const uint64_t result = rotl(m_s[1] * 5, 7) * 9;
    // Both the result and t must be taken from m_s[1] before the lines below overwrite it.
    const uint64_t t = m_s[1] << 17;
    m_s[2] ^= m_s[0];
    m_s[3] ^= m_s[1];
    m_s[1] ^= m_s[2];
    m_s[0] ^= m_s[3];
    m_s[2] ^= t;
    m_s[3] = rotl(m_s[3], 45);
    return result;
}

void AllRobot::initplayer(int count, int type, const std::string& playerName) {
    entries.clear();
    tickCount = 0;
    myrank = 0;
    shanshan = false;
    fieldType = std::clamp(type, 0, kReliefProfile);
    eng::Random& process = eng::Random::instance();
    m_u.seed((uint64_t{process.next31()} << 31) ^ process.next31());
    Uniform& u = m_u;
    // The six stages start at about 50 to 99, 100 to 149, 150 to 199, 200 to 229, 230 to 259 and
    // 260 to 289 ticks.
    stageTicks = {int(u() * 50 + 50),  int(u() * 50 + 100), int(u() * 50 + 150),
                  int(u() * 30 + 200), int(u() * 30 + 230), int(u() * 30 + 260)};
    const int robots = std::max(count, 0);
    entries.reserve(static_cast<size_t>(robots) + 1);
    // The loop runs once more than there are robots, and the last entrant becomes the player: a
    // count of 300 gives 301 entries. The player's drawn shots and bet stay unused, since
    // sortandshoot skips it.
    for (int k = 0; k <= robots; ++k) {
        MyStruct e = drawEntrant();
        // Names are drawn independently, so two robots may share one.
        e.name = int(u() * kNames);
        entries.push_back(e);
    }
    MyStruct& player = entries.back();
    player.isPlayer = true;
    player.score = 0;
    player.name = MyStruct::kPlayerName;
    m_playerName = playerName;
}

std::string AllRobot::nameOf(const MyStruct& e) const {
    if (e.isPlayer || e.name == MyStruct::kPlayerName) return m_playerName;
    return m_names ? m_names(e.name) : configuredName(e.name);
}

// Picks a class by chance, then shots and a bet within it. Each below is a new draw made only when
// the one before failed, so the percentages apply to what is left: in profile 0, class 0 gets 10%,
// class 1 20% of the remaining 90% (18%), class 2 60% of the remaining 72% (43.2%) and class 3 the
// last 28.8%.
MyStruct AllRobot::drawEntrant() {
    Uniform& u = m_u;
    const auto pick = [&](int a, int b) { return u.below(50) ? a : b; };
    const auto bet = [](double index) { return kBets[static_cast<size_t>(index)]; };
    // Braced lists evaluate left to right, so the draws come in the order written.
    struct Draw {
        int group, shots, bet;
    } d{};
    switch (fieldType) {
        case 0:
            if (u.below(10)) d = Draw{0, int(u() * 3 + 3), pick(60, 50)};
            else if (u.below(20)) d = Draw{1, int(u() * 3 + 3), pick(50, 40)};
            else if (u.below(60)) d = Draw{2, pick(2, 3), pick(25, 10)};
            else d = Draw{3, int(u() * 3 - 0.000001 + 1), bet(u() * 4)};
            break;
        case 1:
            // This gives 2 to 5 shots; a draw very close to 0 makes 1.999999, which truncates to
            // 1.
            if (u.below(10)) d = Draw{0, int(u() * 4 - 0.000001 + 2), pick(370, 330)};
            else if (u.below(20)) d = Draw{1, int(u() * 3 - 0.000001 + 3), pick(300, 200)};
            else if (u.below(60)) {
                const int shots = int(u() * 6 + 1);
                const int r = int(u() * 100);
                // r runs from 0 to 99, so the bet is 150 in 30% of draws, 100 in 30% and 50 in
                // 40%.
                d = Draw{2, shots, r <= 29 ? 150 : r <= 59 ? 100 : 50};
            } else d = Draw{3, int(u() * 3 - 0.000001 + 1), pick(50, 100)};
            break;
        // The table bets here are kBets entries 12 to 15 (3000 to 6000) for class 1 and 9 to 15
        // (500 to 6000) for class 2.
        case 2:
            if (u.below(10)) d = Draw{0, int(u() * 4 - 0.000001 + 2), pick(6000, 5000)};
            else if (u.below(20)) d = Draw{1, int(u() * 3 - 0.000001 + 3), bet(u() * 4 + 12)};
            else d = Draw{2, int(u() * 6 + 1), bet(u() * 7 + 9)};
            break;
        case 3:
            if (u.below(5)) d = Draw{0, int(u() * 4 - 0.000001 + 2), pick(7000, 6000)};
            else if (u.below(15)) d = Draw{1, int(u() * 3 - 0.000001 + 3), pick(5000, 4000)};
            else d = Draw{2, int(u() * 6 + 1), bet(u() * 4 + 12)};
            break;
        default: d = Draw{2, int(u() * 5 + 1), 5}; break;
    }
    MyStruct e;
    e.group = static_cast<int8_t>(d.group);
    e.shots = d.shots;
    e.bet = d.bet;
    return e;
}

// The stage tick itself does not count: a stage at 60 makes ticks 61 to 64 bursts.
bool AllRobot::isBurstTick() const {
    for (int s : stageTicks)
        if (tickCount > s && tickCount <= s + kBurstTicks) return true;
    return false;
}

inline int AllRobot::calmWin() {
    // Written without branches: the outcome of a shot is a coin toss the processor cannot
    // foresee, and the draws come in the same order as ever.
    Uniform& u = m_u;
    // A draw near 0 gives a slightly negative number, which truncates to 0; the clamp keeps the
    // index within the tables in any case.
    const size_t i = static_cast<size_t>(std::clamp(int(u() * 22 - 0.00001), 0, 21));
    const double roll = u();
    // Negating a true comparison gives -1, all bits set, which keeps the multiple; false gives 0,
    // which clears it. At index 18, a roll under 0.048 yields 20 and others 0.
    return kMultiple[i] & -int(roll < kChance[i]);
}

int AllRobot::win(bool burst) {
    Uniform& u = m_u;
    // below takes a percentage, so 0.969 means fewer than one shot in a hundred. A burst does not
    // raise the average return, about 0.90 of the bet against 0.98 in calm ticks; it makes wins
    // rare and large, which shuffles the ranks.
    if (burst) {
        const double r = u() * 12;
        if (r < 5) return u.below(0.969) ? 100 : 0;
        if (r < 10) return u.below(0.646) ? 150 : 0;
        if (r < 11) return u.below(0.1) ? int(u() * 699 + 300) : 0;
        return u.below(0.08) ? int(u() * 699 + 300) : 0;
    }
    return calmWin();
}


void AllRobot::sortandshoot(int64_t playerScore) {
    // Counted first, because isBurstTick judges the current tick.
    ++tickCount;
    const bool burst = isBurstTick();
    for (MyStruct& e : entries) {
        if (e.isPlayer) {
            e.score = playerScore;
            continue;
        }
        // The wins summed first: the same total as adding each shot's win times the bet.
        int64_t multiples = 0;
        if (burst)
            for (int s = 0; s < e.shots; ++s) multiples += win(true);
        else
            for (int s = 0; s < e.shots; ++s) multiples += calmWin();
        e.score += multiples * e.bet;
    }
    sortStable();
}

void AllRobot::sortStable() {
    // Highest score first; tied entrants keep their previous order. From one tick to the
    // next most of the order stands, and an insertion sort moves few entries. The first tick
    // of a field, a burst or a steering reorders much of it, which would cost the insertion
    // sort the square of the field's size: then a radix sort, linear in the field. Both give
    // the same order.
    const size_t n = entries.size();
    size_t descents = 0;
    for (size_t i = 1; i < n; ++i) descents += entries[i] > entries[i - 1];
    // With 301 entries, up to 4 descents go to the insertion sort; below 64 entries, only a list
    // already in order does. An empty list also returns here, before entries[0] is read.
    if (descents <= n / 64) {
        for (size_t i = 1; i < n; ++i) {
            if (!(entries[i] > entries[i - 1])) continue;
            MyStruct e = std::move(entries[i]);
            size_t j = i;
            // The strict comparison stops at an equal score, which keeps ties in their order.
            for (; j > 0 && e > entries[j - 1]; --j) entries[j] = std::move(entries[j - 1]);
            entries[j] = std::move(e);
        }
        return;
    }
    // A stable radix sort on the distance below the highest score, 11 bits a pass, only as
    // many passes as the scores' spread needs: ties keep their previous order by itself.
    int64_t high = entries[0].score, low = entries[0].score;
    for (const MyStruct& e : entries) {
        high = std::max(high, e.score);
        low = std::min(low, e.score);
    }
    // Subtracting as unsigned keeps negative scores and very wide spreads from overflowing. A
    // spread of 300000 fits in 19 bits and takes two passes.
    const uint64_t spread = uint64_t(high) - uint64_t(low);
    constexpr unsigned kBits = 11;
    constexpr size_t kBuckets = size_t{1} << kBits;
    std::vector<MyStruct>& spare = m_sortSpare;
    spare.resize(n);
    std::vector<uint32_t>& count = m_sortCount;
    for (unsigned shift = 0; shift < 64 && (spread >> shift) != 0; shift += kBits) {
        count.assign(kBuckets + 1, 0);
        const auto digit = [&](const MyStruct& e) { return ((uint64_t(high) - uint64_t(e.score)) >> shift) & (kBuckets - 1); };
        // Counting one slot higher makes the running sum below leave in count[d] the first
        // position for digit d. Digits 0, 0 and 2 give starts 0 for digit 0 and 2 for digit 2.
        for (const MyStruct& e : entries) ++count[digit(e) + 1];
        for (size_t d = 1; d <= kBuckets; ++d) count[d] += count[d - 1];
        // Walking forwards and filling each bucket upwards is what makes a pass stable, and later
        // passes rely on the order of earlier ones.
        for (const MyStruct& e : entries) spare[count[digit(e)]++] = e;
        // The swap leaves the result in entries after any number of passes, but references to
        // single entries taken before the sort no longer follow the field's list.
        entries.swap(spare);
    }
}

int AllRobot::getmyrank() {
    myrank = size();
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].isPlayer) {
            myrank = static_cast<int>(i) + 1;
            break;
        }
    }
    return myrank;
}

int AllRobot::boundedTarget(int targetRank) const {
    const int bounded = std::clamp(targetRank, 1, std::max(size(), 1));
    if (bounded != targetRank)
        eng::logOnce("match-target-rank", "match: target rank %d outside the field of %d; steering to rank %d", targetRank,
                     size(), bounded);
    return bounded;
}

// T is a 1-based rank and i a 0-based position, so i < T means the player is at or ahead of the
// target. Finding the rank also refreshes myrank.
void AllRobot::setRobotWin(int targetRank, int mode) {
    if (entries.empty() || mode < 1 || mode > 3) return;
    const int T = boundedTarget(targetRank);
    const int m = getmyrank();
    const int i = m - 1;
    const int last = size() - 1;
    const double S = static_cast<double>(entries[static_cast<size_t>(i)].score);
    Uniform& u = m_u;
    // Every non-player entrant at list positions from..to, both kept inside the list.
    const auto each = [&](int from, int to, auto&& change) {
        for (int k = std::max(from, 0); k <= std::min(to, last); ++k) {
            MyStruct& e = entries[static_cast<size_t>(k)];
            if (!e.isPlayer) change(e);
        }
    };
    const auto part = [&](float scale, float base) { return static_cast<float>(u()) * scale + base; };
    if (mode == 1) {
        if (i < T) {
            // The window reaches up to 49 places ahead of the player and down to position T. When
            // the same distance behind the player would pass the list's end, this call steers
            // nothing.
            const int d = int(u() * 50);
            if (i + d > last) return;
            // Entrants more than 20% above the player's score are left alone. The others' bets
            // grow by 20% to 100%: 100 becomes 120 to 200.
            each(i - d, T, [&](MyStruct& e) {
                if (static_cast<double>(e.score) <= 1.2 * S)
                    e.bet = toInt(static_cast<float>(e.bet) + static_cast<float>(e.bet) * part(0.8f, 0.2f));
            });
        } else {
            // These are ranks T to m - 1: target 10 with the player at rank 41 covers positions 9
            // to 39. Bets lose 20% to 100%, and one that reaches 0 stays there, since raises are
            // proportional.
            each(T - 1, m - 2, [&](MyStruct& e) {
                e.bet = toInt(static_cast<float>(e.bet) - static_cast<float>(e.bet) * part(0.8f, 0.2f));
            });
        }
    } else if (mode == 2) {
        if (i >= T) return;
        const int d = int(u() * 50);
        if (i + d > last) return;
        // Scores in the window grow by 20% to 50%.
        each(i - d, T, [&](MyStruct& e) {
            e.score = static_cast<int64_t>(static_cast<float>(e.score) + static_cast<float>(e.score) * part(0.3f, 0.2f));
        });
    } else {
        if (i >= T - 1 || T > 199) return;
        // Scores from the player's place to the target rank lose 60% to 90%: 1000 becomes 100 to
        // 400.
        each(i, T - 1, [&](MyStruct& e) {
            e.score = static_cast<int64_t>(static_cast<float>(e.score) - static_cast<float>(e.score) * part(0.3f, 0.6f));
        });
    }
}

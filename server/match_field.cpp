#include "server/match_field.h"

#include <algorithm>
#include <array>
#include <ctime>

namespace server {
namespace {

// A small fast generator (xoshiro256**, seeded through splitmix64): the simulation draws
// millions of numbers per match.
class Uniform {
public:
    explicit Uniform(uint64_t seed) {
        for (auto& s : m_s) {
            seed += 0x9E3779B97F4A7C15ull;
            uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
            z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
            s = z ^ (z >> 31);
        }
    }
    // A fraction in [0, 1).
    double operator()() { return double(next() >> 11) * 0x1.0p-53; }
    // A draw below `percent` %.
    bool below(double percent) { return (*this)() * 100 < percent; }

private:
    static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t next() {
        const uint64_t result = rotl(m_s[1] * 5, 7) * 9;
        const uint64_t t = m_s[1] << 17;
        m_s[2] ^= m_s[0];
        m_s[3] ^= m_s[1];
        m_s[1] ^= m_s[2];
        m_s[0] ^= m_s[3];
        m_s[2] ^= t;
        m_s[3] = rotl(m_s[3], 45);
        return result;
    }
    std::array<uint64_t, 4> m_s{};
};

constexpr std::array<int, 20> kBets = {1,    2,    5,    10,   20,   50,   80,   100,  200,  500,
                                       1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 9000, 10000};
constexpr std::array<int, 22> kMultiple = {2, 2, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 10, 20, 30, 45, 40};
constexpr std::array<double, 22> kChance = {0.4844, 0.4844, 0.4844, 0.4844, 0.322, 0.322, 0.242, 0.242,
                                            0.193,  0.193,  0.161,  0.161,  0.138, 0.138, 0.121, 0.121,
                                            0.107,  0.096,  0.048,  0.032,  0.027, 0.024};

// Bets raised again and again outgrow an int; they stop at its largest value.
int toInt(float x) { return x >= 2147483520.0f ? 2147483647 : int(x); }

struct Entrant {
    int64_t score = 0;
    int shots = 0;
    int bet = 0;
    bool player = false;
};

// Shots and bet of one robot entrant of a profile: the groups are tried in order, each on a
// fresh draw, the last without one.
Entrant draw(int profile, Uniform& u) {
    Entrant e;
    const auto pick = [&](int a, int b) { return u.below(50) ? a : b; };
    switch (profile) {
    case 0:
        if (u.below(10)) e = {0, int(u() * 3 + 3), pick(60, 50)};
        else if (u.below(20)) e = {0, int(u() * 3 + 3), pick(50, 40)};
        else if (u.below(60)) e = {0, pick(2, 3), pick(25, 10)};
        else e = {0, int(u() * 3 - 0.000001 + 1), kBets[size_t(u() * 4)]};
        break;
    case 1:
        if (u.below(10)) e = {0, int(u() * 4 - 0.000001 + 2), pick(370, 330)};
        else if (u.below(20)) e = {0, int(u() * 3 - 0.000001 + 3), pick(300, 200)};
        else if (u.below(60)) {
            e.shots = int(u() * 6 + 1);
            const int d = int(u() * 100);
            e.bet = d <= 29 ? 150 : d <= 59 ? 100 : 50;
        } else e = {0, int(u() * 3 - 0.000001 + 1), pick(50, 100)};
        break;
    case 2:
        if (u.below(10)) e = {0, int(u() * 4 - 0.000001 + 2), pick(6000, 5000)};
        else if (u.below(20)) e = {0, int(u() * 3 - 0.000001 + 3), kBets[size_t(u() * 4 + 12)]};
        else e = {0, int(u() * 6 + 1), kBets[size_t(u() * 7 + 9)]};
        break;
    case 3:
        if (u.below(5)) e = {0, int(u() * 4 - 0.000001 + 2), pick(7000, 6000)};
        else if (u.below(15)) e = {0, int(u() * 3 - 0.000001 + 3), pick(5000, 4000)};
        else e = {0, int(u() * 6 + 1), kBets[size_t(u() * 4 + 12)]};
        break;
    default: e = {0, int(u() * 5 + 1), 5}; break;
    }
    return e;
}

class Field {
public:
    Field(const FieldSetup& setup, uint64_t seed) : m_u(seed), m_target(setup.targetRank) {
        m_stages = {int(m_u() * 50 + 50),  int(m_u() * 50 + 100), int(m_u() * 50 + 150),
                    int(m_u() * 30 + 200), int(m_u() * 30 + 230), int(m_u() * 30 + 260)};
        m_list.reserve(size_t(setup.entrants) + 1);
        for (int i = 0; i < setup.entrants; ++i) m_list.push_back(draw(setup.profile, m_u));
        m_list.push_back(Entrant{0, 0, 0, true});
    }

    // One tick of the field with the player's score.
    void tick(int64_t playerScore) {
        ++m_ticks;
        bool burst = false;
        for (int s : m_stages) burst |= m_ticks > s && m_ticks <= s + 4;
        for (Entrant& e : m_list) {
            if (e.player) {
                e.score = playerScore;
                continue;
            }
            for (int s = 0; s < e.shots; ++s) e.score += int64_t(win(burst)) * e.bet;
        }
        // The order changes little from one tick to the next: an insertion sort is cheap.
        for (size_t i = 1; i < m_list.size(); ++i) {
            Entrant e = m_list[i];
            size_t j = i;
            for (; j > 0 && m_list[j - 1].score < e.score; --j) m_list[j] = m_list[j - 1];
            m_list[j] = e;
        }
    }

    int rank() const {
        for (size_t i = 0; i < m_list.size(); ++i)
            if (m_list[i].player) return int(i) + 1;
        return int(m_list.size());
    }

    void steer(int mode) {
        const int m = rank();
        const int i = m - 1;
        const int size = int(m_list.size());
        const int64_t s = m_list[size_t(i)].score;
        const auto each = [&](int from, int to, auto&& change) {
            for (int k = std::max(from, 0); k <= std::min(to, size - 1); ++k)
                if (!m_list[size_t(k)].player) change(m_list[size_t(k)]);
        };
        const auto grow = [&](float by) { return float(m_u() * by); };
        if (mode == 1) {
            if (i < m_target) {
                const int d = int(m_u() * 50);
                if (i + d > size - 1) return;
                each(i - d, m_target, [&](Entrant& e) {
                    if (double(e.score) <= 1.2 * double(s))
                        e.bet = toInt(float(e.bet) + float(e.bet) * (grow(0.8f) + 0.2f));
                });
            } else {
                each(m_target - 1, m - 2, [&](Entrant& e) { e.bet = toInt(float(e.bet) - float(e.bet) * (grow(0.8f) + 0.2f)); });
            }
        } else if (mode == 2) {
            if (i >= m_target) return;
            const int d = int(m_u() * 50);
            if (i + d > size - 1) return;
            each(i - d, m_target, [&](Entrant& e) {
                e.score = int64_t(float(e.score) + float(e.score) * (grow(0.3f) + 0.2f));
            });
        } else if (mode == 3) {
            if (i >= m_target - 1 || m_target > 199) return;
            each(i, m_target - 1, [&](Entrant& e) {
                e.score = int64_t(float(e.score) - float(e.score) * (grow(0.3f) + 0.6f));
            });
        }
    }

private:
    int win(bool burst) {
        if (burst) {
            const double r = m_u() * 12;
            if (r < 5) return m_u.below(0.969) ? 100 : 0;
            if (r < 10) return m_u.below(0.646) ? 150 : 0;
            if (r < 11) return m_u.below(0.1) ? int(m_u() * 699 + 300) : 0;
            return m_u.below(0.08) ? int(m_u() * 699 + 300) : 0;
        }
        const int i = std::clamp(int(m_u() * 22 - 0.00001), 0, 21);
        return m_u() < kChance[size_t(i)] ? kMultiple[size_t(i)] : 0;
    }

    Uniform m_u;
    int m_target;
    std::array<int, 6> m_stages{};
    std::vector<Entrant> m_list;
    int m_ticks = 0;
};

}  // namespace

int simulateMatch(const FieldSetup& setup, const std::vector<int64_t>& scoreAtTick, uint64_t seed) {
    Field field(setup, seed);
    const auto score = [&](int tick) { return tick < int(scoreAtTick.size()) ? scoreAtTick[size_t(tick)] : 0; };
    // The match clock: 4:59 down to 0:00, the field from the fifth tick, the steering at the
    // seconds the game uses; the final rank is the one of the last tick's sort.
    int minutes = 4, seconds = 59, finalRank = field.rank();
    for (int tick = 1; tick <= kMatchTicks; ++tick) {
        seconds -= 1;
        if (tick >= 5) {
            field.tick(score(tick));
            finalRank = field.rank();
        }
        if (seconds % 10 == 0) field.steer(1);
        if (seconds % 50 == 0) field.steer(2);
        if (minutes == 0 && seconds >= 1 && seconds <= 5) field.steer(3);
        if (seconds < 1) {
            seconds = 60;
            --minutes;
        }
    }
    return finalRank;
}

int fewestEntrants(const RoomKind& room, int64_t unixSeconds) {
    // The lowest player count the game draws per tier (tier 1 from 2000, tier 2 from 1500,
    // tiers 3 and 4 from 1000); the relief match may show any tier's.
    int least = 1000;
    if (room.type == RoomKind::Match) least = room.index == 1 ? 2000 : room.index == 2 ? 1500 : 1000;
    const std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm utc{};
    gmtime_r(&t, &utc);
    if ((utc.tm_hour + 8) % 24 <= 7) least /= 2;
    return least;
}

int bestSimulatedRank(const RoomKind& room, int targetRank, const std::vector<std::pair<int64_t, int64_t>>& credits,
                      int64_t startUnixSeconds, int runs, uint64_t seed) {
    // A credit counts from the tick of its second after the login. The scene's clock starts
    // once the room has loaded, a few seconds after the login, so the simulated score runs
    // at most those seconds behind the game's.
    std::vector<int64_t> score(kMatchTicks + 1, 0);
    for (const auto& [second, coins] : credits)
        for (int64_t k = std::max<int64_t>(second, 1); k <= kMatchTicks; ++k) score[size_t(k)] += coins;
    FieldSetup setup;
    setup.profile = room.type == RoomKind::Relief ? 4 : room.index - 1;
    setup.entrants = fewestEntrants(room, startUnixSeconds);
    setup.targetRank = targetRank;
    Uniform seeds(seed);
    int best = setup.entrants + 1;
    for (int r = 0; r < runs; ++r) best = std::min(best, simulateMatch(setup, score, uint64_t(seeds() * 0x1.0p64)));
    return best;
}

int bestConsistentRank(int simulatedBest, int targetRank) {
    return std::max({1, targetRank, simulatedBest - 5 - simulatedBest / 10});
}

}  // namespace server

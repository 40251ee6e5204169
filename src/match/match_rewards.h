#pragma once
// The match rewards by tier and final rank: ranks 1, 2 and 3 each a column of their own,
// then the bands 4-10, 11-50, 51-100 and 101-200. Rank 200 is the last paid rank; from 201
// on there is no reward and the result shows the regret panel. Tier 5 is the relief
// match's row (GameHallLayer::bs_moshi is 5 once a relief match has ended).
//
// The game server pays the reward (and may pay a lower rank's); the client shows these
// amounts only until the server's message 22 says what was paid.

struct MatchReward {
    int coins = 0;
    int diamonds = 0;
};

namespace match_rewards {

inline constexpr int kReliefTier = 5;
inline constexpr int kLastPaidRank = 200;

// The reward column of a rank: 0..6, or -1 for a rank that is paid nothing (below 1 or
// above 200).
int column(int rank);
// The reward of `rank` in `tier` (1..4, 5 the relief match); nothing outside the table.
MatchReward forRank(int tier, int rank);
// The result panel a final rank shows.
enum class Panel { Cup, Rank, Regret };
Panel panelFor(int rank);

}  // namespace match_rewards

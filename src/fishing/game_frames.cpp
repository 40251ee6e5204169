/*
 * Turns the server's messages into changes of the save files, the catch odds and the scene's
 * displays. poll() takes waiting frames from the taker and hands them to apply(), which picks a
 * handler by type. A handler reads the payload first and refuses a short one before it changes
 * anything. Absolute values are checked and written to the save files here, after which the sink
 * is told to show them; amounts to add go to the sink, which owns both file and display for those.
 * The shared state is in GameSceneState: the connection flag, the rank and the books of credits.
 */
#include "fishing/game_frames.h"

#include <cstdint>
#include <string>

#include "data/save_file.h"
#include "data/server_values.h"
#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/store/key_value_store.h"
#include "fishing/catch_odds.h"
#include "hall/hall_replies.h"
#include "net/game_messages.h"
#include "net/payload.h"
#include "state/game_scene_state.h"

namespace {

using S = GameSceneState;
namespace game = net::game;

// One line per message type and fault, however often the server repeats it.
void refuse(const net::Frame& f, const char* why) {
    // The key joins type and reason, so a short message 5 and a short message 7 are logged
    // separately, while a repeat of either stays silent.
    eng::logOnce("game-refused-" + std::to_string(f.type) + "-" + why,
                 "game: message %u of %u bytes dropped: %s", unsigned{f.type}, unsigned{f.length}, why);
}

constexpr const char* kShort = "shorter than its layout";

}  // namespace

GameFrames::GameFrames(net::TcpClientSocket& socket, GameFrameSink& sink)
    : m_taker(socket, kTypes), m_sink(sink) {}

// A refused frame counts as well, because apply() reports nothing back. With 300 frames waiting,
// one call handles 256 and leaves 44 for the next.
int GameFrames::poll() {
    int applied = 0;
    while (applied < kMostPerPoll) {
        const std::optional<net::Frame> f = m_taker.poll();
        if (!f) break;
        apply(*f);
        ++applied;
    }
    return applied;
}

void GameFrames::apply(const net::Frame& f) {
    // The taker lets through the types in kTypes, so the default branch is reached when apply() is
    // called directly or when a type is added to kTypes without a case here.
    switch (f.type) {
        case game::kLoginReply: return loginReply(f);
        case game::kTable: return table(f);
        case game::kSecondWater: return secondWater(f);
        case game::kCredit: return credit(f);
        case game::kPlayerState: return playerState(f);
        case game::kMaxMultiplier: return maxMultiplier(f);
        case game::kBalances: return balances(f);
        case game::kReward: return reward(f);
        case game::kCoinsReward: return coinsReward(f);
        case game::kAdjust: return adjust(f);
        case game::kSetCoins: return setCoins(f);
        case game::kVipGiftReply: return vipGift(f);
        default: refuse(f, "not a message of the fishing scene");
    }
}

void GameFrames::restored() {
    // Cleared before the sink is called, so the scene already sees the connection as back while it
    // reacts.
    S::bNetOver = 0;
    m_sink.connectionRestored();
}

void GameFrames::loginReply(const net::Frame& f) {
    game::LoginReply r;
    if (!game::readLoginReply(f.payload, f.length, r)) return refuse(f, kShort);
    // Comes before the rank and the balances are stored, so a reply with negative water leaves
    // those as they were and does not count as a restored connection.
    if (!CatchOdds::loadTable(r.table, r.water)) return refuse(f, "negative water");
    CatchOdds::armSecondWater(0, 0);  // a login ends a second-water period, on both sides
    S::iRank = r.rank;
    S::loginAnswered();
    // Coins and diamonds are judged separately: refused coins leave the coin file alone while
    // valid diamonds are still written.
    if (data::acceptServerBalance(r.coins, "game: the login reply", "coins")) data::writeSaveFile(data::kGameMoney, r.coins);
    if (data::acceptServerBalance(r.diamonds, "game: the login reply", "diamonds"))
        data::writeSaveFile(data::kGameZuanshi, r.diamonds);
    m_sink.balancesWritten();
    restored();
}

// Unlike the login reply, this does not call armSecondWater and touches no balance.
void GameFrames::table(const net::Frame& f) {
    game::TableRefresh r;
    if (!game::readTable(f.payload, f.length, r)) return refuse(f, kShort);
    if (!CatchOdds::loadTable(r.table, r.water)) return refuse(f, "negative water");
    restored();
}

void GameFrames::secondWater(const net::Frame& f) {
    game::SecondWater r;
    if (!game::readSecondWater(f.payload, f.length, r)) return refuse(f, kShort);
    if (!CatchOdds::armSecondWater(r.water, r.attempts)) return refuse(f, "water or count of attempts out of range");
    restored();
}

void GameFrames::credit(const net::Frame& f) {
    game::Credit r;
    if (!game::readCredit(f.payload, f.length, r)) return refuse(f, kShort);
    ++S::books.credits;
    S::books.creditCoins += r.coins();
    // Stops at 0, because a credit may arrive when none is counted as pending and the count must
    // not go negative.
    if (S::books.pendingCredits > 0) --S::books.pendingCredits;
    // Coins go in before creditApplied, so the room cap is checked against the new balance. This
    // is the one place that asks for experience along with the coins.
    m_sink.addCoins(r.coins(), true);
    m_sink.creditApplied(r.coins());
}

void GameFrames::playerState(const net::Frame& f) {
    game::PlayerState r;
    if (!game::readPlayerState(f.payload, f.length, r)) return refuse(f, kShort);
    // A status other than 0 means there is nothing to apply; it is no fault, so nothing is logged.
    if (r.status != 0) return;
    const char* source = "game: the player state";
    const int experience = data::clampServerValue(r.experience, 0, INT32_MAX, source, "experience");
    data::writeSaveFile(data::kGameExp, experience);
    m_sink.experienceWritten(experience);
    data::writeSaveFile(data::kGamePlayerlv,
                        data::clampServerValue(r.level, hall_replies::kMinLevel, hall_replies::kMaxLevel, source, "level"));
    if (data::acceptServerBalance(r.coins, source, "coins")) data::writeSaveFile(data::kGameMoney, r.coins);
    if (data::acceptServerBalance(r.diamonds, source, "diamonds")) data::writeSaveFile(data::kGameZuanshi, r.diamonds);
    // Every balance the player sees follows the files at once (the first design left the
    // labels stale until the next shot).
    m_sink.balancesWritten();
}

void GameFrames::maxMultiplier(const net::Frame& f) {
    int8_t index = 0;
    if (!game::readMaxMultiplier(f.payload, f.length, index)) return refuse(f, kShort);
    const int clamped = data::clampServerValue(index, 0, hall_replies::kMaxMultiplierIndex, "game: the highest multiplier",
                                               "index");
    // Compares the clamped index, not the raw one: -128 becomes 0 and is written only if the file
    // does not already hold 0.
    if (data::readSaveFile(data::kGameMaxPao) != clamped) data::writeSaveFile(data::kGameMaxPao, clamped);
}

void GameFrames::balances(const net::Frame& f) {
    game::Balances r;
    if (!game::readBalances(f.payload, f.length, r)) return refuse(f, kShort);
    if (r.status != 0) return;
    if (data::acceptServerBalance(r.coins, "game: the balances", "coins")) data::writeSaveFile(data::kGameMoney, r.coins);
    if (data::acceptServerBalance(r.diamonds, "game: the balances", "diamonds"))
        data::writeSaveFile(data::kGameZuanshi, r.diamonds);
    m_sink.balancesWritten();
}

void GameFrames::reward(const net::Frame& f) {
    game::Reward r;
    if (!game::readReward(f.payload, f.length, r)) return refuse(f, kShort);
    // The deltas go through the sink and not into the files here; writing them in both places
    // would count them twice.
    m_sink.addCoins(r.coins, false);
    m_sink.addDiamonds(r.diamonds);
    m_sink.rewardApplied(r.coins, r.diamonds);
}

void GameFrames::coinsReward(const net::Frame& f) {
    uint16_t coins = 0;
    if (!game::readCoinsReward(f.payload, f.length, coins)) return refuse(f, kShort);
    m_sink.addCoins(coins, false);
}

void GameFrames::adjust(const net::Frame& f) {
    net::CoinsAndDiamonds r;
    if (!net::readCoinsAndDiamonds(f.payload, f.length, r)) return refuse(f, kShort);
    // Both amounts are signed, so -5 takes five coins away.
    m_sink.addCoins(r.coins, false);
    m_sink.addDiamonds(r.diamonds);
    m_sink.adjustApplied(r.coins, r.diamonds);
}

void GameFrames::setCoins(const net::Frame& f) {
    int32_t coins = 0;
    if (!game::readSetCoins(f.payload, f.length, coins)) return refuse(f, kShort);
    // A refused value returns before balancesWritten, since the file has not changed and there is
    // nothing new to show.
    if (!data::acceptServerBalance(coins, "game: the set coins", "coins")) return;
    data::writeSaveFile(data::kGameMoney, coins);
    m_sink.balancesWritten();
}

void GameFrames::vipGift(const net::Frame& f) {
    net::CoinsAndDiamonds r;
    if (!net::readCoinsAndDiamonds(f.payload, f.length, r)) return refuse(f, kShort);
    m_sink.addCoins(r.coins, false);
    m_sink.addDiamonds(r.diamonds);
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    // Stores when the gift came, and flushes it before the sink opens the congratulation, so the
    // time does not wait for a later flush.
    kv.setInt(data::kPreTimeVip, static_cast<int>(eng::Clock::instance().nowSeconds()));
    kv.flush();
    m_sink.vipGiftApplied(r.coins, r.diamonds);
}

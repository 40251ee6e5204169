// Every hall and game message reader against any payload: none may read past the payload
// or crash; each either refuses it or fills its result.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "net/game_messages.h"
#include "net/hall_messages.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy so that the sanitizer sees any read beyond the payload.
    std::vector<uint8_t> copy(data, data + size);
    const uint8_t* p = copy.empty() ? nullptr : copy.data();

    net::Account account;
    net::hall::readAccount(p, size, account);
    net::hall::readProfileStored(p, size);
    net::hall::LoginReply hallReply;
    net::hall::readLoginReply(p, size, hallReply);
    int16_t coins16 = 0;
    net::hall::readMissionCoins(p, size, coins16);
    net::hall::RedPacketReply packet;
    net::hall::readRedPacketReply(p, size, packet);
    net::hall::LoginRewardReply reward;
    net::hall::readLoginRewardReply(p, size, reward);
    net::CoinsAndDiamonds pair;
    net::readCoinsAndDiamonds(p, size, pair);

    net::game::LoginReply gameReply;
    net::game::readLoginReply(p, size, gameReply);
    net::game::TableRefresh table;
    net::game::readTable(p, size, table);
    net::game::SecondWater water;
    net::game::readSecondWater(p, size, water);
    net::game::Credit credit;
    if (net::game::readCredit(p, size, credit)) (void)credit.coins();
    net::game::PlayerState state;
    net::game::readPlayerState(p, size, state);
    int8_t maxIndex = 0;
    net::game::readMaxMultiplier(p, size, maxIndex);
    net::game::Balances balances;
    net::game::readBalances(p, size, balances);
    net::game::Reward gameReward;
    net::game::readReward(p, size, gameReward);
    uint16_t coinsU16 = 0;
    net::game::readCoinsReward(p, size, coinsU16);
    int32_t coins32 = 0;
    net::game::readSetCoins(p, size, coins32);
    return 0;
}

/*
 * Turns a login reply into stored player state. store() passes the reply through clamped() and
 * writes only the result, to the key-value store and the save files. applyInHall() does the same
 * without the balances and then restarts the red-packet countdown, which depends on the packet
 * time store() has just written.
 */
#include "hall/hall_replies.h"

#include <algorithm>
#include <cstdint>

#include "data/save_file.h"
#include "data/server_values.h"
#include "data/stored_keys.h"
#include "engine/base/log.h"
#include "engine/store/key_value_store.h"
#include "hall/red_packet.h"
#include "state/game_hall_state.h"

namespace hall_replies {
namespace {

// The value is cast back to the field's own type after clamping, so low and high must both fit in
// T.
template <class T>
void clampField(T& value, int low, int high, const char* what) {
    value = static_cast<T>(data::clampServerValue(value, low, high, "hall: the login reply", what));
}

}  // namespace

net::hall::LoginReply clamped(net::hall::LoginReply r) {
    clampField(r.level, kMinLevel, kMaxLevel, "level");
    clampField(r.scopeGrade, 0, kMaxGrade, "scope grade");
    clampField(r.laserGrade, 0, kMaxGrade, "laser grade");
    clampField(r.maxMultiplierIndex, 0, kMaxMultiplierIndex, "highest multiplier index");
    clampField(r.avatar, 1, kAvatars, "avatar");
    // The upper bound is the largest 32-bit int, so in effect only a negative experience is
    // changed, to 0.
    clampField(r.experience, 0, INT32_MAX, "experience");
    if (r.playerName.size() > kNameBytes) {
        eng::log("hall: the login reply's name of %zu bytes is cut to %zu", r.playerName.size(), kNameBytes);
        r.playerName.resize(kNameBytes);
    }
    return r;
}

void restartRedPacketCountdown(int64_t nowSeconds) {
    // However long the packet has been due, the countdown goes no lower than -1.
    GameHallState::hall_hb_times = std::max(-1, red_packet::secondsUntilNextStored(nowSeconds));
    GameHallState::hall_hb_kaiguan = 1;
}

void store(const net::hall::LoginReply& reply, bool withBalances) {
    const net::hall::LoginReply r = clamped(reply);
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    kv.setInt(data::kPlayerTouxiang, r.avatar);
    kv.setInt(data::kLoginDays, r.loginDay);
    kv.setString(data::kPlayerName, r.playerName);
    kv.flush();
    data::writeSaveFile(data::kGamePlayerlv, r.level);
    data::writeSaveFile(data::kGameExp, r.experience);
    if (withBalances) {
        // Balances are accepted or refused, not clamped. A refused one leaves its save file as it
        // was, and coins and diamonds are judged separately.
        if (data::acceptServerBalance(r.coins, "hall: the login reply", "coins")) data::writeSaveFile(data::kGameMoney, r.coins);
        if (data::acceptServerBalance(r.diamonds, "hall: the login reply", "diamonds"))
            data::writeSaveFile(data::kGameZuanshi, r.diamonds);
    }
    // The scope grade belongs in kTypeJiGuang and the laser grade in kTypeFanWei. The upgrade
    // screen and the tests rely on this pairing, so keep it whatever the key names suggest.
    data::writeSaveFile(data::kTypeJiGuang, r.scopeGrade);
    data::writeSaveFile(data::kTypeFanWei, r.laserGrade);
    data::writeSaveFile(data::kGameMaxPao, r.maxMultiplierIndex);
    data::writeSaveFile(data::kHbLastTime, r.lastRedPacketTime);
}

void applyInHall(const net::hall::LoginReply& reply, int64_t nowSeconds) {
    store(reply, false);
    // Must come after store(), because the countdown starts from the stored packet time. With 1000
    // stored and a current time of 1600, 6600 s remain.
    restartRedPacketCountdown(nowSeconds);
}

}  // namespace hall_replies

// GameHallLayer: the hall connection, the replies it carries, and the balances on the top bar.
#include "hall/game_hall_layer.h"

#include "data/game_data.h"
#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "engine/store/key_value_store.h"
#include "hall/hall_replies.h"
#include "hall/hong_bao.h"
#include "hall/login_reward.h"
#include "hall/red_packet.h"
#include "hall/vip_gift.h"
#include "hall/vip_gongxi.h"
#include "net/connections.h"
#include "net/hall_messages.h"
#include "net/stored_account.h"

namespace {

// Connects the hall connection and logs in; false when no connection could be made.
bool connectAndLogIn(net::ServerFailover& failover) {
    // A true result means only that the login was sent. The answer arrives later as a kLoginReply
    // frame, through pollHall() and applyReply().
    net::TcpClientSocket& socket = net::hallSocket();
    if (!failover.connect(socket)) return false;
    net::hall::sendLogin(socket, net::storedAccount());
    return true;
}

int64_t now() { return eng::Clock::instance().nowSeconds(); }

std::string figure(int value) { return std::to_string(value); }

}  // namespace

net::TcpClientSocket* GameHallLayer::GetHallSocket() { return &net::hallSocket(); }

// Adds delta to the stored coin balance; delta is a change, not a new total. The sum is made in 64
// bits and pinned to the int32 range, so a balance near the limit stays there instead of wrapping.
// There is no floor at zero. The label is skipped when it is null, while the file is written
// either way.
void GameHallLayer::RefreshCoin(int delta) {
    const int coins = static_cast<int>(std::clamp<int64_t>(int64_t{data::readSaveFile(data::kGameMoney)} + delta,
                                                           INT32_MIN, INT32_MAX));
    if (yubiLabel) yubiLabel->setString(figure(coins));
    data::writeSaveFile(data::kGameMoney, coins);
    // Only raises a flag; update() clears it and runs BS_checkAll() on its next pass, and then
    // only in match mode.
    if (eng::KeyValueStore::instance().getInt(data::kBisaimoshi) == 1) isCheckBS = 1;
}

// The diamond twin of RefreshCoin(), with the same pinning and label rule. Its flag goes up when
// the stored mode is 0 instead of 1, and leads update() to the hint dots, since unlock and upgrade
// hints depend on diamonds.
void GameHallLayer::RefreshDiamond(int delta) {
    const int diamonds = static_cast<int>(std::clamp<int64_t>(
        int64_t{data::readSaveFile(data::kGameZuanshi)} + delta, INT32_MIN, INT32_MAX));
    if (zuanshiLabel) zuanshiLabel->setString(figure(diamonds));
    data::writeSaveFile(data::kGameZuanshi, diamonds);
    if (eng::KeyValueStore::instance().getInt(data::kBisaimoshi) == 0) checkRedPoing = 1;
}

// Makes the first connection attempt, or keeps a connection that is already open. The taker is
// built and updates are scheduled even when the attempt fails, because update() is what drives
// reconnect(). The taker has to exist before replies can be read: pollHall() returns at once
// without it.
void GameHallLayer::tcpRequestTimer(float) {
    if (!net::hallSocket().IsConnect()) {
        if (connectAndLogIn(failover)) {
            eng::log("hall: connected and logged in again");
        } else {
            bNetOver = 0;
            reconnectSign->setVisible(false);
        }
    }
    taker.emplace(net::hallSocket(),
                  std::initializer_list<uint8_t>{net::hall::kLoginReply, net::hall::kVipGiftReply,
                                                 net::hall::kLoginRewardReply, net::hall::kRedPacketReply,
                                                 net::hall::kMissionCoins});
    scheduleUpdate();
}

// Called by update() on each frame that finds the connection closed. Frames are counted so that
// most calls return at once; on success the sign is hidden and bNetOver cleared, while a failed
// attempt leaves both as they were.
void GameHallLayer::reconnect() {
    if (++reconnectFrames % kReconnectFrames != 0) return;
    reconnectFrames = 0;
    if (!reconnectPace.due()) return;  // every tenth frame, but never more than once a second
    if (!connectAndLogIn(failover)) return;
    reconnectPace.restart();
    reconnectSign->setVisible(false);
    bNetOver = 0;
    eng::log("hall: the hall connection is back; logged in again");
}

void GameHallLayer::update(float dt) {
    if (leaving) return;
    // Acts on the flag as the previous frame left it. A drop that reconnect() repairs in the frame
    // that notices it has cleared bNetOver again by now, so the sign does not flash.
    if (bNetOver) reconnectSign->setVisible(true);
    if (net::gameSocket().IsConnect()) net::gameSocket().CloseSocket();
    if (!net::hallSocket().IsConnect()) {
        bNetOver = 1;
        reconnect();
    }
    // Checked again after the attempt, because reconnect() clears bNetOver once the login is sent,
    // and the socket may have closed by then.
    if (!net::hallSocket().IsConnect()) bNetOver = 1;
    pollHall();
    // The work above runs between the two checks, so leaving is tested again before any hall
    // visuals are touched.
    if (leaving) return;

    fishTimer += dt;
    if (fishTimer > kFishSeconds) {
        fishTimer = 0;
        randomFish();
    }
    if (isCheckBS) {
        // Cleared before the check runs, so a balance change made during it raises the flag again
        // for the next frame. Outside match mode the request is simply dropped.
        isCheckBS = 0;
        if (matchMode) BS_checkAll();
    }
    if (scrolling) followCarousel();
    if (is_bs_xianshi) {
        // Back from the matchmaking screen: the match panel shows again.
        is_bs_xianshi = false;
        if (matchMode) matchFace->setVisible(true);
    }
    if (vip_gift::timedOut()) showNotice(2, GameData::sharedGameData()->stringFromKey("server_no_answer"), kDialogZ);
    if (checkRedPoing) {
        checkRedPoing = 0;
        if (!matchMode) recomputeHints();  // the match face has no hint dots
    }
}

// Applies at most one reply per call, so replies that arrive together are spread over successive
// frames.
void GameHallLayer::pollHall() {
    if (!taker || !net::hallSocket().IsConnect()) return;
    if (std::optional<net::Frame> f = taker->poll()) applyReply(*f);
}

// Replies carry no request id and the server pays each claim once, so every reply is
// applied once, as it arrives. Those whose windows are not built yet (the login reward,
// the red packet, the rating reward) have their balances applied here and logged.
void GameHallLayer::applyReply(const net::Frame& f) {
    namespace hall = net::hall;
    // A payload that cannot be read returns before anything is changed. Types outside the cases
    // are ignored.
    switch (f.type) {
        case hall::kLoginReply: {
            hall::LoginReply reply;
            if (!hall::readLoginReply(f.payload, f.length, reply)) {
                eng::log("hall: message 83 of %u bytes is no login reply; dropped", unsigned{f.length});
                return;
            }
            hall_replies::applyInHall(reply, now());
            startHbCountdown(red_packet::secondsUntilNextStored(now()));
            eng::log("hall: login reply applied (level %d)", data::readSaveFile(data::kGamePlayerlv));
            // pollHall() runs before the flag is tested in update(), so the hint dots follow the
            // new level and balances within the same frame.
            checkRedPoing = 1;
            break;
        }
        case hall::kVipGiftReply: {
            net::CoinsAndDiamonds paid;
            if (!net::readCoinsAndDiamonds(f.payload, f.length, paid)) return;
            // Reached only when the reply could be read; an unreadable gift returns above and does
            // not count as an answer.
            vip_gift::answered();
            RefreshCoin(paid.coins);
            RefreshDiamond(paid.diamonds);
            eng::KeyValueStore::instance().setInt(data::kPreTimeVip, static_cast<int>(now()));
            eng::KeyValueStore::instance().flush();
            if (eng::RefPtr<VIPgongxi> v = VIPgongxi::create(3)) addChild(v, kDialogZ);
            eng::log("hall: VIP gift of %d coins and %d diamonds applied", paid.coins, paid.diamonds);
            break;
        }
        case hall::kLoginRewardReply: {
            hall::LoginRewardReply paid;
            if (!hall::readLoginRewardReply(f.payload, f.length, paid)) return;
            // Paid once, while a day is claimable; its window sees the day taken and closes.
            LoginReward::applyReply(paid);
            break;
        }
        case hall::kRedPacketReply: {
            hall::RedPacketReply paid;
            if (!hall::readRedPacketReply(f.payload, f.length, paid)) return;
            // Paid once, only while a grab is pending; an open window rolls to the amount.
            if (!red_packet::applyReply(paid)) return;
            // No new figure is worked out here: the wait already stands in hall_hb_times, and this
            // call redraws it and restarts the one-second timer.
            startHbCountdown(hall_hb_times);
            // The window may be closed or not yet open; the payment above holds either way, and
            // only the display is told here.
            if (eng::Node* holder = getChildByTag(kRedPacketTag))
                for (const auto& c : holder->getChildren())
                    if (auto* w = dynamic_cast<HongBao*>(c.get())) w->answered(paid.coins);
            eng::log("hall: red packet of %u coins applied", unsigned{paid.coins});
            break;
        }
        // The amount is a signed 16-bit change in coins, so one frame adds at most 32767.
        case hall::kMissionCoins: {
            int16_t coins = 0;
            if (!hall::readMissionCoins(f.payload, f.length, coins)) return;
            RefreshCoin(coins);
            eng::log("hall: reward of %d coins applied", coins);
            break;
        }
        default: break;
    }
}

// Sets both hint dots from the save file and the data table. The unlock dot looks at the next
// index: with a stored maximum of 9 it reads bljs_dj_10 and bljs_zuanshi_10, and exactly meeting
// both is enough. The limit of 19 keeps the lookup at 20 or below.
void GameHallLayer::recomputeHints() {
    GameData* table = GameData::sharedGameData();
    const int maxIndex = data::readSaveFile(data::kGameMaxPao);
    const int level = data::readSaveFile(data::kGamePlayerlv);
    const int diamonds = data::readSaveFile(data::kGameZuanshi);
    const int next = maxIndex + 1;
    unlockDot->setVisible(maxIndex <= 19 && level >= table->intFromKey(eng::stringFormat("bljs_dj_%d", next)) &&
                          diamonds >= table->intFromKey(eng::stringFormat("bljs_zuanshi_%d", next)));
    auto fwp = [&](const char* family, int grade) { return table->intFromKey(eng::stringFormat(family, grade)); };
    const bool laser = laserFileGrade <= 4 && level > fwp("fwp_time_%d", laserFileGrade) &&
                       diamonds > fwp("fwp_zuanshi_%d", laserFileGrade + 1);
    const bool scope = scopeFileGrade <= 4 && level > fwp("fwp_time_%d", scopeFileGrade + 1) &&
                       diamonds > fwp("fwp_zuanshi_%d", scopeFileGrade + 1);
    // Laser and scope share one dot, so either upgrade alone lights it.
    upgradeDot->setVisible(laser || scope);
}

/*
 * Decides what a tap on the VIP gift button leads to and carries it out. decide() weighs the
 * stored VIP level, the request latch and the time of the last gift, and tap() acts on the result.
 * Sending closes the latch, kept in GameHallState, and answered() or timedOut() opens it again.
 */
#include "hall/vip_gift.h"

#include "data/game_data.h"
#include "data/local_day.h"
#include "data/stored_keys.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/store/key_value_store.h"
#include "hall/gongxi.h"
#include "net/hall_messages.h"
#include "net/tcp_client_socket.h"
#include "state/game_hall_state.h"

namespace vip_gift {
namespace {

constexpr int kNoticeZ = 1100;


}  // namespace

Step decide() {
    eng::KeyValueStore& kv = eng::KeyValueStore::instance();
    if (kv.getInt(data::kPlayerVip) == 0) return Step::NotVip;
    // Measured on the monotonic clock, so setting the wall clock does not stretch or cut the wait.
    // At exactly 10 seconds the request no longer counts as out, even if timedOut() has not been
    // called yet.
    if (GameHallState::vipGiftOut && eng::Clock::instance().monotonicSeconds() - GameHallState::vipGiftSentAt < kAnswerSeconds) return Step::Waiting;
    const int64_t now = eng::Clock::instance().nowSeconds();
    int64_t last = kv.getInt(data::kPreTimeVip);
    if (last > now) {
        eng::log("vip gift: the last gift (%lld) is after now (%lld); taken as today's", static_cast<long long>(last),
                 static_cast<long long>(now));
        // Left as it was, a time three days ahead would be taken as today's on each call until the
        // clock passed it.
        kv.setInt(data::kPreTimeVip, static_cast<int>(now));
        kv.flush();
        last = now;
    }
    return data::isNewDay(last, now) ? Step::Request : Step::TakenToday;
}

Step tap(net::TcpClientSocket& socket, unsigned char& netOver, eng::Node* parent) {
    const Step step = decide();
    switch (step) {
        case Step::NotVip:
        case Step::Waiting: break;
        case Step::TakenToday:
            if (parent)
                if (eng::RefPtr<Gongxi> g =
                        Gongxi::create(2, GameData::sharedGameData()->stringFromKey("LingState1One")))
                    parent->addChild(g, kNoticeZ);
            break;
        case Step::Request:
            if (!socket.IsConnect()) {
                netOver = 1;
                eng::log("vip gift: not asked for, the connection is closed");
                break;
            }
            // Messages 64 of the hall and of the game server are the same single byte.
            net::sendMessage(socket, net::hall::kVipGift, net::hall::buildVipGift());
            // Set only on the path that sends. A closed connection also returns Request but leaves
            // the latch open, so the next tap can try again.
            GameHallState::vipGiftOut = true;
            GameHallState::vipGiftSentAt = eng::Clock::instance().monotonicSeconds();
            break;
    }
    return step;
}

void answered() { GameHallState::vipGiftOut = false; }

bool timedOut() {
    if (!GameHallState::vipGiftOut || eng::Clock::instance().monotonicSeconds() - GameHallState::vipGiftSentAt < kAnswerSeconds) return false;
    // Clearing the latch is what makes true come back once per request.
    GameHallState::vipGiftOut = false;
    eng::log("vip gift: no answer to the request");
    return true;
}

}  // namespace vip_gift

/*
 * Works out the wait for the next packet, formats it, and applies a server's answer to the save
 * files and the hall's static state. secondsUntilNextStored reads the time that applyReply writes
 * and leaves the arithmetic to secondsUntilNext. The static hall_hb_kaiguan is the gate: 0 lets
 * one answer through, which sets it to 1.
 */
#include "hall/red_packet.h"

#include <algorithm>

#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"
#include "hall/game_hall_layer.h"
#include "hall/hongbao_record.h"

namespace red_packet {

std::string returnString(int seconds) {
    if (seconds < 0) return "00:00:00";
    // The first 0 is literal, so the hours are two digits wide only below ten: 3725 gives
    // "01:02:05".
    return eng::stringFormat("0%d:%02d:%02d", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

int secondsUntilNext(int64_t lastTime, int64_t now) {
    const int64_t s = lastTime + kPeriod - now;
    if (s > kPeriod) {
        eng::log("red packets: the last packet (%lld) is later than now (%lld); waiting one period",
                 static_cast<long long>(lastTime), static_cast<long long>(now));
        return kPeriod;
    }
    // However old the last time is, the lower clamp keeps the result in int range; a stored 0
    // gives -7200.
    return static_cast<int>(std::max<int64_t>(s, -kPeriod));
}

int secondsUntilNextStored(int64_t now) {
    const std::optional<int32_t> last = data::readSaveNumber(data::kHbLastTime);
    if (!last) {
        eng::log("red packets: %s holds no time; the next packet waits one period", data::kHbLastTime);
        return kPeriod;
    }
    return secondsUntilNext(*last, now);
}

bool applyReply(const net::hall::RedPacketReply& reply) {
    if (GameHallLayer::hall_hb_kaiguan != 0) {
        eng::log("red packets: an answer of %u coins with no grab pending; dropped", unsigned{reply.coins});
        return false;
    }
    data::writeSaveFile(data::kHbLastTime, reply.grabTime);
    GameHallLayer::RefreshCoin(reply.coins);
    GameHallLayer::hall_hb_times = kPeriod;
    GameHallLayer::hall_hb_kaiguan = 1;
    hongbao_record::append(reply.coins);
    eng::log("red packets: %u coins paid", unsigned{reply.coins});
    return true;
}

}  // namespace red_packet

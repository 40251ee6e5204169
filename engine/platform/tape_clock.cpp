/*
 * While recording, puts each reading on the session tape as a kind byte followed by the double's
 * raw bytes, and on replay returns the recorded number.
 */
#include "engine/platform/tape_clock.h"

#include <cstring>
#include <string>

#include "engine/platform/session_tape.h"

namespace eng {

double TapeClock::read(char kind, double live) const {
    SessionTape& tape = SessionTape::instance();
    // One count serves both kinds, so a replay must ask in the recorded order.
    const uint64_t call = m_calls++;
    if (tape.recording()) {
        std::string data(1 + sizeof live, kind);
        std::memcpy(data.data() + 1, &live, sizeof live);
        tape.record("clock", call, data);
        return live;
    }
    if (!tape.replaying()) return live;
    std::optional<std::string> data = tape.take("clock", call);
    if (!data || data->size() != 1 + sizeof live || (*data)[0] != kind) {
        tape.diverge("clock reading " + std::to_string(call) + " was not recorded");
        return live;
    }
    double recorded = 0;
    std::memcpy(&recorded, data->data() + 1, sizeof recorded);
    return recorded;
}

}  // namespace eng

#pragma once
// The VIP daily gift's rules, shared by the VIP buttons of the hall and of the fishing
// scene: one gift per local calendar day (data::isNewDay) for a player whose stored VIP
// level is not 0, asked for with message 64 on the screen's connection and paid by the
// answer (message 65), which stores "preTimeVip".
//
// The request is latched: from a tap that sends it until the answer or kAnswerSeconds
// later, further taps send nothing. A last gift in the future (the clock was set back) counts
// as today's and is stored as now, so the day's gift is neither given again nor kept away
// beyond the next day.

#include <cstdint>

#include "engine/scene/node.h"

namespace net {
class TcpClientSocket;
}

namespace vip_gift {

inline constexpr double kAnswerSeconds = 10;

enum class Step {
    NotVip,      // the button does nothing
    TakenToday,  // "LingState1One"
    Waiting,     // a request is out
    Request,     // message 64 goes out
};

// What a tap leads to now.
Step decide();

// The button's handler: sends message 64 on `socket` when the gift is due, shows the
// "already taken" notice on `parent` (z 1100) when it is not, and sets `netOver` when the
// connection is closed. Returns what it did.
Step tap(net::TcpClientSocket& socket, unsigned char& netOver, eng::Node* parent);

// Message 65 arrived: the latch opens.
void answered();

// A request with no answer for kAnswerSeconds: the latch opens and true is returned once,
// for the caller to show the no-answer notice.
bool timedOut();

}  // namespace vip_gift

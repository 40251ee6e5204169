#pragma once
// The short pop-up both the level-up dialog and the mission reward share: it grows from
// 0.7 to 1 over 0.5 s (exponential ease-out), holds a nine-slice panel, and removes itself
// after two ticks of 1.3 s (2.6 s).

#include "engine/scene/layer.h"
#include "engine/ui/nine_slice.h"

namespace reward_popup {

inline constexpr float kTickSeconds = 1.3f;
inline constexpr int kTicks = 2;

// Sets `layer` up: the panel `background` (a sprite frame) of `size`, centred across the
// screen at `heightShare` of its height (the middle by default), returned for its contents;
// the grow action and the countdown.
eng::RefPtr<eng::NineSlice> setUp(eng::Layer* layer, const char* background, eng::Size size, float heightShare = 0.5f);

// A number in the pop-ups' digits ("img/lvupnum.png", 25 x 30 from '0').
eng::RefPtr<eng::Node> digits(int value);

}  // namespace reward_popup

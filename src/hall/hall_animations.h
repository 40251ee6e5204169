#pragma once
// The cached animations the hall's screens run: the settings button, the room cards' water
// weeds, lock and fish, the hint dots, the bottom-bar slots and the hall's decorative fish. Each
// is built only when the cache does not hold it yet, so whichever screen comes first (the
// title screen, or a developer entry straight into the hall) makes them once.

namespace hall_animations {

void build();

}  // namespace hall_animations

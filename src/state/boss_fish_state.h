#pragma once
// The boss fish's process-wide value. BossFish derives from this holder, so screens write
// BossFish::set; the reset puts it back.

class BossFishState {
public:
    // The boss-fish set of this run, 0 to 2, chosen by the title screen.
    static int set;
};

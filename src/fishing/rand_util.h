#pragma once
// RandUtil: the game's random draws, all from the one process-wide generator
// (eng::Random::instance()), so a seeded run repeats.

class RandUtil {
public:
    // a + (a fresh 31-bit number mod (b - a)): a value from a to b - 1; a when a equals b.
    // An empty range (b below a) is logged once and gives a.
    static int getRandNumber(int a, int b);
    // A fresh 31-bit number / 2^31: from 0 up to, not including, 1.
    static float getRandFraction();
};

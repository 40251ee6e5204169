#pragma once
// The catch decision the client makes with the dealt thresholds, repeated here in the same
// double-precision steps so that both sides agree on every attempt, including the
// boundary cases.

namespace server {

inline constexpr int kTableSize = 600;   // thresholds per table
inline constexpr int kTableUsed = 590;   // the client uses entries 0..589, then asks again
inline constexpr int kThresholdSpan = 10000;  // thresholds are dealt uniformly in 0..9999

// True when a fish of this value can exist on the client's screen: a kind's value, a
// welfare mark's value or a boss value (250 for the small boss, 250..500 drawn for the big).
bool isPayableValue(int value);

// threshold / 10000 < (1 - water / 100000) / value, as the client computes it.
bool caught(int threshold, int water, int value);

// How many of the thresholds 0..9999 catch a fish of `value` at `water`: an honest attempt
// catches with the chance caughtThresholds / 10000, and exactly the thresholds below this
// number catch.
int caughtThresholds(int water, int value);

// Boss values: 250 for the small boss, 250..500 drawn for the big one.
inline constexpr int kBossLow = 250;
inline constexpr int kBossHigh = 500;
inline bool isBossValue(int value) { return value >= kBossLow && value <= kBossHigh; }

// Payable values in classes 0..kValueClasses - 1: one class per value a fish kind or a
// welfare mark has, and one for all boss values. -1 for other values.
inline constexpr int kValueClasses = 20;
int valueClass(int value);

}  // namespace server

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

}  // namespace server

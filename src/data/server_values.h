#pragma once
// Values a server sends, checked where they are applied. Indices and levels outside their
// documented range are clamped into it; a balance outside its range is refused (the field
// is not applied): clamped, it would hide a mismatch of the books. Each case is logged once
// per field and source, so a server repeating a bad value does not flood the log.

#include <cstdint>

namespace data {

// `value` clamped to low..high.
int clampServerValue(int value, int low, int high, const char* source, const char* field);
// True when `value` is a balance the game may hold (0 or more).
bool acceptServerBalance(int64_t value, const char* source, const char* field);

}  // namespace data

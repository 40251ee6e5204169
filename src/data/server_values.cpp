/*
 * Checks numbers from a server before they are applied: one function pulls a value into its range,
 * the other refuses a negative balance, and both log under a key of source and field.
 */
#include "data/server_values.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"

namespace data {

int clampServerValue(int value, int low, int high, const char* source, const char* field) {
    // std::clamp needs low <= high, so callers must pass an ordered range.
    const int c = std::clamp(value, low, high);
    if (c != value) {
        eng::logOnce(std::string("server-clamp:") + source + ":" + field, "%s: %s %d is outside %d..%d; %d is used",
                     source, field, value, low, high, c);
    }
    return c;
}

bool acceptServerBalance(int64_t value, const char* source, const char* field) {
    if (value >= 0) return true;
    eng::logOnce(std::string("server-balance:") + source + ":" + field, "%s: %s %lld is no balance; not applied",
                 source, field, static_cast<long long>(value));
    return false;
}

}  // namespace data

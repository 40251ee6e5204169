/*
 * Compares moments by local calendar date, not by elapsed time.
 */
#include "data/local_day.h"

#include <ctime>

namespace data {

LocalDate localDate(int64_t epochSeconds) {
    const std::time_t t = static_cast<std::time_t>(epochSeconds);
    std::tm local{};
    // Failure gives the date 0/0/0, so two failed conversions count as the same day.
    if (!localtime_r(&t, &local)) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

bool isNewDay(int64_t before, int64_t now) {
    const LocalDate a = localDate(before);
    const LocalDate b = localDate(now);
    return a.year != b.year || a.month != b.month || a.day != b.day;
}

}  // namespace data

#pragma once
// The daily rules' one notion of "a new day": two moments fall on different days when
// their local calendar dates (year, month and day) differ. Comparing only the day of the
// month would let a claim on the 25th block the next month up to its 25th.

#include <cstdint>

namespace data {

struct LocalDate {
    int year = 0;
    int month = 0;  // 1..12
    int day = 0;    // 1..31
};

// The local calendar date of `epochSeconds`.
LocalDate localDate(int64_t epochSeconds);

// True when `before` and `now` lie on different local calendar dates.
bool isNewDay(int64_t before, int64_t now);

}  // namespace data

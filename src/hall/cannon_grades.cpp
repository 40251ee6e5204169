/*
 * Reads the figures and step prices of grades 1 to 5 from the configuration and works out what an
 * upgrade costs and whether it can be sold. read marks each step as priced or not, and offer adds
 * up the steps between two grades and combines their marks; an unusable price is stored as 0, so
 * the sum alone would make such a step look free. Grades are clamped before they index a table.
 */
#include "hall/cannon_grades.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "data/save_file.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"

namespace cannon_grades {
namespace {

// Hall message 91 carries the price as a signed 32-bit number.
constexpr int64_t kMaxWirePrice = INT32_MAX;

int number(const char* family, int g) {
    return GameData::sharedGameData()->intFromKey(eng::stringFormat(family, g));
}

}  // namespace

Table read() {
    Table t;
    GameData* table = GameData::sharedGameData();
    for (int g = 1; g <= kTopGrade; ++g) {
        const auto i = static_cast<size_t>(g);
        t.scope.time[i] = number("fwp_time_%d", g);
        t.laser.time[i] = number("jgp_time_%d", g);
        t.scope.range[i] = t.laser.range[i] = number("fwp_fanwei_%d", g);
        t.scope.power[i] = t.laser.power[i] = number("fwp_weili_%d", g);
        const std::string key = eng::stringFormat("fwp_zuanshi_%d", g);
        // The text is looked at as well as the number, so that a missing key can be told from a
        // price of 0, which counts as usable.
        const bool present = !table->stringFromKey(key).empty();
        t.stepPrice[i] = table->intFromKey(key);
        t.stepPriced[i] = present && t.stepPrice[i] >= 0;
        if (!t.stepPriced[i]) {
            eng::logOnce("upgrade-step-" + std::to_string(g),
                         "upgrade: grade %d has no usable price (%s \"%s\"); it stays locked", g,
                         present ? "negative" : "missing", table->stringFromKey(key).c_str());
            t.stepPrice[i] = 0;
        }
    }
    return t;
}

int storedGrade(Cannon c) {
    // The file is chosen by cannon as written here: the scope cannon's grade is in kTypeJiGuang,
    // the laser's in kTypeFanWei. Swapping them would exchange the two stored grades.
    const char* file = c == Cannon::Scope ? data::kTypeJiGuang : data::kTypeFanWei;
    const int stored = data::readSaveFile(file);
    const int grade = std::clamp(stored, 0, kTopGrade);
    if (grade != stored) eng::log("upgrade: %s holds grade %d; taken as %d", file, stored, grade);
    return grade;
}

int needLevel(Cannon c, int grade) { return grade + (c == Cannon::Scope ? 2 : 3); }

Offer offer(const Table& table, Cannon c, int stored, int shown) {
    Offer o;
    stored = std::clamp(stored, 0, kTopGrade);
    shown = std::clamp(shown, 1, kTopGrade);
    o.needLevel = needLevel(c, shown);
    o.open = stored < shown;
    if (!o.open) return o;
    o.priced = true;
    // The stored grade is already paid for, so the sum starts one above it: from 1 to 3 it takes
    // steps 2 and 3. One unpriced step makes the whole offer unpriced.
    for (int g = stored + 1; g <= shown; ++g) {
        o.price += table.stepPrice[static_cast<size_t>(g)];
        o.priced = o.priced && table.stepPriced[static_cast<size_t>(g)];
    }
    // The sum is 64 bits wide, so five int prices cannot overflow it before this comparison.
    o.priced = o.priced && o.price <= kMaxWirePrice;
    return o;
}

float barFraction(int value, int top) {
    if (top <= 0) return 0;
    return std::clamp(static_cast<float>(value) / static_cast<float>(top), 0.0f, 1.0f);
}

int pictureNumber(int grade) { return grade >= kTopGrade ? 3 : grade >= 3 ? 2 : 1; }

}  // namespace cannon_grades

/*
 * Reads skill prices and periods from the game's configuration and answers whether a skill can be
 * used. loadSkillTable passes each number through validNumber, which turns an unusable one into 0,
 * and isOn later takes a 0 price or threshold as off.
 */
#include "fishing/skill_table.h"

#include <algorithm>
#include <string>

#include "data/game_data.h"
#include "engine/base/log.h"
#include "engine/base/string_format.h"

namespace skills {
namespace {

// Zero and negative values are logged once per key and become 0, so one bad entry disables a skill
// or a grade without stopping the load.
int validNumber(const std::string& key, const char* what) {
    const int value = GameData::sharedGameData()->intFromKey(key);
    if (value > 0) return value;
    eng::logOnce("skill-config-" + key, "skills: %s = %d is not a valid %s; that skill stays off", key.c_str(), value,
                 what);
    return 0;
}

}  // namespace

int clampGrade(int grade) { return std::clamp(grade, 0, kGrades - 1); }

// The grade is clamped, so any number is a valid argument; freeze and speed-up have no threshold
// and give 0.
float SkillTable::activeThreshold(SkillKind k, int grade) const {
    const int g = clampGrade(grade);
    switch (k) {
    case SkillKind::Scope: return scopeActive[g];
    case SkillKind::Laser: return laserActive[g];
    case SkillKind::Vip: return kVipActiveThreshold;
    default: return 0;
    }
}

float SkillTable::cooldownThreshold(SkillKind k, int grade) const {
    const int g = clampGrade(grade);
    switch (k) {
    case SkillKind::Scope: return scopeCooldown[g];
    case SkillKind::Laser: return laserCooldown[g];
    case SkillKind::Vip: return kVipCooldownThreshold;
    default: return 0;
    }
}

bool SkillTable::isOn(SkillKind k, int grade) const {
    if (priceOf(k) <= 0) return false;
    // Judged per grade: a laser with a bad duration at one grade stays usable at the others. VIP
    // uses fixed thresholds, so its price alone decides.
    if (k == SkillKind::Scope || k == SkillKind::Laser)
        return activeThreshold(k, grade) > 0 && cooldownThreshold(k, grade) > 0;
    return true;
}

SkillTable loadSkillTable() {
    SkillTable t;
    for (int i = 0; i < kSkillCount; ++i)
        t.price[i] = validNumber(eng::stringFormat("jineng_zuanshi_%d", i + 1), "skill price");
    for (int g = 0; g < kGrades; ++g) {
        // Keys count from 1, the arrays from 0: "fwp_time_1" fills scopeActive[0].
        const int n = g + 1;
        t.scopeActive[g] = thresholdFromSeconds(validNumber(eng::stringFormat("fwp_time_%d", n), "skill duration"));
        t.scopeCooldown[g] = thresholdFromSeconds(validNumber(eng::stringFormat("fwp_cdtime_%d", n), "skill cooldown"));
        t.laserActive[g] = thresholdFromSeconds(validNumber(eng::stringFormat("jgp_time_%d", n), "skill duration"));
        t.laserCooldown[g] = thresholdFromSeconds(validNumber(eng::stringFormat("jgp_cdtime_%d", n), "skill cooldown"));
    }
    return t;
}

}  // namespace skills

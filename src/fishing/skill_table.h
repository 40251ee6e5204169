#pragma once
// The five skills' numbers from the configuration: the diamond price of a use
// ("jineng_zuanshi_%d", 1..5 in the order of SkillKind) and, for the scope and laser
// cannons, the duration and cooldown of each grade ("fwp_time_%d", "fwp_cdtime_%d",
// "jgp_time_%d", "jgp_cdtime_%d" with grade index + 1). A price or time that is missing,
// zero or negative turns the skill (or that grade of it) off, logged once: never free.

#include <array>

namespace skills {

enum class SkillKind { Freeze = 0, SpeedUp = 1, Scope = 2, Laser = 3, Vip = 4 };
inline constexpr int kSkillCount = 5;
inline constexpr int kGrades = 5;

// Freeze and speed-up count 150 steps of a fixed time; the cannon skills 100 steps whose
// length in frames is a threshold (the first whole number of frames above it).
inline constexpr int kTimedSteps = 150;
inline constexpr float kFreezeStepSeconds = 0.048f;
inline constexpr float kSpeedUpStepSeconds = 0.058f;
inline constexpr int kCannonSteps = 100;
inline constexpr float kVipActiveThreshold = 3.0f;
inline constexpr float kVipCooldownThreshold = 3.6f;

struct SkillTable {
    std::array<int, kSkillCount> price{};           // 0: the skill is off
    std::array<float, kGrades> scopeActive{};       // step thresholds in frames; 0: off
    std::array<float, kGrades> scopeCooldown{};
    std::array<float, kGrades> laserActive{};
    std::array<float, kGrades> laserCooldown{};

    int priceOf(SkillKind k) const { return price[static_cast<int>(k)]; }
    // The active and cooldown thresholds of a cannon skill at `grade` (clamped into 0..4);
    // 0 when the skill is off at that grade. VIP has fixed thresholds.
    float activeThreshold(SkillKind k, int grade) const;
    float cooldownThreshold(SkillKind k, int grade) const;
    // On when its price is valid and, for a cannon skill, its grade has both times.
    bool isOn(SkillKind k, int grade) const;
};

// Reads the table from the configuration.
SkillTable loadSkillTable();

// The grade index `grade` clamped into 0..4: every reader of a stored grade goes through it.
int clampGrade(int grade);

// A step threshold from configured seconds: seconds x 60 / 100 frames.
inline float thresholdFromSeconds(int seconds) { return seconds > 0 ? seconds * 60.0f / kCannonSteps : 0.0f; }

}  // namespace skills

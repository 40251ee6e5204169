#include "fishing/catch_odds.h"

#include <algorithm>
#include <array>

#include "data/save_file.h"
#include "data/stored_keys.h"
#include "engine/base/random.h"
#include "engine/store/key_value_store.h"
#include "fishing/fish_value.h"
#include "state/game_scene_state.h"

namespace {

using S = GameSceneState;

// The robots' percentage per kind 0..19, the same for every match tier: about 96.88 / value.
constexpr std::array<float, CatchOdds::kRobotKinds> kRobotPercent = {
    48.44f,  48.44f,  48.44f, 48.44f, 32.293f, 32.293f, 24.22f, 24.22f, 19.376f, 19.376f,
    16.146f, 16.146f, 13.84f, 13.84f, 12.11f,  12.11f,  10.764f, 9.688f, 4.844f,  3.229f};

bool isBoss(int kind) {
    const int v = fishValue(kind);
    return v == kSmallBossMark || v == kBigBossMark;
}

float draw100() { return eng::Random::instance().uniform01() * 100.0f; }

}  // namespace

bool CatchOdds::loadTable(const net::game::CatchTable& table, int32_t water) {
    if (!replaceTable(table, water)) return false;
    S::fishdeadIndexCount = 0;
    S::tableReused = false;
    return true;
}

bool CatchOdds::replaceTable(const net::game::CatchTable& table, int32_t water) {
    if (water < 0) return false;
    std::copy(table.begin(), table.end(), S::fishdeadIndex);
    S::Water = water;
    return true;
}

bool CatchOdds::armSecondWater(int32_t water, int8_t attempts) {
    // (A signed byte never counts past the used table; a negative one would run for
    // 65,535 attempts as the counter wraps.)
    if (attempts < 0 || water < 0) return false;
    S::WaterTwo = water;
    S::fishdeadIndexCountWaterTwoMax = attempts;
    S::fishdeadIndexCountWaterTwo = 0;
    return true;
}

void CatchOdds::holdAtZero() {
    S::fishdeadIndexCount = 0;
    S::fishdeadIndexCountWaterTwo = 0;
    // A second-water period left armed would apply a water of 0 after the reconnection,
    // where the server judges with the water it deals again.
    S::fishdeadIndexCountWaterTwoMax = 0;
    S::Water = 0;
    S::WaterTwo = 0;
}

int CatchOdds::reportedValue(int kind, int bossValue, int welfareMark) {
    if (isBoss(kind)) return bossValue;
    if (welfareMark != -1) return fishValue(welfareMark);
    return fishValue(kind);  // 0 for 45, 46 and anything else outside the table
}

int CatchOdds::playerDivisor(int kind, int bossValue, int welfareMark) {
    if (kind == kNoPayKind) return kNoPayDivisor;
    return reportedValue(kind, bossValue, welfareMark);
}

net::game::CatchReport CatchOdds::nextReport(int value, int multiplier) {
    net::game::CatchReport r;
    r.cursor = std::clamp<int>(S::fishdeadIndexCount, 0, kUsedEntries - 1);
    r.entry = S::fishdeadIndex[r.cursor];
    r.fishValue = value;
    r.multiplier = multiplier;
    r.water = S::fishdeadIndexCountWaterTwoMax != 0 ? S::WaterTwo : S::Water;
    return r;
}

CatchOdds::Outcome CatchOdds::playerAttempt(int divisor) {
    Outcome out;
    // Only the handlers above write the cursor, and they keep it in range; the clamp keeps a
    // damaged value from ever reading past the table.
    const int i = std::clamp<int>(S::fishdeadIndexCount, 0, kUsedEntries - 1);
    const int threshold = S::fishdeadIndex[i];
    int32_t water = S::Water;
    if (S::fishdeadIndexCountWaterTwoMax != 0) {
        water = S::WaterTwo;
        if (++S::fishdeadIndexCountWaterTwo == S::fishdeadIndexCountWaterTwoMax) {
            S::fishdeadIndexCountWaterTwo = 0;
            S::fishdeadIndexCountWaterTwoMax = 0;
        }
    }
    S::fishdeadIndexCount = static_cast<int16_t>(i + 1);
    if (i == kUsedEntries - 1) {
        S::fishdeadIndexCount = 0;
        S::tableReused = true;
        out.tableRequest = true;
    }
    out.caught = catches(threshold, water, divisor);
    return out;
}

bool CatchOdds::catches(int threshold, int32_t water, int divisor) {
    if (divisor <= 0) return false;
    const double th = threshold * 0.0001;
    const double o = water * 0.00001;
    const double t = (1 - o) / divisor;
    return th < t;
}

float CatchOdds::robotPercent(int, int kind) {
    // The four tiers' rows hold the same values: every tier reads the one row, also the 5
    // a continued relief match carries and the 0 before any tier was chosen (robots that
    // never catch would lose every coin).
    if (kind < 0 || kind >= kRobotKinds) return 0;
    return kRobotPercent[static_cast<size_t>(kind)];
}

bool CatchOdds::robotCatches(int tier, int kind) {
    if (kind >= kRobotKinds) return false;  // whatever a draw would give
    return draw100() < robotPercent(tier, kind);
}

float CatchOdds::voucherPercent(int seat, int storedCount, int32_t coins) {
    if (seat != 4 || storedCount <= 399) return 2.0f;
    if (storedCount <= 799) return 1.0f;
    if (coins > 80000000) return 0.0f;
    if (coins > 50000000) return 0.05f;
    return 0.2f;
}

bool CatchOdds::voucherCatches(int seat) {
    const int count = eng::KeyValueStore::instance().getInt(data::kHuafeiquan);
    // The coins matter only to a player who has caught many vouchers.
    const int32_t coins = seat == 4 && count >= 800 ? data::readSaveFile(data::kGameMoney) : 0;
    const float p = voucherPercent(seat, count, coins);
    return draw100() < p;
}

const char* CatchOdds::deathSound(int kind) {
    if (kind < 0 || kind >= 20) return nullptr;
    if (kind <= 11 && draw100() > 30.0f) return nullptr;
    switch (kind) {
        case 1: case 2: case 3: return "music/die11.mp3";
        case 0: case 4: case 5: return "music/die33.mp3";
        case 6: case 7: case 8: return "music/die44.mp3";
        case 9: case 10: case 11: return "music/die22.mp3";
        case 12: case 14: return "music/die555.mp3";
        case 13: case 15: return "music/die600.mp3";
        case 16: case 18: return "music/die05.mp3";
        default: return "music/die08.mp3";  // 17, 19
    }
}

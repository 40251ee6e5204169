/*
 * Plays the fish tide once the spawners have emptied. Each "fishQuit" post lowers a count, and at
 * zero onQuit() copies the group paths into m_working. From then on addFish() uses up the copy's
 * counts, one fish per path and interval, and removeFinished() drops the fish that are done. When
 * the last of them goes, the count is set back for the next tide and "fishGroupFinish" lets the
 * spawners go on.
 */
#include "fishing/fish_group.h"

#include <algorithm>

#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/event/notification_center.h"
#include "fishing/fish_layer.h"
#include "fishing/fish_value.h"
#include "fishing/rand_util.h"
#include "state/game_scene_state.h"

namespace {

constexpr int kTideFishZ = 2;

// A fraction of 0 gives 64, 0.5 gives floor(74.9995) = 74, and 1 gives 85; the factor just under
// 22 keeps 86 out of reach.
int drawBossAppearance() { return static_cast<int>(std::floor(RandUtil::getRandFraction() * 21.999f + 64)); }

}  // namespace

FishGroup::FishGroup(FishLayer* layer, GameDataXu* paths)
    : m_layer(layer), m_paths(paths ? paths : GameDataXu::sharedStaticData()), m_createTime(drawClock()) {
    eng::NotificationCenter::instance().addObserver(this, "fishQuit", [this](eng::Ref*) { onQuit(); });
}

// The observer holds a bare `this`, so it must be removed before the group is gone.
FishGroup::~FishGroup() { eng::NotificationCenter::instance().removeObserver(this); }

float FishGroup::drawClock() { return static_cast<float>(RandUtil::getRandNumber(240, 420)); }

int FishGroup::getCreateFishID(const std::vector<int32_t>& kinds) {
    const int m = static_cast<int>(kinds.size());
    if (m == 0) {
        eng::logOnce("group-kind-empty", "tide: a group path lists no fish kind; it sends nothing");
        return -1;
    }
    int r = RandUtil::getRandNumber(0, m - 1);
    const int d = RandUtil::getRandNumber(0, 100);
    // The draw is moved to a neighbour about one time in four each way, then held inside the list:
    // position 0 moved down becomes -1 and returns to 0.
    if (d <= 25) --r;
    else if (d >= 75) ++r;
    if (r > m - 1) r = m - 1;
    if (r < 0) r = 0;
    const int kind = kinds[r];
    if (kind == kSmallBossKind || kind == kBigBossKind) {
        GameSceneState::SmallBossId = drawBossAppearance();
        GameSceneState::BigBossId = drawBossAppearance();
    }
    return kind;
}

void FishGroup::onQuit() {
    if (--m_quitCount != 0) return;
    m_working = m_paths->getGroupMap(GroupTypeFirst);
    m_nextId = 0;
    const bool sendsAFish = std::any_of(m_working.begin(), m_working.end(), [](const auto& entry) {
        const locusInfo& p = entry.second;
        return p.maxCount > 0 && !p.points.empty() && !p.fishKinds.empty();
    });
    if (!sendsAFish) {
        // No fish would ever come to end the tide, and the spawners wait for its end.
        eng::log("tide: the group has no path that sends a fish; it ends at once");
        m_working.clear();
        // The count is restored before the post, so an observer that answers at once already
        // counts towards the next tide.
        m_quitCount = kSpawnerCount;
        eng::NotificationCenter::instance().post("fishGroupFinish");
    }
}

void FishGroup::removeFinished() {
    if (m_fishes.empty()) return;
    for (auto it = m_fishes.begin(); it != m_fishes.end();) {
        Fish* fish = it->second.fish.get();
        if (fish->getCurFishState() != FishStateFinished) {
            ++it;
            continue;
        }
        // Robots aim through bare pointers, which would dangle once the fish is released.
        for (Fish*& target : GameSceneState::ShootFish)
            if (target == fish) target = nullptr;
        eng::RefPtr<Fish> keep = it->second.fish;
        it = m_fishes.erase(it);
        keep->removeFromParent();
    }
    if (m_fishes.empty()) {
        m_quitCount = kSpawnerCount;
        eng::NotificationCenter::instance().post("fishGroupFinish");
    }
}

void FishGroup::addFish(float dt) {
    removeFinished();
    const int size = static_cast<int>(m_working.size());
    int lastKind = -1;
    for (int i = 0; i < size; ++i) {
        auto it = m_working.find(i);
        if (it == m_working.end() || it->second.maxCount <= 0) continue;
        locusInfo& path = it->second;
        // The call that reaches the interval only counts; the fish leaves on the next one.
        if (path.elapsed < path.interval) {
            path.elapsed += dt;
            continue;
        }
        // Path 0 and the odd paths draw a kind and the even ones reuse it. lastKind lasts for one
        // call, so paths 1 and 2 match when both are due in the same frame.
        if (i == 0 || i % 2 == 1 || lastKind < 0) lastKind = getCreateFishID(path.fishKinds);
        const int kind = lastKind;
        --path.maxCount;
        path.elapsed = 0;
        if (kind < 0 || path.points.empty()) {
            // Nothing can swim it: the path is spent, so the tide can still end.
            if (path.points.empty())
                eng::logOnce("group-path-empty:" + std::to_string(i), "tide: group path %d has no samples", i);
            path.maxCount = 0;
            continue;
        }
        eng::RefPtr<Fish> fish = Fish::create(kind, path.points, i, 0, 0, -1);
        if (!fish) continue;
        m_layer->addChild(fish, kTideFishZ);
        m_fishes[m_nextId++] = FishManagerInfo{fish, kind};
    }
}

/*
 * Runs one spawner for one type of fish, in two stages. update() counts down a clock and lets
 * randLocus() choose a path, kind, mode and number, which it records as a plan in m_locus and as a
 * path in use in m_exist. addFish() then turns plans into fish, one at a time or in a burst.
 * Finished fish are collected by checkFishsStatus(), which lowers the path's count and gives the
 * path back with its last fish. The marks on taken paths live in the GameDataXu object, so each
 * way out of a plan has to clear its mark. During a tide no new plans are made, and the spawner
 * posts "fishQuit" once it is empty.
 */
#include "fishing/fish_manager.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/log.h"
#include "engine/event/notification_center.h"
#include "fishing/fish_layer.h"
#include "fishing/fish_value.h"
#include "fishing/game_data_xu.h"
#include "fishing/notice_text.h"
#include "fishing/rand_util.h"
#include "state/fish_layer_state.h"
#include "state/game_hall_state.h"
#include "state/game_scene_state.h"

namespace {

// Where the members of a welfare group swim, relative to the path, in order.
constexpr eng::Vec2 kWelfareOffsets[] = {{150, 150}, {150, -150}, {-150, 150}, {-150, -150}, {0, 0}};

// The low bound is applied last and wins if the bounds cross: 7 with lo 5 and hi 3 gives 5.
int clampInto(int v, int lo, int hi) {
    if (v > hi) v = hi;
    if (v < lo) v = lo;
    return v;
}

// r - 1 for a draw d up to `lowMax`, r + 1 from `highMin` on, else r.
int nudge(int r, int d, int lowMax, int highMin) {
    if (d <= lowMax) return r - 1;
    if (d >= highMin) return r + 1;
    return r;
}

int zOrderFor(int kind) {
    if (kind < 20) return 2;
    if (kind < 24) return 3;
    return 4;
}

// Slot moved towards 0 by j; a 0 stays 0.
float towardsZero(float v, float j) {
    // There is no stop at 0, so j must stay smaller than the slot. sendBurst() passes less than
    // 0.25 against slots of 1.5.
    if (v > 0) return v - j;
    if (v < 0) return v + j;
    return v;
}

// ShootFish holds bare pointers, so they must be cleared before the last reference to the fish
// goes.
void forgetRobotTargets(const Fish* fish) {
    for (Fish*& target : GameSceneState::ShootFish)
        if (target == fish) target = nullptr;
}

}  // namespace

FishManager::FishManager(FishLayer* layer, EnumFishType type, GameDataXu* paths)
    : m_layer(layer), m_paths(paths ? paths : GameDataXu::sharedStaticData()), m_type(type) {
    m_createTime = startClock(type);
    m_pathLimit = pathLimit(type, GameHallState::RoomType);
    eng::NotificationCenter* nc = &eng::NotificationCenter::instance();
    nc->addObserver(this, "fishGroupComing", [this](eng::Ref*) { onGroupComing(); });
    nc->addObserver(this, "fishGroupFinish", [this](eng::Ref*) { m_tide = false; });
    nc->addObserver(this, "welfareClear", [this](eng::Ref*) { welfareClear(); });
}

// The observers captured a bare `this`; a post after destruction would call into freed memory.
FishManager::~FishManager() { eng::NotificationCenter::instance().removeObserver(this); }

float FishManager::startClock(EnumFishType type) {
    switch (type) {
        case FishTypeMedium: return 4;
        case FishTypeBig: return 3;
        case FishTypeDouble: return 15;
        case FishTypeBoss: return static_cast<float>(RandUtil::getRandNumber(60, 240));
        case FishTypeWelfare: return static_cast<float>(RandUtil::getRandNumber(60, 180));
        default: return 2;
    }
}

// Differs from startClock() only for the medium type, which waits 4 s the first time and 2 s after
// that.
float FishManager::restartClock(EnumFishType type) {
    switch (type) {
        case FishTypeBig: return 3;
        case FishTypeDouble: return 15;
        case FishTypeBoss: return static_cast<float>(RandUtil::getRandNumber(60, 240));
        case FishTypeWelfare: return static_cast<float>(RandUtil::getRandNumber(60, 180));
        default: return 2;
    }
}

int FishManager::pathLimit(EnumFishType type, int room) {
    switch (type) {
        case FishTypeMedium:
        case FishTypeSpecial:
        case FishTypeChange: return 3;
        case FishTypeLarge: return room == 93 ? 2 : 3;
        case FishTypeBoss:
        case FishTypeWelfare: return 1;
        default: return 2;
    }
}

void FishManager::update(float dt) {
    // This comes before the early return because finished fish free paths for the limit test, and
    // because the tide waits for this spawner to empty while m_tide blocks the rest.
    checkFishsStatus();
    if (FishLayerState::bDingping || pathsInUse() >= m_pathLimit || m_tide) return;
    m_createTime -= dt;
    if (m_createTime > 0) return;
    // The clock restarts before a path is sought, so if all paths are taken the next try comes a
    // full wait later, not on the next frame.
    m_createTime = restartClock(m_type);
    if (m_type == FishTypeWelfare) {
        randWelfareLocus();
    } else {
        randLocus();
    }
}

int FishManager::getCreateFishID(const std::vector<int32_t>& kinds) {
    const int m = static_cast<int>(kinds.size());
    if (m == 0) {
        eng::logOnce("kind-choice-empty", "fish type %d: a path lists no fish kind; nothing is sent", m_type);
        return -1;
    }
    int r = RandUtil::getRandNumber(0, m - 1);
    // Roughly a third of the draws move down and a third move up. With four kinds, position 2 and
    // a second draw of 80 give 3, and position 0 with a draw of 10 goes to -1 and is held at 0.
    r = clampInto(nudge(r, RandUtil::getRandNumber(0, 100), 33, 66), 0, m - 1);

    if (!m_exist.empty()) {
        // The positions whose kind the fewest paths in use carry, in list order.
        std::vector<int> least;
        int fewest = 0;
        for (int j = 0; j < m; ++j) {
            const int carried = static_cast<int>(std::count_if(
                m_exist.begin(), m_exist.end(), [&](const ExistLocusInfo& e) { return e.kind == kinds[j]; }));
            if (least.empty() || carried < fewest) {
                least.assign(1, j);
                fewest = carried;
            } else if (carried == fewest) {
                least.push_back(j);
            }
        }
        // The first draw stands if its kind is among the least used; otherwise one of those is
        // drawn. With kinds {4, 7, 9} and paths in use carrying 4 and 7, only position 2 is left,
        // so a draw of 0 becomes kind 9.
        if (std::find(least.begin(), least.end(), r) == least.end()) {
            const int p = static_cast<int>(least.size());
            int r2 = RandUtil::getRandNumber(0, p - 1);
            r2 = clampInto(nudge(r2, RandUtil::getRandNumber(0, 100), 25, 75), 0, p - 1);
            r = least[r2];
        }
    }

    const int kind = kinds[r];
    if (kind == kSmallBossKind || kind == kBigBossKind) {
        GameSceneState::SmallBossId = 85;
        GameSceneState::BigBossId = 85;
        // The kind travels as text, which FishLayer parses back to choose the banner.
        eng::NotificationCenter::instance().post("bossComing", NoticeText::create(std::to_string(kind)));
    }
    return kind;
}

// Over the draws 1 to 65, kinds below 15 get the modes 2, 3 and 4 in 22, 22 and 21 cases. From
// kind 15 on it is 14, 26 and 25, since the ranges 12 to 15 and 41 to 44 leave mode 2.
int FishManager::modeForDraw(int kind, int r) {
    const bool big = kind >= 15;
    if (r <= 11) return 4;
    if (r <= 15) return big ? 3 : 2;
    if (r <= 22) return 2;
    if (r <= 33) return 3;
    if (r <= 40) return 2;
    if (r <= 44) return big ? 4 : 2;
    if (r <= 55) return 3;
    return 4;
}

int FishManager::randModeState(int kind) {
    switch (m_type) {
        case FishTypeSpecial: return kModeFormation4;
        case FishTypeDouble:
        case FishTypeChange: return kModeSingleFile;
        case FishTypeWelfare: return kModeWelfare;
        default: return modeForDraw(kind, RandUtil::getRandNumber(1, 66));
    }
}

int FishManager::getCreateFishCount(int lo, int hi) {
    int c = RandUtil::getRandNumber(lo, hi);
    c = clampInto(nudge(c, RandUtil::getRandNumber(0, 100), 25, 66), lo, hi);
    // A welfare group's size is its figure, whatever the path plans. m_mode must therefore be set
    // before this call, as randLocus() and randWelfareLocus() do.
    if (m_type == FishTypeWelfare && m_mode == kModeWelfare) return m_welfareFigure;
    return c;
}

// The points are in units of fish size, to be scaled in sendBurst(): 1.5 is 120 for a fish 80
// wide. Each shape has four points, which together with the first fish on the path itself makes
// five.
std::vector<eng::Vec2> FishManager::addFormationPoints() {
    switch (RandUtil::getRandNumber(0, 100) % 3) {
        case 0: return {{-1.5f, 1.5f}, {1.5f, 1.5f}, {-1.5f, -1.5f}, {1.5f, -1.5f}};
        case 1: return {{-1.5f, 1.5f}, {0, 1.5f}, {1.5f, 0}, {0, -1.5f}};
        default: return {{0, 1.5f}, {0, -1.5f}, {1.5f, 0}, {-1.5f, 0}};
    }
}

void FishManager::randWelfareLocus() {
    static constexpr int kFigures[] = {4, 3, 5};
    m_welfareFigure = kFigures[RandUtil::getRandNumber(0, 100) % 3];
    // The mode is set here because randLocus() leaves it alone for the welfare type.
    m_mode = kModeWelfare;
    randLocus();
}

void FishManager::randLocus() {
    const LocusMap map = m_paths->getLocusMap(m_type);
    const int n = static_cast<int>(map.size());
    // The map is read as two halves: a path in the lower one can be started, and id + half is its
    // counterpart. With seven paths half is 3, so path 0 pairs with 3, and path 6 is not reached.
    // A map of one path has no pair and cannot start.
    const int half = n / 2;
    if (half == 0) {
        eng::logOnce("no-paths:" + std::to_string(m_type),
                     "fish type %d: %d path(s) in its map, none can start", m_type, n);
        return;
    }
    const int start = static_cast<int>(std::floor(RandUtil::getRandFraction() * static_cast<float>(half)));
    int id = -1;
    for (int i = 0; i < half; ++i) {
        // The search wraps round from a random start: with half 3 and start 2 it tries 2, 0, 1.
        // The modulo also brings a start equal to half back into range.
        const int candidate = (start + i) % half;
        auto it = map.find(candidate);
        if (it == map.end() || it->second.isCreate) continue;
        id = candidate;
        break;
    }
    if (id < 0) return;
    m_paths->setLocusIsCreate(id, true, m_type);

    // The counterpart may be swum instead, but the mark stays on the lower id, the one the search
    // tests. The double type skips this draw because it uses both paths.
    int used = id;
    if (m_type != FishTypeDouble && RandUtil::getRandNumber(0, 100) <= 50 && id + half < n && map.count(id + half))
        used = id + half;
    const locusInfo& path = map.at(used);
    if (path.fishKinds.empty() || path.points.empty()) {
        eng::logOnce("bad-path:" + std::to_string(m_type) + ":" + std::to_string(used),
                     "fish type %d: path %d has %s; it is not used", m_type, used,
                     path.fishKinds.empty() ? "no fish kind" : "no samples");
        // Nothing has been recorded yet, so no departing fish would ever clear the mark; it has to
        // be undone here.
        m_paths->setLocusIsCreate(id, false, m_type);
        return;
    }

    const int kind = getCreateFishID(path.fishKinds);
    if (m_type != FishTypeWelfare) m_mode = randModeState(kind);
    float interval = path.interval;
    int count = getCreateFishCount(path.minCount, path.maxCount);
    // Kinds 15 to 19 come as a pair unless they swim in single file, where the drawn number
    // stands. From kind 20 on a single fish comes, except that kind 20 comes as two in half of the
    // draws.
    if (kind >= 15 && kind <= 19) {
        if (m_mode != kModeSingleFile) count = 2;
    } else if (kind >= 20) {
        interval = 2;
        count = 1;
        if (kind == 20 && RandUtil::getRandNumber(0, 100) >= 50) count = 2;
    }
    if (count < 1) {
        // No fish would ever leave it, so it would stay taken for good.
        eng::logOnce("no-count:" + std::to_string(m_type) + ":" + std::to_string(used),
                     "fish type %d: path %d plans no fish (%d to %d); it is not used", m_type, used,
                     path.minCount, path.maxCount);
        m_paths->setLocusIsCreate(id, false, m_type);
        return;
    }

    // The path swum and the path marked are stored separately. If path 1 of a half of 4 was marked
    // and 5 is swum, the fish carry 5, and the entry leads back to 1 when they are gone. The first
    // wait is the path's own interval, even where later ones were set to 2 s.
    auto record = [&](int pathId, const locusInfo& p) {
        LocusAndCount entry;
        entry.kind = kind;
        entry.pathId = pathId;
        entry.count = count;
        entry.interval = interval;
        entry.remaining = count;
        entry.countdown = p.interval;
        entry.mode = m_mode;
        entry.formation = addFormationPoints();
        entry.points = p.points;
        m_locus.push_back(std::move(entry));
        m_exist.push_back({pathId, kind, count, id});
    };
    record(used, path);
    // Both paths of the pair get the same kind and number.
    if (m_type == FishTypeDouble) {
        auto partner = map.find(id + half);
        if (partner != map.end() && !partner->second.points.empty()) record(id + half, partner->second);
    }
}

bool FishManager::createFish(const LocusAndCount& entry, float offsetX, float offsetY, int welfareFigure) {
    eng::RefPtr<Fish> fish = Fish::create(entry.kind, entry.points, entry.pathId, offsetX, offsetY, welfareFigure);
    if (!fish) return false;
    // The id is taken only after the fish exists, so a failed creation uses none up.
    const int id = takeId();
    m_layer->addChild(fish, zOrderFor(entry.kind));
    m_fishes[id] = FishManagerInfo{fish, entry.kind};
    return true;
}

int FishManager::takeId() {
    if (m_freedIds.empty()) return m_nextId++;
    const int id = m_freedIds.front();
    m_freedIds.pop_front();
    return id;
}

// The first fish of a burst is already in m_fishes when the second asks, so its size can serve if
// it is swimming. Otherwise 10 by 10 sets the spacing.
eng::Size FishManager::formationFishSize(int kind) const {
    for (const auto& [id, info] : m_fishes) {
        if (info.fishKind == kind && info.fish->getCurFishState() == FishStateSwim) return info.fish->getSpriteSize();
    }
    return {10, 10};
}

int FishManager::sendBurst(LocusAndCount& entry) {
    int created = 0;
    if (entry.mode == kModeWelfare) {
        // A figure of 3 fills the first three corners, 4 fills all corners, and 5 adds the centre.
        for (int i = 0; i < m_welfareFigure && i < static_cast<int>(std::size(kWelfareOffsets)); ++i) {
            if (createFish(entry, kWelfareOffsets[i].x, kWelfareOffsets[i].y, m_welfareFigure)) ++created;
        }
        return created;
    }
    for (int i = 0; i < entry.remaining; ++i) {
        float ox = 0, oy = 0;
        if (i > 0) {
            if (entry.formation.empty()) {
                eng::logOnce("formation-full:" + std::to_string(m_type),
                             "fish type %d: a formation path plans %d fish, more than %d fit; the rest stay out",
                             m_type, entry.count, kMostInFormation);
                break;
            }
            const eng::Size size = formationFishSize(entry.kind);
            // getRandNumber() leaves out its upper bound, as the tide clock's 240 to 419 shows, so
            // this is a valid index. Erasing the slot afterwards keeps two fish from sharing a
            // place.
            const int slot = RandUtil::getRandNumber(0, static_cast<int>(entry.formation.size()));
            const eng::Vec2 pq = entry.formation[static_cast<size_t>(slot)];
            entry.formation.erase(entry.formation.begin() + slot);
            const float jx = static_cast<float>(RandUtil::getRandNumber(0, 25)) / 100;
            const float jy = (static_cast<float>(RandUtil::getRandNumber(0, 25)) +
                              static_cast<float>(RandUtil::getRandNumber(0, 100)) / 100) / 100;
            // Slot -1.5 with a jitter of 0.2 on a fish 80 wide gives 80 * -1.3 = -104.
            ox = size.width * towardsZero(pq.x, jx);
            oy = size.height * towardsZero(pq.y, jy);
        }
        if (createFish(entry, ox, oy, -1)) ++created;
    }
    return created;
}

void FishManager::settleBurst(int pathId, int created) {
    // A burst that sent another number than planned would otherwise leave the path held
    // (fewer) or give it back too early (more).
    auto it = std::find_if(m_exist.begin(), m_exist.end(), [&](const ExistLocusInfo& e) { return e.pathId == pathId; });
    if (it == m_exist.end()) return;
    if (created > 0) {
        it->count = created;
        return;
    }
    m_paths->setLocusIsCreate(it->markedId, false, m_type);
    m_exist.erase(it);
}

void FishManager::addFish(float dt) {
    // Only the shared flag halts this; m_tide does not, so plans made before a tide are still
    // carried out.
    if (FishLayerState::bDingping) return;
    for (size_t i = 0; i < m_locus.size(); ++i) {
        LocusAndCount& entry = m_locus[i];
        if (entry.remaining < 1) {
            m_locus.erase(m_locus.begin() + static_cast<std::ptrdiff_t>(i));
            // Erasing shifts the list and invalidates `entry`, so the pass ends here and the later
            // plans wait for the next call.
            return;
        }
        if (entry.mode == kModeSingleFile) {
            if (entry.countdown <= 0) {
                // A fish that could not be made is counted as one that has left; otherwise the
                // path would wait for it and stay taken.
                if (!createFish(entry, 0, 0, -1)) checkExitsLocus(entry.pathId);
                --entry.remaining;
                entry.countdown = entry.interval;
            } else {
                entry.countdown -= dt;
            }
        } else {
            const int created = sendBurst(entry);
            entry.remaining = 0;
            settleBurst(entry.pathId, created);
        }
    }
}

void FishManager::checkFishsStatus() {
    if (m_fishes.empty()) return;
    // The ids are collected first because erasing inside the loop over the map would invalidate
    // its iterator.
    std::vector<int> finished;
    for (const auto& [id, info] : m_fishes)
        if (info.fish->getCurFishState() == FishStateFinished) finished.push_back(id);
    for (int id : finished) {
        auto it = m_fishes.find(id);
        // This reference keeps the fish alive while the layer and the map both let go of it.
        eng::RefPtr<Fish> fish = it->second.fish;
        checkExitsLocus(fish->getCurLocusMapID());
        forgetRobotTargets(fish.get());
        fish->removeFromParent();
        m_fishes.erase(it);
        m_freedIds.push_back(id);
    }
    if (!finished.empty() && m_fishes.empty() && m_tide) eng::NotificationCenter::instance().post("fishQuit");
}

void FishManager::checkExitsLocus(int pathId) {
    auto it = std::find_if(m_exist.begin(), m_exist.end(), [&](const ExistLocusInfo& e) { return e.pathId == pathId; });
    if (it == m_exist.end()) return;
    // With a count of 3, the first two departures leave 2 and then 1, and the third frees the
    // path.
    if (it->count <= 1) {
        m_paths->setLocusIsCreate(it->markedId, false, m_type);
        m_exist.erase(it);
        return;
    }
    --it->count;
}

void FishManager::welfareClear() {
    if (m_type != FishTypeWelfare) return;
    for (auto& [id, info] : m_fishes) {
        // A fish already in its catch effect (or gone) keeps it.
        const EnumFishState s = info.fish->getCurFishState();
        if (s == FishStateSwim || s == FishStateNoPath) info.fish->fishDead();
    }
}

void FishManager::onGroupComing() {
    // The flag must be set before the post. The last of the eight answers can end a tide without
    // fish at once, and its "fishGroupFinish" clears the flag; setting it afterwards would leave
    // this spawner stopped.
    m_tide = true;
    // A spawner with no path in use has no fish whose departure could trigger the answer in
    // checkFishsStatus(), so it answers here.
    if (m_exist.empty()) eng::NotificationCenter::instance().post("fishQuit");
}

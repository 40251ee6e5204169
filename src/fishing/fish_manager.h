#pragma once
// FishManager: the spawner of one fish type. On its own clock it takes a free path of its
// type from the path store, chooses a kind, an arrangement (single file, formation or
// welfare group) and a number of fish, and sends them along the path; it removes its
// finished fish and gives the path back when the last one has left. The scene calls
// update(dt) for every spawner, then addFish(dt) for every spawner, once per frame.
//
// Silent while the freeze flag (FishLayerState::bDingping) is set, while its paths in use reach
// its limit, and from "fishGroupComing" to "fishGroupFinish" (the tide flag); once the
// tide flag is set and its last fish has gone it posts "fishQuit". The welfare spawner
// clears its fish on "welfareClear". Main thread only.

#include <deque>
#include <map>
#include <vector>

#include "engine/base/ref.h"
#include "engine/base/types.h"
#include "fishing/fish.h"
#include "fishing/fish_types.h"

class FishLayer;
class GameDataXu;

// One path in use, with the fish still to send along it.
struct LocusAndCount {
    int kind = 0;
    int pathId = -1;       // id in the spawner's path map (a partner id included)
    int count = 0;         // fish planned
    float interval = 0;    // seconds between two fish (single file)
    int remaining = 0;     // fish still to create
    float countdown = 0;   // seconds until the next fish (single file)
    int mode = 2;          // 2 single file, 3 or 4 formation, 5 welfare group
    std::vector<eng::Vec2> formation;  // free formation slots, in fish-size units
    std::vector<pointFlag> points;     // the path's samples, copied once when it starts
};

// Bookkeeping of a path in use until its last fish has gone.
struct ExistLocusInfo {
    int pathId = -1;
    int kind = 0;
    int count = 0;     // fish still alive or to come on it
    int markedId = -1;  // the id whose in-use flag was set (a partner's first-series id)
};

// One live fish of a spawner or of the tide.
struct FishManagerInfo {
    eng::RefPtr<Fish> fish;
    int fishKind = 0;
};
using FishMap = std::map<int, FishManagerInfo>;

class FishManager : public eng::Ref {
public:
    // Arrangements.
    static constexpr int kModeSingleFile = 2;
    static constexpr int kModeFormation3 = 3;
    static constexpr int kModeFormation4 = 4;
    static constexpr int kModeWelfare = 5;
    // A formation is its leader and at most four slots.
    static constexpr int kMostInFormation = 5;

    // `layer` (where fish are added) and `paths` (null: GameDataXu::sharedStaticData())
    // are borrowed and must outlive the spawner. The room (GameHallState::RoomType) is
    // read now.
    FishManager(FishLayer* layer, EnumFishType type, GameDataXu* paths = nullptr);
    ~FishManager() override;

    // The spawner clock: removes finished fish, then counts down and starts a new path.
    void update(float dt);
    // Sends the fish due on the paths in use.
    void addFish(float dt);

    float getCreateTime() const { return m_createTime; }
    void setCreateTime(float t) { m_createTime = t; }

    EnumFishType getType() const { return m_type; }
    int getPathLimit() const { return m_pathLimit; }
    // Paths in use: from their start until their last fish has gone.
    int pathsInUse() const { return static_cast<int>(m_exist.size()); }
    bool isTideSet() const { return m_tide; }
    int getWelfareFigure() const { return m_welfareFigure; }
    const FishMap& getFishMap() const { return m_fishes; }
    const std::vector<LocusAndCount>& getLocusList() const { return m_locus; }
    const std::vector<ExistLocusInfo>& getExistList() const { return m_exist; }

    // The decisions, each drawing from RandUtil.
    // A kind of `kinds`, preferring kinds that no path in use carries; -1 for an empty list.
    int getCreateFishID(const std::vector<int32_t>& kinds);
    // The arrangement for a new path of this spawner carrying `kind`.
    int randModeState(int kind);
    // The number of fish for a new path.
    int getCreateFishCount(int lo, int hi);
    // Four formation slots.
    static std::vector<eng::Vec2> addFormationPoints();

    void randLocus();
    void randWelfareLocus();
    void checkFishsStatus();
    void checkExitsLocus(int pathId);
    void welfareClear();

    // The table of the types: clock at start, clock after each new path (both may draw),
    // paths at once in `room`.
    static float startClock(EnumFishType type);
    static float restartClock(EnumFishType type);
    static int pathLimit(EnumFishType type, int room);
    // The arrangement for a draw r (1 to 65) of the mode table; types 5 to 8 do not draw.
    static int modeForDraw(int kind, int r);

private:
    void onGroupComing();
    bool createFish(const LocusAndCount& entry, float offsetX, float offsetY, int welfareFigure);
    int sendBurst(LocusAndCount& entry);
    eng::Size formationFishSize(int kind) const;
    void settleBurst(int pathId, int created);
    int takeId();

    FishLayer* m_layer;   // borrowed
    GameDataXu* m_paths;  // borrowed
    EnumFishType m_type;
    float m_createTime = 0;
    int m_pathLimit = 0;
    std::vector<LocusAndCount> m_locus;
    std::vector<ExistLocusInfo> m_exist;
    FishMap m_fishes;
    int m_nextId = 0;
    std::deque<int> m_freedIds;
    int m_mode = kModeSingleFile;
    int m_welfareFigure = 3;
    bool m_tide = false;
};

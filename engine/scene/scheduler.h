#pragma once
// Scheduler: per-frame updates and timers, keyed by a target (any Ref: a node, the action
// manager, a game object) and, for timers, a key string.
//
// One call of update(dt) is one frame:
//   1. per-frame updates, lowest priority value first, equal priorities in order of
//      scheduling (the action manager runs at kSystemPriority, before everything else);
//   2. timers, in order of scheduling.
// Timer accounting: a timer adds each frame's dt to its elapsed time; when the elapsed time
// reaches its interval (>=, to within kTimerEpsilon, so that float frame times that add up
// to a whole interval count as reaching it) it fires once, with the elapsed time as its dt, and restarts
// from 0. It fires at most once per frame and the part of the elapsed time beyond the
// interval is dropped, so a 1 s timer at 0.3 s frames fires every 4 frames with dt 1.2.
// An interval of 0 fires every frame. A one-shot timer fires once, when its delay is
// reached, with the elapsed time as its dt.
//
// Anything scheduled during a frame first runs in the next one. Anything unscheduled
// during a frame is only marked, and swept after the walk. A target is held (retained)
// while it is being called, so a callback may drop the last owner of its own target. A
// target that dies is unscheduled by itself. Paused targets (nodes that are not running)
// keep their timers but do not tick. Main thread only.

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/ref.h"

namespace eng {
// How close an elapsed time may fall short of an interval and still count as reaching it.
inline constexpr float kTimerEpsilon = 1e-6f;
}  // namespace eng

namespace eng {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr int kSystemPriority = std::numeric_limits<int>::min();

    Scheduler();
    ~Scheduler();
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // One per-frame update per target; scheduling again only changes the priority (from
    // the next frame on).
    void scheduleUpdate(Ref* target, int priority, Callback fn, bool paused);
    void unscheduleUpdate(Ref* target);
    bool isUpdateScheduled(const Ref* target) const;

    // Repeats `fn` every `interval` seconds (0 = every frame). Scheduling a key that is
    // already scheduled for the target only changes its interval: the time it has
    // gathered and its callback stay.
    void schedule(Callback fn, Ref* target, float interval, bool paused, const std::string& key);
    // Runs `fn` once after `delay` seconds; an already pending key keeps its time.
    void scheduleOnce(Callback fn, Ref* target, float delay, bool paused, const std::string& key);
    void unschedule(const std::string& key, Ref* target);
    bool isScheduled(const std::string& key, const Ref* target) const;

    // The update and every timer of the target.
    void unscheduleAllForTarget(Ref* target);
    void unscheduleAll();

    // A new target takes the paused state it is first scheduled with.
    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Multiplies every frame's dt (1 = real time).
    void setTimeScale(float scale) { m_timeScale = scale; }
    float getTimeScale() const { return m_timeScale; }

    void update(float dt);

private:
    struct Entry {
        Ref* target = nullptr;  // observer: unscheduled when the target dies
        std::string key;
        Callback fn;
        int priority = 0;
        uint64_t seq = 0;
        float interval = 0;
        float elapsed = 0;
        bool isUpdate = false;
        bool once = false;
        bool paused = false;
        bool dead = false;
    };
    struct TargetRecord {
        Entry* update = nullptr;
        std::vector<Entry*> timers;
        bool paused = false;
    };

    TargetRecord& recordFor(Ref* target, bool paused);
    Entry* findTimer(const std::string& key, const Ref* target) const;
    void addTimer(Callback fn, Ref* target, float interval, bool once, bool paused,
                  const std::string& key);
    void kill(Entry* e);
    void eraseRecordIfEmpty(const Ref* target);
    void mergePending();
    void sweep();
    static void onTargetDestroyed(void* self, Ref* dying);

    std::vector<std::unique_ptr<Entry>> m_updates;  // sorted by (priority, seq)
    std::vector<std::unique_ptr<Entry>> m_timers;   // in order of scheduling
    std::vector<std::unique_ptr<Entry>> m_pending;  // scheduled since the last frame began
    std::unordered_map<const Ref*, TargetRecord> m_targets;
    uint64_t m_nextSeq = 0;
    float m_timeScale = 1;
    bool m_updating = false;
    bool m_needsSweep = false;
    bool m_resort = false;
};

}  // namespace eng

/*
 * Drives a Scheduler by hand, with one update(dt) call standing for one frame, and compares what
 * the callbacks noted in captured locals with the expected order, counts or times. Each test
 * builds its Scheduler before its targets; locals are destroyed in reverse, so the targets die
 * while the scheduler still exists. The accounting test is a table of cases, and the others act
 * out one situation each, such as rescheduling, pausing or dropping a target inside a callback.
 * Frame times like 0.25 and 0.5 add up without rounding in a float, so those cases turn on the
 * rules alone.
 */
#include "engine/scene/scheduler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace eng {
namespace {

// Reports its own destruction through a flag owned by the test. The flag must outlive the target,
// because the destructor writes to it; a null pointer means nobody is watching.
struct Target : Ref {
    ~Target() override {
        if (destroyed) *destroyed = true;
    }
    bool* destroyed = nullptr;
};

RefPtr<Target> makeTarget() { return RefPtr<Target>(new Target()); }

// One row of the accounting table. Frames in fireFrames count from 1, and firstDt is compared with
// the dt of the first firing only.
struct FireCase {
    const char* what;
    bool once;
    float interval;
    float dt;
    int frames;
    std::vector<int> fireFrames;
    float firstDt;
};

// The accounting: dt adds up in a float; the timer fires when the sum reaches the interval
// (to within a microsecond),
// gets the sum as its dt, and starts again from 0 (what is beyond the interval is dropped).
TEST(SchedulerTest, TimersFireWhenTheGatheredTimeReachesTheirInterval) {
    // The 0.3 s row tells dropping from carrying over: 0.3, 0.6, 0.9, 1.2 fires at frame 4, and
    // from 0 the next firing is frame 8. Were the extra 0.2 kept, 0.2 + 3 * 0.3 = 1.1 would fire
    // already at frame 7.
    const FireCase cases[] = {
        {"exact quarters", false, 1.0f, 0.25f, 9, {4, 8}, 1.0f},
        {"remainder dropped", false, 1.0f, 0.3f, 9, {4, 8}, 1.2f},
        {"every frame", false, 0.0f, 0.25f, 3, {1, 2, 3}, 0.25f},
        {"half second at 60 fps", false, 0.5f, 1.0f / 60, 61, {30, 60}, 0.5000002f},
        // 60 float steps of 1/60 come to just under 1; that still counts as a whole second.
        {"one second at 60 fps", false, 1.0f, 1.0f / 60, 122, {60, 120}, 1.0f},
        {"one second at 50 fps", false, 1.0f, 1.0f / 50, 101, {50, 100}, 1.0f},
        {"one-shot", true, 0.5f, 0.25f, 6, {2}, 0.5f},
        {"one-shot without delay", true, 0.0f, 0.25f, 3, {1}, 0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Scheduler s;
        RefPtr<Target> t = makeTarget();
        std::vector<int> fired;
        std::vector<float> dts;
        // Declared outside the loop because the callback captures it by reference and records the
        // frame being run.
        int frame = 0;
        auto fn = [&](float dt) {
            fired.push_back(frame);
            dts.push_back(dt);
        };
        if (c.once)
            s.scheduleOnce(fn, t, c.interval, false, "k");
        else
            s.schedule(fn, t, c.interval, false, "k");
        for (frame = 1; frame <= c.frames; ++frame) s.update(c.dt);
        EXPECT_EQ(fired, c.fireFrames);
        // Stops here if nothing fired, since the next check reads dts[0].
        ASSERT_FALSE(dts.empty());
        EXPECT_NEAR(dts[0], c.firstDt, 1e-6);
        // A repeating timer stays scheduled after firing, while a one-shot gives up its key.
        EXPECT_EQ(s.isScheduled("k", t), !c.once);
    }
}

TEST(SchedulerTest, UpdatesRunByPriorityThenOrderOfSchedulingBeforeTimers) {
    Scheduler s;
    std::vector<std::string> calls;
    auto a = makeTarget(), b = makeTarget(), c = makeTarget(), d = makeTarget(), e = makeTarget();
    // Scheduled first but expected last, so the order cannot come from scheduling alone. In the
    // same way a, with priority 5, is scheduled before b and c and must run after them.
    s.schedule([&](float) { calls.push_back("timer"); }, e, 0, false, "t");
    s.scheduleUpdate(a, 5, [&](float) { calls.push_back("a:5"); }, false);
    s.scheduleUpdate(b, 0, [&](float) { calls.push_back("b:0"); }, false);
    s.scheduleUpdate(c, 0, [&](float) { calls.push_back("c:0"); }, false);
    s.scheduleUpdate(d, Scheduler::kSystemPriority, [&](float) { calls.push_back("d:sys"); }, false);
    s.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"d:sys", "b:0", "c:0", "a:5", "timer"}));
}

TEST(SchedulerTest, WorkScheduledDuringAFrameFirstRunsInTheNext) {
    Scheduler s;
    auto host = makeTarget(), late = makeTarget();
    std::vector<std::string> calls;
    bool added = false;
    s.scheduleUpdate(host, 0, [&](float) {
        calls.push_back("host");
        // Lets the second frame run host without scheduling the late work again.
        if (added) return;
        added = true;
        // Priority -10 sorts ahead of host's 0. In this frame that position has already been
        // passed, so late must wait; in the next frame it runs before host.
        s.scheduleUpdate(late, -10, [&](float) { calls.push_back("late update"); }, false);
        s.schedule([&](float) { calls.push_back("late timer"); }, late, 0, false, "t");
    }, false);
    s.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"host"}));
    calls.clear();
    s.update(0.1f);
    EXPECT_EQ(calls, (std::vector<std::string>{"late update", "host", "late timer"}));
}

TEST(SchedulerTest, WorkUnscheduledDuringAFrameIsNotCalledAgain) {
    Scheduler s;
    auto a = makeTarget(), b = makeTarget();
    int aCalls = 0, bCalls = 0, bTimer = 0;
    s.scheduleUpdate(a, 0, [&](float) {
        ++aCalls;
        s.unscheduleUpdate(a);  // itself, while running
        // b has priority 1, so the walk has not reached it yet: both its update and its timer must
        // be skipped within this same frame.
        s.unscheduleAllForTarget(b);
    }, false);
    s.scheduleUpdate(b, 1, [&](float) { ++bCalls; }, false);
    s.schedule([&](float) { ++bTimer; }, b, 0, false, "t");
    s.update(0.1f);
    // A second frame shows that the removals last beyond the frame in which they were made.
    s.update(0.1f);
    EXPECT_EQ(aCalls, 1);
    EXPECT_EQ(bCalls, 0);
    EXPECT_EQ(bTimer, 0);
    EXPECT_FALSE(s.isUpdateScheduled(a));
    EXPECT_FALSE(s.isScheduled("t", b));
}

TEST(SchedulerTest, ATargetDroppedByItsOwnCallbackLivesUntilTheCallbackReturns) {
    Scheduler s;
    bool destroyed = false;
    bool aliveDuringCall = false;
    RefPtr<Target> owner = makeTarget();
    owner->destroyed = &destroyed;
    // A plain pointer that holds no reference, so owner remains the only owner the test has.
    Target* raw = owner.get();
    s.scheduleOnce([&](float) {
        owner = nullptr;  // the last owner lets go
        // The flag is tested first, so raw is not dereferenced if the target has already been
        // destroyed.
        aliveDuringCall = !destroyed && raw->referenceCount() > 0;
    }, raw, 0, false, "drop");
    s.update(0.1f);
    EXPECT_TRUE(aliveDuringCall);
    // The scheduler's hold on the target must end by the time update returns; otherwise the target
    // would leak.
    EXPECT_TRUE(destroyed);
}

TEST(SchedulerTest, ATargetThatDiesIsUnscheduledAndNeverCalled) {
    Scheduler s;
    int calls = 0;
    RefPtr<Target> t = makeTarget();
    Target* raw = t.get();
    s.scheduleUpdate(raw, 0, [&](float) { ++calls; }, false);
    s.schedule([&](float) { ++calls; }, raw, 0, false, "t");
    s.update(0.1f);
    // One call from the update and one from the timer, whose interval of 0 makes it due in the
    // first frame.
    EXPECT_EQ(calls, 2);
    t = nullptr;
    s.update(0.1f);
    EXPECT_EQ(calls, 2);
    // raw now points to a destroyed object, so it can serve only as an address to look up and must
    // not be dereferenced.
    EXPECT_FALSE(s.isUpdateScheduled(raw));
}

TEST(SchedulerTest, PausedTargetsKeepTheirTimeAndResume) {
    Scheduler s;
    auto t = makeTarget();
    int fired = 0;
    s.schedule([&](float) { ++fired; }, t, 1.0f, true, "t");  // scheduled paused
    EXPECT_TRUE(s.isTargetPaused(t));
    // Eight quarters make 2 s, enough for two firings if a paused timer gathered time.
    for (int i = 0; i < 8; ++i) s.update(0.25f);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(t);
    // Gathers 0.75 s, just one quarter short of the interval. The paused frame that follows would
    // complete it if it were counted.
    for (int i = 0; i < 3; ++i) s.update(0.25f);
    s.pauseTarget(t);
    s.update(0.25f);
    EXPECT_EQ(fired, 0);
    s.resumeTarget(t);
    s.update(0.25f);  // the fourth quarter it gathers
    EXPECT_EQ(fired, 1);
}

TEST(SchedulerTest, SchedulingAKeyAgainKeepsItsTimeAndCallback) {
    Scheduler s;
    auto t = makeTarget();
    std::vector<std::string> calls;
    s.scheduleOnce([&](float) { calls.push_back("first"); }, t, 1.0f, false, "cleanup");
    s.update(0.5f);
    // If this call restarted the time, the next frame would reach only 0.5 of 1.0 and nothing
    // would fire. If it replaced the callback, "second" would be recorded.
    s.scheduleOnce([&](float) { calls.push_back("second"); }, t, 1.0f, false, "cleanup");
    s.update(0.5f);  // a pending one-shot keeps its time: due now
    EXPECT_EQ(calls, (std::vector<std::string>{"first"}));

    // An interval changes, and applies from the time gathered so far.
    int ticks = 0;
    s.schedule([&](float) { ++ticks; }, t, 1.0f, false, "tick");
    s.update(0.25f);
    // 0.25 s gathered plus the next 0.25 s reaches the new interval of 0.5. The result tells the
    // outcomes apart: 1 is the old callback, 100 would be the new one, and 0 would mean the
    // gathered time was lost.
    s.schedule([&](float) { ticks += 100; }, t, 0.5f, false, "tick");
    s.update(0.25f);
    EXPECT_EQ(ticks, 1);
}

TEST(SchedulerTest, AOneShotMayScheduleItsOwnKeyAgain) {
    Scheduler s;
    auto t = makeTarget();
    int fired = 0;
    // A named std::function, so that the lambda can pass itself on by reference; it has to stay
    // alive while the timer may still fire.
    std::function<void(float)> again = [&](float) {
        if (++fired < 3) s.scheduleOnce(again, t, 0, false, "again");
    };
    s.scheduleOnce(again, t, 0, false, "again");
    // Firings 1 and 2 schedule the key again from inside the callback, so it fires in frames 1, 2
    // and 3. Frames 4 and 5 show that the chain has ended.
    for (int i = 0; i < 5; ++i) s.update(0.1f);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(s.isScheduled("again", t));
}

TEST(SchedulerTest, TimeScaleStretchesEveryDt) {
    Scheduler s;
    auto t = makeTarget();
    float seen = 0;
    s.scheduleUpdate(t, 0, [&](float dt) { seen = dt; }, false);
    s.setTimeScale(0.5f);
    s.update(0.25f);
    // 0.25 s of frame time at half speed arrives as 0.125 s.
    EXPECT_FLOAT_EQ(seen, 0.125f);
}

}  // namespace
}  // namespace eng

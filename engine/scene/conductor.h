#pragma once
// Conductor: the process-wide frame loop. It owns the running scene, the scheduler, the
// action manager and the event dispatcher, and knows the visible area.
//
// One frame is mainLoop(dt): the scheduler's update (actions, per-frame updates, timers),
// then a pending scene switch, then the frame counter moves on. Drawing is separate:
// drawScene visits the running scene. A scene given to replaceScene (the first one and every
// next one) takes over at the end of the next frame: the old scene gets onExit and cleanup
// and is released, the new one gets onEnter. While the loop is paused (the app is in the
// background) mainLoop does nothing.
//
// Visible area under the fixed-width policy: the whole design width is visible, scaled to
// the frame's width (scale = frame width / design width), and the visible height is the
// frame height / scale; the origin is 0,0. Main thread only.

#include <cstdint>
#include <memory>

#include "engine/base/ref.h"
#include "engine/base/types.h"

namespace eng {

class ActionManager;
class EventDispatcher;
class RenderContext;
class Scene;
class Scheduler;

class Conductor {
public:
    // Process-wide; never null.
    static Conductor& instance();

    // --- scenes ---
    // Shows `scene` from the end of the next frame; null is ignored (logged).
    void replaceScene(Ptr<Scene> scene);
    Scene* getRunningScene() const { return m_running.get(); }

    // --- frame loop ---
    void mainLoop(float dt);
    void drawScene(RenderContext& ctx);
    void pauseLoop() { m_loopPaused = true; }
    void resumeLoop() { m_loopPaused = false; }
    bool isLoopPaused() const { return m_loopPaused; }
    // The seconds per frame the host should aim for.
    void setFrameInterval(double seconds) { m_frameInterval = seconds; }
    double getFrameInterval() const { return m_frameInterval; }
    // The dt of the last frame.
    float getDeltaTime() const { return m_deltaTime; }
    // Frames run since start (or reset); frames while paused do not count.
    uint64_t getTotalFrames() const { return m_frames; }
    // Asks the host to quit after the current frame.
    void end() { m_endRequested = true; }
    bool isEndRequested() const { return m_endRequested; }

    // --- visible area ---
    // The window (or screen) size in pixels, from the host.
    void setFrameSize(float width, float height);
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return m_designSize; }
    // Design units; before a design resolution is set, the frame size.
    Size getVisibleSize() const { return m_visibleSize; }
    // Pixels per design unit.
    float getFrameScale() const { return m_scale; }
    // A point in frame pixels (origin top left, y down) to design units (y up).
    Vec2 convertFrameToDesign(Vec2 framePoint) const;

    Scheduler& scheduler() { return *m_scheduler; }
    ActionManager& actions() { return *m_actionManager; }
    EventDispatcher& events() { return *m_dispatcher; }

    // Back to a fresh conductor: the scenes are ended and dropped with every timer, action,
    // listener and setting. For tests and for a host that starts over.
    void reset();

private:
    Conductor();
    ~Conductor() = delete;  // lives for the whole process
    void switchScene();
    void updateVisibleSize();
    void build();

    RefPtr<Scene> m_running;
    RefPtr<Scene> m_next;
    std::unique_ptr<Scheduler> m_scheduler;
    RefPtr<ActionManager> m_actionManager;
    std::unique_ptr<EventDispatcher> m_dispatcher;
    bool m_loopPaused = false;
    bool m_endRequested = false;
    double m_frameInterval = 1.0 / 60;
    float m_deltaTime = 0;
    uint64_t m_frames = 0;
    Size m_frameSize{1024, 768};
    Size m_designSize;
    bool m_hasDesign = false;
    Size m_visibleSize{1024, 768};
    float m_scale = 1;
};

}  // namespace eng

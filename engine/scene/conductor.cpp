/*
 * Runs the frames of the one process-wide conductor, switches scenes between them and works out
 * the visible area. mainLoop advances the scheduler, which drives the action manager through the
 * update registered in build, and then lets a pending scene take over. replaceScene only fills
 * m_next; switchScene moves it to m_running. Both size setters end in updateVisibleSize, which
 * also resizes the running scene.
 */
#include "engine/scene/conductor.h"

#include "engine/action/action_manager.h"
#include "engine/base/log.h"
#include "engine/event/event_dispatcher.h"
#include "engine/scene/scene.h"
#include "engine/scene/scheduler.h"

namespace eng {

Conductor& Conductor::instance() {
    // The object is never deleted, so nothing that runs while the process exits can find it
    // already destroyed.
    static auto* d = new Conductor();
    return *d;
}

Conductor::Conductor() { build(); }

void Conductor::build() {
    m_scheduler = std::make_unique<Scheduler>();
    m_actionManager = RefPtr<ActionManager>(new ActionManager());
    m_dispatcher = std::make_unique<EventDispatcher>();
    ActionManager* am = m_actionManager.get();
    // The callback holds a plain pointer, so it must be gone before the manager is: reset calls
    // unscheduleAll before it lets the old manager go.
    m_scheduler->scheduleUpdate(am, Scheduler::kSystemPriority, [am](float dt) { am->update(dt); },
                                false);
}

void Conductor::reset() {
    // End the scenes first, while the scheduler and the rest still know their nodes.
    if (m_running) {
        m_running->onExit();
        m_running->cleanupSubtree();
    }
    // A pending scene was never entered, so it is dropped without onExit or cleanup.
    m_next = nullptr;
    RefPtr<Scene> old = std::move(m_running);
    m_running = nullptr;
    m_actionManager->removeAllActions();
    m_dispatcher->detachAll();
    m_scheduler->unscheduleAll();
    old = nullptr;
    // Fresh parts; the old ones go after the new ones are in place, so that nodes freed on
    // the way find a conductor to talk to.
    auto oldScheduler = std::move(m_scheduler);
    auto oldActions = std::move(m_actionManager);
    auto oldDispatcher = std::move(m_dispatcher);
    build();
    oldActions = nullptr;
    oldDispatcher.reset();
    oldScheduler.reset();

    m_loopPaused = false;
    m_endRequested = false;
    m_frameInterval = 1.0 / 60;
    m_deltaTime = 0;
    m_frames = 0;
    m_frameSize = {1024, 768};
    m_designSize = {};
    m_hasDesign = false;
    updateVisibleSize();
}

void Conductor::replaceScene(Ptr<Scene> scene) {
    if (!scene) {
        log("Conductor: ignored a null scene");
        return;
    }
    // A second call before the switch replaces the first, whose scene is then never entered.
    m_next.reset(scene);
}

void Conductor::switchScene() {
    // m_next is emptied before any scene callback runs, so a replaceScene made in onExit or
    // onEnter is kept for the following frame.
    RefPtr<Scene> next = std::move(m_next);
    m_next = nullptr;
    RefPtr<Scene> old = std::move(m_running);
    if (old == next) {
        // Replacing a scene by itself: nothing to end or start.
        m_running = std::move(old);
        return;
    }
    if (old) {
        // m_running is already null here, so getRunningScene gives null during the old scene's
        // onExit and cleanup.
        old->onExit();
        old->cleanupSubtree();
    }
    m_running = std::move(next);
    m_running->onEnter();
    // `old` is released here, after the new scene is in place.
}

void Conductor::mainLoop(float dt) {
    if (m_loopPaused) return;
    m_deltaTime = dt;
    m_scheduler->update(dt);
    // Checking after the update lets a scene asked for by one of its callbacks take over in this
    // same frame.
    if (m_next) switchScene();
    ++m_frames;
}

void Conductor::drawScene(RenderContext& ctx) {
    if (m_running) m_running->visit(ctx, AffineTransform::identity(), 255, Rgb::white());
}

void Conductor::setFrameSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("Conductor: ignored frame size %gx%g", width, height);
        return;
    }
    m_frameSize = {width, height};
    updateVisibleSize();
}

void Conductor::setDesignResolutionSize(float width, float height) {
    if (width <= 0 || height <= 0) {
        log("Conductor: ignored design resolution %gx%g", width, height);
        return;
    }
    m_designSize = {width, height};
    m_hasDesign = true;
    updateVisibleSize();
}

void Conductor::updateVisibleSize() {
    if (!m_hasDesign) {
        m_scale = 1;
        m_visibleSize = m_frameSize;
    } else {
        // A 1280 x 720 frame with a 1024 x 768 design gives a scale of 1.25 and a visible height
        // of 720 / 1.25 = 576. The design height plays no part.
        m_scale = m_frameSize.width / m_designSize.width;
        m_visibleSize = {m_designSize.width, m_frameSize.height / m_scale};
    }
    if (m_running) m_running->setContentSize(m_visibleSize);
}

Vec2 Conductor::convertFrameToDesign(Vec2 p) const {
    // At that scale the frame point 320, 180 becomes x = 256 and y = 576 - 144 = 432.
    return {p.x / m_scale, m_visibleSize.height - p.y / m_scale};
}

}  // namespace eng

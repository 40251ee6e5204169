#pragma once
// For the widget tests: a fresh Conductor with a running scene, frame stepping and fingers.

#include <gtest/gtest.h>

#include "engine/event/event_dispatcher.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"

namespace eng::test_support {

class UiTest : public ::testing::Test {
protected:
    static constexpr float kFrame = 1.0f / 60;

    void SetUp() override {
        Conductor::instance().reset();
        RefPtr<Scene> s = Scene::create();
        Conductor::instance().replaceScene(s);
        frames(1);
        scene = Conductor::instance().getRunningScene();
    }
    void TearDown() override { Conductor::instance().reset(); }

    void frames(int n) {
        for (int i = 0; i < n; ++i) Conductor::instance().mainLoop(kFrame);
    }
    EventDispatcher& events() { return Conductor::instance().events(); }
    void down(float x, float y) { events().dispatchTouch(TouchPhase::Began, 0, {x, y}); }
    void move(float x, float y) { events().dispatchTouch(TouchPhase::Moved, 0, {x, y}); }
    void up(float x, float y) { events().dispatchTouch(TouchPhase::Ended, 0, {x, y}); }
    void tap(float x, float y) {
        down(x, y);
        up(x, y);
    }
    // A finger dragged from `a` to `b` in `steps` moves, one per frame.
    void drag(Vec2 a, Vec2 b, int steps, bool lift = true) {
        down(a.x, a.y);
        for (int i = 1; i <= steps; ++i) {
            frames(1);
            Vec2 p = a + (b - a) * (static_cast<float>(i) / steps);
            move(p.x, p.y);
        }
        if (lift) up(b.x, b.y);
    }

    Scene* scene = nullptr;
};

}  // namespace eng::test_support

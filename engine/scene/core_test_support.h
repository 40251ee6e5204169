#pragma once
// Shared by the engine-core tests: a fresh Conductor per test, frame stepping, and a
// stand-in drawing context.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/conductor.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace eng {

// The core library does not link the renderer, and visit only passes the context on to
// draw, so the core tests can stand in an empty one.
class RenderContext {};

namespace test_support {

inline constexpr float kFrame = 1.0f / 60;

class CoreTest : public ::testing::Test {
protected:
    void SetUp() override { Conductor::instance().reset(); }
    void TearDown() override { Conductor::instance().reset(); }

    Conductor& conductor() { return Conductor::instance(); }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) conductor().mainLoop(dt);
    }

    // A running scene, entered by one frame.
    Scene* runScene() {
        RefPtr<Scene> s = Scene::create();
        conductor().replaceScene(s);
        frames(1);
        return conductor().getRunningScene();
    }
};

// A node that records its draws into a shared log, with the cascaded opacity it saw.
class DrawProbe : public Node {
public:
    static RefPtr<DrawProbe> create(std::string name, std::vector<std::string>* out) {
        RefPtr<DrawProbe> p(new DrawProbe());
        p->setName(std::move(name));
        p->m_out = out;
        return p;
    }
    void draw(RenderContext&, const AffineTransform& world) override {
        m_out->push_back(getName());
        lastWorld = world;
    }
    AffineTransform lastWorld;

private:
    std::vector<std::string>* m_out = nullptr;
};

}  // namespace test_support
}  // namespace eng

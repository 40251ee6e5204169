// Cost of one frame of the engine with a crowded scene: 2,000 nodes, each running a
// forever-repeating move-and-turn sequence and its own per-frame update (about what a
// full fishing scene asks of the scheduler and the action manager).
//   FrameWithSwimmingNodes    the frame loop alone (actions, updates, timers)
//   FrameWithSwimmingSprites  the same nodes as sprites of one sheet, and the scene walk:
//     transforms, visibility, the opacity cascade, leaving out what is off screen, batching
//     and queueing for the software backend; the backend's drawing of the queue is not
//     counted, and goes to a frame so small that it leaves the caches as they were (a
//     full frame of pixels between two engine frames would take the scene out of them).
//     A fifth of the sprites swim outside the visible area.
// Goal: a median of at most 0.25 ms per frame on one core, each. The sprites' times are the
// thread's processor time, so that other work on the machine counts less.

#include <benchmark/benchmark.h>
#include <time.h>

#include <vector>

#include "engine/action/actions.h"
#include "engine/render/software_renderer.h"
#include "engine/resource/texture.h"
#include "engine/scene/conductor.h"
#include "engine/scene/scene.h"
#include "engine/ui/sprite.h"

namespace {

using namespace eng;

constexpr float kFrame = 1.0f / 60;

// Stands in for a fish's per-frame check: reads its state, decides whether it is done.
class Swimmer : public Node {
public:
    static RefPtr<Swimmer> create() { return RefPtr<Swimmer>(new Swimmer()); }
    void update(float dt) override {
        m_age += dt;
        if (getPositionX() > 1e9f) m_finished = true;
    }
    bool finished() const { return m_finished; }

private:
    float m_age = 0;
    bool m_finished = false;
};

void BM_FrameWithSwimmingNodes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Conductor* conductor = &Conductor::instance();
    conductor->reset();
    RefPtr<Scene> scene = Scene::create();
    conductor->replaceScene(scene);
    conductor->mainLoop(kFrame);
    for (int i = 0; i < count; ++i) {
        RefPtr<Swimmer> n = Swimmer::create();
        n->setPosition(static_cast<float>(i % 1024), static_cast<float>(i % 768));
        scene->addChild(n, i % 7);
        n->scheduleUpdate();
        n->runAction(RepeatForever::create(Sequence::create({
            MoveBy::create(0.4f + 0.001f * static_cast<float>(i % 100), {30, 10}),
            RotateBy::create(0.3f, 45),
            MoveBy::create(0.4f, {-30, -10}),
        })));
    }
    conductor->mainLoop(kFrame);  // everything scheduled above joins in

    for (auto _ : state) conductor->mainLoop(kFrame);

    state.counters["nodes"] = count;
    benchmark::DoNotOptimize(scene->getChildren().front()->getPosition());
    conductor->reset();
}

double threadSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// A fish: a frame of a sheet, with its own per-frame check.
class SwimmingSprite : public Sprite {
public:
    static RefPtr<SwimmingSprite> create(Ptr<SpriteFrame> frame) {
        RefPtr<SwimmingSprite> s(new SwimmingSprite());
        s->init();
        s->setSpriteFrame(frame);
        return s;
    }
    void update(float dt) override {
        m_age += dt;
        if (getPositionX() > 1e9f) m_finished = true;
    }

private:
    float m_age = 0;
    bool m_finished = false;
};

void BM_FrameWithSwimmingSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Conductor* conductor = &Conductor::instance();
    conductor->reset();
    conductor->setFrameSize(1024, 768);
    conductor->setDesignResolutionSize(1024, 768);
    // The visible 1,024 x 768 units on a frame of 64 x 48 pixels: everything before the
    // backend's drawing goes as it would at full size.
    auto renderer = SoftwareRenderer::create(64, 48);
    // A 512 x 512 sheet of 64 x 64 frames.
    auto sheet = Texture::createFromPixels(512, 512, std::vector<uint8_t>(512 * 512 * 4, 200), "sheet");
    std::vector<RefPtr<SpriteFrame>> frames;
    for (int i = 0; i < 64; ++i) {
        frames.push_back(SpriteFrame::createWithTexture(sheet, Rect(static_cast<float>(i % 8 * 64),
                                                                    static_cast<float>(i / 8 * 64), 64, 64)));
    }
    RefPtr<Scene> scene = Scene::create();
    conductor->replaceScene(scene);
    conductor->mainLoop(kFrame);
    RefPtr<Node> school = Node::create();  // fish swim in a layer, as in the fishing scene
    scene->addChild(school);
    for (int i = 0; i < count; ++i) {
        RefPtr<SwimmingSprite> n = SwimmingSprite::create(frames[static_cast<size_t>(i % 64)]);
        // Every fifth one off screen, beyond the right edge.
        const float x = i % 5 == 4 ? 1100.0f + static_cast<float>(i % 200) : static_cast<float>(i % 1000);
        n->setPosition(x, static_cast<float>(i * 7 % 768));
        n->setScale(0.4f + 0.001f * static_cast<float>(i % 300));
        n->setOpacity(static_cast<uint8_t>(128 + i % 128));
        school->addChild(n, i % 7);
        n->scheduleUpdate();
        n->runAction(RepeatForever::create(Sequence::create({
            MoveBy::create(0.4f + 0.001f * static_cast<float>(i % 100), {30, 10}),
            RotateBy::create(0.3f, 45),
            MoveBy::create(0.4f, {-30, -10}),
        })));
    }
    conductor->mainLoop(kFrame);  // everything scheduled above joins in
    const Size visible = conductor->getVisibleSize();

    for (auto _ : state) {
        const double t0 = threadSeconds();
        conductor->mainLoop(kFrame);
        conductor->drawScene(renderer->beginFrame(visible));
        const double t1 = threadSeconds();
        renderer->endFrame();  // the backend draws the frame's queue: not counted
        state.SetIterationTime(t1 - t0);
    }

    const RenderStats& stats = renderer->context().stats();
    state.counters["nodes"] = count;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["culled"] = stats.culled;
    conductor->reset();
}

BENCHMARK(BM_FrameWithSwimmingNodes)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_FrameWithSwimmingSprites)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

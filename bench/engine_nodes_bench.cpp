// Cost of one frame of the engine core with a crowded scene: 2,000 nodes, each running a
// forever-repeating move-and-turn sequence and its own per-frame update (about what a
// full fishing scene asks of the scheduler and the action manager). Goal: a median of at
// most 0.25 ms per frame on one core.

#include <benchmark/benchmark.h>

#include "engine/action/actions.h"
#include "engine/scene/director.h"
#include "engine/scene/scene.h"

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
    Director* director = &Director::instance();
    director->reset();
    RefPtr<Scene> scene = Scene::create();
    director->runWithScene(scene);
    director->mainLoop(kFrame);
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
    director->mainLoop(kFrame);  // everything scheduled above joins in

    for (auto _ : state) director->mainLoop(kFrame);

    state.counters["nodes"] = count;
    benchmark::DoNotOptimize(scene->getChildren().front()->getPosition());
    director->reset();
}

BENCHMARK(BM_FrameWithSwimmingNodes)
    ->Arg(2000)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

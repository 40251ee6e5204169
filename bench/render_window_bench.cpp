// The window backend drawing 1,500 textured sprites that turn, scale and fade into a 1024 x 768
// SDL window, showing every frame, both ways: accelerated (the default) and exact. Goal: at
// least 60 frames per second under Xvfb
// (xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/render_window_bench). Without a
// display the benchmark reports an error and measures nothing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/base/random.h"
#include "engine/render/window_renderer.h"
#include "engine/resource/texture.h"
#include "engine/ui/sprite.h"

namespace {

constexpr int kSprites = 1500;
constexpr int kPicture = 48;

void BM_WindowSprites(benchmark::State& state, eng::WindowDrawing way) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("no display");
        return;
    }
    SDL_Window* window = SDL_CreateWindow("render bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 768, 0);
    auto renderer = window ? eng::WindowRenderer::create(window, way) : nullptr;
    if (!renderer || renderer->way() != way) {
        state.SkipWithError(renderer ? "no accelerated drawing here" : "no window");
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return;
    }
    std::vector<uint8_t> px(kPicture * kPicture * 4, 255);
    for (int i = 0; i < kPicture * kPicture; ++i) px[i * 4 + 3] = static_cast<uint8_t>(((i % kPicture) + (i / kPicture)) % 2 ? 255 : 160);
    auto texture = eng::Texture::createFromPixels(kPicture, kPicture, std::move(px), "bench");
    auto root = eng::Node::create();
    std::vector<eng::RefPtr<eng::Sprite>> sprites;
    eng::Random rng(5);
    for (int i = 0; i < kSprites; ++i) {
        auto s = eng::Sprite::createWithTexture(texture);
        s->setPosition(rng.uniform01() * 1024, rng.uniform01() * 768);
        s->setScale(0.5f + rng.uniform01());
        s->setOpacity(static_cast<uint8_t>(96 + rng.uniform01() * 159));
        s->setColor({static_cast<uint8_t>(128 + rng.uniform01() * 127), 200, 255});
        root->addChild(s);
        sprites.push_back(s);
    }
    float t = 0;
    uint64_t frames = 0;
    for (auto _ : state) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        t += 1.0f / 60;
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(static_cast<float>(i) + 90 * t);
        root->visit(renderer->beginFrame(eng::Size(1024, 768)), eng::AffineTransform::identity(), 255,
                    eng::Color3B::white());
        renderer->endFrame();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    renderer.reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

BENCHMARK_CAPTURE(BM_WindowSprites, accelerated, eng::WindowDrawing::Accelerated)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowSprites, exact, eng::WindowDrawing::Exact)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

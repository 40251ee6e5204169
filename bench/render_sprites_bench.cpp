// The software backend at 1024 x 768 drawing 1,500 textured sprites that turn, scale and
// fade, against a loop that draws the same quads with SDL directly. Goal: our median frame
// time at most 1.2 times the direct loop's. Run with --benchmark_repetitions to get medians.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/random.h"
#include "engine/render/software_renderer.h"
#include "engine/resource/texture.h"
#include "engine/ui/sprite.h"

namespace {

constexpr int kSprites = 1500;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPicture = 48;

struct Placement {
    float x, y, scale, turn, spin;
    uint8_t opacity;
};

std::vector<Placement> placements() {
    eng::Random rng(11);
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        out.push_back({rng.uniform01() * kWidth, rng.uniform01() * kHeight, 0.5f + rng.uniform01(),
                       rng.uniform01() * 360, 30 + rng.uniform01() * 90,
                       static_cast<uint8_t>(96 + rng.uniform01() * 159)});
    }
    return out;
}

std::vector<uint8_t> picture() {
    std::vector<uint8_t> px(kPicture * kPicture * 4);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            uint8_t* p = &px[(y * kPicture + x) * 4];
            const float dx = x - kPicture / 2.0f + 0.5f, dy = y - kPicture / 2.0f + 0.5f;
            const bool in = dx * dx + dy * dy < kPicture * kPicture / 4.0f;
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 200;
            p[3] = in ? 255 : 0;
        }
    return px;
}

void BM_OurSprites(benchmark::State& state) {
    auto renderer = eng::SoftwareRenderer::create(kWidth, kHeight);
    auto texture = eng::Texture::createFromPixels(kPicture, kPicture, picture(), "bench");
    auto root = eng::Node::create();
    std::vector<eng::RefPtr<eng::Sprite>> sprites;
    const std::vector<Placement> where = placements();
    for (const Placement& p : where) {
        auto s = eng::Sprite::createWithTexture(texture);
        s->setPosition(p.x, p.y);
        s->setScale(p.scale);
        s->setOpacity(p.opacity);
        root->addChild(s);
        sprites.push_back(s);
    }
    const eng::Size visible(kWidth, kHeight);
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(where[i].turn + where[i].spin * t);
        eng::RenderContext& ctx = renderer->beginFrame(visible, {0, 0, 40, 255});
        root->visit(ctx, eng::AffineTransform::identity(), 255, eng::Color3B::white());
        renderer->endFrame();
        benchmark::DoNotOptimize(ctx.stats().drawCalls);
    }
    state.counters["draw_calls"] = renderer->context().stats().drawCalls;
}

// The same quads through SDL alone: one geometry call per sprite, vertices worked out here.
void BM_DirectSdlQuads(benchmark::State& state) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(frame);
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
    std::vector<uint8_t> rgba = picture(), argb(rgba.size());
    SDL_ConvertPixels(kPicture, kPicture, SDL_PIXELFORMAT_RGBA32, rgba.data(), kPicture * 4,
                      SDL_PIXELFORMAT_ARGB8888, argb.data(), kPicture * 4);
    SDL_UpdateTexture(tex, nullptr, argb.data(), kPicture * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    const std::vector<Placement> where = placements();
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60;
        SDL_SetRenderDrawColor(r, 0, 0, 40, 255);
        SDL_RenderClear(r);
        for (const Placement& p : where) {
            const float a = (p.turn + p.spin * t) * 3.14159265f / 180, h = kPicture / 2.0f * p.scale;
            const float c = std::cos(a) * h, s = std::sin(a) * h;
            const float cx = p.x, cy = kHeight - p.y;  // y down in pixels
            const SDL_Color col{255, 255, 255, p.opacity};
            SDL_Vertex v[4] = {{{cx - c + s, cy + s + c}, col, {0, 1}}, {{cx + c + s, cy - s + c}, col, {1, 1}},
                               {{cx + c - s, cy - s - c}, col, {1, 0}}, {{cx - c - s, cy + s - c}, col, {0, 0}}};
            SDL_RenderGeometry(r, tex, v, 4, indices, 6);
        }
        SDL_RenderFlush(r);
        benchmark::DoNotOptimize(frame->pixels);
    }
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
    SDL_FreeSurface(frame);
}

BENCHMARK(BM_OurSprites)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_DirectSdlQuads)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

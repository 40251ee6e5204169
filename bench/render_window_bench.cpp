// The window backend drawing 1,500 textured sprites that turn, scale and fade into a 1024 x 768
// SDL window, showing every frame, against plain SDL programs drawing the same sprites into
// the same kind of window:
//   WindowSprites/accelerated   ours, the system's accelerated renderer (the default)
//   WindowSprites/exact         ours, drawn in memory as a screenshot is, then shown
//   PlainSdlWindow/...          the accelerated renderer driven directly: one geometry call
//                               per sprite, one for all of them, or SDL_RenderCopyExF each
//   PlainSdlSoftwareWindow      SDL's software renderer on the window's surface, turned copies
// Goal: our accelerated frame rate at least 0.9 times the fastest plain accelerated one. Run
// under Xvfb, pinned to two cores, e.g.
//   xvfb-run -a -s "-screen 0 1280x1024x24" taskset -c 12,13 build/bench/render_window_bench
//     --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// (scripts/bench does). Without a display the benchmark reports an error and measures nothing.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/base/random.h"
#include "engine/render/window_renderer.h"
#include "engine/resource/texture.h"
#include "engine/ui/sprite.h"

namespace {

constexpr int kSprites = 1500;
constexpr int kWidth = 1024, kHeight = 768;
constexpr int kPicture = 48;
constexpr float kFrame = 1.0f / 60;

// `y` counts upwards as in our scene; the plain SDL programs flip it with kHeight - y. `red` is
// the one colour channel that differs between sprites, the others being 200 and 255 throughout.
struct Placement {
    float x, y, scale;
    uint8_t opacity, red;
    // The sprite's index is its starting angle, and all turn at 90 degrees per second, or 1.5 a
    // frame: sprite 10 stands at 55 degrees when t = 0.5.
    float angle(size_t i, float t) const { return static_cast<float>(i) + 90 * t; }  // degrees, clockwise
};

std::vector<Placement> placements() {
    // The fixed seed gives ours and the plain programs the same sprites.
    eng::Random rng(5);
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        Placement p;
        // Each draw is its own statement, which fixes the order x, y, scale, opacity, red.
        // Reordering them would change the whole scene.
        p.x = rng.uniform01() * kWidth;
        p.y = rng.uniform01() * kHeight;
        p.scale = 0.5f + rng.uniform01();
        p.opacity = static_cast<uint8_t>(96 + rng.uniform01() * 159);
        p.red = static_cast<uint8_t>(128 + rng.uniform01() * 127);
        out.push_back(p);
    }
    return out;
}

// White with a checkered alpha.
std::vector<uint8_t> picture() {
    // Sets every byte to 255, so only the alpha is left to write below.
    std::vector<uint8_t> px(kPicture * kPicture * 4, 255);
    for (int i = 0; i < kPicture * kPicture; ++i) {
        // Column plus row decides: pixel 0 gives 0 and alpha 160, while pixel 1 and pixel 48, the
        // first of the second row, give 1 and alpha 255. No pixel is fully transparent, so the
        // whole square has to be drawn.
        px[i * 4 + 3] = static_cast<uint8_t>(((i % kPicture) + (i / kPicture)) % 2 ? 255 : 160);
    }
    return px;
}

// The video subsystem and a 1024 x 768 window, for one benchmark.
class Window {
public:
    // On failure this marks the benchmark as skipped and leaves get() null. The caller must check
    // get() and return before it makes a renderer.
    explicit Window(benchmark::State& state) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            state.SkipWithError("no display");
            return;
        }
        // Remembers that the subsystem was started, so the destructor undoes only an init that
        // succeeded, even when the window could not be made.
        m_video = true;
        m_window = SDL_CreateWindow("render bench", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth, kHeight, 0);
        if (!m_window) state.SkipWithError("no window");
    }
    ~Window() {
        // The window must go before the video subsystem it belongs to.
        if (m_window) SDL_DestroyWindow(m_window);
        if (m_video) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Window* get() const { return m_window; }

private:
    bool m_video = false;
    SDL_Window* m_window = nullptr;
};

// Discards whatever is waiting, so the queue does not fill and the window keeps answering the
// system. Each timed loop calls it, so its cost falls on all programs alike.
void pumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
}

void countFrames(benchmark::State& state) {
    // The library divides a rate by the measured time, which is wall time under UseRealTime: 600
    // frames in 4 seconds give 150. Call it after the loop, when the iteration count is final.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WindowSprites(benchmark::State& state, eng::WindowDrawing way) {
    Window window(state);
    if (!window.get()) return;
    auto renderer = eng::WindowRenderer::create(window.get(), way);
    if (!renderer || renderer->way() != way) {
        state.SkipWithError(renderer ? "no accelerated drawing here" : "no renderer");
        return;
    }
    auto texture = eng::Texture::createFromPixels(kPicture, kPicture, picture(), "bench");
    auto root = eng::Node::create();
    std::vector<eng::RefPtr<eng::Sprite>> sprites;
    const std::vector<Placement> where = placements();
    for (const Placement& p : where) {
        auto s = eng::Sprite::createWithTexture(texture);
        s->setPosition(p.x, p.y);
        s->setScale(p.scale);
        s->setOpacity(p.opacity);
        s->setColor({p.red, 200, 255});
        root->addChild(s);
        sprites.push_back(s);
    }
    float t = 0;
    for (auto _ : state) {
        pumpEvents();
        t += kFrame;
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(where[i].angle(i, t));
        root->visit(renderer->beginFrame(eng::Size(kWidth, kHeight)), eng::AffineTransform::identity(), 255,
                    eng::Rgb::white());
        renderer->endFrame();
    }
    countFrames(state);
    renderer.reset();
}

// How drawPlain() hands the sprites to SDL.
enum class Plain { GeometryPerSprite, GeometryBatched, CopyEx };

// The corners of sprite `p` in pixels (y down), turned clockwise by `degrees`.
void corners(const Placement& p, float degrees, SDL_Vertex v[4]) {
    const float a = degrees * 3.14159265f / 180, h = kPicture / 2.0f * p.scale;
    // With scale 1 and 90 degrees, c = 0 and s = 24, so v[0], the lower left corner before
    // turning, lands at (cx - 24, cy - 24), the upper left: a clockwise turn with y down.
    const float c = std::cos(a) * h, s = std::sin(a) * h;
    const float cx = p.x, cy = kHeight - p.y;
    // Tint and opacity both travel in the vertices, so the batched way needs no change of texture
    // state between sprites.
    const SDL_Color col{p.red, 200, 255, p.opacity};
    v[0] = {{cx - c - s, cy - s + c}, col, {0, 1}};
    v[1] = {{cx + c - s, cy + s + c}, col, {1, 1}};
    v[2] = {{cx + c + s, cy + s - c}, col, {1, 0}};
    v[3] = {{cx - c + s, cy - s - c}, col, {0, 0}};
}

// The caller owns the texture and must destroy it before `r`, which frees its remaining textures
// when it is destroyed.
SDL_Texture* uploadPicture(SDL_Renderer* r) {
    SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
    std::vector<uint8_t> rgba = picture(), argb(rgba.size());
    // picture() writes bytes in R, G, B, A order, while the texture holds packed ARGB values, so
    // the channels are reordered first.
    SDL_ConvertPixels(kPicture, kPicture, SDL_PIXELFORMAT_RGBA32, rgba.data(), kPicture * 4, SDL_PIXELFORMAT_ARGB8888,
                      argb.data(), kPicture * 4);
    SDL_UpdateTexture(tex, nullptr, argb.data(), kPicture * 4);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    return tex;
}

// One frame of the plain program: clears and draws every sprite the chosen way.
void drawPlain(SDL_Renderer* r, SDL_Texture* tex, Plain way, const std::vector<Placement>& where, float t,
               std::vector<SDL_Vertex>& vertices, std::vector<int>& indices) {
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    // Only GeometryBatched fills these lists. The caller keeps them between frames so that their
    // capacity is reused.
    vertices.clear();
    indices.clear();
    for (size_t i = 0; i < where.size(); ++i) {
        const Placement& p = where[i];
        if (way == Plain::CopyEx) {
            const float h = kPicture / 2.0f * p.scale;
            // The box before turning. SDL turns it clockwise about its middle because the centre
            // passed below is null, which matches corners().
            const SDL_FRect to{p.x - h, kHeight - p.y - h, 2 * h, 2 * h};
            // Tint and opacity are state of the one shared texture, so both are set again before
            // each copy.
            SDL_SetTextureColorMod(tex, p.red, 200, 255);
            SDL_SetTextureAlphaMod(tex, p.opacity);
            SDL_RenderCopyExF(r, tex, nullptr, &to, p.angle(i, t), nullptr, SDL_FLIP_NONE);
            continue;
        }
        SDL_Vertex v[4];
        corners(p, p.angle(i, t), v);
        if (way == Plain::GeometryPerSprite) {
            SDL_RenderGeometry(r, tex, v, 4, kQuad, 6);
            continue;
        }
        // The index of this sprite's first vertex, taken before its four are added: the third
        // sprite has base 8 and the indices 8, 9, 10, 8, 10, 11.
        const int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), v, v + 4);
        for (int k : kQuad) indices.push_back(base + k);
    }
    // The loop only gathered the quads for this way; here they are drawn together, in sprite
    // order, so overlaps blend as in the other ways.
    if (way == Plain::GeometryBatched) {
        SDL_RenderGeometry(r, tex, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
    }
}

void BM_PlainSdlWindow(benchmark::State& state, Plain way) {
    Window window(state);
    if (!window.get()) return;
    // -1 takes the first driver that fits the flags. They do not ask for vsync, which would hold
    // the frame rate to the display's.
    SDL_Renderer* r = SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED);
    if (!r) {
        state.SkipWithError("no accelerated drawing here");
        return;
    }
    SDL_Texture* tex = uploadPicture(r);
    const std::vector<Placement> where = placements();
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    float t = 0;
    for (auto _ : state) {
        pumpEvents();
        t += kFrame;
        drawPlain(r, tex, way, where, t, vertices, indices);
        SDL_RenderPresent(r);
    }
    countFrames(state);
    // The texture goes before its renderer, and both before the window, which closes when the
    // function returns.
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
}

void BM_PlainSdlSoftwareWindow(benchmark::State& state) {
    Window window(state);
    if (!window.get()) return;
    // The surface belongs to the window and must not be freed here. SDL does not allow it together
    // with a renderer made for the same window, so the software renderer is made on the surface
    // instead.
    SDL_Surface* surface = SDL_GetWindowSurface(window.get());
    SDL_Renderer* r = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (!r) {
        state.SkipWithError("no window surface");
        return;
    }
    SDL_Texture* tex = uploadPicture(r);
    const std::vector<Placement> where = placements();
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    float t = 0;
    for (auto _ : state) {
        pumpEvents();
        t += kFrame;
        drawPlain(r, tex, Plain::CopyEx, where, t, vertices, indices);
        // Queued drawing must reach the surface before the next call copies it to the window, or
        // the frame shown could lack sprites.
        SDL_RenderFlush(r);
        SDL_UpdateWindowSurface(window.get());
    }
    countFrames(state);
    SDL_DestroyTexture(tex);
    SDL_DestroyRenderer(r);
}

// Real time is measured because drawing and showing can happen outside this thread, in a driver or
// the display server, where its CPU time would not count them.
BENCHMARK_CAPTURE(BM_WindowSprites, accelerated, eng::WindowDrawing::Accelerated)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_WindowSprites, exact, eng::WindowDrawing::Exact)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainSdlWindow, geometry_per_sprite, Plain::GeometryPerSprite)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainSdlWindow, geometry_batched, Plain::GeometryBatched)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK_CAPTURE(BM_PlainSdlWindow, copy_ex, Plain::CopyEx)
    ->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainSdlSoftwareWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

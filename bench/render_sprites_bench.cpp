// The software backend at 1024 x 768 drawing 1,500 textured sprites that turn, scale and
// fade, against plain SDL programs drawing the same sprites on the same kind of frame:
//   SdlGeometryPerSprite   one SDL_RenderGeometry call per sprite
//   SdlGeometryBatched     one SDL_RenderGeometry call for all of them (one texture)
//   SdlCopyEx              SDL_RenderCopyExF per sprite (SDL's default, nearest texel)
//   SdlCopyExFiltered      the same with linear filtering, the picture closest to ours
// Goal: our median frame at most 1.2 times the fastest of the first three. Run with
// --benchmark_repetitions and --benchmark_enable_random_interleaving (scripts/bench does) so
// that the programs share the machine's moods.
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
// Simulated seconds per frame. The loops add this step however long a real frame takes, so frame n
// has the same sprite angles in each program.
constexpr float kFrame = 1.0f / 60;

// Where one sprite stands and how it turns. `y` counts upwards as in our scene, so the SDL
// programs use kHeight - y; `turn` is the angle at time 0 and `spin` is in degrees per second.
struct Placement {
    float x, y, scale, turn, spin;
    uint8_t opacity;
    // The result is not wrapped at 360: turn 350 and spin 60 give 380 at t = 0.5, which is the
    // same as 20.
    float angle(float t) const { return turn + spin * t; }  // degrees, clockwise
};

std::vector<Placement> placements() {
    // The fixed seed gives each program the same sprites in the same order, without which their
    // times could not be compared.
    eng::Random rng(11);
    std::vector<Placement> out;
    for (int i = 0; i < kSprites; ++i) {
        // Braces evaluate their values from left to right, so the random draws go to x, y, scale,
        // turn, spin and opacity in that order. A draw of 0.5 for the opacity gives 96 + 79.5, cut
        // to 175.
        out.push_back({rng.uniform01() * kWidth, rng.uniform01() * kHeight, 0.5f + rng.uniform01(),
                       rng.uniform01() * 360, 30 + rng.uniform01() * 90,
                       static_cast<uint8_t>(96 + rng.uniform01() * 159)});
    }
    return out;
}

// A disc with a colour ramp on a transparent square.
std::vector<uint8_t> picture() {
    std::vector<uint8_t> px(kPicture * kPicture * 4);
    for (int y = 0; y < kPicture; ++y)
        for (int x = 0; x < kPicture; ++x) {
            uint8_t* p = &px[(y * kPicture + x) * 4];
            // Measured from pixel centres, so the disc is symmetric: x = 0 gives -23.5 and x = 47
            // gives 23.5.
            const float dx = x - kPicture / 2.0f + 0.5f, dy = y - kPicture / 2.0f + 0.5f;
            // The radius is half the picture, 24, compared squared: 576. The corner pixel has 2 *
            // 552.25 = 1104.5 and falls outside.
            const bool in = dx * dx + dy * dy < kPicture * kPicture / 4.0f;
            // The ramp peaks at 47 * 5 = 235. A picture wider than 52 pixels would overflow the
            // byte and wrap.
            p[0] = static_cast<uint8_t>(x * 5);
            p[1] = static_cast<uint8_t>(y * 5);
            p[2] = 200;
            // Pixels outside the disc keep their ramp colour and lose only their alpha, so
            // filtering across the edge mixes in no foreign colour.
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
        t += kFrame;
        for (size_t i = 0; i < sprites.size(); ++i) sprites[i]->setRotation(where[i].angle(t));
        eng::RenderContext& ctx = renderer->beginFrame(visible, {0, 0, 40, 255});
        root->visit(ctx, eng::AffineTransform::identity(), 255, eng::Rgb::white());
        renderer->endFrame();
        benchmark::DoNotOptimize(ctx.stats().drawCalls);
    }
    state.counters["draw_calls"] = renderer->context().stats().drawCalls;
}

// A plain SDL software renderer on a frame like ours, with the picture uploaded.
class PlainSdl {
public:
    explicit PlainSdl(SDL_ScaleMode scale = SDL_ScaleModeNearest) {
        m_frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGB888);
        m_renderer = SDL_CreateSoftwareRenderer(m_frame);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kPicture, kPicture);
        std::vector<uint8_t> rgba = picture(), argb(rgba.size());
        // RGBA32 names the byte order in memory, as picture() writes it, while ARGB8888 is a
        // packed 32-bit value. The conversion puts the channels in place on either endianness.
        SDL_ConvertPixels(kPicture, kPicture, SDL_PIXELFORMAT_RGBA32, rgba.data(), kPicture * 4,
                          SDL_PIXELFORMAT_ARGB8888, argb.data(), kPicture * 4);
        SDL_UpdateTexture(m_texture, nullptr, argb.data(), kPicture * 4);
        SDL_SetTextureBlendMode(m_texture, SDL_BLENDMODE_BLEND);
        // Only BM_SdlCopyEx passes a mode; the geometry programs keep the nearest-texel default.
        SDL_SetTextureScaleMode(m_texture, scale);
    }
    ~PlainSdl() {
        // The texture goes first because destroying a renderer also frees its textures. The
        // surface goes last: the renderer draws into it but does not own it.
        SDL_DestroyTexture(m_texture);
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_frame);
    }
    SDL_Renderer* renderer() const { return m_renderer; }
    SDL_Texture* texture() const { return m_texture; }
    void clear() {
        SDL_SetRenderDrawColor(m_renderer, 0, 0, 40, 255);
        SDL_RenderClear(m_renderer);
    }
    void finish() {
        // SDL may hold draw calls in a queue. Flushing makes them run inside the timed frame.
        SDL_RenderFlush(m_renderer);
        benchmark::DoNotOptimize(m_frame->pixels);
    }

private:
    SDL_Surface* m_frame;
    SDL_Renderer* m_renderer;
    SDL_Texture* m_texture;
};

// The four corners of a sprite in pixels (y down), worked out here.
void corners(const Placement& p, float t, SDL_Vertex v[4]) {
    // `h` is half the side of the scaled picture: 24 pixels at scale 1.
    const float a = p.angle(t) * 3.14159265f / 180, h = kPicture / 2.0f * p.scale;
    // With scale 1 and 0 degrees, c = 24 and s = 0, so v[1] is the lower right corner (cx + 24, cy
    // + 24). At 90 degrees c = 0 and s = 24 move it to (cx - 24, cy + 24), the lower left, which
    // is clockwise on a screen with y down.
    const float c = std::cos(a) * h, s = std::sin(a) * h;
    const float cx = p.x, cy = kHeight - p.y;
    // White leaves the texture's colours alone. The opacity travels in the vertices, so sprites of
    // different opacity can share one call.
    const SDL_Color col{255, 255, 255, p.opacity};
    // Corners (-1, 1), (1, 1), (1, -1), (-1, -1) of the picture, y down, turned clockwise.
    v[0] = {{cx - c - s, cy - s + c}, col, {0, 1}};
    v[1] = {{cx + c - s, cy + s + c}, col, {1, 1}};
    v[2] = {{cx + c + s, cy + s - c}, col, {1, 0}};
    v[3] = {{cx - c + s, cy - s - c}, col, {0, 0}};
}

// Two triangles that share the diagonal from corner 0 to corner 2.
constexpr int kQuadIndices[6] = {0, 1, 2, 0, 2, 3};

void BM_SdlGeometryPerSprite(benchmark::State& state) {
    PlainSdl sdl;
    const std::vector<Placement> where = placements();
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        sdl.clear();
        for (const Placement& p : where) {
            SDL_Vertex v[4];
            corners(p, t, v);
            SDL_RenderGeometry(sdl.renderer(), sdl.texture(), v, 4, kQuadIndices, 6);
        }
        sdl.finish();
    }
}

void BM_SdlGeometryBatched(benchmark::State& state) {
    PlainSdl sdl;
    const std::vector<Placement> where = placements();
    // Kept across frames: clear() leaves the capacity, so the lists stop allocating once they have
    // grown to full size.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        sdl.clear();
        vertices.clear();
        indices.clear();
        for (const Placement& p : where) {
            // Taken before the list grows, this is the index of the sprite's first vertex. The
            // second sprite has base 4 and the indices 4, 5, 6, 4, 6, 7.
            const int base = static_cast<int>(vertices.size());
            vertices.resize(vertices.size() + 4);
            // The address is taken after the resize, which may have moved the vertices.
            corners(p, t, &vertices[static_cast<size_t>(base)]);
            for (int k : kQuadIndices) indices.push_back(base + k);
        }
        // For 1,500 sprites this is 6,000 vertices and 9,000 indices. Triangles are drawn in list
        // order, so overlapping sprites blend in the same order as with separate calls.
        SDL_RenderGeometry(sdl.renderer(), sdl.texture(), vertices.data(), static_cast<int>(vertices.size()),
                           indices.data(), static_cast<int>(indices.size()));
        sdl.finish();
    }
}

void BM_SdlCopyEx(benchmark::State& state, SDL_ScaleMode scale) {
    PlainSdl sdl(scale);
    const std::vector<Placement> where = placements();
    float t = 0;
    for (auto _ : state) {
        t += kFrame;
        sdl.clear();
        for (const Placement& p : where) {
            const float h = kPicture / 2.0f * p.scale;
            // The box before turning, from its upper left corner: x = 100, y = 100 at scale 1
            // gives {76, 644, 48, 48}. The null centre below turns it about its middle, as
            // corners() does.
            const SDL_FRect to{p.x - h, kHeight - p.y - h, 2 * h, 2 * h};
            // The opacity is state of the shared texture, so it must be set before each copy.
            SDL_SetTextureAlphaMod(sdl.texture(), p.opacity);
            SDL_RenderCopyExF(sdl.renderer(), sdl.texture(), nullptr, &to, p.angle(t), nullptr, SDL_FLIP_NONE);
        }
        sdl.finish();
    }
}

BENCHMARK(BM_OurSprites)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SdlGeometryPerSprite)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SdlGeometryBatched)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_SdlCopyEx, nearest, SDL_ScaleModeNearest)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK_CAPTURE(BM_SdlCopyEx, filtered, SDL_ScaleModeLinear)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

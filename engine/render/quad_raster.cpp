#include "engine/render/quad_raster.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace eng {
namespace {

// The pixel arithmetic, one definition for the vector and the plain code so that both give
// the same bytes. Channels are 8-bit; factors run 0..256 (256 leaves a channel as it is).
//   filter:  vertical first, then horizontal: (a * (256 - f) + b * f) >> 8 per channel
//   tint:    (c * k) >> 8 per channel
//   cover:   src + (dst * (256 - widen(src alpha))) >> 8, at most 255
//   add:     dst + src, at most 255

// A factor 0..255 as 0..256, so that 255 leaves a channel as it is and a shift divides.
inline uint32_t widen(uint32_t k) { return k + (k >> 7); }

enum class Tint { None, Fade, Colour };

struct Factors {
    uint32_t a, r, g, b;  // 0..256
};

#if defined(__SSE2__)

// Two pixels (or one) as 16-bit channels: B G R A of the first in the low half.
inline __m128i widen16(__m128i eight) { return _mm_unpacklo_epi8(eight, _mm_setzero_si128()); }

template <Tint tint, BlendMode blend>
inline void shade(uint32_t* out, const uint32_t* top, const uint32_t* bottom, uint32_t fx, uint32_t fy,
                  __m128i factors) {
    const __m128i t = widen16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(top)));
    const __m128i b = widen16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom)));
    const __m128i column = _mm_srli_epi16(
        _mm_add_epi16(_mm_mullo_epi16(t, _mm_set1_epi16(static_cast<short>(256 - fy))),
                      _mm_mullo_epi16(b, _mm_set1_epi16(static_cast<short>(fy)))), 8);
    const __m128i w = _mm_set_epi16(static_cast<short>(fx), static_cast<short>(fx), static_cast<short>(fx),
                                    static_cast<short>(fx), static_cast<short>(256 - fx), static_cast<short>(256 - fx),
                                    static_cast<short>(256 - fx), static_cast<short>(256 - fx));
    const __m128i halves = _mm_mullo_epi16(column, w);
    __m128i src = _mm_srli_epi16(_mm_add_epi16(halves, _mm_srli_si128(halves, 8)), 8);
    if constexpr (tint != Tint::None) src = _mm_srli_epi16(_mm_mullo_epi16(src, factors), 8);
    const __m128i dst = widen16(_mm_cvtsi32_si128(static_cast<int>(*out)));
    __m128i mixed;
    if constexpr (blend == BlendMode::Additive) {
        mixed = _mm_add_epi16(dst, src);
    } else {
        const __m128i alpha = _mm_shufflelo_epi16(src, _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i keep = _mm_sub_epi16(_mm_set1_epi16(256), _mm_add_epi16(alpha, _mm_srli_epi16(alpha, 7)));
        mixed = _mm_add_epi16(src, _mm_srli_epi16(_mm_mullo_epi16(dst, keep), 8));
    }
    const uint32_t result = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(mixed, mixed)));
    *out = (*out & 0xFF000000u) | (result & 0xFFFFFFu);
}

inline __m128i packFactors(const Factors& f) {
    return _mm_set_epi16(0, 0, 0, 0, static_cast<short>(f.a), static_cast<short>(f.r), static_cast<short>(f.g),
                         static_cast<short>(f.b));
}

#else

// Two channels at a time (red and blue, or alpha and green, as 0x00XX00YY).
inline uint32_t mixLanes(uint32_t a, uint32_t b, uint32_t f) {
    return ((a * (256 - f) + b * f) >> 8) & 0xFF00FFu;
}

template <Tint tint, BlendMode blend>
inline void shade(uint32_t* out, const uint32_t* top, const uint32_t* bottom, uint32_t fx, uint32_t fy,
                  const Factors& k) {
    const uint32_t lrb = mixLanes(top[0] & 0xFF00FFu, bottom[0] & 0xFF00FFu, fy);
    const uint32_t lag = mixLanes((top[0] >> 8) & 0xFF00FFu, (bottom[0] >> 8) & 0xFF00FFu, fy);
    const uint32_t rrb = mixLanes(top[1] & 0xFF00FFu, bottom[1] & 0xFF00FFu, fy);
    const uint32_t rag = mixLanes((top[1] >> 8) & 0xFF00FFu, (bottom[1] >> 8) & 0xFF00FFu, fy);
    const uint32_t rb = mixLanes(lrb, rrb, fx), ag = mixLanes(lag, rag, fx);
    uint32_t a = ag >> 16, r = rb >> 16, g = ag & 0xFFu, b = rb & 0xFFu;
    if constexpr (tint != Tint::None) {
        a = (a * k.a) >> 8, r = (r * k.r) >> 8, g = (g * k.g) >> 8, b = (b * k.b) >> 8;
    }
    const uint32_t d = *out;
    uint32_t dr = (d >> 16) & 0xFFu, dg = (d >> 8) & 0xFFu, db = d & 0xFFu;
    if constexpr (blend == BlendMode::Additive) {
        dr += r, dg += g, db += b;
    } else {
        const uint32_t keep = 256 - widen(a);
        dr = r + ((dr * keep) >> 8), dg = g + ((dg * keep) >> 8), db = b + ((db * keep) >> 8);
    }
    *out = (d & 0xFF000000u) | (std::min(dr, 255u) << 16) | (std::min(dg, 255u) << 8) | std::min(db, 255u);
}

#endif

// Whole numbers below and above `v` (|v| at most 1e7): no library call.
inline int floorInt(double v) {
    const int i = static_cast<int>(v);
    return i - (v < i ? 1 : 0);
}
inline int ceilInt(double v) {
    const int i = static_cast<int>(v);
    return i + (v > i ? 1 : 0);
}

// 16.16 fixed point (truncated). Texel coordinates and steps beyond the largest picture
// (a quad squeezed to nothing) are held to what the fixed point can carry.
inline int32_t fixed(double v) { return static_cast<int32_t>(std::clamp(v, -32767.0, 32767.0) * 65536.0); }

struct Interval {
    double lo, hi;  // open
};

// The pixels x (whole numbers) with lo < base + step * x < hi.
bool solveSpan(double base, double step, Interval want, int& first, int& last) {
    constexpr double kFar = 1e7;
    double a, b;
    if (std::fabs(step) < 1e-12) {
        if (!(base > want.lo && base < want.hi)) return false;
        a = -kFar, b = kFar;
    } else if (step > 0) {
        a = (want.lo - base) / step, b = (want.hi - base) / step;
    } else {
        a = (want.hi - base) / step, b = (want.lo - base) / step;
    }
    a = std::clamp(a, -kFar, kFar);
    b = std::clamp(b, -kFar, kFar);
    first = std::max(first, floorInt(a) + 1);
    last = std::min(last, ceilInt(b) - 1);
    return first <= last;
}

}  // namespace

void premultiply(std::span<const uint8_t> rgba, std::vector<uint32_t>& out) {
    out.resize(rgba.size() / 4);
    for (size_t i = 0; i < out.size(); ++i) {
        const uint32_t r = rgba[i * 4], g = rgba[i * 4 + 1], b = rgba[i * 4 + 2], a = rgba[i * 4 + 3];
        out[i] = (a << 24) | ((r * a + 127) / 255 << 16) | ((g * a + 127) / 255 << 8) | ((b * a + 127) / 255);
    }
}

namespace {

struct Span {
    uint32_t* out;
    int count;
    int32_t s, t, ds, dt;  // 16.16 texel coordinates of the first filter tap and their steps
};

struct Source {
    const uint32_t* pixels;
    int width;
    int x0, y0;      // the part shown: whole texels
    unsigned w, h;
    // The texel at (x, y), transparent outside the part shown.
    uint32_t at(int x, int y) const {
        return static_cast<unsigned>(x - x0) < w && static_cast<unsigned>(y - y0) < h
                   ? pixels[static_cast<size_t>(y) * width + x]
                   : 0u;
    }
};

template <Tint tint, BlendMode blend, class K>
void drawSpan(const Span& span, const Source& src, const K& factors) {
    int32_t S = span.s, T = span.t;
    uint32_t* out = span.out;
    for (int i = 0; i < span.count; ++i, ++out, S += span.ds, T += span.dt) {
        const int sx = S >> 16, sy = T >> 16;
        const uint32_t fx = static_cast<uint32_t>(S >> 8) & 0xFFu, fy = static_cast<uint32_t>(T >> 8) & 0xFFu;
        if (static_cast<unsigned>(sx - src.x0) < src.w - 1 && static_cast<unsigned>(sy - src.y0) < src.h - 1) {
            const uint32_t* p = src.pixels + static_cast<size_t>(sy) * src.width + sx;
            shade<tint, blend>(out, p, p + src.width, fx, fy, factors);
        } else {
            const uint32_t top[2] = {src.at(sx, sy), src.at(sx + 1, sy)};
            const uint32_t bottom[2] = {src.at(sx, sy + 1), src.at(sx + 1, sy + 1)};
            if ((top[0] | top[1] | bottom[0] | bottom[1]) == 0) continue;
            shade<tint, blend>(out, top, bottom, fx, fy, factors);
        }
    }
}

using SpanDrawer = void (*)(const Span&, const Source&, const Factors&);

#if defined(__SSE2__)
template <Tint tint, BlendMode blend>
void drawSpanWith(const Span& span, const Source& src, const Factors& f) {
    drawSpan<tint, blend>(span, src, packFactors(f));
}
#else
template <Tint tint, BlendMode blend>
void drawSpanWith(const Span& span, const Source& src, const Factors& f) {
    drawSpan<tint, blend>(span, src, f);
}
#endif

template <BlendMode blend>
SpanDrawer spanDrawer(Tint tint) {
    switch (tint) {
        case Tint::None: return drawSpanWith<Tint::None, blend>;
        case Tint::Fade: return drawSpanWith<Tint::Fade, blend>;
        case Tint::Colour: break;
    }
    return drawSpanWith<Tint::Colour, blend>;
}

}  // namespace

void rasterQuad(const RasterFrame& frame, const PixelRect& clip, const RasterPicture& picture,
                const RasterQuad& quad, Rgba8 color, BlendMode blend) {
    if (!frame.pixels || !picture.pixels || picture.width <= 0 || picture.height <= 0 || color.a == 0) return;
    const Vec2* c = quad.corner;
    const Vec2* t = quad.texel;
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(c[i].x) || !std::isfinite(c[i].y) || !std::isfinite(t[i].x) || !std::isfinite(t[i].y)) return;
    }

    // The part of the picture shown, in whole texels.
    float s0 = t[0].x, s1 = t[0].x, u0 = t[0].y, u1 = t[0].y;
    for (int i = 1; i < 4; ++i) {
        s0 = std::min(s0, t[i].x), s1 = std::max(s1, t[i].x);
        u0 = std::min(u0, t[i].y), u1 = std::max(u1, t[i].y);
    }
    const int rx0 = std::max(0, static_cast<int>(std::floor(s0 + 1e-3f)));
    const int rx1 = std::min(picture.width, static_cast<int>(std::ceil(s1 - 1e-3f)));
    const int ry0 = std::max(0, static_cast<int>(std::floor(u0 + 1e-3f)));
    const int ry1 = std::min(picture.height, static_cast<int>(std::ceil(u1 - 1e-3f)));
    if (rx0 >= rx1 || ry0 >= ry1) return;

    // Texel space -> pixels (J), from the edges 0->1 and 0->3, and its inverse (M).
    const double d1s = t[1].x - t[0].x, d1t = t[1].y - t[0].y;
    const double d3s = t[3].x - t[0].x, d3t = t[3].y - t[0].y;
    const double dd = d1s * d3t - d1t * d3s;
    if (std::fabs(dd) < 1e-9) return;
    const double e1x = c[1].x - c[0].x, e1y = c[1].y - c[0].y;
    const double e3x = c[3].x - c[0].x, e3y = c[3].y - c[0].y;
    const double j00 = (e1x * d3t - e3x * d1t) / dd, j01 = (e3x * d1s - e1x * d3s) / dd;
    const double j10 = (e1y * d3t - e3y * d1t) / dd, j11 = (e3y * d1s - e1y * d3s) / dd;
    const double dj = j00 * j11 - j01 * j10;
    if (std::fabs(dj) < 1e-9) return;
    const double m00 = j11 / dj, m01 = -j01 / dj, m10 = -j10 / dj, m11 = j00 / dj;

    // Rows: those of the part shown grown by half a texel on every side.
    const Interval sWant{rx0 - 0.5, rx1 + 0.5}, tWant{ry0 - 0.5, ry1 + 0.5};
    double yMin = 1e30, yMax = -1e30;
    for (double s : {sWant.lo, sWant.hi}) {
        for (double u : {tWant.lo, tWant.hi}) {
            const double y = c[0].y + j10 * (s - t[0].x) + j11 * (u - t[0].y);
            yMin = std::min(yMin, y), yMax = std::max(yMax, y);
        }
    }
    const int cx0 = std::max(clip.x, 0), cx1 = std::min(clip.x + clip.w, frame.width);
    const int cy0 = std::max(clip.y, 0), cy1 = std::min(clip.y + clip.h, frame.height);
    const int rowFirst = std::max(cy0, static_cast<int>(std::floor(std::max(yMin, -1e7))));
    const int rowLast = std::min(cy1 - 1, static_cast<int>(std::ceil(std::min(yMax, 1e7))));

    // Colour factors 0..256: tint times fade for the colour, fade for the alpha.
    Factors k;
    k.a = widen(color.a);
    k.r = (widen(color.r) * k.a) >> 8, k.g = (widen(color.g) * k.a) >> 8, k.b = (widen(color.b) * k.a) >> 8;
    const Tint tint = k.a == 256 && k.r == 256 && k.g == 256 && k.b == 256 ? Tint::None
                      : k.r == k.a && k.g == k.a && k.b == k.a          ? Tint::Fade
                                                                         : Tint::Colour;
    const SpanDrawer draw = blend == BlendMode::Additive ? spanDrawer<BlendMode::Additive>(tint)
                                                         : spanDrawer<BlendMode::Alpha>(tint);
    const Source source{picture.pixels, picture.width, rx0, ry0, static_cast<unsigned>(rx1 - rx0),
                        static_cast<unsigned>(ry1 - ry0)};

    for (int y = rowFirst; y <= rowLast; ++y) {
        const double yc = y + 0.5 - c[0].y;
        // Texel coordinates of the centre of pixel x: base + step * x.
        const double sBase = t[0].x + m00 * (0.5 - c[0].x) + m01 * yc;
        const double tBase = t[0].y + m10 * (0.5 - c[0].x) + m11 * yc;
        int first = cx0, last = cx1 - 1;
        if (!solveSpan(sBase, m00, sWant, first, last) || !solveSpan(tBase, m10, tWant, first, last)) continue;
        // The filter's taps sit half a texel up and left of the centre.
        Span span;
        span.out = frame.pixels + static_cast<size_t>(y) * frame.pitch + first;
        span.count = last - first + 1;
        span.s = fixed(sBase + m00 * first - 0.5);
        span.t = fixed(tBase + m10 * first - 0.5);
        span.ds = fixed(m00);
        span.dt = fixed(m10);
        draw(span, source, k);
    }
}

}  // namespace eng

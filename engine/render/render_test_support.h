#pragma once
// Helpers for the pixel tests of the renderer and the widgets: small textures drawn in code
// and colour comparisons that print well.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <sstream>
#include <vector>

#include "engine/base/types.h"
#include "engine/render/image.h"
#include "engine/render/software_renderer.h"
#include "engine/scene/node.h"
#include "engine/resource/texture.h"

namespace eng {

inline std::ostream& operator<<(std::ostream& os, const Rgba8& c) {
    return os << "(" << int(c.r) << "," << int(c.g) << "," << int(c.b) << "," << int(c.a) << ")";
}

namespace test_support {

// A texture of w x h filled by `fill(x, y)` (x, y from the top-left).
template <class Fill>
RefPtr<Texture> makeTexture(int w, int h, Fill fill) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Rgba8 c = fill(x, y);
            uint8_t* p = &px[(static_cast<size_t>(y) * w + x) * 4];
            p[0] = c.r; p[1] = c.g; p[2] = c.b; p[3] = c.a;
        }
    return Texture::createFromPixels(w, h, std::move(px), "test");
}

inline RefPtr<Texture> solidTexture(int w, int h, Rgba8 c) {
    return makeTexture(w, h, [c](int, int) { return c; });
}

// Four quadrants: red top-left, green top-right, blue bottom-left, white bottom-right.
inline RefPtr<Texture> quadrantTexture(int size) {
    return makeTexture(size, size, [size](int x, int y) {
        bool right = x >= size / 2, bottom = y >= size / 2;
        if (!bottom) return right ? Rgba8{0, 255, 0, 255} : Rgba8{255, 0, 0, 255};
        return right ? Rgba8{255, 255, 255, 255} : Rgba8{0, 0, 255, 255};
    });
}

inline constexpr Rgba8 kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kBlack{0, 0, 0, 255};

// Colour equality within `tolerance` per channel (blending rounds).
inline ::testing::AssertionResult near(Rgba8 got, Rgba8 want, int tolerance = 2) {
    auto close = [&](uint8_t a, uint8_t b) { return std::abs(int(a) - int(b)) <= tolerance; };
    if (close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b) && close(got.a, want.a))
        return ::testing::AssertionSuccess();
    std::ostringstream os;
    os << "got " << got << ", want " << want;
    return ::testing::AssertionFailure() << os.str();
}

// The pixel of the design point (x, y) in a frame at scale 1 (y up).
inline Rgba8 atDesign(const Image& img, float x, float y) {
    return img.at(static_cast<int>(x), img.height - 1 - static_cast<int>(y));
}

// Draws `root` (and its subtree) alone into a fresh frame of `renderer` and reads it back.
inline Image renderNode(Renderer& renderer, Node& root, Rgba8 clear = kBlack) {
    const Size visible(static_cast<float>(renderer.pixelWidth()), static_cast<float>(renderer.pixelHeight()));
    RenderContext& ctx = renderer.beginFrame(visible, clear);
    root.visit(ctx, AffineTransform::identity(), 255, Rgb::white());
    renderer.endFrame();
    return renderer.readPixels();
}

}  // namespace test_support
}  // namespace eng

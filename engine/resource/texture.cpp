/*
 * Makes textures from encoded pictures or from ready pixels. createFromImage sends PNG bytes to
 * decodePng and anything else through SDL_image, and both ways end in createFromPixels, which
 * checks the size and gives the texture its generation. updatePixels swaps the pixels later and
 * takes a new generation from the same counter. A picture that cannot be decoded is logged under
 * its name and gives null.
 */
#include "engine/resource/texture.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <atomic>
#include <cstring>

#include "engine/base/log.h"
#include "engine/resource/png_decoder.h"

namespace eng {
namespace {

// The first value handed out is 1, so the 0 a Texture starts with is never a real generation. The
// atomic increment keeps values distinct across threads.
uint64_t nextGeneration() {
    static std::atomic<uint64_t> counter{0};
    return ++counter;
}

}  // namespace

RefPtr<Texture> Texture::createFromImage(std::span<const uint8_t> bytes, std::string_view name) {
    std::string label(name);
    // PNG pictures are decoded straight into the texture's pixels: the sheets are the largest
    // pictures the game loads, and a surface converted and copied twice cost a third of
    // their loading time.
    if (isPng(bytes)) {
        DecodedPicture picture;
        std::string why;
        // A damaged PNG ends here; it is not tried again with SDL_image.
        if (!decodePng(bytes, picture, why)) {
            logOnce("texture-bad:" + label, "picture cannot be decoded: %s (%s)", label.c_str(), why.c_str());
            return nullptr;
        }
        return createFromPixels(picture.width, picture.height, std::move(picture.rgba), label);
    }
    SDL_Surface* decoded = nullptr;
    // SDL takes the size as an int, so a larger buffer must not reach the cast below.
    if (!bytes.empty() && bytes.size() <= INT32_MAX) {
        SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
        // The 1 makes SDL_image close `rw`, also when loading fails.
        if (rw) decoded = IMG_Load_RW(rw, 1);
    }
    if (!decoded) {
        logOnce("texture-bad:" + label, "picture cannot be decoded: %s (%s)", label.c_str(),
                bytes.empty() ? "empty" : IMG_GetError());
        return nullptr;
    }
    // The conversion gives a new surface, so the decoded one is freed before the result is
    // checked, on success and failure alike.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(decoded);
    if (!rgba) {
        logOnce("texture-bad:" + label, "picture cannot be converted: %s (%s)", label.c_str(),
                SDL_GetError());
        return nullptr;
    }
    int w = rgba->w, h = rgba->h;
    std::vector<uint8_t> pixels(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    // A surface row may be longer than w * 4 bytes, so rows are copied singly: with w = 3, row 2
    // is read at 2 * pitch and written at byte 24.
    for (int y = 0; y < h; ++y) {
        std::memcpy(pixels.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4,
                    src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                    static_cast<size_t>(w) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return createFromPixels(w, h, std::move(pixels), label);
}

RefPtr<Texture> Texture::createFromPixels(int width, int height, std::vector<uint8_t> rgba,
                                          std::string_view name) {
    // The sides are tested first because a negative one would turn into a huge size_t in the
    // product.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        return nullptr;
    }
    RefPtr<Texture> t(new Texture());
    t->m_width = width;
    t->m_height = height;
    t->m_pixels = std::move(rgba);
    t->m_name = std::string(name);
    t->m_generation = nextGeneration();
    return t;
}

bool Texture::updatePixels(std::vector<uint8_t> rgba) {
    // The sides stay as they are, so the byte count must too; on a mismatch the old pixels and
    // generation remain.
    if (rgba.size() != m_pixels.size()) return false;
    m_pixels = std::move(rgba);
    m_generation = nextGeneration();
    return true;
}

}  // namespace eng
